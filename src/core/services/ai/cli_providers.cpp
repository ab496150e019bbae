/*
 * Runs an installed assistant as a child process and turns what it prints into one validated
 * answer. generate first refreshes the executable path and version through
 * consultar_disponibilidade, then writes the schema into a temporary folder, starts the command
 * built by the concrete provider and feeds the prompt on standard input. It polls the child for
 * completion, cancellation and timeout, then checks output size and exit code before reading any
 * JSON. The last exit code and the end of the error output stay in the object, so one provider
 * object carries the state of one run at a time.
 */
#include "services/ai/cli_providers.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>

#include "common/arquivos.h"
#include "common/json_text.h"
#include "common/unicode.h"
#include "platform/processo.h"

namespace fs = std::filesystem;

namespace corvela {

namespace {

// An allowlist: any other variable of the program, GEMINI_API_KEY and OPENROUTER_API_KEY included,
// does not reach the child. The tools need the home and configuration folders to find their own
// login.
const char* const VARIAVEIS_PERMITIDAS[] = {"TMP",
                                            "HOME",
                                            "LANG",
                                            "PATH",
                                            "TEMP",
                                            "USER",
                                            "LC_ALL",
                                            "TMPDIR",
                                            "LOGNAME",
                                            "CODEX_HOME",
                                            "USERPROFILE",
                                            "XDG_CONFIG_HOME",
                                            "CLAUDE_CONFIG_DIR",
                                            "ANTHROPIC_CONFIG_DIR"};

// A private folder of the owner alone, removed with everything in it.
class PastaTemporaria {
 public:
  explicit PastaTemporaria(const std::string& prefixo) {
    // mkdtemp replaces the six X characters in place, so it needs a writable string, and the real
    // folder name is read back from that same buffer.
    std::string modelo = (fs::temp_directory_path() / (prefixo + "XXXXXX")).string();
    if (!mkdtemp(modelo.data())) throw ErroProcesso("Não foi possível criar a pasta temporária.");
    caminho_ = modelo;
    chmod(caminho_.c_str(), 0700);
  }
  // Takes the error_code form, so a file that cannot be deleted does not make the destructor
  // throw.
  ~PastaTemporaria() {
    std::error_code ec;
    fs::remove_all(caminho_, ec);
  }
  const fs::path& caminho() const { return caminho_; }

 private:
  fs::path caminho_;
};

// Counts UTF-8 characters, not bytes, walking back from the end; continuation bytes (10xxxxxx) are
// passed over without counting, so the cut never splits a character. For "aé" and n = 1 the walk
// passes the second byte of "é", counts its first and returns "é".
std::string ultimos_caracteres(const std::string& texto, size_t n) {
  size_t pos = texto.size(), contados = 0;
  while (pos > 0 && contados < n) {
    --pos;
    if ((static_cast<unsigned char>(texto[pos]) & 0xC0) != 0x80) ++contados;
  }
  return texto.substr(pos);
}

std::string primeira_linha(const std::string& texto) {
  std::string t = aparar(texto);
  size_t fim = t.find('\n');
  std::string linha = aparar(t.substr(0, fim));
  return prefixo(linha, 160);
}

// Unwraps the envelopes an assistant may put around its answer: a structured_output object, a
// result object, or a result text that is itself JSON, which is parsed and unwrapped in turn. The
// enclosing object is added too, because it may be the answer itself. Result text that is not JSON
// adds nothing.
void adicionar_candidato(const Value& valor, std::vector<Object>& candidatos) {
  if (!valor.is_object()) return;
  const Object& o = valor.as_object();
  if (o.get("structured_output").is_object()) candidatos.push_back(o.get("structured_output").as_object());
  const Value& resultado = o.get("result");
  if (resultado.is_object()) {
    candidatos.push_back(resultado.as_object());
  } else if (resultado.is_text() && !aparar(resultado.as_text()).empty()) {
    try {
      adicionar_candidato(ler_json(resultado.as_text()), candidatos);
    } catch (const ValueError&) {
    }
  }
  candidatos.push_back(o);
}

// Tests only that the keys are present; their values are left to validar_resposta_estruturada in
// generate.
bool completo(const Object& o) {
  for (const char* campo : CAMPOS_ANALISE)
    if (!o.contains(campo)) return false;
  return true;
}

[[noreturn]] void falhar_timeout(const std::string& nome) {
  throw AIProviderError("A análise pelo " + nome + " excedeu o tempo limite.", "timeout", true);
}

// Looks for substrings in lower-cased text, so "auth" also catches "OAuth" and "unauthenticated".
bool indica_autenticacao(const std::string& saida) {
  std::string t = minusculas(saida);
  for (const char* termo : {"auth", "login", "unauthorized", "api key", "autenticat"})
    if (t.find(termo) != std::string::npos) return true;
  return false;
}

}  // namespace

std::vector<std::string> ambiente_cli_seguro() {
  std::vector<std::string> ambiente;
  for (const char* nome : VARIAVEIS_PERMITIDAS) {
    const char* valor = std::getenv(nome);
    // Unset and empty variables are both left out, so the child never sees a name with an empty
    // value.
    if (valor && *valor) ambiente.push_back(std::string(nome) + "=" + valor);
  }
  ambiente.emplace_back("NO_COLOR=1");
  return ambiente;
}

Object extrair_json_estruturado(std::string_view texto) {
  if (aparar(texto).empty()) throw AIProviderError("O aplicativo de IA retornou uma resposta vazia.", "resposta_vazia");
  std::vector<Object> candidatos;
  try {
    adicionar_candidato(ler_json(texto), candidatos);
  } catch (const ValueError&) {
  }
  // Tries every opening brace, nested ones included, so an answer is found even among log lines or
  // other text. Braces that do not start valid JSON are skipped.
  for (size_t pos = texto.find('{'); pos != std::string_view::npos; pos = texto.find('{', pos + 1)) {
    try {
      size_t fim = 0;
      adicionar_candidato(ler_json_em(texto, pos, fim), candidatos);
    } catch (const ValueError&) {
    }
  }
  std::vector<std::string> vistos;
  const Object* unico = nullptr;
  int completos = 0;
  for (const Object& c : candidatos) {
    // The same object is often collected more than once, for instance by the whole-text parse and
    // again by the brace scan. Comparing serialized forms keeps such repeats from looking like two
    // answers.
    std::string forma = json_ordenado(Value(c));
    bool repetido = false;
    for (const std::string& v : vistos) repetido = repetido || v == forma;
    if (repetido) continue;
    vistos.push_back(forma);
    if (completo(c)) {
      ++completos;
      unico = &c;
    }
  }
  if (completos == 1) return *unico;
  // Two different complete objects leave no way to tell which one is the answer, so neither is
  // chosen.
  if (completos > 1)
    throw AIProviderError("O aplicativo de IA retornou mais de um objeto estruturado; a análise foi interrompida.",
                          "json_ambiguous");
  if (candidatos.size() == 1) return candidatos.front();
  throw AIProviderError("O aplicativo de IA não retornou um objeto JSON estruturado identificável.", "json_invalido");
}

std::string modelo_da_saida_cli(std::string_view texto) {
  try {
    Value v = ler_json(texto);
    if (v.is_object() && v["model"].truthy())
      return aparar(v["model"].is_text() ? v["model"].as_text() : json_armazenado(v["model"]));
  } catch (const ValueError&) {
  }
  return "";
}

LocalCLIProvider::LocalCLIProvider(std::string_view api_key_, std::string_view model_, int timeout_)
    : AIProvider(api_key_, model_, timeout_) {}

std::string LocalCLIProvider::localizar() const { return localizar_executavel(nome_executavel()); }

// Sets executavel and versao_cli, which the command builders and generate rely on. A tool that is
// found but fails to report its version still counts as available, with the placeholder as its
// version.
DisponibilidadeCLI LocalCLIProvider::consultar_disponibilidade() {
  const std::string nome = nome_provedor();
  executavel = localizar();
  if (executavel.empty()) {
    versao_cli = VERSAO_NAO_INFORMADA;
    return {false, "", versao_cli, nome + " não localizado neste computador."};
  }
  try {
    PastaTemporaria pasta("corvela_cli_version_");
    // Declared after the folder and therefore destroyed before it, so the working folder outlives
    // the process object.
    Processo processo({{executavel, "--version"}, ambiente_cli_seguro(), pasta.caminho(), true});
    if (!processo.trocar(10.0)) {
      processo.encerrar();
      throw ErroProcesso("tempo esgotado");
    }
    // Uses the error output when standard output is blank.
    std::string saida = aparar(processo.saida()).empty() ? processo.erro() : processo.saida();
    std::string linha = primeira_linha(saida);
    versao_cli = linha.empty() ? VERSAO_NAO_INFORMADA : linha;
  } catch (const ErroProcesso&) {
    versao_cli = VERSAO_NAO_INFORMADA;
    return {true, executavel, versao_cli, nome + " localizado, mas a versão não pôde ser obtida."};
  }
  return {true, executavel, versao_cli, nome + " localizado. Versão: " + versao_cli + "."};
}

// Starts no process: the list holds just the configured model, or the placeholder when none is
// set.
std::vector<Object> LocalCLIProvider::list_models() {
  std::string id = model.empty() ? VERSAO_NAO_INFORMADA : model;
  return {Object{{"id", id}, {"name", id}, {"tipo_acesso", TIPO_ACESSO}}};
}

AIResponse LocalCLIProvider::generate(const std::string& prompt, const Value& schema) {
  const std::string nome = nome_provedor();
  // Looks the tool up again on each run, which also launches it with --version for up to 10
  // seconds, outside the time limit applied below.
  if (!consultar_disponibilidade().disponivel)
    throw AIProviderError(nome + " não foi localizado neste computador.", "cli_ausente");

  // Both outlive the try block because the run continues after it. The folder is declared first so
  // that it is removed last.
  std::optional<PastaTemporaria> pasta;
  std::optional<Processo> processo;
  try {
    pasta.emplace("corvela_cli_analise_");
    fs::path esquema = pasta->caminho() / "schema.json";
    escrever_arquivo(esquema, json_armazenado(schema));
    processo.emplace(OpcoesProcesso{_comando_execucao(pasta->caminho(), esquema, schema), ambiente_cli_seguro(),
                                    pasta->caminho(), false});
  } catch (const Error&) {
    throw AIProviderError("Não foi possível iniciar o " + nome + ".", "cli_execucao", false, std::current_exception());
  }
  processo->limitar_saida(MAX_OUTPUT_CHARS);
  processo->definir_entrada(construir_prompt_cli(prompt, schema));

  const auto inicio = std::chrono::steady_clock::now();
  bool concluido = false;
  // Waits in slices of 0.2 seconds, so a cancellation or an expired limit is noticed soon.
  // Cancellation is tested first and wins when both hold; the steady clock keeps changes to the
  // system time from affecting the limit.
  while (!processo->terminou()) {
    if (cancel_event && cancel_event->is_set()) {
      processo->encerrar();
      throw AIProviderError("A análise pelo aplicativo instalado foi cancelada.", "cancelado");
    }
    if (std::chrono::steady_clock::now() - inicio >= std::chrono::seconds(timeout)) {
      processo->encerrar();
      falhar_timeout(nome);
    }
    if ((concluido = processo->trocar(0.2))) break;
  }
  // The child can end before trocar has reported the exchange complete. The remaining output then
  // gets 2 more seconds, after which the run counts as timed out.
  if (!concluido && !processo->trocar(2.0)) {
    processo->encerrar();
    falhar_timeout(nome);
  }

  // Recorded before the checks below, so the details remain readable when one of them throws.
  ultimo_codigo_retorno = processo->codigo_retorno();
  ultimo_stderr = ultimos_caracteres(processo->erro(), 4000);
  // Comes before the exit code and the parsing, so oversized output is never interpreted. Exactly
  // 2,000,000 characters on a stream still pass.
  if (processo->caracteres_saida() > MAX_OUTPUT_CHARS || processo->caracteres_erro() > MAX_OUTPUT_CHARS)
    throw AIProviderError("A saída do aplicativo de IA excedeu o limite seguro.", "saida_excessiva");
  if (ultimo_codigo_retorno != 0) {
    const std::string& diagnostico = processo->erro().empty() ? processo->saida() : processo->erro();
    if (indica_autenticacao(diagnostico))
      throw AIProviderError("O " + nome + " não concluiu a solicitação.", "autenticacao_invalida");
    throw AIProviderError("O " + nome + " não concluiu a solicitação.", "cli_execucao", true);
  }

  const std::string& saida = processo->saida();
  AIResponse resposta;
  // The chosen object is serialized again so that it passes through the same text validator as the
  // Gemini provider's answers.
  resposta.parsed = validar_resposta_estruturada(json_armazenado(Value(extrair_json_estruturado(saida))));
  std::string modelo = modelo_da_saida_cli(saida);
  // The model named in the output wins over the configured one, and the placeholder is used when
  // neither is known.
  resposta.model = !modelo.empty() ? modelo : !model.empty() ? model : VERSAO_NAO_INFORMADA;
  resposta.raw_text = saida;
  resposta.provedor = nome;
  resposta.access_type = TIPO_ACESSO;
  resposta.executable = executavel;
  resposta.provider_version = versao_cli;
  resposta.return_code = ultimo_codigo_retorno;
  return resposta;
}

ResultadoConexao LocalCLIProvider::test_connection() {
  const std::string nome = nome_provedor();
  DisponibilidadeCLI d = consultar_disponibilidade();
  if (!d.disponivel) return {false, d.mensagem};
  try {
    // A real analysis run under the normal time limit, so it proves login and structured output,
    // not just that the tool is installed.
    generate("Responda ao teste sintético do Corvela Lab conforme o esquema fornecido.", ANALYSIS_SCHEMA());
    return {true, nome + " executou um teste sintético estruturado. " + versao_cli + "."};
  } catch (const AIProviderError& e) {
    if (e.codigo == "autenticacao_invalida")
      return {false, nome + " está instalado, mas não está autenticado para executar solicitações."};
    return {false, "Não foi possível testar o " + nome + ". Verifique a instalação e a autenticação local."};
  }
}

std::vector<std::string> CodexCLIProvider::_comando_execucao(const fs::path& diretorio, const fs::path& esquema,
                                                             const Value&) const {
  std::vector<std::string> args{executavel, "exec"};
  if (!model.empty()) args.insert(args.end(), {"--model", model});
  // The schema goes by file path, and the final "-" makes the tool read the prompt from standard
  // input. No shell strips the quotes around never, so they reach the tool as part of the value.
  args.insert(args.end(), {"--ephemeral", "--ignore-user-config", "--ignore-rules", "--skip-git-repo-check",
                           "--sandbox", "read-only", "-c", "approval_policy=\"never\"", "--output-schema",
                           esquema.string(), "--cd", diretorio.string(), "-"});
  return args;
}

std::vector<std::string> ClaudeCodeCLIProvider::_comando_execucao(const fs::path&, const fs::path&,
                                                                  const Value& schema) const {
  // Here the schema travels inline as JSON text, so the folder and the schema file go unused. The
  // JSON output format wraps the answer in an envelope, which adicionar_candidato opens.
  std::vector<std::string> args{executavel, "-p"};
  if (!model.empty()) args.insert(args.end(), {"--model", model});
  args.insert(args.end(),
              {"--output-format", "json", "--json-schema", json_armazenado(schema), "--no-session-persistence",
               "--restricted", "--safe-mode", "--strict-mcp-config", "--tools", ""});
  return args;
}

}  // namespace corvela
