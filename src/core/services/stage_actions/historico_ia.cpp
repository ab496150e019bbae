/*
 * Rebuilds the AI screen's table from what the project has stored. ler_historico_ia walks the
 * ancestry from the active version until it meets one with recorded analyses, then loads the
 * active version and fills its gaps, first with the decisions recorded along that stretch, then
 * with the analyses. Records find their rows through id_texto. Both fills go through completar,
 * which keeps a cell that already holds something, so the order of the fills decides which source
 * wins.
 */
#include "services/stage_actions/historico_ia.h"

#include <map>
#include <vector>

#include "common/celula.h"
#include "services/project_store/project_store.h"

namespace corvela {

namespace {

bool vazio(const Value& v) { return v.is_null() || _texto(v).empty(); }

// Fills the cell from a record only where the version holds nothing: what the
// version stored (an edited category, a later decision) is the newer truth.
void completar(RecordTable& tabela, size_t linha, const std::string& coluna, const Value& valor) {
  if (vazio(valor)) return;
  // An empty value has already returned above, so a column is created only when there is something
  // to put in it.
  if (!tabela.has_column(coluna)) tabela.set_column(coluna, std::vector<Value>(tabela.rows()));
  if (vazio(tabela.at(linha, coluna))) tabela.set(linha, coluna, valor);
}

// Rows are matched on id_texto alone, so a version without it borrows record_id. With neither
// column no record finds its row and the table stays as loaded.
void garantir_id_texto(RecordTable& tabela) {
  if (tabela.has_column("id_texto") || !tabela.has_column("record_id")) return;
  tabela.set_column("id_texto", tabela.column("record_id").cells);
}

// emplace keeps the first row of a repeated identifier: "a", "b", "a" give a=0 and b=1, and the
// third row is never filled.
std::map<std::string, size_t> linhas_por_id(const RecordTable& tabela) {
  std::map<std::string, size_t> linhas;
  if (!tabela.has_column("id_texto")) return linhas;
  const auto& ids = tabela.column("id_texto").cells;
  for (size_t i = 0; i < tabela.rows(); ++i) linhas.emplace(_texto(ids[i]), i);
  return linhas;
}

// Analyses of records that are no longer in the table are skipped. When two analyses share a
// record, the earlier in the list fills a cell and the later finds it taken.
void completar_com_analises(RecordTable& tabela, const std::vector<AnaliseIALida>& analises) {
  const std::map<std::string, size_t> linhas = linhas_por_id(tabela);
  for (const AnaliseIALida& a : analises) {
    auto linha = linhas.find(a.record_id);
    if (linha == linhas.end()) continue;
    const size_t i = linha->second;
    for (const auto& [coluna, valor] : a.resultado) completar(tabela, i, coluna, valor);
    completar(tabela, i, "provedor_ia", Value(a.provider));
    completar(tabela, i, "modelo_ia", Value(a.model));
    completar(tabela, i, "modo_analise", Value(a.mode));
    completar(tabela, i, "versao_prompt", Value(a.prompt_version));
    completar(tabela, i, "hash_prompt", Value(a.prompt_hash));
    completar(tabela, i, "decisao_pesquisador", Value(a.human_decision));
  }
}

// The latest decision of each record over the versions from the AI's one to the active one.
std::map<std::string, std::string> ultimas_decisoes(const ProjectStore& store, const std::vector<std::string>& cadeia,
                                                    size_t ate, int64_t& quantidade) {
  std::map<std::string, std::string> ultimas;
  // Index 0 is the active version, so counting down goes from oldest to newest and the newer
  // decision overwrites. With ate = 2, k takes 2, 1, 0; testing before the decrement lets the
  // unsigned index stop at 0.
  for (size_t k = ate + 1; k-- > 0;)
    for (const DecisaoHumanaLida& d : store.decisoes_humanas_do_dataset(cadeia[k])) {
      ultimas[d.record_id] = d.decision;
      // Counts decisions, not texts: two on the same record add 2 here but leave one entry in the
      // map.
      ++quantidade;
    }
  return ultimas;
}

}  // namespace

std::optional<HistoricoIA> ler_historico_ia(ProjectStore& store) {
  const std::string ativo = store.active_dataset_id();
  if (ativo.empty()) return std::nullopt;
  const std::vector<std::string> cadeia = store.ascendencia(ativo);
  size_t k = 0;
  std::vector<AnaliseIALida> analises;
  for (; k < cadeia.size(); ++k)
    if (analises = store.analises_ia_do_dataset(cadeia[k]); !analises.empty()) break;
  if (analises.empty()) return std::nullopt;

  HistoricoIA h;
  h.dataset_ia_id = ativo;
  h.analises = static_cast<int64_t>(analises.size());
  // When the analyses hang on the last version of the chain there is no parent, and the source
  // stays absent.
  if (k + 1 < cadeia.size()) h.dataset_origem_id = cadeia[k + 1];
  h.resultado = store.carregar_dataset(ativo);
  garantir_id_texto(h.resultado);
  // Decisions first: a decision recorded later than the analysis is the newer one.
  const std::map<std::string, std::string> decisoes = ultimas_decisoes(store, cadeia, k, h.decisoes);
  const std::map<std::string, size_t> linhas = linhas_por_id(h.resultado);
  for (const auto& [id, decisao] : decisoes)
    if (auto linha = linhas.find(id); linha != linhas.end())
      completar(h.resultado, linha->second, "decisao_pesquisador", Value(decisao));
  completar_com_analises(h.resultado, analises);

  for (const VersaoDataset& v : store.versoes())
    if (v.dataset_id == cadeia[k]) {
      h.nome = v.nome;
      h.coluna_texto = _texto(v.parametros.get("coluna_texto"));
    }
  // Reached when the version's parameters name no text column.
  if (h.coluna_texto.empty()) h.coluna_texto = h.resultado.has_column("texto_limpo") ? "texto_limpo" : "texto";
  return h;
}

}  // namespace corvela
