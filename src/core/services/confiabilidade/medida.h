#pragma once
// A reliability figure that may be undefined: then it carries the reason,
// never a stand-in 0 or 1 that a reader could take for a result.
#include <optional>
#include <string>

#include "common/value.h"

namespace corvela {

struct Medida {
  std::optional<double> valor;
  std::string motivo;  // why there is no value; empty when there is one

  static Medida de(double v) { return {v, {}}; }
  static Medida indefinida(std::string porque) { return {std::nullopt, std::move(porque)}; }
  bool definida() const { return valor.has_value(); }
};

// The number, or null when undefined.
inline Value valor_json(const Medida& m) { return m.valor ? Value(*m.valor) : Value(nullptr); }

inline constexpr const char* MOTIVO_UMA_CATEGORIA =
    "indefinida: todas as codificações pareáveis estão numa só categoria";
inline constexpr const char* MOTIVO_POUCOS_VALORES = "indefinida: há menos de dois valores pareáveis";

}  // namespace corvela
