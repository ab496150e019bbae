/*
 * Covers where the program finds its API keys, its config.yaml and its data folder, and how keys
 * are saved and masked. The fixture points the program at a fresh root before each test, and the
 * tests then write files there or set variables. Environment variables belong to the whole
 * process, so tests that set others remove them before they end.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "common/arquivos.h"
#include "common/errors.h"
#include "config/arquivo_chaves.h"
#include "config/config.h"
#include "test_env.h"

using namespace corvela;
namespace fs = std::filesystem;

namespace {

unsigned permissoes(const fs::path& p) {
  // Zeroed first, so when stat fails the result is 0 and cannot pass for 0600.
  struct stat st {};
  stat(p.c_str(), &st);
  return st.st_mode & 0777;
}

// Each test gets its own program root, so files "beside the program" are private.
class Config : public ::testing::Test {
 protected:
  void SetUp() override {
    raiz = teste::nova_pasta("raiz");
    _fixar_raiz(raiz);
    // A key already in the environment would otherwise decide the result in place of the source
    // under test.
    unsetenv("YOUTUBE_API_KEY");
  }
  fs::path raiz;
};

}  // namespace

TEST_F(Config, PrecedenciaDasFontesDeChave) {
  escrever_arquivo(raiz / ".env", "YOUTUBE_API_KEY=daenv\nSO_NO_ENV=x\n");
  setenv("YOUTUBE_API_KEY", "  doambiente ", 1);
  EXPECT_EQ(obter_chave_api(), "doambiente");  // environment beats .env
  // Reading the key loads .env into the process environment, adding what is absent without
  // replacing YOUTUBE_API_KEY.
  EXPECT_STREQ(std::getenv("SO_NO_ENV"), "x");
  escrever_arquivo(CAMINHO_CREDENCIAIS(), "export YOUTUBE_API_KEY=\"doarquivo\"\n");
  EXPECT_EQ(obter_chave_api(), "doarquivo");  // credentials file beats everything
  fs::remove(CAMINHO_CREDENCIAIS());
}

TEST_F(Config, GravacaoDoArquivoDeCredenciais) {
  fs::path arquivo = CAMINHO_CREDENCIAIS();
  // The key sits between other lines and the file has no final newline. Only the key's line may
  // change; the comment, the order and the quoting of the others stay, and the newline is added.
  escrever_arquivo(arquivo, "# minhas chaves\nOUTRA=1\nYOUTUBE_API_KEY=velha\nFIM='a b'");
  salvar_chave_api("  abc123XYZ  ");
  EXPECT_EQ(ler_arquivo(arquivo), "# minhas chaves\nOUTRA=1\nYOUTUBE_API_KEY=abc123XYZ\nFIM='a b'\n");
  EXPECT_EQ(permissoes(arquivo), 0600u);
  EXPECT_EQ(obter_chave_api(), "abc123XYZ");  // effective without restarting

  salvar_chave_api("com-hifen_e'aspa");
  // A value with an apostrophe is put in single quotes with the apostrophe escaped, whereas
  // abc123XYZ stays bare. The read below proves that the escape is undone.
  EXPECT_EQ(ler_arquivo(arquivo), "# minhas chaves\nOUTRA=1\nYOUTUBE_API_KEY='com-hifen_e\\'aspa'\nFIM='a b'\n");
  EXPECT_EQ(obter_chave_api(), "com-hifen_e'aspa");

  EXPECT_THROW(salvar_chave_api("   "), ValueError);
  fs::remove(arquivo);
}

TEST_F(Config, ArquivoCriadoComPastaEAnexadoAposLinhaSemFim) {
  // The missing line end is added before the new variable; without it the file would read A=1B=2.
  EXPECT_EQ(substituir_variavel("A=1", "B", "2"), "A=1\nB=2\n");
  EXPECT_EQ(substituir_variavel("", "B", "x y"), "B='x y'\n");
  fs::path arquivo = CAMINHO_CREDENCIAIS();
  fs::remove(arquivo);
  EXPECT_EQ(salvar_chave_ia_arquivo("  GEMINI ", "g1"), arquivo);
  // Both spellings name the same variable whatever the case and outer spaces, so g2 replaces g1
  // and the file keeps a single Gemini line.
  EXPECT_EQ(salvar_chave_ia_arquivo("Google Gemini", "g2"), arquivo);
  EXPECT_EQ(salvar_chave_ia_arquivo("openrouter", "o1"), arquivo);
  EXPECT_EQ(ler_arquivo(arquivo), "GEMINI_API_KEY=g2\nOPENROUTER_API_KEY=o1\n");
  EXPECT_EQ(permissoes(arquivo), 0600u);
  EXPECT_STREQ(std::getenv("GEMINI_API_KEY"), "g2");
  EXPECT_THROW(salvar_chave_ia_arquivo("Codex", "x"), ValueError);
  EXPECT_THROW(salvar_chave_ia_arquivo("gemini", " "), ValueError);
  fs::remove(arquivo);
  // Saving also put the keys in the process environment, where removing the file does not reach
  // them.
  unsetenv("GEMINI_API_KEY");
  unsetenv("OPENROUTER_API_KEY");
}

TEST_F(Config, LeituraDeArquivoDeChavesTolerante) {
  // Three of the seven lines survive. The blank one, the comment, the one without an equals sign
  // and the one without a name are skipped without an error.
  auto vars = ler_arquivo_chaves("\n# c\nsem igual\nexport A = 'x\\'y'\nB=\"q\"\nC=bare # nota\n=vazio\n");
  ASSERT_EQ(vars.size(), 3u);
  EXPECT_EQ(vars[0], (std::pair<std::string, std::string>{"A", "x'y"}));
  EXPECT_EQ(vars[1].second, "q");
  EXPECT_EQ(vars[2].second, "bare");
}

TEST_F(Config, Mascaramento) {
  EXPECT_EQ(mascarar_chave_api(""), "");
  // Up to 10 characters everything is hidden, because the 6 first and 4 last would show the whole
  // key. At 11, counted after trimming, one character stays hidden.
  EXPECT_EQ(mascarar_chave_api("1234567890"), "••••••••••");
  EXPECT_EQ(mascarar_chave_api(" 12345678901 "), "123456...8901");
  EXPECT_EQ(mascarar_chave_api("AIzaSyABCDEFGHIJ"), "AIzaSy...GHIJ");
}

TEST_F(Config, ConfigYamlDaRaizVenceOEmbarcado) {
  fs::create_directories(raiz / "resources");
  escrever_arquivo(raiz / "resources/config.yaml",
                   "limites:\n  max_videos_por_coleta: 7\n  comentarios_por_video: 33\n");
  // Called again because resources/ did not exist yet when SetUp fixed the root.
  _fixar_raiz(raiz);
  Object c = carregar_configuracao();
  EXPECT_EQ(config_inteiro(c, "limites", "max_videos_por_coleta", 50), 7);
  escrever_arquivo(raiz / "config.yaml",
                   "limites:\n  max_videos_por_coleta: 9\nensaio_metodologico:\n  coletar_respostas: no\n");
  c = carregar_configuracao();
  EXPECT_EQ(config_inteiro(c, "limites", "max_videos_por_coleta", 50), 9);
  // The two files are not merged: the 33 in the resources file is ignored once the root has its
  // own config.yaml.
  EXPECT_EQ(config_inteiro(c, "limites", "comentarios_por_video", 100), 100);  // missing key: default
  EXPECT_FALSE(config_booleano(c, "ensaio_metodologico", "coletar_respostas", true));
  EXPECT_EQ(config_texto(c, "ensaio_metodologico", "dicionario_tematico", ""), "");
  escrever_arquivo(raiz / "config.yaml", "");
  // An empty file is an empty configuration, not an error, and it still hides the one in
  // resources/.
  EXPECT_TRUE(carregar_configuracao().empty());
  escrever_arquivo(raiz / "config.yaml", "limites: [1, 2\n  x: }");
  EXPECT_THROW(carregar_configuracao(), ValueError);
  escrever_arquivo(raiz / "config.yaml", "limites: !!python/object:os.system\n  max_videos_por_coleta: 3\n");
  c = carregar_configuracao();  // a tag constructs nothing: the mapping is plain data
  EXPECT_EQ(config_inteiro(c, "limites", "max_videos_por_coleta", 50), 3);
}

// Installed under a prefix, the program runs from bin/ and its resources are in share/corvela-lab/; a
// config.yaml beside the executable still wins.
TEST_F(Config, ProgramaInstaladoAchaOsRecursosDoPrefixo) {
  const fs::path prefixo = teste::nova_pasta("prefixo");
  fs::create_directories(prefixo / "bin");
  fs::create_directories(prefixo / "share/corvela-lab");
  escrever_arquivo(prefixo / "share/corvela-lab/config.yaml", "limites:\n  max_videos_por_coleta: 12\n");
  // From prefixo/bin the resources are found in the sibling share folder, while the root itself
  // stays at bin.
  _fixar_raiz(prefixo / "bin");
  EXPECT_EQ(RAIZ(), prefixo / "bin");
  EXPECT_EQ(RECURSOS(), prefixo / "share/corvela-lab");
  EXPECT_EQ(config_inteiro(carregar_configuracao(), "limites", "max_videos_por_coleta", 50), 12);
  escrever_arquivo(prefixo / "bin/config.yaml", "limites:\n  max_videos_por_coleta: 4\n");
  EXPECT_EQ(config_inteiro(carregar_configuracao(), "limites", "max_videos_por_coleta", 50), 4);
  _fixar_raiz(raiz);
  EXPECT_EQ(RECURSOS(), raiz) << "a build folder without resources/ keeps them beside the program";
}

TEST_F(Config, ConfigYamlEmbarcadoTemOsPadroes) {
  // Goes two levels up from the test data folder to reach the real resources/. The defaults passed
  // below differ from the expected values, so a key missing from the file fails the test.
  _fixar_raiz(fs::path(CORVELA_TEST_DATA_DIR).parent_path().parent_path() / "resources");
  Object c = carregar_configuracao();
  EXPECT_EQ(config_inteiro(c, "limites", "max_comentarios_total", 0), 10000);
  EXPECT_EQ(config_inteiro(c, "ensaio_metodologico", "max_respostas", 0), 300);
  EXPECT_TRUE(config_booleano(c, "ensaio_metodologico", "coletar_respostas", false));
}

TEST_F(Config, PastaDeDados) {
  fs::path alvo = teste::nova_pasta() / "dados";
  setenv("CORVELALAB_DATA_DIR", alvo.c_str(), 1);
  EXPECT_EQ(caminho_dados(), alvo);
  // With the variable set, the subfolder argument is ignored and the folder is created; without
  // it, the argument names a folder under the user's state directory.
  EXPECT_EQ(caminho_dados("outra"), alvo);
  EXPECT_TRUE(fs::is_directory(alvo));
  unsetenv("CORVELALAB_DATA_DIR");
  EXPECT_EQ(caminho_dados("logs"), pasta_pessoal() / ".local/state/corvela_lab/logs");
}
