// The versions of a project's datasets with what each one rests on, read in a
// few whole-table passes so that large decision tables are scanned once.
#include <map>

#include "common/json_text.h"
#include "services/project_store/project_store.h"
#include "services/project_store/store_interno.h"

namespace corvela {

using namespace store_interno;

namespace {

using Contagens = std::map<std::string, int64_t, std::less<>>;

// Gives one grouped pass over the table instead of a query per dataset. A dataset with no rows
// there gets no entry at all, so look the result up through contagem(), which turns the gap into
// 0. The table name is joined into the SQL because a name cannot be bound as a parameter; pass
// fixed literals only, as versoes() does.
Contagens contar_por_dataset(const Database& db, const char* tabela) {
  Contagens contagens;
  Statement s = db.prepare(std::string("SELECT dataset_id, COUNT(*) FROM ") + tabela +
                           " WHERE dataset_id IS NOT NULL GROUP BY dataset_id");
  while (s.step()) contagens[s.column_text(0)] = s.column_int(1);
  return contagens;
}

int64_t contagem(const Contagens& contagens, const std::string& id) {
  auto it = contagens.find(id);
  return it == contagens.end() ? 0 : it->second;
}

// An unreadable stored parameter text shows as no parameters rather than hiding the version.
Object parametros_de(std::string_view texto) {
  try {
    // Caught per text, so a bad one costs only its own parameters; let out, it would abort the
    // whole of versoes().
    return objeto_armazenado(texto);
  } catch (const std::exception&) {
    return {};
  }
}

// Keyed by output dataset. Rows come oldest first and each assignment overwrites the last, so the
// latest run wins: with runs at 10:00 and 11:00 for one output, the 11:00 one stays. The lineage
// read in versoes() sorts the other way to keep the earliest.
std::map<std::string, ProcessamentoVersao, std::less<>> processamentos(const Database& db) {
  std::map<std::string, ProcessamentoVersao, std::less<>> por_saida;
  Statement s = db.prepare(
      "SELECT output_dataset_id, operation, status, created_at, app_version, COALESCE(input_dataset_id, ''), "
      "parameters_json FROM processing_runs WHERE output_dataset_id IS NOT NULL ORDER BY created_at");
  // Filled by position: columns 1 to 6 must stay in the field order of ProcessamentoVersao.
  while (s.step())
    por_saida[s.column_text(0)] = {s.column_text(1), s.column_text(2), s.column_text(3),
                                   s.column_text(4), s.column_text(5), parametros_de(s.column_view(6))};
  return por_saida;
}

}  // namespace

std::vector<VersaoDataset> ProjectStore::versoes() const {
  auto trava = travar();
  const std::string ativo = active_dataset_id();
  const Contagens decisoes = contar_por_dataset(db_, "human_decisions");
  const Contagens exportacoes = contar_por_dataset(db_, "exports");
  const Contagens analises = contar_por_dataset(db_, "ai_analyses");
  const auto execucoes = processamentos(db_);
  std::map<std::string, std::string, std::less<>> pais;
  Statement l = db_.prepare("SELECT child_dataset_id, parent_dataset_id FROM dataset_lineage ORDER BY created_at DESC");
  // Read newest first, so that the link kept is the earliest: the one made with the version.
  while (l.step()) pais[l.column_text(0)] = l.column_text(1);

  std::vector<VersaoDataset> lista;
  // Versions created at the same instant are ordered by rowid, so the list does not shuffle
  // between calls.
  Statement s = db_.prepare(
      "SELECT dataset_id, name, stage, version, record_count, created_at, parameters_json FROM datasets "
      "ORDER BY created_at, rowid");
  while (s.step()) {
    VersaoDataset v;
    v.dataset_id = s.column_text(0);
    v.nome = s.column_text(1);
    v.etapa = s.column_text(2);
    v.versao = s.column_int(3);
    v.registros = s.column_int(4);
    v.criado_em = s.column_text(5);
    v.parametros = parametros_de(s.column_view(6));
    // Without a lineage link or a run, the optional stays empty.
    if (auto it = pais.find(v.dataset_id); it != pais.end()) v.pai = it->second;
    if (auto it = execucoes.find(v.dataset_id); it != execucoes.end()) v.processamento = it->second;
    v.decisoes = contagem(decisoes, v.dataset_id);
    v.exportacoes = contagem(exportacoes, v.dataset_id);
    v.analises_ia = contagem(analises, v.dataset_id);
    // With no active dataset, no version is marked.
    v.ativa = !ativo.empty() && v.dataset_id == ativo;
    lista.push_back(std::move(v));
  }
  return lista;
}

}  // namespace corvela
