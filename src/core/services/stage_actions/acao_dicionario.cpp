/*
 * Reduces a dictionary table to three text columns, loads it from a file, saves it as a project
 * version and writes it out as a copy. Both ways of loading end in termos_do_dicionario, so
 * callers get the same shape whatever the file format. What was read from a file of another format
 * travels in DicionarioCarregado to the save, which uses it to register the source.
 */
#include "services/stage_actions/acao_dicionario.h"

#include "common/celula.h"
#include "common/unicode.h"
#include "platform/csv.h"
#include "platform/xlsx_writer.h"
#include "services/corpus/dicionarios.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/acao_classificacao.h"
#include "services/stage_actions/saida_da_etapa.h"

namespace corvela {

RecordTable termos_do_dicionario(const RecordTable& tabela) {
  RecordTable termos;
  for (const char* nome : {"categoria", "termo", "observação"}) {
    std::vector<Value> textos;
    textos.reserve(tabela.rows());
    // Whichever of the three columns is missing gets one empty text per row, so all columns keep
    // the same length: 5 rows give 5 empty cells.
    if (tabela.has_column(nome))
      for (const Value& v : tabela.column(nome).cells) textos.emplace_back(_texto(v));
    else
      textos.assign(tabela.rows(), Value(""));
    termos.set_column(nome, std::move(textos), "object");
  }
  return termos;
}

RecordTable carregar_dicionario(const std::filesystem::path& caminho) {
  return termos_do_dicionario(ler_dicionario_externo(caminho));
}

DicionarioCarregado carregar_dicionario_descrito(const std::filesystem::path& caminho) {
  if (!e_dicionario_de_outro_formato(caminho)) return {carregar_dicionario(caminho), caminho, std::nullopt, ""};
  DicionarioLido lido = ler_dicionario_de_outro_formato(caminho);
  Object leitura{{"formato", lido.formato},
                 {"categorias", static_cast<int64_t>(lido.categorias)},
                 {"termos", static_cast<int64_t>(lido.termos_preenchidos)},
                 {"curingas", static_cast<int64_t>(lido.curingas)}};
  if (lido.curingas > 0) leitura.set("curingas_aplicados_como", "prefixo de palavra");
  std::string descricao = descrever_leitura(lido);
  return {termos_do_dicionario(lido.termos), caminho, std::move(leitura), std::move(descricao)};
}

std::string salvar_dicionario_com_fonte(ProjectStore& store, const RecordTable& termos, std::string_view nome,
                                        const DicionarioCarregado* origem) {
  // One transaction: a version is never kept without the source it names, nor the other way round.
  TransacaoProjeto transacao = store.transaction();
  std::string id = store.salvar_dicionario(termos, nome);
  // A plain table has no leitura, so only the version is saved. The metadata is copied because
  // origem is const and the id exists only after the save.
  if (origem && origem->leitura) {
    Object metadados = *origem->leitura;
    metadados.set("dictionary_id", id);
    store.registrar_fonte_auxiliar(origem->arquivo, "dicionário temático", metadados);
  }
  transacao.commit();
  return id;
}

std::filesystem::path escrever_dicionario(const ProjectStore* store, const RecordTable& tabela,
                                          std::filesystem::path caminho) {
  // The extension is settled before the project check, so the check sees the final name: "termos"
  // is checked as "termos.xlsx".
  if (!caminho.has_extension()) caminho += ".xlsx";
  recusar_saida_do_projeto(store, caminho, "exports");
  if (casefold(caminho.extension().string()) == ".csv")
    escrever_csv(tabela, caminho);
  else
    escrever_xlsx(tabela, caminho);
  return caminho;
}

}  // namespace corvela
