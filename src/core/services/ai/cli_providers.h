#pragma once
// Locally installed AI assistants run as child processes: found on the search
// path, run once per text without a shell, in an empty private folder, with a
// minimal environment and their most restricted non-interactive mode; the
// prompt goes on standard input and exactly one structured answer is taken
// from what they print. The program never holds keys for them.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "services/ai/ai_providers.h"

namespace corvela {

inline constexpr size_t MAX_OUTPUT_CHARS = 2'000'000;
inline constexpr const char* VERSAO_NAO_INFORMADA = "não informado pelo provider";

struct DisponibilidadeCLI {
  bool disponivel = false;
  std::string executavel;
  std::string versao;
  std::string mensagem;
};

class LocalCLIProvider : public AIProvider {
 public:
  static constexpr const char* TIPO_ACESSO = "CLI";

  LocalCLIProvider(std::string_view api_key = "", std::string_view model = "", int timeout = 120);
  bool requer_chave() const override { return false; }
  bool requer_modelo() const override { return false; }
  virtual std::string nome_executavel() const = 0;

  std::string localizar() const;
  DisponibilidadeCLI consultar_disponibilidade();
  ResultadoConexao test_connection() override;
  std::vector<Object> list_models() override;
  AIResponse generate(const std::string& prompt, const Value& schema) override;

  // The argument list of one analysis run in `diretorio`, whose schema file is `esquema`.
  virtual std::vector<std::string> _comando_execucao(const std::filesystem::path& diretorio,
                                                     const std::filesystem::path& esquema,
                                                     const Value& schema) const = 0;

  std::string executavel;
  std::string versao_cli = VERSAO_NAO_INFORMADA;
  std::optional<int> ultimo_codigo_retorno;
  std::string ultimo_stderr;
};

class CodexCLIProvider : public LocalCLIProvider {
 public:
  static constexpr const char* NOME_PROVEDOR = "Codex";
  static constexpr const char* NOME_EXECUTAVEL = "codex";
  using LocalCLIProvider::LocalCLIProvider;
  std::string nome_provedor() const override { return NOME_PROVEDOR; }
  std::string nome_executavel() const override { return NOME_EXECUTAVEL; }
  std::vector<std::string> _comando_execucao(const std::filesystem::path& diretorio,
                                             const std::filesystem::path& esquema, const Value& schema) const override;
};

class ClaudeCodeCLIProvider : public LocalCLIProvider {
 public:
  static constexpr const char* NOME_PROVEDOR = "Claude Code";
  static constexpr const char* NOME_EXECUTAVEL = "claude";
  using LocalCLIProvider::LocalCLIProvider;
  std::string nome_provedor() const override { return NOME_PROVEDOR; }
  std::string nome_executavel() const override { return NOME_EXECUTAVEL; }
  std::vector<std::string> _comando_execucao(const std::filesystem::path& diretorio,
                                             const std::filesystem::path& esquema, const Value& schema) const override;
};

// The child's environment: a few variables of the program's own, NO_COLOR=1.
std::vector<std::string> ambiente_cli_seguro();
// The one answer object in an assistant's output.
Object extrair_json_estruturado(std::string_view texto);
// The "model" member of an output that is one JSON object, trimmed; else empty.
std::string modelo_da_saida_cli(std::string_view texto);

}  // namespace corvela
