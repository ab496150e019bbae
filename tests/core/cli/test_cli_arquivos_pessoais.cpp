// corvela-cli and the user's own files: many commands registering at once,
// per-user paths that are not regular files, and names that carry terminal
// control characters.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/arquivos.h"
#include "common/json_text.h"
#include "test_env.h"

using namespace corvela;
namespace fs = std::filesystem;

namespace {

// What one finished run left behind. `status` is the exit code, or -1 when the process did not
// exit by itself, for instance when a signal ended it.
struct Execucao {
  int status;
  std::string out, err;
};

// One run of the program with some variables changed, its output kept in files.
class Programa {
 public:
  // Starts the program and returns without waiting, so several objects can have their processes
  // running at the same time; `esperar` collects the result. The child gets a copy of this
  // process's environment, with the entries of `ambiente` added or put in place of inherited ones.
  Programa(const std::vector<std::string>& args, const std::map<std::string, std::string>& ambiente = {}) {
    static int n = 0;
    pasta_ = teste::nova_pasta("execucao_" + std::to_string(++n));
    std::vector<std::string> todos = {CORVELA_CLI_PATH};
    todos.insert(todos.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : todos) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Keyed by name so that an override replaces the inherited variable instead of appearing
    // beside it.
    std::map<std::string, std::string> variaveis;
    for (char** e = environ; *e; ++e) {
      std::string v(*e);
      // Cut at the first '=' only: "A=b=c" gives the name "A" and the value "b=c".
      variaveis[v.substr(0, v.find('='))] = v.substr(v.find('=') + 1);
    }
    for (const auto& [k, v] : ambiente) variaveis[k] = v;
    std::vector<std::string> linhas;
    for (const auto& [k, v] : variaveis) linhas.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (auto& l : linhas) envp.push_back(l.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_addopen(&acoes, 0, "/dev/null", O_RDONLY, 0);
    // Files rather than pipes: a child with much to say never blocks on a full pipe while the test
    // is still starting or waiting for others.
    posix_spawn_file_actions_addopen(&acoes, 1, (pasta_ / "out").c_str(), O_WRONLY | O_CREAT, 0600);
    posix_spawn_file_actions_addopen(&acoes, 2, (pasta_ / "err").c_str(), O_WRONLY | O_CREAT, 0600);
    EXPECT_EQ(posix_spawn(&pid_, argv[0], &acoes, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&acoes);
  }

  // Blocks until the child ends, and only then reads its output, so both texts are complete. Call
  // it once per object, since waitpid reaps the child.
  Execucao esperar() {
    int status = 0;
    waitpid(pid_, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ler_arquivo(pasta_ / "out"), ler_arquivo(pasta_ / "err")};
  }

 private:
  pid_t pid_ = 0;
  fs::path pasta_;
};

Execucao cli(const std::vector<std::string>& args, const std::map<std::string, std::string>& ambiente = {}) {
  return Programa(args, ambiente).esperar();
}

// The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa".
int ocorrencias(const std::string& texto, const std::string& trecho) {
  int n = 0;
  for (size_t p = texto.find(trecho); p != std::string::npos; p = texto.find(trecho, p + 1)) ++n;
  return n;
}

// What a per-user path can be instead of a regular file; the device is a node
// of our own (the tests run as root), so that a fault could replace only it.
fs::path montar(const std::string& tipo, const fs::path& p) {
  if (tipo == "fila") {
    EXPECT_EQ(::mkfifo(p.c_str(), 0600), 0);
  }
  if (tipo == "dispositivo") {
    EXPECT_EQ(::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 5)), 0);
  }
  if (tipo == "pasta") fs::create_directories(p);
  if (tipo == "link para dispositivo") fs::create_symlink("/dev/zero", p);
  if (tipo == "grande") {
    escrever_arquivo(p, "");
    // One byte over 1 MiB, 1048577 in all. Resizing extends the empty file without the test having
    // to write that much data.
    fs::resize_file(p, (size_t{1} << 20) + 1);
    fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write);
  }
  return p;
}

// File type and permission bits together, for comparing before and after a run. lstat does not
// follow links, so a symlink replaced by a regular file shows up as a change. A path that has
// vanished gives 0, because `st` starts zeroed.
unsigned modo_de(const fs::path& p) {
  struct stat st {};
  ::lstat(p.c_str(), &st);
  return st.st_mode & (S_IFMT | 07777);
}

}  // namespace

// All twenty processes are started before the first is waited for, so their updates of the one
// list can overlap. An update lost to another process would leave a printed folder absent from the
// list.
TEST(CliArquivosPessoais, VinteCriarProjetoAoMesmoTempoDeixamVinteEntradas) {
  const fs::path base = teste::nova_pasta("concorrentes");
  const fs::path lista = base / "config" / "projects.json";
  std::vector<Programa> programas;
  programas.reserve(20);
  for (int i = 0; i < 20; ++i)
    programas.emplace_back(
        std::vector<std::string>{"criar-projeto", (base / "projetos").string(), "Projeto " + std::to_string(i)},
        std::map<std::string, std::string>{{"CORVELALAB_PROJECTS_FILE", lista.string()}});
  std::set<std::string> pastas;
  for (auto& p : programas) {
    Execucao r = p.esperar();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    pastas.insert(r.out.substr(0, r.out.find('\n')));
  }
  // Guards the comparison below: two runs printing the same folder would collapse into one set
  // element.
  EXPECT_EQ(pastas.size(), 20u);
  std::set<std::string> registradas;
  const Value dados = ler_json(ler_arquivo(lista));
  for (const Value& e : dados["projects"].as_list()) registradas.insert(e["path"].as_text());
  // Compared as sets because the order in which the processes register is not fixed.
  EXPECT_EQ(registradas, pastas);
}

TEST(CliArquivosPessoais, CaminhosPessoaisQueNaoSaoArquivoComumSaoRecusadosEmPortugues) {
  if (::geteuid() != 0) GTEST_SKIP() << "os nós de dispositivo próprios exigem root";
  const fs::path base = teste::nova_pasta("pessoais");
  ASSERT_EQ(cli({"criar-projeto", base.string(), "Base"}).status, 0);
  const std::string projeto = (base / "Base").string();
  escrever_arquivo(base / "corpus.csv", "comment_id,video_id,texto,autor\nc1,v1,Olá @ana,Ana\nc2,v1,Tudo bem,Bia\n");
  ASSERT_EQ(cli({"importar", projeto, (base / "corpus.csv").string()}).status, 0);

  for (const std::string tipo : {"fila", "dispositivo", "pasta", "link para dispositivo", "grande"}) {
    SCOPED_TRACE(tipo);
    // Each pass asks for the same folder name and needs it empty, since mkfifo, mknod and
    // create_symlink fail on a path that exists.
    const fs::path pasta = teste::nova_pasta("armadilha");

    // The oversized file is a regular one, and its size is tried only against the credentials
    // below.
    if (tipo != "grande") {
      // The project is made and its folder printed; only the list is refused.
      const fs::path lista = montar(tipo, pasta / "projects.json");
      const unsigned lista_antes = modo_de(lista);
      Execucao r = cli({"criar-projeto", pasta.string(), "Novo"}, {{"CORVELALAB_PROJECTS_FILE", lista.string()}});
      EXPECT_EQ(r.status, 3);
      EXPECT_EQ(r.out, (pasta / "Novo").string() + "\n");
      EXPECT_NE(r.err.find("A lista de projetos (" + lista.string() + ")"), std::string::npos) << r.err;
      // An unchanged type and mode shows that the refused path was neither replaced by a regular
      // file nor given other permissions.
      EXPECT_EQ(modo_de(lista), lista_antes);
    }

    const fs::path credenciais = montar(tipo, pasta / ".env_chaves");
    const unsigned antes = modo_de(credenciais);
    Execucao r =
        cli({"coletar", projeto, "--video", "dQw4w9WgXcQ"}, {{"CORVELALAB_CREDENTIALS_FILE", credenciais.string()}});
    // Skipped with the warning; with no other key, the collection is refused for want of one.
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find("Aviso: O arquivo de credenciais (" + credenciais.string() + ")"), std::string::npos) << r.err;
    EXPECT_EQ(modo_de(credenciais), antes);

    if (tipo != "grande") {
      // The log is a diagnostic: the stage is done, the log's fault said once.
      const fs::path log = montar(tipo, pasta / "operacoes.log");
      const unsigned log_antes = modo_de(log);
      Execucao limpar = cli({"limpar", projeto}, {{"CORVELALAB_LOG_FILE", log.string()}});
      EXPECT_EQ(limpar.status, 0) << limpar.err;
      // An exact count, because a plain search would also pass if the warning were repeated for
      // every record.
      EXPECT_EQ(ocorrencias(limpar.err, "O registro de operações (" + log.string() + ")"), 1) << limpar.err;
      EXPECT_EQ(modo_de(log), log_antes);
    }
  }
}

// Escape and bell bytes in a folder name must reach the terminal as visible text, in normal output
// and in refusals, while JSON output must still decode to the exact name.
TEST(CliArquivosPessoais, NomesComControlesSaemEscapados) {
  const fs::path base = teste::nova_pasta("nomes") / "pasta\x1b]0;tomado\x07\x1b[2J";
  Execucao r = cli({"criar-projeto", base.string(), "Nome"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(r.out.find('\x07'), std::string::npos);
  // The doubled backslashes expect literal text: the single escape byte comes out as the four
  // characters \x1b.
  EXPECT_NE(r.out.find("pasta\\x1b]0;tomado\\x07\\x1b[2J/Nome\n"), std::string::npos) << r.out;

  // A refusal names the path the same way; the JSON form keeps it exact.
  Execucao recusa = cli({"info", (base / "nada\x1b[H").string()});
  EXPECT_NE(recusa.status, 0);
  EXPECT_EQ(recusa.err.find('\x1b'), std::string::npos) << recusa.err;
  Execucao json = cli({"criar-projeto", base.string(), "Outro", "--json"});
  ASSERT_EQ(json.status, 0) << json.err;
  // The raw byte is absent here too, yet parsing restores it below, so the JSON escaping loses
  // nothing.
  EXPECT_EQ(json.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(ler_json(json.out).as_object().get("pasta").as_text(), (base / "Outro").string());
}
