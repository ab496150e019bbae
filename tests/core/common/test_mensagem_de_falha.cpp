// Failures from the system, the database or the library reach people in
// Portuguese, saying what happened.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cerrno>
#include <filesystem>
#include <new>

#include "common/errors.h"
#include "common/mensagem_de_falha.h"
#include "common/sqlite.h"
#include "test_env.h"

using namespace corvela;
namespace fs = std::filesystem;

namespace {

// Takes the base class, so the concrete type is lost to overload resolution and has to be
// recognised at run time, as it is in a handler for std::exception.
std::string mensagem_de(const std::exception& e) { return mensagem_de_falha(e); }

}  // namespace

TEST(MensagemDeFalha, FalhasDoSistemaEmPortugues) {
  struct Caso {
    int erro;
    const char* trecho;
  } casos[] = {{ENAMETOOLONG, "nome do arquivo é longo demais"},
               {ENOSPC, "disco está cheio"},
               {EACCES, "não há permissão"},
               {EROFS, "somente leitura"},
               {EIO, "falha de leitura ou gravação"},
               {ENOENT, "não existe"}};
  for (const auto& c : casos) {
    // Building the exception by hand brings up a full disk or a read-only system without needing
    // one.
    fs::filesystem_error e("filesystem error: cannot copy", fs::path("/dados/corpus.csv"),
                           std::error_code(c.erro, std::generic_category()));
    std::string m = mensagem_de(e);
    EXPECT_NE(m.find(c.trecho), std::string::npos) << m;
    // The path must survive the translation, while the library's own English wording must not.
    EXPECT_NE(m.find("/dados/corpus.csv"), std::string::npos) << m;
    EXPECT_EQ(m.find("filesystem error"), std::string::npos) << m;
  }
  EXPECT_NE(mensagem_de(std::bad_alloc()).find("Memória insuficiente"), std::string::npos);
  // A ValueError already carries text meant for people and passes through unchanged.
  EXPECT_EQ(mensagem_de(ValueError("Selecione um corpus.")), "Selecione um corpus.");
}

TEST(MensagemDeFalha, FalhasDoBancoDizemOQueFazer) {
  struct Caso {
    int codigo;
    const char* trecho;
  } casos[] = {{SQLITE_BUSY, "bloqueado"},           {SQLITE_LOCKED, "bloqueado"},
               {SQLITE_READONLY, "somente leitura"}, {SQLITE_FULL, "disco está cheio"},
               {SQLITE_IOERR, "disco do projeto"},   {SQLITE_CANTOPEN, "Não foi possível abrir"}};
  // Busy and locked are different SQLite codes that share one wording.
  for (const auto& c : casos) EXPECT_NE(mensagem_do_banco(c.codigo, "detail").find(c.trecho), std::string::npos);

  // A real failure of the database layer carries the translated text.
  fs::path pasta = teste::nova_pasta("banco");
  try {
    // SQLite can create a missing file but not its missing folder, so this open has to fail.
    Database(pasta / "inexistente" / "x.sqlite");
    // Without this line the test would pass if the open succeeded and nothing was thrown.
    ADD_FAILURE() << "aberto";
  } catch (const SqliteError& e) {
    EXPECT_EQ(e.codigo, SQLITE_CANTOPEN);
    EXPECT_NE(std::string(e.what()).find("Não foi possível abrir o banco do projeto"), std::string::npos) << e.what();
  }
}
