/*
 * Checks where AI keys come from, which providers are offered and how AI preferences are validated
 * and stored. Keys are looked up in session memory, the credentials file, environment variables
 * and the system secret store, and the tests remove one source at a time to see the next one
 * answer. These sources outlive a single test, so the fixture clears them afterwards. The case
 * without a secret store runs in a child process with its own environment. Preferences are tried
 * first against an in-memory project and then against a real one that is reopened.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>

#include "common/arquivos.h"
#include "config/config.h"
#include "fake_ai.h"
#include "mensagem_de_erro.h"
#include "platform/processo.h"
#include "platform/secret_store.h"
#include "services/ai/ai_security.h"
#include "services/project_store/project_store.h"
#include "test_env.h"

namespace fs = std::filesystem;

namespace corvela {
namespace {

// Session keys, the credentials file and the environment are shared by the whole process, so each
// test must leave them empty or the next one would read its values.
class ChavesDeIA : public ::testing::Test {
 protected:
  void TearDown() override {
    for (const char* p : {"openrouter", "google gemini", "codex"}) remover_chave_ia(p);
    std::error_code ec;
    // The error_code overload keeps a missing file from throwing during teardown.
    fs::remove(CAMINHO_CREDENCIAIS(), ec);
    unsetenv("OPENROUTER_API_KEY");
    unsetenv("GEMINI_API_KEY");
  }
};

TEST_F(ChavesDeIA, MemoriaAntesDoArquivoEDoAmbiente) {
  escrever_arquivo(CAMINHO_CREDENCIAIS(), "OPENROUTER_API_KEY=do-arquivo\n");
  // Provider names are trimmed and compared without regard to case, so " OpenRouter " and
  // "OPENROUTER" reach the same key.
  EXPECT_EQ(obter_chave_ia(" OpenRouter "), "do-arquivo");
  EXPECT_EQ(definir_chave_ia("OPENROUTER", " da-memoria "),
            std::make_pair(true, std::string("A chave ficará disponível somente durante esta sessão.")));
  EXPECT_EQ(obter_chave_ia("openrouter"), "da-memoria");
  // Removing the key drops the session value, so the file answers again; its bytes must not have
  // changed.
  remover_chave_ia("OpenRouter");
  EXPECT_EQ(obter_chave_ia("openrouter"), "do-arquivo");
  EXPECT_EQ(ler_arquivo(CAMINHO_CREDENCIAIS()), "OPENROUTER_API_KEY=do-arquivo\n");

  setenv("GEMINI_API_KEY", "  do-ambiente ", 1);
  EXPECT_EQ(obter_chave_ia("gemini"), "do-ambiente");
  EXPECT_EQ(obter_chave_ia("Google Gemini"), "do-ambiente");
  // With no key in memory, Codex gives an empty string and does not throw. A key set for the
  // session is then found.
  EXPECT_EQ(obter_chave_ia("Codex"), "");
  definir_chave_ia("codex", "so-na-memoria");
  EXPECT_EQ(obter_chave_ia(" CODEX"), "so-na-memoria");
  // An empty provider and a key made only of blanks are refused with the same message.
  for (auto [provedor, chave] : {std::pair{"", "k"}, std::pair{"openrouter", "  "}}) {
    EXPECT_EQ(teste::mensagem_de_erro<ValueError>([&] { definir_chave_ia(provedor, chave); }),
              "Informe o provedor e a chave de IA.");
  }
}

TEST_F(ChavesDeIA, CofreDoSistemaIdaEVolta) {
  if (!cofre::disponivel()) GTEST_SKIP() << "nenhum Secret Service responde nesta sessão";
  // The third argument asks for lasting storage, which writes both the credentials file and the
  // secret store.
  auto r = definir_chave_ia("OpenRouter", "sk-or-guardada-no-cofre", true);
  EXPECT_EQ(r, std::make_pair(
                   true, std::string("A chave foi salva no arquivo externo restrito e no cofre seguro do sistema.")));
  EXPECT_EQ(cofre::ler_senha(SERVICO_KEYRING, "openrouter"), "sk-or-guardada-no-cofre");
  EXPECT_NE(ler_arquivo(CAMINHO_CREDENCIAIS()).find("OPENROUTER_API_KEY='sk-or-guardada-no-cofre'"), std::string::npos);
  struct stat st {};
  stat(CAMINHO_CREDENCIAIS().c_str(), &st);
  // The mask leaves only the permission bits; the file must be readable and writable by its owner
  // alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // With the file and the environment out of the way, the secret store answers.
  remover_chave_ia("openrouter");
  // Written after the removal above, because removing a key also deletes its entry in the secret
  // store.
  cofre::gravar_senha(SERVICO_KEYRING, "openrouter", "do-cofre");
  fs::remove(CAMINHO_CREDENCIAIS());
  unsetenv("OPENROUTER_API_KEY");
  EXPECT_EQ(obter_chave_ia("openrouter"), "do-cofre");
  // The environment takes precedence over the secret store while both hold a key.
  setenv("OPENROUTER_API_KEY", "do-ambiente", 1);
  EXPECT_EQ(obter_chave_ia("openrouter"), "do-ambiente");
  unsetenv("OPENROUTER_API_KEY");

  cofre::gravar_senha(SERVICO_KEYRING, "codex", "codex-do-cofre");
  EXPECT_EQ(obter_chave_ia("Codex"), "codex-do-cofre");
  EXPECT_EQ(definir_chave_ia("codex", "x", true).first, false);

  remover_chave_ia("openrouter");
  remover_chave_ia("codex");
  // nullopt means that no entry exists, which is different from an entry holding an empty
  // password.
  EXPECT_EQ(cofre::ler_senha(SERVICO_KEYRING, "openrouter"), std::nullopt);
  EXPECT_EQ(obter_chave_ia("openrouter"), "");
  EXPECT_NO_THROW(cofre::apagar_senha(SERVICO_KEYRING, "inexistente"));
}

// Runs only inside the child started by the next test, with no session bus.
TEST(CofreAusente, RespostasDeRecurso) {
  if (!std::getenv("CORVELA_TESTE_SEM_COFRE")) GTEST_SKIP() << "executado pelo teste SemBarramentoRespondeLogo";
  EXPECT_FALSE(cofre::disponivel());
  EXPECT_EQ(obter_chave_ia("openrouter"), "");
  EXPECT_EQ(
      definir_chave_ia("openrouter", "k", true),
      std::make_pair(
          false, std::string("O cofre seguro do sistema não está disponível; a chave ficará somente nesta sessão.")));
  EXPECT_EQ(obter_chave_ia("openrouter"), "k");
  EXPECT_NO_THROW(remover_chave_ia("openrouter"));
  EXPECT_FALSE(fs::exists(CAMINHO_CREDENCIAIS()));
}

TEST(CofreAusente, SemBarramentoRespondeLogo) {
  if (std::getenv("CORVELA_TESTE_SEM_COFRE")) GTEST_SKIP();
  // The bus address points to a socket that does not exist, and HOME is a fresh folder, so a
  // desktop session or credentials of the person running the tests cannot influence the child. The
  // first variable lets the guarded test run there and stops this one from starting another child.
  std::vector<std::string> ambiente{"CORVELA_TESTE_SEM_COFRE=1", "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus",
                                    "HOME=" + teste::nova_pasta("home").string(), "PATH=/usr/bin:/bin", "LANG=C.UTF-8"};
  // Starts this same test binary again through /proc/self/exe, limited to the one guarded test.
  Processo filho({{fs::read_symlink("/proc/self/exe").string(), "--gtest_filter=CofreAusente.RespostasDeRecurso"},
                  ambiente,
                  teste::nova_pasta("cwd"),
                  true});
  auto inicio = std::chrono::steady_clock::now();
  ASSERT_TRUE(filho.trocar(30.0)) << filho.saida();
  // Looking for an absent secret store must fail quickly, so a long wait fails here even if the
  // child passes in the end.
  EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(10));
  EXPECT_EQ(filho.codigo_retorno(), 0) << filho.saida();
  // A zero exit code is not enough, since a skipped test or a filter that matches nothing also
  // returns zero.
  EXPECT_NE(filho.saida().find("[  PASSED  ] 1 test"), std::string::npos) << filho.saida();
  EXPECT_EQ(filho.saida().find("SKIPPED"), std::string::npos) << filho.saida();
}

TEST(ProvedoresDisponiveis, AssistentesNoCaminho) {
  fs::path bin = teste::nova_pasta("bin");
  // Copied before PATH is changed, because the pointer from getenv may not survive setenv.
  std::string path = std::getenv("PATH");
  setenv("PATH", bin.c_str(), 1);
  EXPECT_EQ(provedores_disponiveis(),
            (std::vector<std::string>{"Sem inteligência artificial", "Google Gemini", "OpenRouter"}));
  // The assistants are offered once executables with these names are found in PATH; before that,
  // only the entries that need no local program are listed.
  teste::escrever_executavel(bin, "claude", "exit 0");
  teste::escrever_executavel(bin, "codex", "exit 0");
  EXPECT_EQ(provedores_disponiveis(), PROVEDORES);
  setenv("PATH", path.c_str(), 1);
}

// Keeps preferences in memory so that a test can inspect what was saved, plant incomplete data or
// simulate a project that cannot be read.
class PreferenciasEmTeste : public PreferenciasIA {
 public:
  Object carregar_configuracao_ia() override {
    if (ilegivel) throw ValueError("ilegível");
    return guardado;
  }
  void salvar_configuracao_ia(const Object& c) override { guardado = c; }
  Object guardado;
  bool ilegivel = false;
};

TEST(PreferenciasDeIA, ValidacaoDerivacaoEProjeto) {
  PreferenciasEmTeste projeto;
  EXPECT_EQ(obter_configuracao_ia(&projeto), configuracao_ia_padrao());
  EXPECT_EQ(configuracao_ia_padrao().size(), 11u);

  ParametrosConfiguracaoIA p;
  p.provedor_principal = " Google Gemini ";
  p.modelo_gemini = " gemini-x ";
  p.provedor_reserva = "";
  p.timeout_cli = "10";
  // Names are trimmed, the main model is taken from the field of the chosen provider, an empty
  // reserve becomes "Nenhum" and a timeout of 10 rises to the minimum of 30.
  Object salvo = definir_configuracao_ia(p, &projeto);
  EXPECT_EQ(projeto.guardado, salvo);
  EXPECT_EQ(salvo.get("modelo_principal"), Value("gemini-x"));
  EXPECT_EQ(salvo.get("provedor_reserva"), Value("Nenhum"));
  EXPECT_EQ(salvo.get("timeout_cli"), Value("30"));
  EXPECT_EQ(obter_configuracao_ia(&projeto).get("modelo_principal"), Value("gemini-x"));
  // Saving to a project also updates the session settings, which answer when no project is given.
  EXPECT_EQ(obter_configuracao_ia().get("provedor_principal"), Value("Google Gemini"));

  // Blank gives the default of 120, blanks around a number are ignored, and values outside 30 to
  // 900 move to the nearest limit: 1000 becomes 900 and 5 becomes 30.
  struct Caso {
    std::string timeout, esperado;
  } casos[] = {{"", "120"}, {" 45 ", "45"}, {"1000", "900"}, {"5", "30"}};
  for (const Caso& c : casos) {
    p.timeout_cli = c.timeout;
    EXPECT_EQ(definir_configuracao_ia(p).get("timeout_cli"), Value(c.esperado)) << c.timeout;
  }
  // Text that is not a number is an error and is not replaced by the default.
  p.timeout_cli = "dois minutos";
  EXPECT_EQ(teste::mensagem_de_erro<ValueError>([&] { definir_configuracao_ia(p); }),
            "O tempo limite dos aplicativos locais deve ser um número entre 30 e 900 segundos.");
  p.timeout_cli = "120";
  // The main and reserve providers must differ, except when both are "Nenhum".
  p.provedor_principal = p.provedor_reserva = "OpenRouter";
  EXPECT_THROW(definir_configuracao_ia(p), ValueError);
  p.provedor_principal = p.provedor_reserva = "Nenhum";
  EXPECT_NO_THROW(definir_configuracao_ia(p));

  p.provedor_principal = "Codex";
  p.provedor_reserva = "OpenRouter";
  p.modelo_openrouter = "deepseek/x";
  Object codex = definir_configuracao_ia(p, &projeto);
  EXPECT_EQ(codex.get("modelo_principal"), Value(""));
  EXPECT_EQ(codex.get("modelo_reserva"), Value("deepseek/x"));

  // Reading completes partial data: the main model is derived again from the OpenRouter field, and
  // the numeric 60 comes back as text.
  projeto.guardado = Object{{"provedor_principal", "OpenRouter"}, {"modelo_openrouter", "m/1"}, {"timeout_cli", 60}};
  Object lido = obter_configuracao_ia(&projeto);
  EXPECT_EQ(lido.get("modelo_principal"), Value("m/1"));
  EXPECT_EQ(lido.get("timeout_cli"), Value("60"));
  // A read error gives the defaults instead of reaching the caller.
  projeto.ilegivel = true;
  EXPECT_EQ(obter_configuracao_ia(&projeto), configuracao_ia_padrao());
}

}  // namespace
}  // namespace corvela

namespace corvela {
namespace {

TEST(PreferenciasDeIA, GuardadasNoProjeto) {
  auto store = ProjectStore::create(teste::nova_pasta("projetos"), "Preferências");
  PreferenciasDoProjeto projeto(*store);
  EXPECT_EQ(obter_configuracao_ia(&projeto), configuracao_ia_padrao());
  ParametrosConfiguracaoIA p;
  p.provedor_principal = "OpenRouter";
  p.modelo_openrouter = "deepseek/deepseek-v4-flash-0731";
  p.modo_analise = "Assistido";
  definir_configuracao_ia(p, &projeto);
  // Reading through a second store object shows that the preferences were written to the project
  // and not just held by the first object.
  auto reaberto = ProjectStore::open(store->root());
  store.reset();
  PreferenciasDoProjeto outro(*reaberto);
  Object lido = obter_configuracao_ia(&outro);
  EXPECT_EQ(lido.get("modelo_principal"), Value("deepseek/deepseek-v4-flash-0731"));
  EXPECT_EQ(lido.get("modo_analise"), Value("Assistido"));
  EXPECT_EQ(lido.size(), 11u);
}

}  // namespace
}  // namespace corvela
