/*
 * Lets one program act as both the parent that conducts a benchmark and the child that runs a
 * single action. The two communicate through a small file in the shared folder, holding the
 * monotonic time at which the action returned.
 */
#include "acao_em_processo.h"

#include <clocale>
#include <cstdio>
#include <exception>
#include <fstream>

namespace fs = std::filesystem;

namespace corvela {

namespace {

fs::path arquivo_fim_da_acao(const fs::path& pasta) { return pasta / "fim_da_acao"; }

}  // namespace

void marcar_fim_da_acao(const fs::path& pasta) {
  std::ofstream(arquivo_fim_da_acao(pasta)) << std::to_string(agora_monotonico());
}

double parede_da_acao(const MedidaProcesso& m, const fs::path& pasta) {
  double fim = 0;
  std::ifstream(arquivo_fim_da_acao(pasta)) >> fim;
  fs::remove(arquivo_fim_da_acao(pasta));
  // A missing mark leaves `fim` at 0 and selects the whole run. A start at 100.0 and a mark at
  // 102.5 give 2.5 s.
  return fim > m.inicio_s ? fim - m.inicio_s : m.parede_s;
}

int principal_com_acoes(int argc, char** argv, int (*conduzir)(const char* programa),
                        void (*executar_acao)(const std::string& acao, const fs::path& pasta)) {
  std::setlocale(LC_ALL, "C.UTF-8");
  if (argc < 3) return conduzir("/proc/self/exe");
  try {
    executar_acao(argv[1], argv[2]);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", argv[1], e.what());
    return 1;
  }
}

}  // namespace corvela
