#include "services/project_store/preparo_registros.h"

#include "common/uuid.h"

namespace corvela::store_interno {

PreparoRegistros::PreparoRegistros(const RecordTable& tabela, std::string project_id)
    : leitor_(tabela), projeto_(std::move(project_id)) {
  usados_.reserve(tabela.rows());
}

// The record id of row `n`, unique within the dataset (stable across imports).
std::string PreparoRegistros::identificador(size_t n) const {
  std::string dado = leitor_.texto(n, leitor_.col_record_id);
  std::string comentario = leitor_.texto(n, leitor_.col_comment_id);
  std::string base = !dado.empty()         ? dado
                     : !comentario.empty() ? comentario
                                           : leitor_.impressao(n) + ":" + std::to_string(n);
  std::string candidato = !dado.empty() ? dado : uuid5_url(projeto_ + ":" + base);
  if (!usados_.count(candidato)) return candidato;
  std::string posicao = ":" + std::to_string(n);
  candidato = uuid5_url(projeto_ + ":" + base + posicao);
  while (usados_.count(candidato)) {
    candidato = uuid5_url(projeto_ + ":" + base + posicao + ":repetido");
    base += ":repetido";
  }
  return candidato;
}

void PreparoRegistros::preparar(size_t inicio, size_t fim, std::vector<LinhaRegistro>& lote) {
  lote.resize(fim - inicio);
  for (size_t n = inicio; n < fim; ++n) {
    LinhaRegistro& r = lote[n - inicio];
    leitor_.payload(n, r.payload);
    hash_.update(r.payload);
    r.record_id = identificador(n);
    usados_.insert(r.record_id);
    r.row_order = static_cast<int64_t>(n);
    preencher_colunas(leitor_, n, r);
    impressao_.adicionar(r.record_id, r.source_record_id);
  }
}

}  // namespace corvela::store_interno
