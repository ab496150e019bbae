#pragma once
// A small client of the Gemini REST API: list models with their supported
// actions, and generate content with a response schema. The key travels in the
// "x-goog-api-key" header, never in a URL. Every failure is a GeminiErro whose
// text carries the HTTP status and the API's status name (e.g.
// "429 RESOURCE_EXHAUSTED. ..."), "timeout" for a time-out; never the key.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/errors.h"
#include "common/value.h"

namespace corvela {

struct GeminiErro : RuntimeError {
  using RuntimeError::RuntimeError;
};

struct GeminiModelo {
  std::string name;                            // "models/…"
  std::vector<std::string> supported_actions;  // generation methods
};

struct GeminiUso {
  std::optional<int64_t> prompt_token_count;
  std::optional<int64_t> candidates_token_count;
  std::optional<int64_t> total_token_count;
};

struct GeminiResposta {
  std::string text;  // the text parts of the first candidate, joined
  GeminiUso usage_metadata;
};

// $CORVELALAB_GEMINI_BASE (ending in /v1beta; HTTPS or a local address), else the public API.
std::string gemini_base_url();

// The schema in the form the REST API accepts: type names in capitals.
Value esquema_para_gemini(const Value& schema);

class GeminiCliente {
 public:
  // Throws GeminiErro when the key is empty.
  explicit GeminiCliente(std::string api_key, double tempo_limite_s = 60.0);

  // Every page of the listing, or only the first `tamanho_pagina` models.
  std::vector<GeminiModelo> listar_modelos(bool todas_as_paginas = true, int tamanho_pagina = 1000);
  // `response_schema` is a JSON Schema; it is sent as esquema_para_gemini of it.
  GeminiResposta gerar_conteudo(const std::string& modelo, const std::string& conteudo,
                                const std::string& response_mime_type, const Value& response_schema);

 private:
  std::string chave_;
  std::string base_;
  double tempo_limite_s_;
};

}  // namespace corvela
