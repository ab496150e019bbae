/*
 * Runs the OpenRouter and Gemini providers against local fake HTTP servers and checks the request
 * that goes out, the parsed result, and how failures turn into codes, retry flags and Portuguese
 * messages. A fixture points the provider's base-address variable at its fake, so a provider has
 * to be built inside the test body, after SetUp. Tests queue canned replies by route ("chat",
 * "models", "gerar") and later calls consume them in order; with nothing queued, the fake gives
 * its default reply. The first two tests need no server: they check the status-to-code table and
 * the rules for replacing the base address.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "apoio_ia.h"
#include "common/json_text.h"
#include "fake_ai.h"
#include "services/ai/ai_providers.h"

namespace corvela {
namespace {

using teste::GeminiFalso;
using teste::OpenRouterFalso;
using teste::RespostaFalsa;

// Header checks expect exactly "Bearer " plus this value, even where the constructor receives it
// padded with spaces.
const char* const CHAVE = "sk-or-v1-chave-de-teste-123";

using teste::falha_de;

// Body text can outrank the status: a 500 whose body mentions "UnAuthorized" becomes
// chave_invalida and is not retryable, while a bare 503 stays a retryable erro_provedor. The mixed
// capitals in the first row also pin matching without regard to case.
TEST(MapeamentoHttp, TabelaDeRegras) {
  struct Caso {
    long status;
    std::string corpo, codigo;
    bool retentavel;
  } casos[] = {
      {500, "Request UnAuthorized by upstream", "chave_invalida", false},
      {401, "", "chave_invalida", false},
      {200, "invalid api key", "chave_invalida", false},
      {408, "", "limite_requisicoes", true},
      {400, "Rate limit exceeded", "limite_requisicoes", true},
      {402, "", "cota_excedida", false},
      {400, "Insufficient credits", "cota_excedida", false},
      {503, "", "erro_provedor", true},
      {404, "not found", "erro_provedor", false},
  };
  for (const Caso& c : casos) {
    // Every row fails at the same source lines, so the trace is what tells which status and body
    // were being tried.
    SCOPED_TRACE(std::to_string(c.status) + " " + c.corpo);
    MensagemHttp m = _mensagem_http(c.status, c.corpo);
    EXPECT_EQ(m.codigo, c.codigo);
    EXPECT_EQ(m.retentavel, c.retentavel);
  }
  // One code can carry two texts: 404 and 503 both map to erro_provedor, but the wording follows
  // whether a retry makes sense.
  EXPECT_EQ(_mensagem_http(404, "").mensagem, "O provedor recusou a solicitação.");
  EXPECT_EQ(_mensagem_http(503, "").mensagem, "O provedor de IA apresentou uma falha temporária.");
}

TEST(EnderecoDosServicos, SubstituicaoSoPorHttpsOuEnderecoLocal) {
  struct Caso {
    std::string valor, esperado;
  } casos[] = {
      {"https://proxy.exemplo/api/v1/", "https://proxy.exemplo/api/v1"},
      {"http://127.0.0.1:8080/api/v1", "http://127.0.0.1:8080/api/v1"},
      {"http://localhost/api/v1", "http://localhost/api/v1"},
      {"http://exemplo.com/api/v1", "https://openrouter.ai/api/v1"},
      {"http://localhost.exemplo.com/api/v1", "https://openrouter.ai/api/v1"},
      {"", "https://openrouter.ai/api/v1"},
  };
  for (const Caso& c : casos) {
    setenv("CORVELALAB_OPENROUTER_BASE", c.valor.c_str(), 1);
    EXPECT_EQ(OpenRouterProvider("k").BASE_URL, c.esperado) << c.valor;
  }
  // An absent variable is a different case from the empty one in the table, and gives the same
  // default. Removing it also keeps the last row's value from reaching later tests.
  unsetenv("CORVELALAB_OPENROUTER_BASE");
  EXPECT_EQ(openrouter_base_url(), "https://openrouter.ai/api/v1");
}

// The fake server is a member, so it exists before SetUp asks for its address and outlives
// TearDown. GoogleTest builds a new fixture for each test, which is why the request log starts
// empty and can be counted from zero.
class OpenRouter : public ::testing::Test {
 protected:
  void SetUp() override { setenv("CORVELALAB_OPENROUTER_BASE", servidor.base().c_str(), 1); }
  void TearDown() override { unsetenv("CORVELALAB_OPENROUTER_BASE"); }
  OpenRouterFalso servidor;
};

// Follows one analysis from constructor arguments to parsed result. Key and model go in with
// spaces around them, and the header and body are compared with the trimmed values.
TEST_F(OpenRouter, AnaliseEnviaCabecalhosECorpoNaOrdem) {
  OpenRouterProvider p(std::string("  ") + CHAVE + " ", " modelo/a ", 5);
  AIResponse r = p.analyze_text("Muito bom!", teste::categorias_da_resposta(), Value());
  // This has to be an ASSERT: with an empty log, the indexing on the next line would read out of
  // bounds.
  ASSERT_EQ(servidor.pedidos().size(), 1u);
  const auto pedido = servidor.pedidos()[0];
  EXPECT_EQ(pedido.caminho, "/api/v1/chat/completions");
  EXPECT_EQ(pedido.cabecalho("Authorization"), std::string("Bearer ") + CHAVE);
  EXPECT_EQ(pedido.cabecalho("X-Title"), "Corvela Lab");
  EXPECT_EQ(pedido.cabecalho("Content-Type"), "application/json");
  Value corpo = ler_json(pedido.corpo);
  // Names are gathered in iteration order into a vector, so the test pins the order of the body's
  // members and not just their presence.
  std::vector<std::string> membros;
  for (const auto& m : corpo.as_object()) membros.push_back(m.first);
  EXPECT_EQ(membros, (std::vector<std::string>{"model", "messages", "temperature", "response_format"}));
  EXPECT_EQ(corpo["model"].as_text(), "modelo/a");
  EXPECT_EQ(corpo["temperature"], Value(0));
  // The prompt is rebuilt with the same function and arguments. That proves the provider sends it
  // unchanged and hashes that same text, without fixing its wording here.
  std::string prompt = construir_prompt_contextual("Muito bom!", teste::categorias_da_resposta());
  EXPECT_EQ(corpo["messages"].as_list()[0]["content"].as_text(), prompt);
  // Comparing serialised text makes member order inside the schema count as well as the values.
  EXPECT_EQ(
      json_armazenado(corpo["response_format"]),
      json_armazenado(Object{
          {"type", "json_schema"},
          {"json_schema", Object{{"name", "analise_contextual"}, {"strict", true}, {"schema", ANALYSIS_SCHEMA()}}}}));

  EXPECT_EQ(r.prompt_hash, hash_prompt(prompt));
  EXPECT_EQ(r.prompt_version, "contextual_analysis_v1");
  EXPECT_EQ(r.provedor, "OpenRouter");
  EXPECT_EQ(r.backend_provider, "Backend Falso");
  // The model recorded is the one the server reports, not the "modelo/a" that was requested.
  EXPECT_EQ(r.model, "modelo/falso");
  EXPECT_EQ(r.access_type, "API");
  EXPECT_EQ(json_armazenado(r.usage), R"({"input_tokens": 10, "output_tokens": 5, "total_tokens": 15})");
  EXPECT_EQ(r.parsed.get("categoria_principal").as_text(), "Elogio");
  EXPECT_EQ(r.raw_text, teste::resposta_analise_json());
}

// Covers replies with sparse metadata: the first yields no usage and no backend name, the second
// has a zero count, a null count and the backend named inside the choice.
TEST_F(OpenRouter, UsoAusenteZeroEBackendDaEscolha) {
  servidor.enfileirar("chat", {200, OpenRouterFalso::corpo_chat(teste::resposta_analise_json(), "", "")});
  // The model's answer is JSON carried inside a JSON string, so it is serialised once more to get
  // its quotes escaped before being spliced into the body.
  servidor.enfileirar("chat", {200, R"({"choices": [{"provider": "Escolha", "message": {"content": )" +
                                        json_armazenado(Value(teste::resposta_analise_json())) +
                                        R"(}}], "usage": {"prompt_tokens": 0, "completion_tokens": null}})"});
  OpenRouterProvider p(CHAVE, "meu/modelo");
  AIResponse sem_uso = p.generate("p", ANALYSIS_SCHEMA());
  EXPECT_TRUE(sem_uso.usage.empty());
  // Here the result falls back to the model given to the constructor, where the analysis test got
  // the server's own name for it.
  EXPECT_EQ(sem_uso.model, "meu/modelo");
  EXPECT_EQ(sem_uso.backend_provider, "");
  AIResponse zero = p.generate("p", ANALYSIS_SCHEMA());
  // A reported zero is kept and a null is dropped, so a missing member means "not reported" and
  // not "none used". Gemini's counts are treated differently, as its own test shows.
  EXPECT_EQ(json_armazenado(zero.usage), R"({"input_tokens": 0})");
  EXPECT_EQ(zero.backend_provider, "Escolha");
}

// Six replies are queued and six calls follow, matched purely by position. Adding or moving one
// means doing the same on the other side.
TEST_F(OpenRouter, FalhasDaAnalise) {
  servidor.enfileirar("chat", {402, R"({"error": {"message": "Payment required"}})"});
  servidor.enfileirar("chat", {429, "{}"});
  servidor.enfileirar("chat", {200, R"({"id": "x"})"});
  servidor.enfileirar("chat", {200, "{corpo quebrado"});
  servidor.enfileirar("chat", {200, OpenRouterFalso::corpo_chat("não é json")});
  servidor.enfileirar("chat", {200, OpenRouterFalso::corpo_chat("{}", "", ""), 2.5});
  // The limit of 1 is below the 2.5 delay of the last queued reply, so that call times out while
  // the earlier ones answer in time.
  OpenRouterProvider p(CHAVE, "m", 1);
  AIProviderError cota = falha_de([&] { p.generate("p", ANALYSIS_SCHEMA()); });
  EXPECT_EQ(cota.codigo, "cota_excedida");
  // generate has its own text for a 402, saying that the connection worked but the balance is
  // missing; test_connection reports the general quota message for the same status.
  EXPECT_NE(std::string(cota.what()).find("OpenRouter conectado com sucesso, mas não há saldo"), std::string::npos);
  AIProviderError limite = falha_de([&] { p.generate("p", ANALYSIS_SCHEMA()); });
  EXPECT_EQ(limite.codigo, "limite_requisicoes");
  EXPECT_TRUE(limite.retentavel);
  // Three kinds of bad 200 reply are told apart here: valid JSON without choices is
  // resposta_vazia, an unreadable body is json_invalido with OpenRouter's text, and a good
  // envelope around non-JSON content has a text of its own.
  EXPECT_EQ(falha_de([&] { p.generate("p", ANALYSIS_SCHEMA()); }).codigo, "resposta_vazia");
  AIProviderError quebrado = falha_de([&] { p.generate("p", ANALYSIS_SCHEMA()); });
  EXPECT_EQ(quebrado.codigo, "json_invalido");
  EXPECT_EQ(std::string(quebrado.what()), "O OpenRouter retornou uma resposta inválida.");
  AIProviderError conteudo = falha_de([&] { p.generate("p", ANALYSIS_SCHEMA()); });
  EXPECT_EQ(std::string(conteudo.what()), "O provedor retornou JSON inválido.");
  AIProviderError lento = falha_de([&] { p.generate("p", ANALYSIS_SCHEMA()); });
  EXPECT_EQ(lento.codigo, "timeout");
  EXPECT_TRUE(lento.retentavel);
  EXPECT_EQ(std::string(lento.what()), "Tempo limite excedido ao consultar o OpenRouter.");
}

TEST_F(OpenRouter, SemServidorEhFalhaDeConexao) {
  // Replaces the fixture's address with a local port that nothing listens on, so the connection
  // itself fails. It has to happen before the provider is built.
  setenv("CORVELALAB_OPENROUTER_BASE", ("http://127.0.0.1:" + std::to_string(teste::porta_livre()) + "/api/v1").c_str(),
         1);
  OpenRouterProvider p(CHAVE, "m", 2);
  AIProviderError e = falha_de([&] { p.generate("p", ANALYSIS_SCHEMA()); });
  EXPECT_EQ(e.codigo, "falha_conexao");
  EXPECT_TRUE(e.retentavel);
  EXPECT_EQ(p.test_connection(), ResultadoConexao(false, "Falha de conexão com o OpenRouter. Verifique a internet."));
  // The same outage is falha_conexao from generate but erro_provedor from list_models, so code
  // that branches on the value has to know which call failed.
  EXPECT_EQ(falha_de([&] { p.list_models(); }).codigo, "erro_provedor");
}

// Key and model are checked locally, before the network. A key made of spaces counts as absent
// once trimmed, and the empty request log at the end proves that nothing was sent.
TEST_F(OpenRouter, ChaveAusenteAntesDeQualquerPedido) {
  OpenRouterProvider sem_chave("  ", "m");
  EXPECT_EQ(falha_de([&] { sem_chave.analyze_text("t", {}, Value()); }).codigo, "chave_ausente");
  OpenRouterProvider sem_modelo(CHAVE, "");
  EXPECT_EQ(falha_de([&] { sem_modelo.analyze_text("t", {}, Value()); }).codigo, "modelo_ausente");
  EXPECT_EQ(sem_chave.test_connection(), ResultadoConexao(false, "Chave de IA ausente."));
  EXPECT_TRUE(servidor.pedidos().empty());
}

TEST_F(OpenRouter, TesteDeConexaoEListagem) {
  // An empty model is accepted here because neither the connection test nor the listing needs one.
  // Both draw from the same "models" queue, so a queued reply goes to whichever of them is called
  // next.
  OpenRouterProvider p(CHAVE, "", 1);
  EXPECT_EQ(p.test_connection(), ResultadoConexao(true, "Chave OpenRouter válida e conexão disponível."));
  servidor.enfileirar("models", {402, "{}"});
  EXPECT_EQ(p.test_connection(), ResultadoConexao(false, "A cota, os créditos ou o limite do plano foram excedidos."));
  servidor.enfileirar("models", {200, "{}", 2.5});
  EXPECT_EQ(p.test_connection(), ResultadoConexao(false, "Tempo limite excedido ao conectar ao OpenRouter."));

  // The queue is empty again at this point, so this call gets the fake's default catalogue of two
  // models.
  std::vector<Object> modelos = p.list_models();
  ASSERT_EQ(modelos.size(), 2u);
  EXPECT_EQ(modelos[0].get("id").as_text(), "deepseek/deepseek-v4-flash-0731");
  EXPECT_TRUE(modelos[0].get("recomendado").as_bool());
  EXPECT_EQ(modelos[1].get("gratuito"), Value(true));
  EXPECT_EQ(servidor.pedidos().back().cabecalho("Authorization"), std::string("Bearer ") + CHAVE);

  servidor.enfileirar("models", {503, "{}"});
  AIProviderError e = falha_de([&] { p.list_models(); });
  EXPECT_EQ(e.codigo, "erro_provedor");
  EXPECT_TRUE(e.retentavel);
  servidor.enfileirar("models", {200, "<html>"});
  EXPECT_EQ(std::string(falha_de([&] { p.list_models(); }).what()), "Não foi possível listar os modelos OpenRouter.");
  servidor.enfileirar("models", {200, "{}", 2.5});
  AIProviderError lento = falha_de([&] { p.list_models(); });
  EXPECT_EQ(lento.codigo, "timeout");
  EXPECT_EQ(std::string(lento.what()), "Tempo limite ao listar modelos OpenRouter.");
  // A well-formed reply without a list of models gives an empty result, while the HTML page above,
  // also sent with status 200, is an error.
  servidor.enfileirar("models", {200, R"({"object": "list"})"});
  EXPECT_TRUE(p.list_models().empty());
}

// Works like the OpenRouter fixture but through a separate variable, so redirecting one provider
// leaves the other alone.
class Gemini : public ::testing::Test {
 protected:
  void SetUp() override { setenv("CORVELALAB_GEMINI_BASE", servidor.base().c_str(), 1); }
  void TearDown() override { unsetenv("CORVELALAB_GEMINI_BASE"); }
  GeminiFalso servidor;
};

TEST_F(Gemini, GeraComEsquemaConvertidoEChaveNoCabecalho) {
  GeminiProvider p(" AIza-chave-gemini ", "gemini-falso-flash");
  AIResponse r = p.analyze_text("Texto", {}, Value());
  ASSERT_EQ(servidor.pedidos().size(), 1u);
  const auto pedido = servidor.pedidos()[0];
  EXPECT_EQ(pedido.caminho, "/v1beta/models/gemini-falso-flash:generateContent");
  EXPECT_EQ(pedido.cabecalho("x-goog-api-key"), "AIza-chave-gemini");
  // The key belongs in the header alone, because addresses with their query strings easily end up
  // in logs and error texts.
  EXPECT_EQ(pedido.query.find("AIza"), std::string::npos);
  Value corpo = ler_json(pedido.corpo);
  EXPECT_EQ(corpo["contents"].as_list()[0]["parts"].as_list()[0]["text"].as_text(),
            construir_prompt_contextual("Texto", {}));
  const Value& config = corpo["generationConfig"];
  EXPECT_EQ(config["responseMimeType"].as_text(), "application/json");
  const Value& esquema = config["responseSchema"];
  // The shared schema is converted for Gemini: additionalProperties is absent, type names are
  // upper case down to the items of an array, and the required list stays as it was.
  EXPECT_FALSE(esquema.as_object().contains("additionalProperties"));
  EXPECT_EQ(esquema["type"].as_text(), "OBJECT");
  EXPECT_EQ(json_armazenado(esquema["properties"]["evidencias_textuais"]),
            R"({"type": "ARRAY", "items": {"type": "STRING"}})");
  EXPECT_EQ(esquema["required"], ANALYSIS_SCHEMA()["required"]);

  EXPECT_EQ(r.provedor, "Google Gemini");
  EXPECT_EQ(r.model, "gemini-falso-flash");
  EXPECT_EQ(json_armazenado(r.usage), R"({"input_tokens": 7, "output_tokens": 3, "total_tokens": 10})");
  EXPECT_EQ(r.prompt_hash, hash_prompt(construir_prompt_contextual("Texto", {})));
}

TEST_F(Gemini, UsoZeroOmitidoEFalhasMapeadas) {
  servidor.enfileirar("gerar",
                      {200, GeminiFalso::corpo_gerar(teste::resposta_analise_json(),
                                                     R"({"promptTokenCount": 4, "candidatesTokenCount": 0})")});
  GeminiProvider p("AIza-chave", "m", 1);
  // A zero count is left out here, so only the 4 input tokens remain; OpenRouter keeps a reported
  // zero.
  EXPECT_EQ(json_armazenado(p.generate("p", ANALYSIS_SCHEMA()).usage), R"({"input_tokens": 4})");

  // These outcomes differ from OpenRouter's and should not be unified by accident: a 429 is
  // cota_excedida without retry instead of limite_requisicoes with one, and a broken 200 body is
  // erro_provedor instead of json_invalido. The 400 row becomes chave_invalida through its
  // message, since the status alone does not say so.
  struct Caso {
    RespostaFalsa resposta;
    std::string codigo;
    bool retentavel;
  } casos[] = {
      {{429, GeminiFalso::corpo_erro(429, "RESOURCE_EXHAUSTED", "Quota exceeded")}, "cota_excedida", false},
      {{503, GeminiFalso::corpo_erro(503, "UNAVAILABLE", "The model is overloaded")}, "modelo_indisponivel", true},
      {{400, GeminiFalso::corpo_erro(400, "INVALID_ARGUMENT", "API key not valid. Please pass a valid API key.")},
       "chave_invalida",
       false},
      {{500, GeminiFalso::corpo_erro(500, "INTERNAL", "boom")}, "erro_provedor", false},
      {{200, "{quebrado"}, "erro_provedor", false},
      {{200, GeminiFalso::corpo_gerar("sem json")}, "json_invalido", false},
      {{200, R"({"candidates": []})"}, "resposta_vazia", false},
      {{200, "{}", 2.5}, "timeout", true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.resposta.corpo);
    servidor.enfileirar("gerar", c.resposta);
    AIProviderError e = falha_de([&] { p.generate("p", ANALYSIS_SCHEMA()); });
    EXPECT_EQ(e.codigo, c.codigo);
    EXPECT_EQ(e.retentavel, c.retentavel);
    // "AIza" is how the test key starts, so finding it would mean that the error text leaks the
    // key.
    EXPECT_EQ(std::string(e.what()).find("AIza"), std::string::npos);
  }
}

TEST_F(Gemini, ListagemETesteDeConexao) {
  GeminiProvider p("AIza-chave", "", 2);
  std::vector<Object> modelos = p.list_models();
  ASSERT_EQ(modelos.size(), 2u);
  // The id is the name without its "models/" prefix, while name keeps the full form.
  EXPECT_EQ(json_armazenado(modelos[0]), R"({"id": "gemini-falso-flash", "name": "models/gemini-falso-flash"})");
  EXPECT_EQ(modelos[1].get("id").as_text(), "sem-acoes");

  EXPECT_EQ(p.test_connection(), ResultadoConexao(true, "Chave Gemini válida e conexão disponível."));
  // A result of 0 means that the query begins with pageSize=1: the connection test asks for a
  // single model instead of the whole catalogue.
  EXPECT_EQ(servidor.pedidos().back().query.find("pageSize=1"), 0u);
  // A 404 has no text of its own and falls back to the general connection message, unlike the
  // other three statuses.
  struct Caso {
    RespostaFalsa resposta;
    std::string mensagem;
  } casos[] = {
      {{429, GeminiFalso::corpo_erro(429, "RESOURCE_EXHAUSTED", "x")}, "Cota ou limite do Gemini excedido."},
      {{503, GeminiFalso::corpo_erro(503, "UNAVAILABLE", "x")},
       "O modelo Gemini está temporariamente indisponível ou sobrecarregado. Tente outro modelo."},
      {{403, GeminiFalso::corpo_erro(403, "PERMISSION_DENIED", "x")}, "A chave Gemini é inválida ou não autorizada."},
      {{404, GeminiFalso::corpo_erro(404, "NOT_FOUND", "x")},
       "Falha de conexão com o Gemini. Verifique a internet e a configuração."},
  };
  for (const Caso& c : casos) {
    servidor.enfileirar("models", c.resposta);
    EXPECT_EQ(p.test_connection(), ResultadoConexao(false, c.mensagem));
  }
  servidor.enfileirar("models", {500, "{}"});
  AIProviderError e = falha_de([&] { p.list_models(); });
  EXPECT_EQ(std::string(e.what()), "Não foi possível listar os modelos Gemini.");
  EXPECT_EQ(GeminiProvider("", "m").test_connection(), ResultadoConexao(false, "Chave de IA ausente."));
  // Goes over the whole request log, including the calls that failed, to confirm that the key
  // stayed out of the query string.
  for (const auto& pedido : servidor.pedidos()) EXPECT_EQ(pedido.query.find("AIza"), std::string::npos);
}

}  // namespace
}  // namespace corvela
