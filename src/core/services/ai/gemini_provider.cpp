/*
 * Talks to Gemini through a REST client that is created on first use and then reused for the
 * connection test, the model list and the analyses. generate sends the prompt with a JSON schema,
 * records token counts and passes the returned text through the shared validator. Failures are
 * sorted by searching the lower-cased error text, with one table for the connection test and
 * another for analyses.
 */
#include "common/unicode.h"
#include "platform/gemini_rest.h"
#include "services/ai/ai_providers.h"

namespace corvela {

namespace {

// Case-sensitive, so callers lower the text first and the terms must be in lower case.
bool contem_algum(const std::string& texto, std::initializer_list<const char*> termos) {
  for (const char* t : termos)
    if (texto.find(t) != std::string::npos) return true;
  return false;
}

// The first matching group wins: a message with both "429" and "403" is reported as a quota
// problem. Numbers match anywhere in the text, not only as a status code.
ResultadoConexao falha_do_teste(const std::string& texto) {
  std::string t = minusculas(texto);
  if (contem_algum(t, {"quota", "429"})) return {false, "Cota ou limite do Gemini excedido."};
  if (contem_algum(t, {"503", "unavailable", "high demand"}))
    return {false, "O modelo Gemini está temporariamente indisponível ou sobrecarregado. Tente outro modelo."};
  if (contem_algum(t, {"401", "403", "api key"})) return {false, "A chave Gemini é inválida ou não autorizada."};
  return {false, "Falha de conexão com o Gemini. Verifique a internet e a configuração."};
}

// Has to be called from inside a catch block, since current_exception would otherwise yield no
// cause. Uses the same groups in the same order as falha_do_teste, then "timeout", so "503
// timeout" counts as an unavailable model.
AIProviderError falha_da_analise(const std::string& texto) {
  std::string t = minusculas(texto);
  auto causa = std::current_exception();
  if (contem_algum(t, {"quota", "429"}))
    return AIProviderError("Cota ou limite do Gemini excedido.", "cota_excedida", false, causa);
  if (contem_algum(t, {"503", "unavailable", "high demand"}))
    return AIProviderError("O modelo Gemini está temporariamente indisponível ou sobrecarregado.",
                           "modelo_indisponivel", true, causa);
  if (contem_algum(t, {"401", "403", "api key"}))
    return AIProviderError("A chave Gemini é inválida ou não autorizada.", "chave_invalida", false, causa);
  if (t.find("timeout") != std::string::npos)
    return AIProviderError("Tempo limite excedido ao consultar o Gemini.", "timeout", true, causa);
  return AIProviderError("O Gemini retornou um erro durante a análise.", "erro_provedor", false, causa);
}

// A count that is absent or zero leaves its key out of the usage object instead of storing 0.
void incluir_contagem(Object& uso, const char* nome, const std::optional<int64_t>& valor) {
  if (valor && *valor != 0) uso.set(nome, *valor);
}

}  // namespace

GeminiProvider::GeminiProvider(std::string_view api_key_, std::string_view model_, int timeout_)
    : AIProvider(api_key_, model_, timeout_) {}

// Defined here because destroying the owned client needs the complete GeminiCliente type.
GeminiProvider::~GeminiProvider() = default;

// Built from the api_key and timeout held at the first call. If construction throws, cliente_
// stays empty and the next call tries again.
GeminiCliente& GeminiProvider::cliente() {
  if (!cliente_) {
    try {
      // Every request is bounded by the provider's time limit, so a stalled
      // service cannot hold a batch (which is only cancelled between texts).
      cliente_ = std::make_unique<GeminiCliente>(api_key, timeout);
    } catch (const std::exception&) {
      throw AIProviderError("Não foi possível inicializar o provedor Gemini.", "erro_provedor", false,
                            std::current_exception());
    }
  }
  return *cliente_;
}

ResultadoConexao GeminiProvider::test_connection() {
  // Without a key the test ends here, before any client is created.
  if (api_key.empty()) return {false, "Chave de IA ausente."};
  try {
    cliente().listar_modelos(false, 1);
    return {true, "Chave Gemini válida e conexão disponível."};
  } catch (const std::exception& e) {
    return falha_do_teste(e.what());
  }
}

std::vector<Object> GeminiProvider::list_models() {
  std::vector<Object> modelos;
  try {
    for (const GeminiModelo& m : cliente().listar_modelos()) {
      // A model that lists no actions is kept, while one that lists only others, such as
      // "embedContent", is dropped.
      bool gera = m.supported_actions.empty();
      for (const std::string& acao : m.supported_actions) gera = gera || acao == "generateContent";
      if (m.name.empty() || !gera) continue;
      // The prefix "models/" has 7 characters, so "models/abc" gets the id "abc" while its name
      // stays whole.
      std::string id = m.name.starts_with("models/") ? m.name.substr(7) : m.name;
      modelos.push_back(Object{{"id", id}, {"name", m.name}});
    }
  } catch (const std::exception&) {
    throw AIProviderError("Não foi possível listar os modelos Gemini.", "erro_provedor", false,
                          std::current_exception());
  }
  return modelos;
}

AIResponse GeminiProvider::generate(const std::string& prompt, const Value& schema) {
  Value esquema = schema;
  // Only the top-level member is removed from what is sent; nested objects keep theirs.
  if (esquema.is_object()) esquema.as_object().erase("additionalProperties");
  try {
    GeminiResposta r = cliente().gerar_conteudo(model, prompt, "application/json", esquema);
    AIResponse resposta;
    incluir_contagem(resposta.usage, "input_tokens", r.usage_metadata.prompt_token_count);
    incluir_contagem(resposta.usage, "output_tokens", r.usage_metadata.candidates_token_count);
    incluir_contagem(resposta.usage, "total_tokens", r.usage_metadata.total_token_count);
    resposta.parsed = validar_resposta_estruturada(r.text);
    resposta.model = model;
    resposta.raw_text = r.text;
    resposta.provedor = NOME_PROVEDOR;
    return resposta;
  } catch (const AIProviderError&) {
    // Such an error, for example from cliente(), already has its code. This handler must stay
    // ahead of the general one, which would classify it again by its text.
    throw;
  } catch (const std::exception& e) {
    throw falha_da_analise(e.what());
  }
}

}  // namespace corvela
