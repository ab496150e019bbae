// A project in a folder its user cannot write: the commands that only read
// work, a command that writes is refused with the read-only message, and not
// one byte of the folder changes. Tests run as root, which ignores
// permissions, so the program runs as an unprivileged user then.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "common/arquivos.h"
#include "common/json_text.h"
#include "test_env.h"

using namespace corvela;
namespace fs = std::filesystem;

namespace {

constexpr uid_t NINGUEM = 65534;

std::string aspas(const std::string& s) {
  std::string r = "'";
  for (char c : s) r += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return r + "'";
}

struct Execucao {
  int status;
  std::string out, err;
};

// A folder that the unprivileged user can reach, with a home of its own for
// the program's log and registry; removed at the end.
class PastaCompartilhada {
 public:
  PastaCompartilhada() {
    std::string modelo = (fs::temp_directory_path() / "corvela-somente-leitura-XXXXXX").string();
    raiz_ = mkdtemp(modelo.data());
    fs::permissions(raiz_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
    fs::create_directories(home());
    fs::permissions(home(), fs::perms::all);
  }
  ~PastaCompartilhada() {
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(raiz_, ec))
      fs::permissions(e.path(), fs::perms::owner_write, fs::perm_options::add, ec);
    fs::remove_all(raiz_, ec);
  }
  const fs::path& raiz() const { return raiz_; }
  fs::path home() const { return raiz_ / "home"; }

 private:
  fs::path raiz_;
};

// Runs the program as `prefixo` says (the unprivileged user, or this one).
Execucao executar(const std::string& prefixo, const PastaCompartilhada& pasta, const std::vector<std::string>& args) {
  static int n = 0;
  fs::path saida = teste::nova_pasta("saida_" + std::to_string(++n));
  std::string cmd = prefixo + " env";
  for (const char* var : {"HOME", "CORVELALAB_LOG_FILE", "CORVELALAB_PROJECTS_FILE", "CORVELALAB_DATA_DIR",
                          "CORVELALAB_CREDENTIALS_FILE"})
    cmd += std::string(" ") + var + "=" + aspas((pasta.home() / var).string());
  cmd += " " + aspas(CORVELA_CLI_PATH);
  for (const auto& a : args) cmd += " " + aspas(a);
  cmd += " >" + aspas((saida / "out").string()) + " 2>" + aspas((saida / "err").string()) + " </dev/null";
  int bruto = std::system(cmd.c_str());
  return {WEXITSTATUS(bruto), ler_arquivo(saida / "out"), ler_arquivo(saida / "err")};
}

void tirar_escrita(const fs::path& raiz) {
  for (const auto& e : fs::recursive_directory_iterator(raiz))
    fs::permissions(e.path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  fs::permissions(raiz, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
}

// Every file of the folder by its path, with its bytes.
std::map<std::string, std::string> conteudo(const fs::path& raiz) {
  std::map<std::string, std::string> arquivos;
  for (const auto& e : fs::recursive_directory_iterator(raiz))
    arquivos[fs::relative(e.path(), raiz).string()] = e.is_regular_file() ? ler_arquivo(e.path()) : "(pasta)";
  return arquivos;
}

}  // namespace

TEST(SomenteLeitura, PastaSemPermissaoDeEscritaSoLeOProjeto) {
  PastaCompartilhada pasta;
  std::string prefixo;
  if (geteuid() == 0) {
    if (std::system("command -v setpriv >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "rodando como root sem setpriv: não há como executar o programa sem privilégios";
    prefixo = "setpriv --reuid=" + std::to_string(NINGUEM) + " --regid=" + std::to_string(NINGUEM) + " --clear-groups";
    if (executar(prefixo, pasta, {"--help"}).status != 0)
      GTEST_SKIP() << "o usuário " << NINGUEM << " não consegue executar " << CORVELA_CLI_PATH;
  }
  escrever_arquivo(pasta.raiz() / "c.csv", "comment_id,video_id,texto,autor\nc1,v1,um texto,Ana\nc2,v2,outro,Bia\n");
  // Characters that mean something in a URI, which SQLite is handed here.
  fs::path local = pasta.raiz() / "acervo 100% #1 ?é";
  Execucao r = executar("", pasta, {"criar-projeto", local.string(), "Arquivado"});
  ASSERT_EQ(r.status, 0) << r.err;
  fs::path projeto = local / "Arquivado";
  ASSERT_EQ(executar("", pasta, {"importar", projeto.string(), (pasta.raiz() / "c.csv").string()}).status, 0);
  tirar_escrita(projeto);
  if (geteuid() != 0 && access(projeto.c_str(), W_OK) == 0)
    GTEST_SKIP() << "este usuário grava na pasta mesmo sem a permissão de escrita";
  const auto antes = conteudo(projeto);

  r = executar(prefixo, pasta, {"info", projeto.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ler_json(r.out)["name"].as_text(), "Arquivado");
  r = executar(prefixo, pasta, {"pagina", projeto.string(), "--busca", "outro"});
  ASSERT_EQ(r.status, 0) << r.err;
  Value pagina = ler_json(r.out);
  EXPECT_EQ(pagina["total"].as_int(), 1);
  EXPECT_EQ(pagina["registros"].as_list().at(0)["autor"].as_text(), "Bia");
  r = executar(prefixo, pasta, {"verificar", projeto.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("| íntegro"), std::string::npos) << r.out;

  const std::string recusa =
      "O projeto não pode ser gravado: a pasta ou o banco do projeto está somente leitura. Copie o projeto para uma "
      "pasta com permissão de escrita.\n";
  for (const std::vector<std::string>& escrita :
       {std::vector<std::string>{"limpar", projeto.string()},
        std::vector<std::string>{"importar", projeto.string(), (pasta.raiz() / "c.csv").string()},
        std::vector<std::string>{"backup", projeto.string()}}) {
    r = executar(prefixo, pasta, escrita);
    EXPECT_EQ(r.status, 3) << escrita[0];
    EXPECT_EQ(r.err, recusa) << escrita[0];
  }
  EXPECT_EQ(conteudo(projeto), antes);
}
