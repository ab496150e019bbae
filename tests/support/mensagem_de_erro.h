#pragma once
// The message of the error a call throws, for tests that check the exact
// Portuguese text the user reads.
#include <gtest/gtest.h>

#include <exception>
#include <string>

namespace corvela::teste {

// The message of the `Erro` that `chamada` throws. A call that throws nothing
// fails the test and gives "(nenhum erro)", so the caller's comparison fails
// too and shows its own line; an error of another kind escapes and fails it.
template <class Erro = std::exception, class Chamada>
std::string mensagem_de_erro(Chamada&& chamada) {
  try {
    chamada();
  } catch (const Erro& e) {
    return e.what();
  }
  ADD_FAILURE() << "nenhum erro foi lançado";
  return "(nenhum erro)";
}

}  // namespace corvela::teste
