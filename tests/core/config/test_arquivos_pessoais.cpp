// The user's own files outside every project (projects list, credentials,
// operations log, journal files) named by paths that are not regular files:
// nothing hangs, nothing grows without bound, no node is ever replaced, and the
// refusal is in Portuguese and names the file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/arquivos.h"
#include "common/errors.h"
#include "common/json_text.h"
#include "config/arquivo_pessoal.h"
#include "config/avisos.h"
#include "config/config.h"
#include "services/auditoria/auditoria.h"
#include "services/diario_metodologico/diario_metodologico.h"
#include "services/project_store/project_registry.h"
#include "test_env.h"

using namespace corvela;
namespace fs = std::filesystem;

namespace {

// What a per-user path can be instead of a regular file. "grande" is a regular
// file one byte over the bound, sparse so that it costs no disk.
const std::vector<std::string> kArmadilhas = {"fila", "dispositivo", "pasta", "link para dispositivo"};

// Builds the trap at `p` and returns the path to use: as root, a device node of
// our own (so that a fault could only replace that one); otherwise /dev/zero itself.
fs::path montar(const std::string& tipo, const fs::path& p, size_t limite = 0) {
  if (tipo == "fila") {
    EXPECT_EQ(::mkfifo(p.c_str(), 0600), 0);
  }
  if (tipo == "dispositivo") {
    if (::geteuid() != 0) return "/dev/zero";
    EXPECT_EQ(::mknod(p.c_str(), S_IFCHR | 0666, makedev(1, 5)), 0);
  }
  if (tipo == "pasta") fs::create_directories(p);
  if (tipo == "link para dispositivo") fs::create_symlink("/dev/zero", p);
  if (tipo == "grande") {
    escrever_arquivo(p, "");
    fs::resize_file(p, limite + 1);
    fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write);
  }
  return p;
}

// The node's identity and mode, to show it was neither replaced, written nor changed.
struct Marca {
  explicit Marca(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::lstat(p.c_str(), &st), 0);
    tipo = st.st_mode & (S_IFMT | 07777);
    inode = st.st_ino;
    tamanho = S_ISREG(st.st_mode) ? st.st_size : 0;
  }
  bool operator==(const Marca&) const = default;
  unsigned tipo;
  ino_t inode;
  off_t tamanho;
};

class AvisosCapturados {
 public:
  AvisosCapturados() {
    anterior_ = definir_receptor_de_avisos([this](const std::string& t) { textos.push_back(t); });
  }
  ~AvisosCapturados() { definir_receptor_de_avisos(std::move(anterior_)); }
  std::vector<std::string> textos;

 private:
  ReceptorDeAvisos anterior_;
};

// A variable pointed elsewhere for one test; a hang ends the program instead of the run.
class ArquivosPessoais : public ::testing::Test {
 protected:
  void SetUp() override {
    ::alarm(60);
    for (const char* v : {"CORVELALAB_PROJECTS_FILE", "CORVELALAB_CREDENTIALS_FILE", "CORVELALAB_DATA_DIR"})
      salvas_.emplace_back(v, std::getenv(v));
    _fixar_raiz(teste::nova_pasta("raiz"));
  }
  void TearDown() override {
    for (const auto& [nome, valor] : salvas_) setenv(nome.c_str(), valor.c_str(), 1);
    ::alarm(0);
  }
  std::vector<std::pair<std::string, std::string>> salvas_;
};

void espera_recusa(const std::function<void()>& f, const std::string& descricao, const fs::path& p) {
  try {
    f();
    ADD_FAILURE() << "aceitou " << p;
  } catch (const FileError& e) {
    const std::string m = e.what();
    EXPECT_NE(m.find(descricao), std::string::npos) << m;
    EXPECT_NE(m.find(p.string()), std::string::npos) << m;
  }
}

}  // namespace

TEST_F(ArquivosPessoais, ListaDeProjetosQueNaoEArquivoComumNaoELidaNemSubstituida) {
  const ProjetoInfo info{"id", "P", "", "", "", "0.3", 2, "/p/p"};
  for (const std::string& tipo : kArmadilhas) {
    SCOPED_TRACE(tipo);
    const fs::path p = montar(tipo, teste::nova_pasta("reg") / "projects.json");
    setenv("CORVELALAB_PROJECTS_FILE", p.c_str(), 1);
    const Marca antes(p);
    ProjectRegistry reg;
    EXPECT_TRUE(reg.listar().empty());
    espera_recusa([&] { reg.registrar(info); }, "lista de projetos", p);
    espera_recusa([&] { reg.fixar("/p/p"); }, "lista de projetos", p);
    EXPECT_TRUE(Marca(p) == antes);
  }
}

// A list that is there but cannot be read may hold the user's pinned projects.
TEST_F(ArquivosPessoais, ListaDeProjetosIlegivelFicaGuardadaAParte) {
  const std::string com_virgula =
      "{\n  \"version\": 1,\n  \"projects\": [\n    {\"path\": \"/p/fixado\", \"pinned\": true},\n  ]\n}\n";
  for (const std::string& conteudo : {com_virgula, std::string("[1, 2]"), std::string()}) {
    SCOPED_TRACE(conteudo);
    const fs::path pasta = teste::nova_pasta("reg");
    const fs::path p = pasta / "projects.json";
    if (conteudo.empty())
      montar("grande", p, kLimiteListaProjetos);
    else
      escrever_arquivo(p, conteudo);
    const auto tamanho = fs::file_size(p);
    setenv("CORVELALAB_PROJECTS_FILE", p.c_str(), 1);
    AvisosCapturados avisos;
    ProjectRegistry().registrar(ProjetoInfo{"id", "Novo", "", "", "", "0.3", 2, "/p/novo"});

    std::vector<fs::path> a_parte;
    for (const auto& e : fs::directory_iterator(pasta))
      if (e.path().filename().string().starts_with("projects.json.ilegivel-")) a_parte.push_back(e.path());
    ASSERT_EQ(a_parte.size(), 1u);
    EXPECT_EQ(fs::file_size(a_parte[0]), tamanho);
    if (!conteudo.empty()) {
      EXPECT_EQ(ler_arquivo(a_parte[0]), conteudo);
    }
    ASSERT_EQ(avisos.textos.size(), 1u);
    EXPECT_NE(avisos.textos[0].find(a_parte[0].string()), std::string::npos) << avisos.textos[0];
    const Object dados = ler_json(ler_arquivo(p)).as_object();
    ASSERT_EQ(dados.get("projects").as_list().size(), 1u);
    EXPECT_EQ(dados.get("projects").as_list()[0]["name"].as_text(), "Novo");
  }
}

TEST_F(ArquivosPessoais, CredenciaisQueNaoSaoArquivoComumSaoIgnoradasComAvisoENuncaGravadas) {
  std::vector<std::string> tipos = kArmadilhas;
  tipos.push_back("grande");
  for (const std::string& tipo : tipos) {
    SCOPED_TRACE(tipo);
    const fs::path p = montar(tipo, teste::nova_pasta("cred") / ".env_chaves", kLimiteCredenciais);
    setenv("CORVELALAB_CREDENTIALS_FILE", p.c_str(), 1);
    setenv("YOUTUBE_API_KEY", "AIzaDoAmbiente", 1);
    const Marca antes(p);
    // Reading skips it with a warning, once; the environment's key still serves.
    AvisosCapturados avisos;
    EXPECT_EQ(obter_chave_api(), "AIzaDoAmbiente");
    EXPECT_EQ(obter_chave_api(), "AIzaDoAmbiente");
    ASSERT_EQ(avisos.textos.size(), 1u);
    EXPECT_NE(avisos.textos[0].find("O arquivo de credenciais (" + p.string() + ")"), std::string::npos);
    espera_recusa([] { salvar_chave_api("AIzaNova"); }, "arquivo de credenciais", p);
    EXPECT_TRUE(Marca(p) == antes);
    unsetenv("YOUTUBE_API_KEY");
  }
}

TEST_F(ArquivosPessoais, CredenciaisLegiveisPorOutrosSaoCorrigidasComAviso) {
  const fs::path real = teste::nova_pasta("cred") / "chaves";
  escrever_arquivo(real, "YOUTUBE_API_KEY=AIzaAntiga\n");
  fs::permissions(real, fs::perms(0644));
  // A dotfile kept elsewhere through a link stays linked when a key is saved.
  const fs::path link = teste::nova_pasta("cred") / ".env_chaves";
  fs::create_symlink(real, link);
  setenv("CORVELALAB_CREDENTIALS_FILE", link.c_str(), 1);
  AvisosCapturados avisos;
  EXPECT_EQ(obter_chave_api(), "AIzaAntiga");
  EXPECT_EQ(static_cast<unsigned>(fs::status(real).permissions()), 0600u);
  ASSERT_EQ(avisos.textos.size(), 1u);
  EXPECT_NE(avisos.textos[0].find("0600"), std::string::npos);
  obter_chave_api();
  EXPECT_EQ(avisos.textos.size(), 1u);

  salvar_chave_api("AIzaNova");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ler_arquivo(real), "YOUTUBE_API_KEY=AIzaNova\n");
  EXPECT_EQ(static_cast<unsigned>(fs::status(real).permissions()), 0600u);
}

TEST_F(ArquivosPessoais, RegistroDeOperacoesIndisponivelEAvisadoUmaVezENuncaPara) {
  for (const std::string& tipo : kArmadilhas) {
    SCOPED_TRACE(tipo);
    const fs::path p = montar(tipo, teste::nova_pasta("log") / "operacoes.log");
    const Marca antes(p);
    AvisosCapturados avisos;
    Logger log(p);
    log.info("limpeza", "registros=3");
    log.info("exportação", "formato=csv");
    ASSERT_EQ(avisos.textos.size(), 1u);
    EXPECT_NE(avisos.textos[0].find("registro de operações"), std::string::npos) << avisos.textos[0];
    EXPECT_TRUE(Marca(p) == antes);
  }
  const fs::path bom = teste::nova_pasta("log") / "sub" / "operacoes.log";
  Logger(bom).info("limpeza", "registros=3");
  EXPECT_NE(ler_arquivo(bom).find(" | INFO | limpeza | registros=3\n"), std::string::npos);
}

TEST_F(ArquivosPessoais, DiarioQueNaoEArquivoComumERecusado) {
  for (const std::string& tipo : kArmadilhas) {
    SCOPED_TRACE(tipo);
    const fs::path pasta = teste::nova_pasta("dados");
    setenv("CORVELALAB_DATA_DIR", pasta.c_str(), 1);
    const fs::path p = montar(tipo, pasta / "diario_metodologico.jsonl");
    if (p != pasta / "diario_metodologico.jsonl") continue;  // /dev/zero cannot be put in the data folder
    const Marca antes(p);
    espera_recusa([] { diario::registrar_evento("teste"); }, "diário metodológico", p);
    espera_recusa([] { diario::ler_eventos(); }, "diário metodológico", p);
    EXPECT_TRUE(Marca(p) == antes);
  }
  const fs::path pasta = teste::nova_pasta("dados");
  setenv("CORVELALAB_DATA_DIR", pasta.c_str(), 1);
  montar("grande", pasta / "diario_metodologico.jsonl", kLimiteDiario);
  EXPECT_THROW(diario::ler_eventos(), ArquivoPessoalGrandeDemais);
}
