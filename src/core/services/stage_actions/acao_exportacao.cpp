/*
 * Maps format names to display names and extensions, lists the columns that may identify people,
 * and exports a corpus to a file with a project record. The table and stored-version overloads
 * both wrap their input in CorpusEmLotes and end in the batch overload, so the checks and the
 * recording live in one place. That overload validates first, then either hands the two exchange
 * formats to exportar_qda_e_registrar or writes the file and records it itself.
 */
#include "services/stage_actions/acao_exportacao.h"

#include <algorithm>

#include "common/errors.h"
#include "common/unicode.h"
#include "services/corpus/corpus_em_lotes.h"
#include "services/corpus/exportacao.h"
#include "services/corpus/limpeza.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/acao_exportacao_qdpx.h"
#include "services/stage_actions/saida_da_etapa.h"

namespace corvela {

namespace {

// nome is the exact key the other functions compare against, while curto is matched with
// casefolded input and so must be written in lower case.
struct Formato {
  const char* nome;
  const char* curto;
  const char* extensao;
};

// The order here is the order FORMATOS_EXPORTACAO returns. A new row makes a format known by name,
// but the writers must also accept it.
constexpr Formato kFormatos[] = {{"Iramuteq", "iramuteq", ".txt"}, {"QDA Miner Lite", "qda", ".csv"},
                                 {"CSV", "csv", ".csv"},           {"Excel", "excel", ".xlsx"},
                                 {"JSON", "json", ".json"},        {FORMATO_QDPX, "qdpx", ".qdpx"},
                                 {FORMATO_QDC, "qdc", ".qdc"}};

// Marked noreturn because its callers end with this call instead of a return value.
[[noreturn]] void nao_suportado(std::string_view formato) {
  throw ValueError("Formato de exportação não suportado: " + casefold(formato));
}

}  // namespace

const std::vector<std::string>& FORMATOS_EXPORTACAO() {
  static const std::vector<std::string> nomes = [] {
    std::vector<std::string> n;
    for (const auto& f : kFormatos) n.emplace_back(f.nome);
    return n;
  }();
  return nomes;
}

std::string extensao_do_formato(std::string_view formato) {
  for (const auto& f : kFormatos)
    if (formato == f.nome) return f.extensao;
  nao_suportado(formato);
}

std::string formato_por_nome_curto(std::string_view nome) {
  std::string n = casefold(nome);
  // Accepts the short or the display name in any case and returns the exact display name that
  // extensao_do_formato needs: "Json" gives "JSON".
  for (const auto& f : kFormatos)
    if (n == f.curto || n == casefold(f.nome)) return f.nome;
  nao_suportado(nome);
}

std::vector<std::string> colunas_identificaveis(const RecordTable& corpus) {
  std::vector<std::string> achadas;
  // The author columns the cleaning pseudonymises, and what leads to a comment or keeps its unedited text.
  for (const std::string& c : COLUNAS_IDENTIDADE)
    if (corpus.has_column(c)) achadas.push_back(c);
  for (const char* c : {"video_id", "comment_id", "text_original", "texto_original"})
    if (corpus.has_column(c)) achadas.emplace_back(c);
  std::sort(achadas.begin(), achadas.end());
  return achadas;
}

bool admite_protecao_de_formulas(std::string_view formato) { return formato == "CSV" || formato == "QDA Miner Lite"; }

ResultadoExportacao exportar_e_registrar(ProjectStore* store, const CorpusEmLotes& corpus,
                                         const std::optional<std::string>& origem_id, std::string_view formato,
                                         const std::filesystem::path& destino, OpcoesExportacao opcoes,
                                         const Acompanhamento& acompanhamento) {
  // Called only for its exception: an unknown format stops here, before a file is written.
  extensao_do_formato(formato);
  recusar_saida_do_projeto(store, destino, "exports");
  const bool protege = admite_protecao_de_formulas(formato);
  ResultadoExportacao r;
  acompanhamento.verificar();
  // This branch must return, since the called function both writes the file and records the
  // export; going on would export a second time.
  if (e_formato_qda(formato)) {
    r.arquivo = destino;
    r.qda = exportar_qda_e_registrar(store, corpus, origem_id, formato, destino, acompanhamento.no_passo("Exportando"));
    return r;
  }
  // The option is on by default, so it is combined with protege to keep it from reaching formats
  // that do not admit it, such as JSON.
  CorpusExportado exportado = exportar_corpus_com_hash(corpus, destino, formato, "texto",
                                                       {.proteger_formulas = protege && opcoes.proteger_formulas},
                                                       acompanhamento.no_passo("Exportando"));
  r.arquivo = exportado.arquivo;
  Object parametros;
  // The choice is recorded even when it is off, but only for formats where it has an effect.
  if (protege) parametros.set("proteger_formulas", opcoes.proteger_formulas);
  if (formato == "Iramuteq") {
    r.textos_vazios_omitidos = exportado.textos_vazios_omitidos;
    r.textos_sem_letras_omitidos = exportado.textos_sem_letras_omitidos;
    parametros.set("textos_vazios_omitidos", static_cast<int64_t>(r.textos_vazios_omitidos));
    parametros.set("textos_sem_letras_omitidos", static_cast<int64_t>(r.textos_sem_letras_omitidos));
  }
  // Both a project and an origin are needed for a record; without either, the file is still
  // written and returned.
  if (store && origem_id) store->registrar_exportacao(*origem_id, formato, r.arquivo, parametros, exportado.hash);
  return r;
}

ResultadoExportacao exportar_e_registrar(ProjectStore* store, const RecordTable& corpus,
                                         const std::optional<std::string>& origem_id, std::string_view formato,
                                         const std::filesystem::path& destino, OpcoesExportacao opcoes,
                                         const Acompanhamento& acompanhamento) {
  return exportar_e_registrar(store, CorpusEmLotes::da_tabela(corpus), origem_id, formato, destino, opcoes,
                              acompanhamento);
}

ResultadoExportacao exportar_e_registrar(ProjectStore& store, const std::string& dataset_id, std::string_view formato,
                                         const std::filesystem::path& destino, OpcoesExportacao opcoes,
                                         const Acompanhamento& acompanhamento) {
  // The version's id is also passed as the origin, so this path meets both conditions for
  // recording the export.
  return exportar_e_registrar(&store, CorpusEmLotes::do_projeto(store, dataset_id), dataset_id, formato, destino,
                              opcoes, acompanhamento);
}

}  // namespace corvela
