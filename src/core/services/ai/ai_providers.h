#pragma once
// The contract every AI provider follows, its failure type with the codes of
// the whole AI subsystem, the normalised answer, and the two remote providers.
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/cancel_event.h"
#include "common/errors.h"
#include "common/value.h"
#include "services/ai/ai_prompts.h"

namespace corvela {

class GeminiCliente;

// A provider failure. what() is a Portuguese message fit for the user; it never
// holds a key, a prompt or a corpus text. `causa` is the failure that led to
// this one, when there is one.
struct AIProviderError : Error {
  explicit AIProviderError(const std::string& mensagem, std::string codigo_erro = "erro_provedor",
                           bool pode_repetir = false, std::exception_ptr falha_anterior = nullptr)
      : Error(mensagem), codigo(std::move(codigo_erro)), retentavel(pode_repetir), causa(std::move(falha_anterior)) {}
  std::string codigo;
  bool retentavel;
  std::exception_ptr causa;
};

struct AIResponse {
  Object parsed;
  std::string model;
  Object usage;  // "input_tokens", "output_tokens", "total_tokens": only those reported
  std::string prompt_version = PROMPT_VERSION;
  std::string prompt_hash;
  std::string raw_text;
  std::string provedor;
  std::string backend_provider;
  std::string access_type = "API";
  std::string executable;
  std::string provider_version;
  std::optional<int> return_code;
};

// (success, message shown to the user).
using ResultadoConexao = std::pair<bool, std::string>;

class AIProvider {
 public:
  static constexpr const char* NOME_PROVEDOR = "Provedor de IA";

  AIProvider(std::string_view api_key, std::string_view model, int timeout);
  virtual ~AIProvider() = default;
  AIProvider(const AIProvider&) = delete;
  AIProvider& operator=(const AIProvider&) = delete;

  // The display name (NOME_PROVEDOR of the class).
  virtual std::string nome_provedor() const { return NOME_PROVEDOR; }
  virtual bool requer_chave() const { return true; }
  virtual bool requer_modelo() const { return true; }

  virtual void set_cancel_event(CancelEventPtr evento);
  virtual ResultadoConexao test_connection() = 0;
  virtual std::vector<Object> list_models() = 0;
  virtual AIResponse generate(const std::string& prompt, const Value& schema) = 0;
  // The answer of `generate`, refused unless it keeps to the schema and the categories.
  virtual AIResponse analyze_text(std::string_view texto, const List& categorias, const Value& contexto);

  std::string api_key;
  std::string model;
  int timeout;
  CancelEventPtr cancel_event;
};

// Checks one raw answer against the analysis schema; returns the parsed object.
Object validar_resposta_estruturada(std::string_view texto);
// The parsed answer against the whole schema: the twelve fields and no other,
// each of its JSON type (texts, booleans, a confidence from 0 to 1, lists of
// texts), and no text holding a NUL. AIProviderError `esquema_invalido`.
void validar_analise(const Value& valor);
// The answer's main and secondary categories must be names ("nome") of the
// researcher's categories; an empty list checks nothing. AIProviderError
// `categoria_invalida`.
void validar_categorias_da_resposta(const Object& resposta, const List& categorias);

struct MensagemHttp {
  std::string mensagem;
  std::string codigo;
  bool retentavel;
};
// Maps a failed HTTP status and its body to a message, a code and a retry flag.
MensagemHttp _mensagem_http(long status, std::string_view payload);

// $CORVELALAB_OPENROUTER_BASE (the whole base, ending in /api/v1; HTTPS or a local
// address), else the public API.
std::string openrouter_base_url();

class OpenRouterProvider : public AIProvider {
 public:
  static constexpr const char* NOME_PROVEDOR = "OpenRouter";
  explicit OpenRouterProvider(std::string_view api_key, std::string_view model = "", int timeout = 60);
  std::string nome_provedor() const override { return NOME_PROVEDOR; }

  ResultadoConexao test_connection() override;
  std::vector<Object> list_models() override;
  AIResponse generate(const std::string& prompt, const Value& schema) override;

  std::string BASE_URL;

 private:
  std::vector<std::pair<std::string, std::string>> cabecalhos() const;
};

class GeminiProvider : public AIProvider {
 public:
  static constexpr const char* NOME_PROVEDOR = "Google Gemini";
  explicit GeminiProvider(std::string_view api_key, std::string_view model = "", int timeout = 60);
  ~GeminiProvider() override;
  std::string nome_provedor() const override { return NOME_PROVEDOR; }

  ResultadoConexao test_connection() override;
  std::vector<Object> list_models() override;
  AIResponse generate(const std::string& prompt, const Value& schema) override;

 private:
  // Created on first use and kept for the provider's life.
  GeminiCliente& cliente();
  std::unique_ptr<GeminiCliente> cliente_;
};

}  // namespace corvela
