/*
 * Draws a sample from the corpus and records it as a dataset derived from origem_id, with the
 * parameters of the draw.
 */
#include "services/stage_actions/acao_amostragem.h"

#include "common/unicode.h"
#include "services/corpus/amostragem.h"
#include "services/stage_actions/importacao.h"

namespace corvela {

ResultadoEtapa amostrar_e_registrar(ProjectStore* store, const RecordTable& corpus,
                                    const std::optional<std::string>& origem_id, const std::string& coluna,
                                    int64_t tamanho, int64_t semente) {
  // The trimmed name serves both the draw and the recorded parameters, so the record names the
  // column actually used.
  std::string nome_coluna = aparar(coluna);
  ResultadoEtapa r;
  r.tabela = amostrar(corpus, nome_coluna, tamanho, semente);
  Object parametros{{"coluna", nome_coluna}, {"tamanho", tamanho}, {"semente", semente}};
  r.dataset_id = criar_derivado(store, r.tabela, "Amostra estratificada", "amostragem", parametros, "", origem_id);
  return r;
}

}  // namespace corvela
