/*
 * Runs complete AI batches against fake provider servers and then searches the files left on disk
 * for the API keys. The first batch uses a project and moves from OpenRouter to Gemini after a
 * rate limit; the second has no project and a refused key. The fake error replies repeat the key,
 * so error text is a possible way for it to reach a file. The search covers the project folder,
 * the data folder and the log.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "common/arquivos.h"
#include "config/config.h"
#include "fake_ai.h"
#include "services/ai/ai_batch.h"
#include "services/ai/ai_security.h"
#include "services/ai/provider_manager.h"
#include "services/project_store/project_store.h"
#include "test_env.h"

namespace fs = std::filesystem;

namespace corvela {
namespace {

using teste::GeminiFalso;
using teste::OpenRouterFalso;

// Distinctive values, so finding either one in a file means that the key was written there.
const std::string CHAVE_OPENROUTER = "segredo-openrouter-7Qx9";
const std::string CHAVE_GEMINI = "segredo-gemini-4Lm2";

// Every file under `pasta` whose bytes contain `texto`.
std::vector<std::string> arquivos_com(const fs::path& pasta, const std::string& texto) {
  std::vector<std::string> achados;
  // A missing folder gives an empty list, the same as a folder without matches, so callers must
  // check existence separately where it matters.
  if (!fs::exists(pasta)) return achados;
  for (const auto& e : fs::recursive_directory_iterator(pasta))
    if (e.is_regular_file() && ler_arquivo(e.path()).find(texto) != std::string::npos)
      achados.push_back(e.path().string());
  return achados;
}

TEST(SigiloDasChaves, LoteCompletoNaoDeixaAChaveEmArquivoAlgum) {
  OpenRouterFalso openrouter;
  GeminiFalso gemini;
  setenv("CORVELALAB_OPENROUTER_BASE", openrouter.base().c_str(), 1);
  setenv("CORVELALAB_GEMINI_BASE", gemini.base().c_str(), 1);
  setenv("OPENROUTER_API_KEY", CHAVE_OPENROUTER.c_str(), 1);
  setenv("GEMINI_API_KEY", CHAVE_GEMINI.c_str(), 1);
  openrouter.enfileirar("chat", {200, OpenRouterFalso::corpo_chat(teste::resposta_analise_json())});
  openrouter.enfileirar("chat",
                        {429, R"({"error": {"message": "Rate limit exceeded for key )" + CHAVE_OPENROUTER + R"("}})"});

  fs::path local = teste::nova_pasta("projetos");
  auto store = ProjectStore::create(local, "Projeto com IA");
  fs::path raiz = store->root();
  RecordTable corpus(std::vector<std::string>{"texto"});
  for (const char* t : {"primeiro", "segundo", "terceiro"}) corpus.append_row(std::vector<Value>{Value(t)});

  // The first text succeeds on OpenRouter, the second gets the 429 and moves to Gemini, and the
  // third goes straight to Gemini. That gives two requests and one text for OpenRouter, and two of
  // each for Gemini.
  AIProviderManager gerente(criar_provedor("OpenRouter", obter_chave_ia("openrouter"), "modelo/a"),
                            criar_provedor("Google Gemini", obter_chave_ia("Google Gemini"), "gemini-falso-flash"),
                            "Usar automaticamente o provedor reserva", {}, jornal_do_projeto(*store));
  OpcoesLote opcoes;
  opcoes.jornal = jornal_do_projeto(*store);
  // Replaces the waiting function with one that returns at once, so the test does not pause.
  opcoes.esperar = [](double) {};
  BatchResult r = analisar_lote(corpus, &gerente, "Automático", {}, "texto", opcoes);
  EXPECT_EQ(r.sucessos, 3);
  EXPECT_EQ(r.dataframe.at(0, "openrouter_backend_provider"), Value("Backend Falso"));
  EXPECT_EQ(r.dataframe.at(2, "provedor_ia"), Value("Google Gemini"));
  EXPECT_EQ(r.contadores, (Object{{"OpenRouter", Object{{"requisicoes", 2}, {"textos", 1}}},
                                  {"Google Gemini", Object{{"requisicoes", 2}, {"textos", 2}}}}));
  // Exported inside the project folder so that the search below covers it too.
  exportar_resultado_ia(r.dataframe, raiz / "exports" / "resultado_ia.csv", "csv");

  // Without a project, with a refused key: the legacy diary and the failure path.
  openrouter.enfileirar("chat", {401, R"({"error": {"message": "invalid api key )" + CHAVE_OPENROUTER + R"("}})"});
  auto direto = criar_provedor("openrouter", obter_chave_ia("openrouter"), "modelo/a");
  EXPECT_FALSE(direto->test_connection().second.empty());
  BatchResult sem_projeto = analisar_lote(corpus, direto.get(), "Assistido", {}, "texto", OpcoesLote{});
  EXPECT_EQ(sem_projeto.dataframe.at(0, "status_ia"), Value("falha: chave_invalida"));
  // Closed before the search, so anything written on closing is included.
  store->close();

  // Shows that the key really was sent; without this, finding no trace of it in the files would
  // prove nothing.
  bool chave_chegou = false;
  for (const auto& pedido : openrouter.pedidos())
    chave_chegou = chave_chegou || pedido.cabecalho("Authorization") == "Bearer " + CHAVE_OPENROUTER;
  EXPECT_TRUE(chave_chegou);
  EXPECT_EQ(gemini.pedidos().at(0).cabecalho("x-goog-api-key"), CHAVE_GEMINI);

  const char* log = std::getenv("CORVELALAB_LOG_FILE");
  const char* dados = std::getenv("CORVELALAB_DATA_DIR");
  ASSERT_TRUE(log && dados);
  // The diary used without a project must exist, or searching the data folder would pass without
  // having examined it.
  ASSERT_TRUE(fs::exists(fs::path(dados) / "diario_metodologico.jsonl"));
  for (const std::string& chave : {CHAVE_OPENROUTER, CHAVE_GEMINI}) {
    EXPECT_EQ(arquivos_com(raiz, chave), std::vector<std::string>{});
    EXPECT_EQ(arquivos_com(dados, chave), std::vector<std::string>{});
    if (fs::exists(log)) {
      EXPECT_EQ(ler_arquivo(log).find(chave), std::string::npos);
    }
  }
  for (const char* v : {"CORVELALAB_OPENROUTER_BASE", "CORVELALAB_GEMINI_BASE", "OPENROUTER_API_KEY", "GEMINI_API_KEY"})
    unsetenv(v);
}

}  // namespace
}  // namespace corvela
