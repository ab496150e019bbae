#include "services/stage_actions/acao_amostragem.h"

#include "common/unicode.h"
#include "services/corpus/amostragem.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/importacao.h"

namespace corvela {

namespace {

constexpr const char* CHAVE_AMOSTRA_ATIVA = "amostra_vira_ativa";

void lembrar_escolha(ProjectStore& store, bool tornar_ativa, const std::string& amostra_id) {
  TransacaoProjeto t = store.transaction();
  store._definir_meta(CHAVE_AMOSTRA_ATIVA, std::string(tornar_ativa ? "sim" : "não"));
  store.registrar_evento("escolha do dataset ativo após amostragem",
                         Object{{"pergunta", PERGUNTA_AMOSTRA_ATIVA}, {"tornar_ativa", tornar_ativa}}, amostra_id);
  t.commit();
}

}  // namespace

std::optional<bool> amostra_vira_ativa(const ProjectStore& store) {
  const std::string guardado = store._meta(CHAVE_AMOSTRA_ATIVA);
  if (guardado.empty()) return std::nullopt;
  return guardado == "sim";
}

ResultadoEtapa amostrar_e_registrar(ProjectStore* store, const RecordTable& corpus,
                                    const std::optional<std::string>& origem_id, const std::string& coluna,
                                    int64_t tamanho, int64_t semente, const std::optional<bool>& tornar_ativa) {
  std::string nome_coluna = aparar(coluna);
  ResultadoEtapa r;
  r.tabela = amostrar(corpus, nome_coluna, tamanho, semente);
  Object parametros{{"coluna", nome_coluna}, {"tamanho", tamanho}, {"semente", semente}};
  const std::string pai = origem_id.value_or(store ? store->active_dataset_id() : std::string());
  r.dataset_id = criar_derivado(store, r.tabela, "Amostra estratificada", "amostragem", parametros, "", origem_id);
  if (!store || !r.dataset_id) return r;
  if (tornar_ativa) lembrar_escolha(*store, *tornar_ativa, *r.dataset_id);
  const bool ativa = tornar_ativa ? *tornar_ativa : amostra_vira_ativa(*store).value_or(true);
  // The stage that ran is still sampling, whichever dataset stays active.
  if (!ativa && !pai.empty()) store->set_active_dataset(pai, std::string("amostragem"));
  return r;
}

}  // namespace corvela
