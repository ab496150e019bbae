/*
 * Draws a stratified sample, stores it as a derived dataset and settles which dataset is active
 * afterwards. Both public sampling functions hand their way of drawing to `registrar_amostra`,
 * which runs it, stores the result and applies the remembered answer. `escolher_amostra_ativa`
 * comes after a sample is stored and writes the answer that later runs read.
 */
#include "services/stage_actions/acao_amostragem.h"

#include <functional>

#include "common/unicode.h"
#include "services/corpus/amostragem.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/importacao.h"
#include "services/stage_actions/linhas_do_dataset.h"

namespace corvela {

namespace {

constexpr const char* CHAVE_AMOSTRA_ATIVA = "amostra_vira_ativa";
constexpr const char* ETAPA = "amostragem";

// The stage that ran is still sampling, whichever dataset stays active.
void devolver_ao_pai(ProjectStore& store, const std::string& pai_id) {
  // An empty id means there is no parent to return to, and the active dataset is left as it is.
  if (!pai_id.empty()) store.set_active_dataset(pai_id, std::string(ETAPA));
}

}  // namespace

std::optional<bool> amostra_vira_ativa(const ProjectStore& store) {
  const std::string guardado = store._meta(CHAVE_AMOSTRA_ATIVA);
  if (guardado.empty()) return std::nullopt;
  // Empty means not answered yet; any stored text other than "sim" counts as no.
  return guardado == "sim";
}

void escolher_amostra_ativa(ProjectStore& store, const std::string& amostra_id, const std::string& pai_id,
                            bool tornar_ativa) {
  store._garantir_editavel();
  {
    // The answer and its journal entry are committed together. The active dataset changes only
    // after that, so a failure there does not undo the answer.
    TransacaoProjeto t = store.transaction();
    store._definir_meta(CHAVE_AMOSTRA_ATIVA, std::string(tornar_ativa ? "sim" : "não"));
    store.registrar_evento("escolha do dataset ativo após amostragem",
                           Object{{"pergunta", PERGUNTA_AMOSTRA_ATIVA}, {"tornar_ativa", tornar_ativa}}, amostra_id);
    t.commit();
  }
  if (!tornar_ativa)
    devolver_ao_pai(store, pai_id);
  else if (store.active_dataset_id() != amostra_id)
    store.set_active_dataset(amostra_id, std::string(ETAPA));
}

namespace {

// The sample drawn and stored as a version derived from `origem_id` (the active dataset when absent).
ResultadoEtapa registrar_amostra(ProjectStore* store, const std::optional<std::string>& origem_id,
                                 const std::string& coluna, int64_t tamanho, int64_t semente,
                                 const Acompanhamento& acompanhamento, const std::function<RecordTable()>& sortear) {
  ResultadoEtapa r;
  // Drawing comes before any write, so a draw that throws leaves nothing stored.
  r.tabela = sortear();
  Object parametros{{"coluna", coluna}, {"tamanho", tamanho}, {"semente", semente}};
  // Read before the sample is stored: storing can make the sample the active dataset, and a later
  // read would then give the sample as its own parent.
  const std::string pai = origem_id.value_or(store ? store->active_dataset_id() : std::string());
  r.dataset_id = criar_derivado(store, r.tabela, "Amostra estratificada", ETAPA, parametros, "", origem_id,
                                acompanhamento.no_passo("Gravando"));
  // Only a remembered "no" matches. An absent answer does not compare equal to false, so the
  // sample stays active until the question is answered.
  if (store && r.dataset_id && amostra_vira_ativa(*store) == false) devolver_ao_pai(*store, pai);
  return r;
}

}  // namespace

ResultadoEtapa amostrar_e_registrar(ProjectStore* store, const RecordTable& corpus,
                                    const std::optional<std::string>& origem_id, const std::string& coluna,
                                    int64_t tamanho, int64_t semente, const Acompanhamento& acompanhamento) {
  // The trimmed name serves both the draw and the recorded parameters, so the two agree.
  const std::string nome_coluna = aparar(coluna);
  return registrar_amostra(store, origem_id, nome_coluna, tamanho, semente, acompanhamento, [&] {
    const Acompanhamento sorteio = acompanhamento.no_passo("Sorteando");
    // `amostrar` is not given the progress object, so only the start and the end of the draw are
    // reported.
    sorteio.avancar(0, corpus.rows());
    RecordTable amostra = amostrar(corpus, nome_coluna, tamanho, semente);
    sorteio.avancar(corpus.rows(), corpus.rows());
    return amostra;
  });
}

ResultadoEtapa amostrar_dataset_e_registrar(ProjectStore& store, const std::string& dataset_id,
                                            const std::string& coluna, int64_t tamanho, int64_t semente,
                                            const Acompanhamento& acompanhamento, size_t linhas_por_lote) {
  const std::string nome_coluna = aparar(coluna);
  return registrar_amostra(&store, dataset_id, nome_coluna, tamanho, semente, acompanhamento, [&] {
    // Only the stratum column is loaded for the whole dataset. The draw picks row numbers from it,
    // and the callback then fetches the full records of just those rows.
    const RecordTable estratos = store.carregar_colunas(dataset_id, {nome_coluna});
    return amostrar(estratos, nome_coluna, tamanho, semente, [&](const std::vector<size_t>& linhas) {
      return linhas_do_dataset(store, dataset_id, linhas, estratos.rows(), acompanhamento.no_passo("Sorteando"),
                               linhas_por_lote);
    });
  });
}

}  // namespace corvela
