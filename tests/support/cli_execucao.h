#pragma once
// corvela-cli run to its end by the tests, as a user runs it: arguments
// quoted for the shell, standard input empty, its exit status and both
// outputs kept.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "common/arquivos.h"
#include "test_env.h"

namespace corvela::teste {

struct Execucao {
  int status;
  std::string out, err;
};

// `s` as one shell word.
inline std::string aspas(const std::string& s) {
  std::string r = "'";
  for (char c : s) r += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return r + "'";
}

inline Execucao cli(const std::vector<std::string>& args) {
  const std::filesystem::path pasta = nova_pasta("saida_cli");
  std::string cmd = aspas(CORVELA_CLI_PATH);
  for (const auto& a : args) cmd += " " + aspas(a);
  cmd += " >" + aspas((pasta / "out").string()) + " 2>" + aspas((pasta / "err").string()) + " </dev/null";
  const int bruto = std::system(cmd.c_str());
  return {WEXITSTATUS(bruto), ler_arquivo(pasta / "out"), ler_arquivo(pasta / "err")};
}

}  // namespace corvela::teste
