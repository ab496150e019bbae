/*
 * Exercises the command-line providers by writing small shell scripts into a temporary bin folder
 * placed first on PATH and letting the providers run them. A script either records what it
 * received (arguments, environment, working folder, prompt) in a separate output folder or prints
 * a chosen reply, and the test compares that with the provider's result or error. PATH, TMPDIR and
 * two key variables are process-wide state, so the fixture sets them before a test and clears them
 * afterwards. A plain test covers pulling JSON out of CLI text without starting a process, and the
 * last tests read /proc to see that background grandchildren die too.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "apoio_ia.h"
#include "common/arquivos.h"
#include "common/json_text.h"
#include "common/unicode.h"
#include "fake_ai.h"
#include "services/ai/cli_providers.h"
#include "test_env.h"

namespace fs = std::filesystem;

namespace corvela {
namespace {

using teste::falha_de;

std::string resposta(const std::string& categoria = "Elogio") { return teste::resposta_analise_json(categoria); }

// Valid output may be a bare object, an object inside prose, or an envelope holding the analysis
// in more than one field. Copies that agree count as one answer, while two different complete
// analyses are refused instead of picking one.
TEST(ExtracaoDaSaida, CandidatosERegras) {
  std::string r = resposta();
  // The same analysis appears as an object in structured_output and as an escaped JSON string in
  // result, so both forms have to be parsed before they can be found equal. The spaces around
  // claude-x show that the model name is trimmed.
  std::string envelope_igual = R"({"type": "result", "structured_output": )" + r + R"(, "result": )" +
                               json_armazenado(Value(r)) + R"(, "model": " claude-x "})";
  std::string envelope_diferente =
      R"({"structured_output": )" + r + R"(, "result": )" + json_armazenado(Value(resposta("Crítica"))) + "}";
  // This object lacks most of the schema. After prose it is still extracted, leaving the schema
  // check to reject it later, but as the whole output it gives json_invalido.
  std::string incompleto = R"({"categoria_principal": "A"})";
  EXPECT_EQ(extrair_json_estruturado(envelope_igual), ler_json(r).as_object());
  EXPECT_EQ(modelo_da_saida_cli(envelope_igual), "claude-x");
  EXPECT_EQ(extrair_json_estruturado("Aqui está a análise:\n" + r + "\nFim."), ler_json(r).as_object());
  EXPECT_EQ(extrair_json_estruturado("Texto " + incompleto), ler_json(incompleto).as_object());
  // The last row holds two different objects and still gives json_invalido, not json_ambiguous,
  // because neither looks like an analysis.
  struct Falha {
    std::string saida, codigo;
  } falhas[] = {
      {"  \n", "resposta_vazia"},
      {envelope_diferente, "json_ambiguous"},
      {r + "\n" + resposta("Outra"), "json_ambiguous"},
      {incompleto, "json_invalido"},
      {"sem objeto algum", "json_invalido"},
      {"{\"a\": 1} {\"b\": 2}", "json_invalido"},
  };
  for (const Falha& f : falhas) {
    SCOPED_TRACE(f.saida);
    EXPECT_EQ(falha_de([&] { extrair_json_estruturado(f.saida); }).codigo, f.codigo);
  }
  // The model name is read when the output as a whole is the envelope; leading prose makes it an
  // empty string, not an error.
  EXPECT_EQ(modelo_da_saida_cli("prosa " + envelope_igual), "");
}

class AssistenteLocal : public ::testing::Test {
 protected:
  // bin_ goes in front of the old PATH, so the fake scripts win while cat, sleep and printf remain
  // reachable. The two planted keys exist so that a test can look for them in the child's
  // environment, and TMPDIR points at a private folder so that leftovers can be detected.
  void SetUp() override {
    path_original_ = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    setenv("PATH", (bin_.string() + ":" + path_original_).c_str(), 1);
    setenv("TMPDIR", tmp_.c_str(), 1);
    setenv("OPENROUTER_API_KEY", "sk-or-segredo-do-programa", 1);
    setenv("GEMINI_API_KEY", "AIza-segredo-do-programa", 1);
  }
  // Environment changes outlive the fixture object, so without this step later tests in the same
  // process would still see the fake folders and keys.
  void TearDown() override {
    setenv("PATH", path_original_.c_str(), 1);
    unsetenv("TMPDIR");
    unsetenv("OPENROUTER_API_KEY");
    unsetenv("GEMINI_API_KEY");
  }
  // A fake assistant that answers --version with `versao` and runs `corpo` otherwise.
  void assistente(const std::string& nome, const std::string& corpo, const std::string& versao = "echo 'v 1.0'") {
    // The version branch ends with exit 0 whatever the version command did, so a case with no
    // output still counts as a successful call.
    teste::escrever_executavel(bin_, nome, "if [ \"$1\" = \"--version\" ]; then " + versao + "; exit 0; fi\n" + corpo);
  }
  // Reading the input to its end first keeps the provider from writing into a closed pipe. The
  // text sits inside single quotes, so it must not contain one itself, and printf adds no final
  // newline, which lets tests compare the raw text exactly.
  std::string imprimir(const std::string& texto) { return "cat > /dev/null; printf '%s' '" + texto + "'"; }
  bool pastas_temporarias_removidas() const { return fs::is_empty(tmp_); }

  // These initialisers run when the fixture is constructed, before SetUp uses the paths. saida_ is
  // separate from tmp_ because the providers delete their working folders, and recordings kept
  // there would go with them.
  fs::path bin_ = teste::nova_pasta("bin"), tmp_ = teste::nova_pasta("tmp"), saida_ = teste::nova_pasta("saida");
  std::string path_original_;
};

TEST_F(AssistenteLocal, AusenteNaoIniciaNada) {
  CodexCLIProvider codex;
  // With bin_ alone on PATH, and still empty, a real Codex installed on the machine cannot be
  // picked up.
  setenv("PATH", bin_.c_str(), 1);
  DisponibilidadeCLI d = codex.consultar_disponibilidade();
  EXPECT_FALSE(d.disponivel);
  EXPECT_EQ(d.mensagem, "Codex não localizado neste computador.");
  EXPECT_EQ(d.versao, "não informado pelo provider");
  AIProviderError e = falha_de([&] { codex.analyze_text("t", {}, Value()); });
  EXPECT_EQ(e.codigo, "cli_ausente");
  EXPECT_EQ(std::string(e.what()), "Codex não foi localizado neste computador.");
  EXPECT_EQ(codex.test_connection(), ResultadoConexao(false, "Codex não localizado neste computador."));
  teste::escrever_executavel(bin_, "claude", "exit 0");
  // The file still exists but has lost its execute permission, so localizar must test more than
  // the name.
  fs::permissions(bin_ / "claude", fs::perms::owner_read);
  EXPECT_EQ(ClaudeCodeCLIProvider().localizar(), "");
}

// The version is the first line of standard output, then standard error if that is empty, then a
// fixed placeholder. The last row prints 199 zeros and a 7; the cut at 160 characters leaves 160
// zeros.
TEST_F(AssistenteLocal, VersaoPrimeiraLinhaOuErroOuNenhuma) {
  struct Caso {
    std::string versao, esperado;
  } casos[] = {
      {"printf 'codex-cli 0.9\\nsegunda linha\\n'", "codex-cli 0.9"},
      {"echo 'so no erro' >&2", "so no erro"},
      {"true", "não informado pelo provider"},
      {"printf '%0200d' 7", std::string(160, '0')},
  };
  for (const Caso& c : casos) {
    assistente("codex", "exit 0", c.versao);
    CodexCLIProvider codex;
    DisponibilidadeCLI d = codex.consultar_disponibilidade();
    EXPECT_TRUE(d.disponivel);
    EXPECT_EQ(d.executavel, (bin_ / "codex").string());
    EXPECT_EQ(codex.versao_cli, c.esperado);
    EXPECT_EQ(d.mensagem, "Codex localizado. Versão: " + c.esperado + ".");
  }
  EXPECT_TRUE(pastas_temporarias_removidas());
}

TEST_F(AssistenteLocal, CodexRecebeArgumentosAmbienteEPromptPelaEntrada) {
  std::string s = saida_.string();
  // The copy of schema.json uses a relative path, so it works because the provider starts the
  // child inside the folder where it wrote the schema.
  assistente("codex", "printf '%s\\n' \"$0\" \"$@\" > " + s + "/args; env > " + s + "/env; pwd > " + s +
                          "/pwd; cat > " + s + "/prompt; cp schema.json " + s + "/schema; printf '%s' '" + resposta() +
                          "'");
  CodexCLIProvider codex("", "gpt-falso", 10);
  AIResponse r = codex.analyze_text("Olá", {}, Value());

  // pwd ends its output with a newline, which must go before the text is used as a path. The
  // folder is already gone here, since analyze_text removes it before returning.
  std::string pasta = aparar(ler_arquivo(saida_ / "pwd"));
  EXPECT_EQ(fs::path(pasta).filename().string().rfind("corvela_cli_analise_", 0), 0u);
  EXPECT_FALSE(fs::exists(pasta));
  std::string args = ler_arquivo(saida_ / "args");
  // The whole text is compared, so the order of the options matters as well as their presence. The
  // final dash tells Codex to take the prompt from standard input.
  std::string esperado =
      (bin_ / "codex").string() +
      "\nexec\n--model\ngpt-falso\n--ephemeral\n--ignore-user-config\n--ignore-rules\n"
      "--skip-git-repo-check\n--sandbox\nread-only\n-c\napproval_policy=\"never\"\n--output-schema\n" +
      pasta + "/schema.json\n--cd\n" + pasta + "\n-\n";
  EXPECT_EQ(args, esperado);
  std::string env = ler_arquivo(saida_ / "env");
  EXPECT_NE(env.find("NO_COLOR=1\n"), std::string::npos);
  EXPECT_NE(env.find("PATH=" + bin_.string()), std::string::npos);
  // Both planted keys end in this text, so one search covers the two variables.
  EXPECT_EQ(env.find("segredo-do-programa"), std::string::npos);
  EXPECT_EQ(env.find("CORVELALAB_"), std::string::npos);
  std::string prompt = construir_prompt_contextual("Olá", {});
  // The child receives the contextual prompt wrapped together with the schema, whereas prompt_hash
  // below is taken from the contextual prompt before wrapping.
  EXPECT_EQ(ler_arquivo(saida_ / "prompt"), construir_prompt_cli(prompt, ANALYSIS_SCHEMA()));
  EXPECT_EQ(ler_arquivo(saida_ / "schema"), json_armazenado(ANALYSIS_SCHEMA()));

  EXPECT_EQ(r.prompt_hash, hash_prompt(prompt));
  EXPECT_EQ(r.access_type, "CLI");
  EXPECT_EQ(r.provedor, "Codex");
  EXPECT_EQ(r.model, "gpt-falso");
  EXPECT_EQ(r.executable, (bin_ / "codex").string());
  EXPECT_EQ(r.provider_version, "v 1.0");
  EXPECT_EQ(r.return_code, 0);
  EXPECT_EQ(codex.ultimo_codigo_retorno, 0);
  EXPECT_TRUE(pastas_temporarias_removidas());
}

// With no model configured, no --model option is passed and the model in the result comes from the
// reply's envelope. raw_text keeps the complete envelope, not just the extracted analysis.
TEST_F(AssistenteLocal, ClaudeSemModeloEEnvelope) {
  std::string s = saida_.string();
  std::string envelope = R"({"type": "result", "model": "claude-falso", "structured_output": )" + resposta() + "}";
  assistente("claude", "printf '%s\\n' \"$0\" \"$@\" > " + s + "/args; " + imprimir(envelope));
  ClaudeCodeCLIProvider claude;
  EXPECT_EQ(claude.timeout, 120);
  AIResponse r = claude.analyze_text("t", {}, Value());
  // The two newlines at the end stand for the empty argument after --tools, which the script
  // prints as a blank line.
  std::string esperado = (bin_ / "claude").string() + "\n-p\n--output-format\njson\n--json-schema\n" +
                         json_armazenado(ANALYSIS_SCHEMA()) +
                         "\n--no-session-persistence\n--restricted\n--safe-mode\n--strict-mcp-config\n--tools\n\n";
  EXPECT_EQ(ler_arquivo(saida_ / "args"), esperado);
  EXPECT_EQ(r.model, "claude-falso");
  EXPECT_EQ(r.raw_text, envelope);
  EXPECT_EQ(
      claude.list_models()[0],
      (Object{{"id", "não informado pelo provider"}, {"name", "não informado pelo provider"}, {"tipo_acesso", "CLI"}}));
  EXPECT_EQ(claude.test_connection(),
            ResultadoConexao(true, "Claude Code executou um teste sintético estruturado. v 1.0."));
}

// Of these failures, just the unexplained exit code 3 is marked as worth retrying; a missing
// login, a malformed reply or oversized output would fail the same way again. The oversized row
// prints 2,000,001 letters and must be reported as saida_excessiva, not as bad JSON.
TEST_F(AssistenteLocal, FalhasDoAssistente) {
  struct Caso {
    std::string corpo, codigo;
    bool retentavel;
  } casos[] = {
      {imprimir(""), "resposta_vazia", false},
      {imprimir("Resultado: " + resposta() + " e também " + resposta("Outra")), "json_ambiguous", false},
      {imprimir("{\"categoria_principal\": \"A\"}"), "json_invalido", false},
      {imprimir("Prosa {\"categoria_principal\": \"A\"}"), "esquema_invalido", false},
      {"cat > /dev/null; echo 'Please run login first' >&2; exit 1", "autenticacao_invalida", false},
      {"cat > /dev/null; echo 'segfault' >&2; exit 3", "cli_execucao", true},
      {"cat > /dev/null; head -c 2000001 /dev/zero | tr '\\0' 'a'", "saida_excessiva", false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.corpo.substr(0, 80));
    assistente("claude", c.corpo);
    ClaudeCodeCLIProvider claude("", "", 20);
    AIProviderError e = falha_de([&] { claude.analyze_text("t", {}, Value()); });
    EXPECT_EQ(e.codigo, c.codigo);
    EXPECT_EQ(e.retentavel, c.retentavel);
  }
  // The same login failure now goes through test_connection, which turns the exception into false
  // plus a message. The exit code and the untrimmed standard error stay on the provider for later
  // inspection.
  assistente("claude", "cat > /dev/null; echo 'Please run login first' >&2; exit 1");
  ClaudeCodeCLIProvider claude;
  EXPECT_EQ(
      claude.test_connection(),
      ResultadoConexao(false, "Claude Code está instalado, mas não está autenticado para executar solicitações."));
  EXPECT_EQ(claude.ultimo_codigo_retorno, 1);
  EXPECT_EQ(claude.ultimo_stderr, "Please run login first\n");
  // This script exits without reading its input or printing a reason, which leads to the general
  // message.
  assistente("claude", "exit 3");
  EXPECT_EQ(
      claude.test_connection(),
      ResultadoConexao(false, "Não foi possível testar o Claude Code. Verifique a instalação e a autenticação local."));
  EXPECT_TRUE(pastas_temporarias_removidas());
}

// Reads the state letter from /proc, which follows the command name in brackets. The search runs
// from the right because a command name may itself contain a closing bracket: in "4321 (sleep) S"
// the bracket is at index 11 and the state at 13. A zombie (Z) counts as dead, since a killed
// process keeps its entry until its parent collects it.
bool processo_vivo(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string linha;
  if (!std::getline(stat, linha)) return false;
  size_t fim = linha.rfind(')');
  return fim != std::string::npos && linha.size() > fim + 2 && linha[fim + 2] != 'Z';
}

// Waits up to 100 steps of 20 ms, about two seconds, because a killed process does not vanish at
// the instant the signal is sent.
bool morre_em_pouco_tempo(pid_t pid) {
  for (int i = 0; i < 100 && processo_vivo(pid); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return !processo_vivo(pid);
}

TEST_F(AssistenteLocal, TempoLimiteEncerraOGrupoInteiro) {
  std::string s = saida_.string();
  // The background sleep is a grandchild of the test. Its pid is written before the script blocks,
  // so the file is there once the one-second limit strikes. Killing the shell alone would leave
  // that sleep running.
  assistente("codex", "sleep 30 & echo $! > " + s + "/neto; cat > /dev/null; sleep 30");
  CodexCLIProvider codex("", "", 1);
  AIProviderError e = falha_de([&] { codex.analyze_text("t", {}, Value()); });
  EXPECT_EQ(e.codigo, "timeout");
  EXPECT_TRUE(e.retentavel);
  EXPECT_EQ(std::string(e.what()), "A análise pelo Codex excedeu o tempo limite.");
  pid_t neto = std::stoi(ler_arquivo(saida_ / "neto"));
  EXPECT_TRUE(morre_em_pouco_tempo(neto));
  EXPECT_TRUE(pastas_temporarias_removidas());
}

TEST_F(AssistenteLocal, CancelamentoDuranteAExecucao) {
  std::string s = saida_.string();
  assistente("claude", "sleep 30 & echo $! > " + s + "/neto; cat > /dev/null; sleep 30");
  ClaudeCodeCLIProvider claude("", "", 60);
  auto evento = novo_cancel_event();
  claude.set_cancel_event(evento);
  // analyze_text blocks the calling thread, so the cancellation has to come from another one.
  std::thread cancelar([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    evento->set();
  });
  auto inicio = std::chrono::steady_clock::now();
  AIProviderError e = falha_de([&] { claude.analyze_text("t", {}, Value()); });
  cancelar.join();
  EXPECT_EQ(e.codigo, "cancelado");
  EXPECT_EQ(std::string(e.what()), "A análise pelo aplicativo instalado foi cancelada.");
  // Ten seconds is well below both the script's 30-second sleep and the provider's 60-second
  // limit, so an early return can be put down to the cancellation.
  EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(10));
  EXPECT_TRUE(morre_em_pouco_tempo(std::stoi(ler_arquivo(saida_ / "neto"))));
}

}  // namespace
}  // namespace corvela
