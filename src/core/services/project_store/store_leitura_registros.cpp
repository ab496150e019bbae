// Research records read back: what an export of the whole study needs beyond
// the dataset itself.
#include <set>

#include "common/json_text.h"

#include "services/project_store/project_store.h"
#include "services/project_store/store_interno.h"

namespace corvela {

namespace {

// The trailing space lets callers append their WHERE or ORDER BY. The column order is the one
// decisao_da_linha reads by position, so the two change together.
constexpr const char* LER_DECISOES =
    "SELECT dataset_id, record_id, decision, researcher, created_at FROM human_decisions ";

DecisaoHumanaLida decisao_da_linha(const Statement& s) {
  return {s.column_text(0), s.column_text(1), s.column_text(2), s.column_text(3), s.column_text(4)};
}

}  // namespace

// Hands over one decision at a time instead of building a list. The callback runs with the store's
// lock held and its argument lasts only for that call. Decisions recorded together share
// created_at, so rowid settles their order.
void ProjectStore::percorrer_decisoes_humanas(const std::function<void(const DecisaoHumanaLida&)>& decisao) const {
  auto trava = travar();
  Statement s = db_.prepare(std::string(LER_DECISOES) + "ORDER BY created_at, rowid");
  while (s.step()) decisao(decisao_da_linha(s));
}

std::vector<AnaliseIALida> ProjectStore::analises_ia_do_dataset(std::string_view dataset_id) const {
  auto trava = travar();
  Statement s = db_.prepare(
      "SELECT record_id, provider, model, prompt_version, prompt_hash, mode, result_json, human_decision "
      "FROM ai_analyses WHERE dataset_id = ? ORDER BY rowid");
  s.bind(1, dataset_id);
  std::vector<AnaliseIALida> analises;
  while (s.step()) {
    AnaliseIALida a{
        s.column_text(0), s.column_text(1), s.column_text(2), s.column_text(3), s.column_text(4), s.column_text(5), {},
        s.column_text(7)};
    // Valid JSON that is not an object leaves `resultado` empty. A parsing error is not caught
    // here and ends the whole read.
    Value resultado = ler_json(s.column_text(6));
    if (resultado.is_object()) a.resultado = std::move(resultado.as_object());
    analises.push_back(std::move(a));
  }
  return analises;
}

// Same order as percorrer_decisoes_humanas, limited to one dataset.
std::vector<DecisaoHumanaLida> ProjectStore::decisoes_humanas_do_dataset(std::string_view dataset_id) const {
  auto trava = travar();
  Statement s = db_.prepare(std::string(LER_DECISOES) + "WHERE dataset_id = ? ORDER BY created_at, rowid");
  s.bind(1, dataset_id);
  std::vector<DecisaoHumanaLida> decisoes;
  while (s.step()) decisoes.push_back(decisao_da_linha(s));
  return decisoes;
}

// The chain starts with the dataset itself and goes up to its oldest ancestor. Where a child has
// several parents, only the earliest link is followed.
std::vector<std::string> ProjectStore::ascendencia(std::string_view dataset_id) const {
  auto trava = travar();
  Statement s = db_.prepare(
      "SELECT parent_dataset_id FROM dataset_lineage WHERE child_dataset_id = ? ORDER BY created_at LIMIT 1");
  std::vector<std::string> cadeia{std::string(dataset_id)};
  // A damaged lineage with a cycle must not loop forever.
  std::set<std::string> vistos{cadeia.back()};
  while (true) {
    // SQLite refuses new bindings on a statement that has been stepped and not reset.
    s.reset();
    s.bind(1, cadeia.back());
    if (!s.step()) break;
    std::string pai = s.column_text(0);
    // If A's parent is B and B's parent is A, the chain is [A, B]: the second A is already in
    // `vistos`, so the walk ends.
    if (!vistos.insert(pai).second) break;
    cadeia.push_back(std::move(pai));
  }
  return cadeia;
}

// An unknown dictionary gives an empty object, not an error.
Object ProjectStore::dicionario_info(std::string_view dictionary_id) const {
  auto trava = travar();
  Statement s = db_.prepare(
      "SELECT dictionary_id, name, version, dictionary_hash FROM dictionary_versions WHERE dictionary_id = ?");
  s.bind(1, dictionary_id);
  if (!s.step()) return {};
  return store_interno::linha_objeto(s);
}

RecordTable ProjectStore::dicionario_termos(std::string_view dictionary_id) const {
  auto trava = travar();
  // The columns are set up front, so a dictionary without terms still yields a table with all
  // three.
  RecordTable t(std::vector<std::string>{"categoria", "termo", "observação"});
  Statement s = db_.prepare(
      "SELECT category, term, observation FROM dictionary_terms WHERE dictionary_id = ? ORDER BY term_order");
  s.bind(1, dictionary_id);
  while (s.step()) t.append_row(std::vector<Value>{s.column_text(0), s.column_text(1), s.column_text(2)});
  return t;
}

}  // namespace corvela
