/*
 * Builds one temporary folder for the process and points HOME and the CORVELALAB path variables
 * into it during static initialisation. A function-local static makes that folder on first use,
 * whichever source file asks first, and its destructor deletes the tree at exit. The remaining
 * functions hand out subfolders of it or read the fixed test data.
 */
#include "test_env.h"

#include <unistd.h>
#include <atomic>
#include <cstdlib>

#include "common/arquivos.h"

namespace fs = std::filesystem;

namespace corvela::teste {

namespace {

struct Ambiente {
  fs::path raiz;
  Ambiente() {
    // mkdtemp overwrites the six X characters in place, so the template has to be a writable
    // string.
    std::string modelo = (fs::temp_directory_path() / "corvela-teste-XXXXXX").string();
    raiz = mkdtemp(modelo.data());
    fs::create_directories(raiz / "home");
    setenv("HOME", (raiz / "home").c_str(), 1);
    setenv("CORVELALAB_PROJECTS_FILE", (raiz / "home/projects.json").c_str(), 1);
    setenv("CORVELALAB_CREDENTIALS_FILE", (raiz / "home/.env_chaves").c_str(), 1);
    setenv("CORVELALAB_LOG_FILE", (raiz / "home/operacoes.log").c_str(), 1);
    setenv("CORVELALAB_DATA_DIR", (raiz / "home/dados").c_str(), 1);
    // Keys exported in the calling shell would otherwise reach the tests.
    for (const char* chave : {"YOUTUBE_API_KEY", "GEMINI_API_KEY", "OPENROUTER_API_KEY"}) unsetenv(chave);
  }
  ~Ambiente() {
    // With an error_code, a failed removal does not throw out of the destructor.
    std::error_code ec;
    fs::remove_all(raiz, ec);
  }
};

Ambiente& ambiente() {
  static Ambiente a;
  return a;
}

// Set up before main runs, so static initialisers see the isolated paths too.
const bool iniciado = (ambiente(), true);

}  // namespace

const fs::path& pasta_teste() { return ambiente().raiz; }

fs::path nova_pasta(const std::string& prefixo) {
  // One counter serves all prefixes, so names do not repeat: t_1, then bin_2.
  static std::atomic<int> n{0};
  fs::path p = pasta_teste() / (prefixo + "_" + std::to_string(++n));
  fs::create_directories(p);
  return p;
}

fs::path caminho_dado_teste(const std::string& relativo) { return fs::path(CORVELA_TEST_DATA_DIR) / relativo; }

std::string dado_teste(const std::string& relativo) { return ler_arquivo(caminho_dado_teste(relativo)); }

}  // namespace corvela::teste
