/*
 * Talks to OpenRouter over HTTP: checks the connection, lists the models and sends a prompt whose
 * answer should follow a JSON schema. Each request takes its address from BASE_URL and its headers
 * from cabecalhos. test_connection reports failures in its result, whereas list_models and
 * generate throw AIProviderError with a code and a retry flag for the caller to act on. A
 * successful listing goes through normalizar_modelos, and a successful answer is taken apart by
 * the helpers in the anonymous namespace.
 */
#include <cstdlib>

#include "common/celula.h"
#include "common/json_text.h"
#include "platform/endereco_servico.h"
#include "platform/http_client.h"
#include "services/ai/ai_providers.h"
#include "services/ai/openrouter_models.h"

namespace corvela {

namespace {

const char* const CREDITOS_INSUFICIENTES =
    "OpenRouter conectado com sucesso, mas não há saldo ou cota suficiente para executar esta análise. "
    "A configuração da chave está correta; adicione créditos ou selecione um modelo gratuito disponível.";

// A counter missing from usage is left out instead of set to zero, so an absent key means not
// reported. Reals lose their fraction, and atoll gives 0 for a text that does not start with a
// number.
Object uso_openrouter(const Value& usage) {
  Object uso;
  const std::pair<const char*, const char*> nomes[] = {
      {"prompt_tokens", "input_tokens"}, {"completion_tokens", "output_tokens"}, {"total_tokens", "total_tokens"}};
  for (const auto& [origem, destino] : nomes) {
    const Value& v = usage[origem];
    if (v.is_int())
      uso.set(destino, v.as_int());
    else if (v.is_real())
      uso.set(destino, static_cast<int64_t>(v.as_real()));
    else if (v.is_text())
      uso.set(destino, static_cast<int64_t>(std::atoll(v.as_text().c_str())));
  }
  return uso;
}

// Only the first choice is read. No choices or null content give an empty text, which generate
// still hands to validar_resposta_estruturada.
std::string texto_da_resposta(const Value& choices) {
  if (!choices.is_list() || choices.as_list().empty()) return "";
  const Value& conteudo = choices.as_list().front()["message"]["content"];
  return conteudo.is_null() ? "" : _texto(conteudo);
}

// The top-level provider takes precedence over the one in the first choice; an empty text means
// neither was given.
std::string backend_da_resposta(const Value& corpo, const Value& choices) {
  if (corpo["provider"].truthy()) return _texto(corpo["provider"]);
  if (choices.is_list() && !choices.as_list().empty() && choices.as_list().front()["provider"].truthy())
    return _texto(choices.as_list().front()["provider"]);
  return "";
}

}  // namespace

std::string openrouter_base_url() {
  return endereco_de_servico("CORVELALAB_OPENROUTER_BASE", "https://openrouter.ai/api/v1");
}

OpenRouterProvider::OpenRouterProvider(std::string_view api_key_, std::string_view model_, int timeout_)
    : AIProvider(api_key_, model_, timeout_), BASE_URL(openrouter_base_url()) {}

std::vector<std::pair<std::string, std::string>> OpenRouterProvider::cabecalhos() const {
  return {{"Authorization", "Bearer " + api_key}, {"Content-Type", "application/json"}, {"X-Title", "Corvela Lab"}};
}

ResultadoConexao OpenRouterProvider::test_connection() {
  if (api_key.empty()) return {false, "Chave de IA ausente."};
  try {
    HttpResposta r = http_get(BASE_URL + "/models", {}, cabecalhos(), timeout);
    if (r.status >= 400) return {false, _mensagem_http(r.status, r.corpo).mensagem};
    return {true, "Chave OpenRouter válida e conexão disponível."};
  } catch (const HttpFalha& f) {
    if (f.tempo_esgotado) return {false, "Tempo limite excedido ao conectar ao OpenRouter."};
    return {false, "Falha de conexão com o OpenRouter. Verifique a internet."};
  } catch (const std::exception&) {
    return {false, "Falha de conexão com o OpenRouter. Verifique a internet."};
  }
}

std::vector<Object> OpenRouterProvider::list_models() {
  HttpResposta r;
  Value corpo;
  try {
    r = http_get(BASE_URL + "/models", {}, cabecalhos(), timeout);
    // Parsing inside the try turns a malformed body into the same listing error. With an error
    // status the body is left for _mensagem_http below.
    if (r.status < 400) corpo = ler_json(r.corpo);
  } catch (const HttpFalha& f) {
    if (f.tempo_esgotado)
      throw AIProviderError("Tempo limite ao listar modelos OpenRouter.", "timeout", true, std::current_exception());
    throw AIProviderError("Não foi possível listar os modelos OpenRouter.", "erro_provedor", false,
                          std::current_exception());
  } catch (const std::exception&) {
    throw AIProviderError("Não foi possível listar os modelos OpenRouter.", "erro_provedor", false,
                          std::current_exception());
  }
  // Thrown outside the try so that the handlers above cannot replace the code and retry flag
  // chosen by _mensagem_http.
  if (r.status >= 400) {
    MensagemHttp m = _mensagem_http(r.status, r.corpo);
    throw AIProviderError(m.mensagem, m.codigo, m.retentavel);
  }
  const Value& dados = corpo["data"];
  return normalizar_modelos(dados.is_list() ? dados.as_list() : List{});
}

AIResponse OpenRouterProvider::generate(const std::string& prompt, const Value& schema) {
  Object corpo_pedido{
      {"model", model},
      {"messages", List{Object{{"role", "user"}, {"content", prompt}}}},
      {"temperature", 0},
      {"response_format",
       Object{{"type", "json_schema"},
              {"json_schema", Object{{"name", "analise_contextual"}, {"strict", true}, {"schema", schema}}}}}};
  HttpResposta r;
  try {
    r = http_post(BASE_URL + "/chat/completions", json_armazenado(corpo_pedido), cabecalhos(), timeout);
  } catch (const HttpFalha& f) {
    // AIProviderManager accepts both codes thrown here, "timeout" and "falha_conexao", as grounds
    // for using its reserve; "json_invalido" further down does not qualify.
    if (f.tempo_esgotado)
      throw AIProviderError("Tempo limite excedido ao consultar o OpenRouter.", "timeout", true,
                            std::current_exception());
    throw AIProviderError("Falha de conexão com o OpenRouter.", "falha_conexao", true, std::current_exception());
  }
  if (r.status >= 400) {
    MensagemHttp m = _mensagem_http(r.status, r.corpo);
    // Only the message changes. The code stays "cota_excedida", by which AIProviderManager
    // recognises an error that may lead to the reserve.
    if (m.codigo == "cota_excedida") m.mensagem = CREDITOS_INSUFICIENTES;
    throw AIProviderError(m.mensagem, m.codigo, m.retentavel);
  }
  Value corpo;
  try {
    corpo = ler_json(r.corpo);
  } catch (const ValueError&) {
    throw AIProviderError("O OpenRouter retornou uma resposta inválida.", "json_invalido", false,
                          std::current_exception());
  }
  const Value& choices = corpo["choices"];
  AIResponse resposta;
  resposta.raw_text = texto_da_resposta(choices);
  resposta.usage = uso_openrouter(corpo["usage"]);
  resposta.backend_provider = backend_da_resposta(corpo, choices);
  // The model named in the body wins over the requested one, since OpenRouter can route a request
  // to a different model.
  resposta.model = corpo["model"].truthy() ? _texto(corpo["model"]) : model;
  // Needs raw_text filled in above, as the structured result is derived from it.
  resposta.parsed = validar_resposta_estruturada(resposta.raw_text);
  resposta.provedor = NOME_PROVEDOR;
  return resposta;
}

}  // namespace corvela
