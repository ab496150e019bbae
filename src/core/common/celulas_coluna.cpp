/*
 * Implements copy-on-write for column cells: a private copy is made only while others share the
 * vector.
 */
#include "common/celulas_coluna.h"

namespace corvela {

std::vector<Value>& CelulasColuna::mutavel() {
  if (!dados_)
    dados_ = std::make_shared<std::vector<Value>>();
  else if (dados_.use_count() > 1)
    dados_ = std::make_shared<std::vector<Value>>(*dados_);
  return *dados_;
}

std::vector<Value> CelulasColuna::extrair() && {
  if (!dados_) return {};
  // Moves the cells out for a sole owner; otherwise copies, leaving other holders untouched.
  std::vector<Value> out = dados_.use_count() == 1 ? std::move(*dados_) : *dados_;
  dados_.reset();
  return out;
}

const std::vector<Value>& CelulasColuna::vazio() {
  static const std::vector<Value> nenhuma;
  return nenhuma;
}

}  // namespace corvela
