// libFuzzer target: arbitrary bytes read as a xls input.
#include <clocale>
#include <cstddef>
#include <cstdint>

#include "alvo_leitura.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::setlocale(LC_ALL, "C.UTF-8");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
  static const std::filesystem::path pasta = corvela::fuzz::pasta_do_processo();
  corvela::fuzz::ler_como("xls", {reinterpret_cast<const char*>(dados), tamanho}, pasta);
  return 0;
}
