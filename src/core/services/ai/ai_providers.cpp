/*
 * Holds the shared part of every provider: the request flow, the check of a raw answer and the
 * mapping of HTTP failures. analyze_text verifies key and model, builds the prompt and delegates
 * to the subclass's generate. Failures are expressed as a code plus a retry flag, which the batch
 * uses to decide whether to try again.
 */
#include "services/ai/ai_providers.h"

#include "common/json_text.h"
#include "common/unicode.h"

namespace corvela {

// Trimming turns a key or model made only of spaces into an empty one, which analyze_text then
// rejects.
AIProvider::AIProvider(std::string_view api_key_, std::string_view model_, int timeout_)
    : api_key(aparar(api_key_)), model(aparar(model_)), timeout(timeout_) {}

void AIProvider::set_cancel_event(CancelEventPtr evento) { cancel_event = std::move(evento); }

AIResponse AIProvider::analyze_text(std::string_view texto, const List& categorias, const Value& contexto) {
  if (requer_chave() && api_key.empty()) throw AIProviderError("A chave de IA está ausente.", "chave_ausente");
  if (requer_modelo() && model.empty())
    throw AIProviderError("Selecione um modelo antes de analisar.", "modelo_ausente");
  std::string prompt = construir_prompt_contextual(texto, categorias, contexto);
  AIResponse resposta = generate(prompt, ANALYSIS_SCHEMA());
  // Set here over the very string given to generate, replacing any hash that generate filled in.
  resposta.prompt_hash = hash_prompt(prompt);
  return resposta;
}

namespace {

const char* const MENSAGEM_ESQUEMA = "A resposta não segue o esquema de análise esperado.";

bool eh_campo_da_analise(std::string_view nome) {
  for (const char* campo : CAMPOS_ANALISE)
    if (nome == campo) return true;
  return false;
}

// The names must match exactly in both directions: a missing field fails the first loop and an
// extra one the second.
bool segue_os_campos(const Value& valor) {
  if (!valor.is_object()) return false;
  const Object& o = valor.as_object();
  for (const char* campo : CAMPOS_ANALISE)
    if (!o.contains(campo)) return false;
  for (const auto& membro : o)
    if (!eh_campo_da_analise(membro.first)) return false;
  return true;
}

}  // namespace

Object validar_resposta_estruturada(std::string_view texto) {
  if (aparar(texto).empty()) throw AIProviderError("O provedor retornou uma resposta vazia.", "resposta_vazia");
  Value valor;
  try {
    valor = ler_json(texto);
  } catch (const ValueError&) {
    // Parser errors are translated so that callers handle one failure type with a code.
    throw AIProviderError("O provedor retornou JSON inválido.", "json_invalido");
  }
  if (!segue_os_campos(valor)) throw AIProviderError(MENSAGEM_ESQUEMA, "esquema_invalido");
  const Value& confianca = valor["grau_confianca"];
  // Written as a negated range so that NaN, for which both comparisons are false, is refused too.
  // 0 and 1 are accepted; 1.5 is not.
  if (!confianca.is_number() || !(confianca.as_number() >= 0.0 && confianca.as_number() <= 1.0))
    throw AIProviderError("O grau de confiança retornado é inválido.", "esquema_invalido");
  for (const char* lista : {"categorias_secundarias", "evidencias_textuais", "girias_expressoes_idiomaticas",
                            "possiveis_referencias_culturais"})
    if (!valor[lista].is_list()) throw AIProviderError(MENSAGEM_ESQUEMA, "esquema_invalido");
  return std::move(valor.as_object());
}

// The first match wins, and the words in the body count whatever the status. A 429 mentioning
// "quota" is a rate limit and may be retried; a 400 with the same word is an exceeded quota and
// may not. A 503 mentioning "credit" is also a quota failure, because the server error test comes
// last.
MensagemHttp _mensagem_http(long status, std::string_view payload) {
  std::string corpo = minusculas(payload);
  auto contem = [&](std::initializer_list<const char*> termos) {
    for (const char* t : termos)
      if (corpo.find(t) != std::string::npos) return true;
    return false;
  };
  if (status == 401 || status == 403 || contem({"invalid api key", "unauthorized"}))
    return {"A chave de IA é inválida ou não autorizada.", "chave_invalida", false};
  if (status == 408 || status == 429 || contem({"rate limit", "too many"}))
    return {"O limite de requisições foi atingido. Tente novamente mais tarde.", "limite_requisicoes", true};
  if (status == 402 || contem({"quota", "insufficient", "credit"}))
    return {"A cota, os créditos ou o limite do plano foram excedidos.", "cota_excedida", false};
  if (status >= 500) return {"O provedor de IA apresentou uma falha temporária.", "erro_provedor", true};
  return {"O provedor recusou a solicitação.", "erro_provedor", false};
}

}  // namespace corvela
