#pragma once
// The desktop's secret store (Secret Service over D-Bus): read, store and
// delete a password by service and account. Every call is bounded in time, so
// a missing bus, an absent service or an unlock prompt never freezes the program.
#include <optional>
#include <string>
#include <string_view>

#include "common/errors.h"

namespace corvela::cofre {

// The store answered with a failure, or did not answer in time.
struct ErroCofre : RuntimeError {
  using RuntimeError::RuntimeError;
};

inline constexpr double PRAZO_PADRAO_S = 2.0;

// Whether a Secret Service answers on the session bus within the deadline.
bool disponivel(double prazo_s = PRAZO_PADRAO_S);
// The password, or empty when there is none. Throws ErroCofre.
std::optional<std::string> ler_senha(std::string_view servico, std::string_view conta, double prazo_s = PRAZO_PADRAO_S);
void gravar_senha(std::string_view servico, std::string_view conta, std::string_view senha,
                  double prazo_s = PRAZO_PADRAO_S);
// Deleting an entry that does not exist is not a failure.
void apagar_senha(std::string_view servico, std::string_view conta, double prazo_s = PRAZO_PADRAO_S);

}  // namespace corvela::cofre
