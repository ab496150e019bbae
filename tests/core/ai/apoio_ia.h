#pragma once
// Shared by the AI test programs.
#include <gtest/gtest.h>

#include "services/ai/ai_providers.h"

namespace corvela::teste {

// The provider error `chamada` throws; a test failure when it throws none.
template <typename F>
AIProviderError falha_de(F&& chamada) {
  try {
    chamada();
  } catch (const AIProviderError& e) {
    return e;
  }
  ADD_FAILURE() << "nenhuma falha";
  return AIProviderError("");
}

}  // namespace corvela::teste
