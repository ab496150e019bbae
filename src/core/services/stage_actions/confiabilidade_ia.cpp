/*
 * Measures how far the researcher's final categories agree with the AI's suggestions and journals
 * the result. From the decided dataset it walks back through the human-review versions to the one
 * the AI wrote, pairs the two by id_texto, and passes the pairs to the agreement calculation. Only
 * rows with a decision form pairs.
 */
#include "services/stage_actions/confiabilidade_ia.h"

#include <map>

#include "common/celula.h"
#include "common/errors.h"
#include "common/unicode.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/decisoes_ia.h"

namespace corvela {

namespace {

// The stage that marks a version as human review; the walk back stops at the first version with
// another stage.
constexpr const char* ETAPA_REVISAO = "revisão humana";

// A missing column reads as empty text, so the callers need no check of their own.
std::string texto_da(const RecordTable& t, size_t linha, const char* coluna) {
  return t.has_column(coluna) ? aparar(_texto(t.at(linha, coluna))) : std::string();
}

// Follows the journal's version events from a human-review version back to
// the version the AI wrote.
std::string versao_da_ia(const ProjectStore& store, std::string id) {
  // pai links each version to its parent and etapa gives each dataset's stage.
  std::map<std::string, std::string> pai, etapa;
  for (const Object& e : store.eventos())
    if (_texto(e.get("event")) == "criação de nova versão" && e.get("dataset_id").is_text())
      pai[e.get("dataset_id").as_text()] = _texto(e.get("details")["parent_dataset_id"]);
  for (const Object& d : store.datasets()) etapa[_texto(d.get("dataset_id"))] = _texto(d.get("stage"));
  // If v3 and v2 are human reviews and v1 is not, v3 leads to v2 and then v1, where the walk
  // stops. A real chain has no more steps than pai has entries, so the limit only ends a cycle. A
  // review with no recorded parent is returned as it is.
  for (size_t passos = 0; etapa[id] == ETAPA_REVISAO && pai.count(id) && passos < pai.size(); ++passos) id = pai[id];
  return id;
}

}  // namespace

std::vector<TextoDecidido> textos_decididos(const RecordTable& decidido, const RecordTable& sugerido) {
  std::map<std::string, std::string> sugestao;
  // emplace keeps the first row when an id_texto repeats.
  for (size_t i = 0; i < sugerido.rows(); ++i)
    sugestao.emplace(texto_da(sugerido, i, "id_texto"), texto_da(sugerido, i, "categoria_principal_ia"));
  std::vector<TextoDecidido> out;
  for (size_t i = 0; i < decidido.rows(); ++i) {
    const std::string decisao = texto_da(decidido, i, "decisao_pesquisador");
    if (decisao.empty()) continue;
    const std::string id = texto_da(decidido, i, "id_texto");
    auto it = sugestao.find(id);
    // A text absent from the AI's version falls back on the category in the decided row, so it is
    // still counted.
    const std::string da_ia = it != sugestao.end() ? it->second : texto_da(decidido, i, "categoria_principal_ia");
    const std::string final = decisao == DECISAO_REJEITADA ? std::string(CATEGORIA_REJEITADA)
                                                           : texto_da(decidido, i, "categoria_principal_ia");
    out.push_back({id, da_ia, final});
  }
  return out;
}

AcordoIARegistrado avaliar_acordo_ia_e_registrar(ProjectStore& store, const std::string& dataset_id,
                                                 const OpcoesBootstrap& bootstrap) {
  // Comes first because the result is journalled: a project that cannot be edited is refused
  // before anything is read.
  store._garantir_editavel();
  AcordoIARegistrado r;
  r.dataset_id = dataset_id.empty() ? store.active_dataset_id() : dataset_id;
  if (r.dataset_id.empty()) throw ValueError("Ainda não há dataset ativo com registros.");
  if (!store.dataset_exists(r.dataset_id)) throw ValueError("O dataset informado não existe neste projeto.");
  const std::vector<std::string> colunas{"id_texto", "categoria_principal_ia", "decisao_pesquisador"};
  RecordTable decidido = store.carregar_colunas(r.dataset_id, colunas);
  if (!decidido.has_column("categoria_principal_ia") || !decidido.has_column("id_texto"))
    throw ValueError("O dataset escolhido não é um resultado de análise por IA.");
  r.sugestao_id = versao_da_ia(store, r.dataset_id);
  // With no earlier version to go back to, the same table serves as both sides and is not loaded
  // twice.
  RecordTable sugerido = r.sugestao_id == r.dataset_id ? decidido : store.carregar_colunas(r.sugestao_id, colunas);
  // The full row count goes along with the pairs, since the pairs alone leave out the undecided
  // texts.
  r.acordo = acordo_com_ia(textos_decididos(decidido, sugerido), static_cast<int64_t>(decidido.rows()), bootstrap);
  r.documento = acordo_em_json(r.acordo);
  // The journal gets a copy without the per-category part and with the number of decided texts;
  // the caller's documento stays complete.
  Object resultados = r.documento;
  resultados.erase("por_categoria");
  resultados.set("unidades", r.acordo.decididos);
  store.registrar_evento(EVENTO_CONCORDANCIA_IA,
                         Object{{"versao_sugestoes", r.sugestao_id}, {"resultados", resultados}}, r.dataset_id);
  return r;
}

}  // namespace corvela
