/*
 * Assembles the report's sections and writes them as a document. The sections are built first and
 * passed in by the caller, so generating the file reads no project content beyond the active
 * dataset it is recorded against. Without a project, the report has just the researcher's three
 * sections and is not recorded.
 */
#include "services/stage_actions/acao_relatorio.h"

#include "common/errors.h"
#include "common/unicode.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/acao_relatorio_formato.h"
#include "services/stage_actions/acao_relatorio_secoes.h"
#include "services/stage_actions/saida_da_etapa.h"

namespace corvela {

FormatoRelatorio formato_do_relatorio(std::string_view nome) {
  // Trimmed and case-folded before comparing, so " MD " is accepted as Markdown; the error message
  // shows this normalised form.
  const std::string n = casefold(aparar(nome));
  if (n == "docx") return FormatoRelatorio::docx;
  if (n == "md" || n == "markdown") return FormatoRelatorio::markdown;
  throw ValueError("Formato de relatório não suportado: " + n + ". Use docx ou md.");
}

SecoesRelatorio secoes_relatorio(ProjectStore* store, const std::string& titulo, const std::string& pergunta,
                                 const std::string& criterios) {
  SecoesRelatorio secoes{{"Título do estudo", {paragrafo_do_relatorio(titulo)}},
                         {"Pergunta de pesquisa", {paragrafo_do_relatorio(pergunta)}},
                         {"Critérios e limitações", {paragrafo_do_relatorio(criterios)}}};
  if (!store) return secoes;
  // Built once and shared by the section builders below, so they work from the same reading of the
  // project.
  const LeituraDoProjeto l(*store);
  const std::string etapa = store->current_stage();
  // The vector's order is the order of the sections handed to the writer.
  secoes.insert(
      secoes.end(),
      {{"Projeto", blocos_projeto(l)},
       {"Dataset ativo", blocos_dataset_ativo(l)},
       {"Cobertura da coleta", blocos_cobertura(l)},
       {"Etapa atual",
        {paragrafo_do_relatorio("A última etapa concluída no projeto foi " +
                                (etapa.empty() ? std::string("a criação do projeto") : etapa) + ".")}},
       {"Versão do esquema",
        {paragrafo_do_relatorio("O banco do projeto segue a versão " + inteiro_br(store->info().schema_version) +
                                " do esquema de dados do programa.")}},
       {"Datasets no projeto", blocos_fontes(l)},
       {"Linhagem dos datasets", blocos_cadeia(l)},
       {"Análises de IA registradas", blocos_analises_ia(l)},
       {"Decisões humanas registradas", blocos_decisoes(l)},
       {"Confiabilidade da codificação", blocos_confiabilidade(l)},
       {"Intervenção da IA", blocos_intervencao_ia(l)},
       {"Exportações", blocos_exportacoes(l)},
       {"Limitações registradas no projeto", blocos_limitacoes(l)},
       {"Eventos metodológicos", blocos_diario(l)}});
  return secoes;
}

std::filesystem::path gerar_relatorio_e_registrar(ProjectStore* store, const std::filesystem::path& destino,
                                                  const SecoesRelatorio& secoes, FormatoRelatorio formato) {
  // Checked before writing, so a refused destination is left untouched.
  recusar_saida_do_projeto(store, destino, "reports");
  const bool markdown = formato == FormatoRelatorio::markdown;
  std::filesystem::path escrito =
      markdown ? gerar_relatorio_markdown(destino, secoes) : gerar_relatorio_docx(destino, secoes);
  // An export is recorded against a dataset, so without an active one the file is written but
  // leaves no record.
  if (store && !store->active_dataset_id().empty())
    store->registrar_exportacao(store->active_dataset_id(), markdown ? "Markdown" : "DOCX", escrito);
  return escrito;
}

}  // namespace corvela
