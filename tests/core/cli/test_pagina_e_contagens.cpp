// What `pagina` and the loading commands show of a dataset: numbers as they
// were imported, searches over the records' values only, and a refusal in
// Portuguese for a stored record count that is not the records' own.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "cli_execucao.h"
#include "common/arquivos.h"
#include "common/json_text.h"
#include "common/sqlite.h"
#include "test_env.h"

using namespace corvela;
namespace fs = std::filesystem;

namespace {

using teste::cli;
using teste::Execucao;

// Cuts at the first line break; a text without one comes back whole.
std::string linha(const std::string& s) { return s.substr(0, s.find('\n')); }

// A project with one imported JSON lines corpus; returns its folder.
std::string projeto_importado(const std::string& jsonl) {
  fs::path base = teste::nova_pasta("cli");
  // The command prints the new project's folder on its first line, and the later commands take
  // that path.
  std::string projeto = linha(cli({"criar-projeto", base.string(), "P"}).out);
  escrever_arquivo(base / "c.jsonl", jsonl);
  Execucao r = cli({"importar", projeto, (base / "c.jsonl").string()});
  EXPECT_EQ(r.status, 0) << r.err;
  return projeto;
}

// The first n is beyond 2^53, so passing through a double would change its digits. The percent
// sign and the escaped quotes serve the search cases.
const char* kCorpus =
    "{\"comment_id\": \"c1\", \"texto\": \"primeiro comentário\", \"n\": 1234567890123456789}\n"
    "{\"comment_id\": \"c2\", \"texto\": \"segundo, 100% certo\", \"n\": 5}\n"
    "{\"comment_id\": \"c3\", \"texto\": \"terceiro \\\"entre aspas\\\"\", \"n\": 2.5}\n";

}  // namespace

TEST(CliPagina, NumerosDoJsonSaemComoEntraram) {
  std::string projeto = projeto_importado(kCorpus);
  Execucao r = cli({"pagina", projeto});
  ASSERT_EQ(r.status, 0) << r.err;
  // Searches the raw output, since parsing it first would hide how the number was written. The
  // comma after it rules out extra digits or an added \".0\".
  EXPECT_NE(r.out.find("\"n\": 1234567890123456789,"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"n\": 5,"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"n\": 2.5,"), std::string::npos) << r.out;
}

TEST(CliPagina, BuscaSoNosValores) {
  std::string projeto = projeto_importado(kCorpus);
  // Key names and JSON punctuation must not match. The signs % and _ are literal: as a wildcard,
  // \"100_\" would find \"100%\". Case is ignored, part of a number is enough, and an accent typed
  // as a combining mark matches the composed letter.
  struct Caso {
    const char* busca;
    int64_t total;
  } casos[] = {
      {"texto", 0},
      {"comment_id", 0},
      {"\"", 1},
      {":", 0},
      {"%", 1},
      {"100_", 0},
      {"100%", 1},
      {"entre aspas", 1},
      {"c2", 1},
      {"123456789012", 1},
      {"2.5", 1},
      {"PRIMEIRO", 1},
      {"comenta\u0301rio", 1},
  };
  for (const auto& c : casos) {
    Execucao r = cli({"pagina", projeto, "--busca", c.busca});
    ASSERT_EQ(r.status, 0) << c.busca << ": " << r.err;
    Value doc = ler_json(r.out);
    EXPECT_EQ(doc["total"].as_int(), c.total) << c.busca;
    // The totals are 0 or 1, so one page holds every match and both counts must agree.
    EXPECT_EQ(static_cast<int64_t>(doc["registros"].as_list().size()), c.total) << c.busca;
  }
}

TEST(CliPagina, ContagemForjadaRecusadaEmPortugues) {
  std::string projeto = projeto_importado(kCorpus);
  // The true count is 3. The values cover a wrong number, a negative one, the largest 64-bit
  // integer, a text and a fraction.
  for (const char* forjada : {"7", "-1", "9223372036854775807", "'três'", "2.5"}) {
    // Each value gets its own copy, so one forgery never reaches the next.
    fs::path copia = teste::nova_pasta("forjada") / "p";
    fs::copy(projeto, copia, fs::copy_options::recursive);
    // The connection is a temporary, closed at the end of this statement and before the commands
    // run.
    Database(copia / "project.sqlite").exec(std::string("UPDATE datasets SET record_count = ") + forjada);
    const std::string saida = (copia.parent_path() / "x.csv").string();
    for (std::vector<std::string> comando : {std::vector<std::string>{"pagina"},
                                             {"pagina", "--busca", "certo"},
                                             {"limpar"},
                                             {"exportar", "--formato", "csv", "--saida", saida}}) {
      // Puts the project right after the command's name, ahead of the options.
      comando.insert(comando.begin() + 1, copia.string());
      Execucao r = cli(comando);
      EXPECT_EQ(r.status, 2) << forjada << " " << comando[0] << ": " << r.err;
      // Start and end of the message are checked apart because the text between them is not fixed
      // here.
      EXPECT_TRUE(r.err.starts_with("O número de registros do dataset "))
          << forjada << " " << comando[0] << ": " << r.err;
      EXPECT_NE(r.err.find("não confere com o registrado"), std::string::npos) << r.err;
    }
  }
}
