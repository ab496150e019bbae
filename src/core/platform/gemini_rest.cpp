/*
 * Talks to the Gemini REST API to list models and generate content. Both operations pass their
 * HTTP request as a callable to one helper, which turns transport failures, error statuses and
 * unreadable bodies into GeminiErro, leaving the callers to pick fields out of parsed JSON. The
 * key travels in a request header, and the response schema has its type names put in uppercase
 * before it is sent.
 */
#include "platform/gemini_rest.h"

#include <cctype>
#include <cstdlib>

#include "common/celula.h"
#include "common/json_text.h"
#include "common/unicode.h"
#include "platform/endereco_servico.h"
#include "platform/http_client.h"

namespace corvela {

namespace {

std::string sem_chave(std::string texto, const std::string& chave) {
  // An empty key would be found at position 0 every time, and the loop would never end.
  if (chave.empty()) return texto;
  for (size_t p; (p = texto.find(chave)) != std::string::npos;) texto.replace(p, chave.size(), "[REMOVIDA]");
  return texto;
}

// "{status} {STATUS_NAME}. {message}" from the API's error body.
std::string texto_do_erro(long status, const std::string& corpo) {
  std::string texto = std::to_string(status);
  try {
    const Value erro = ler_json(corpo)["error"];
    if (erro["status"].is_text()) texto += " " + erro["status"].as_text();
    if (erro["message"].is_text()) texto += ". " + erro["message"].as_text();
  } catch (const ValueError&) {
    // A body that does not parse, such as an HTML page from a proxy, is quoted up to its first 500
    // bytes.
    texto += ". " + corpo.substr(0, 500);
  }
  return texto;
}

// Accepts a count sent as a number or as text: "12" gives 12, a real is truncated toward zero, and
// text without leading digits gives 0. Other kinds give no value, which keeps an unreported count
// distinct from zero.
std::optional<int64_t> contagem(const Value& v) {
  if (v.is_int()) return v.as_int();
  if (v.is_real()) return static_cast<int64_t>(v.as_real());
  if (v.is_text()) return std::atoll(v.as_text().c_str());
  return std::nullopt;
}

// Rebuilds the schema recursively, changing only text held under "type": "string" becomes
// "STRING", while other values are copied as they are.
Value tipos_em_maiusculas(const Value& v) {
  if (v.is_list()) {
    List l;
    for (const Value& e : v.as_list()) l.push_back(tipos_em_maiusculas(e));
    return l;
  }
  if (!v.is_object()) return v;
  Object o;
  for (const auto& [nome, valor] : v.as_object()) {
    if (nome == "type" && valor.is_text()) {
      std::string t = valor.as_text();
      // The cast to unsigned char is needed because toupper is undefined for negative values other
      // than EOF.
      for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      o.set(nome, t);
    } else if (nome == "properties" && valor.is_object()) {
      Object props;
      // Keys here are field names, not schema keywords, so each value is converted as a schema of
      // its own. A field itself called "properties" therefore still gets its type in uppercase.
      for (const auto& [campo, sub] : valor.as_object()) props.set(campo, tipos_em_maiusculas(sub));
      o.set(nome, props);
    } else {
      o.set(nome, tipos_em_maiusculas(valor));
    }
  }
  return o;
}

}  // namespace

std::string gemini_base_url() {
  return endereco_de_servico("CORVELALAB_GEMINI_BASE", "https://generativelanguage.googleapis.com/v1beta");
}

Value esquema_para_gemini(const Value& schema) { return tipos_em_maiusculas(schema); }

GeminiCliente::GeminiCliente(std::string api_key, double tempo_limite_s)
    : chave_(aparar(api_key)), base_(gemini_base_url()), tempo_limite_s_(tempo_limite_s) {
  // Refuses an empty key at construction, so no request is made without one.
  if (chave_.empty()) throw GeminiErro("Missing key inputs argument: api key.");
}

namespace {

// Runs the callable once, with no retry. Timeouts and other connection failures get different
// message prefixes so that they can be told apart.
template <typename Pedido>
Value pedir_json(Pedido pedido, const std::string& chave) {
  HttpResposta r;
  try {
    r = pedido();
  } catch (const HttpFalha& f) {
    if (f.tempo_esgotado) throw GeminiErro("timeout: " + f.tipo);
    throw GeminiErro("connection error: " + f.tipo);
  }
  // The service's message may repeat the key, so it is removed before the text reaches the
  // exception.
  if (r.status >= 400) throw GeminiErro(sem_chave(texto_do_erro(r.status, r.corpo), chave));
  try {
    return ler_json(r.corpo);
  } catch (const ValueError&) {
    throw GeminiErro("invalid response body");
  }
}

}  // namespace

std::vector<GeminiModelo> GeminiCliente::listar_modelos(bool todas_as_paginas, int tamanho_pagina) {
  std::vector<GeminiModelo> modelos;
  std::string pagina;
  // The first request is made without a page token; later ones carry the token from the previous
  // response.
  do {
    Parametros parametros{{"pageSize", std::to_string(tamanho_pagina)}};
    if (!pagina.empty()) parametros.emplace_back("pageToken", pagina);
    Value corpo = pedir_json(
        [&] {
          return http_get(base_ + "/models", parametros, {{"x-goog-api-key", chave_}}, tempo_limite_s_);
        },
        chave_);
    if (corpo["models"].is_list())
      for (const Value& m : corpo["models"].as_list()) {
        GeminiModelo modelo;
        if (m["name"].is_text()) modelo.name = m["name"].as_text();
        if (m["supportedGenerationMethods"].is_list())
          for (const Value& a : m["supportedGenerationMethods"].as_list())
            modelo.supported_actions.push_back(_texto(a));
        modelos.push_back(std::move(modelo));
      }
    // A missing or non-text token becomes empty, which ends the loop. When todas_as_paginas is
    // false, one page is read whatever the token says.
    pagina = corpo["nextPageToken"].is_text() ? corpo["nextPageToken"].as_text() : "";
  } while (todas_as_paginas && !pagina.empty());
  return modelos;
}

GeminiResposta GeminiCliente::gerar_conteudo(const std::string& modelo, const std::string& conteudo,
                                             const std::string& response_mime_type, const Value& response_schema) {
  // Accepts both the bare name and the form with the "models/" prefix, without doubling the
  // prefix.
  std::string caminho = modelo.starts_with("models/") ? modelo : "models/" + modelo;
  Object pedido{{"contents", List{Object{{"role", "user"}, {"parts", List{Object{{"text", conteudo}}}}}}},
                {"generationConfig", Object{{"responseMimeType", response_mime_type},
                                            {"responseSchema", esquema_para_gemini(response_schema)}}}};
  Value corpo = pedir_json(
      [&] {
        return http_post(base_ + "/" + caminho + ":generateContent", json_armazenado(pedido),
                         {{"x-goog-api-key", chave_}, {"Content-Type", "application/json"}}, tempo_limite_s_);
      },
      chave_);
  GeminiResposta resposta;
  // Only the first candidate is read, and its text parts are joined in order with no separator. A
  // response with no candidates gives empty text rather than an error.
  const Value& candidatos = corpo["candidates"];
  if (candidatos.is_list() && !candidatos.as_list().empty()) {
    const Value& partes = candidatos.as_list().front()["content"]["parts"];
    if (partes.is_list())
      for (const Value& parte : partes.as_list())
        if (parte["text"].is_text()) resposta.text += parte["text"].as_text();
  }
  const Value& uso = corpo["usageMetadata"];
  resposta.usage_metadata = {contagem(uso["promptTokenCount"]), contagem(uso["candidatesTokenCount"]),
                             contagem(uso["totalTokenCount"])};
  return resposta;
}

}  // namespace corvela
