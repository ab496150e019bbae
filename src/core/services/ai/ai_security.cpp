/*
 * Resolves provider keys and AI preferences, both backed by process-wide copies that one mutex
 * guards. A key is looked up in the session map, then in the environment, then in the system's
 * secret store, and the first one found wins. Preferences start from the defaults, are overlaid
 * with the project's values or the in-memory ones, and then get their derived model fields filled
 * in. A successful read or write of preferences also refreshes the in-memory copy, so a later call
 * without a project starts from it.
 */
#include "services/ai/ai_security.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>

#include "common/celula.h"
#include "common/errors.h"
#include "common/unicode.h"
#include "config/config.h"
#include "platform/processo.h"
#include "platform/secret_store.h"
#include "services/project_store/project_store.h"

namespace corvela {

// _modelo_da_rota compares these spellings exactly, and provedores_disponiveis repeats them, so a
// renamed provider has to change in all three places.
const std::vector<std::string> PROVEDORES = {"Sem inteligência artificial", "Google Gemini", "OpenRouter", "Codex",
                                             "Claude Code"};
const std::vector<std::string> MODOS = {"Manual", "Assistido", "Automático"};

namespace {

// Guards the two variables below. It is not recursive and is held only around access to them,
// never during project, file or secret store calls.
std::mutex trava;
// Keyed by nome_normalizado, so " OpenRouter " and "openrouter" share one entry. Values are
// trimmed and non-empty, because definir_chave_ia rejects blanks.
std::map<std::string, std::string> chaves_em_memoria;
Object preferencias_em_memoria = configuracao_ia_padrao();

std::string nome_normalizado(std::string_view provedor) { return minusculas(aparar(provedor)); }

const char* variavel_da_chave(const std::string& nome) {
  if (nome == "google gemini" || nome == "gemini") return "GEMINI_API_KEY";
  if (nome == "openrouter") return "OPENROUTER_API_KEY";
  return nullptr;
}

const char* _modelo_da_rota(std::string_view provedor) {
  if (provedor == "Google Gemini") return "modelo_gemini";
  if (provedor == "OpenRouter") return "modelo_openrouter";
  if (provedor == "Codex") return "modelo_codex";
  if (provedor == "Claude Code") return "modelo_claude";
  return nullptr;
}

// Fills modelo_principal and modelo_reserva from the model field of the chosen provider, but only
// where they are still empty. With provedor_principal "Codex" and modelo_codex "x",
// modelo_principal becomes "x"; a provider without a model field, such as "Nenhum", gives empty
// text.
void derivar_modelos(Object& config) {
  for (auto [derivado, provedor] :
       {std::pair{"modelo_principal", "provedor_principal"}, std::pair{"modelo_reserva", "provedor_reserva"}}) {
    if (!_texto(config.get(derivado)).empty()) continue;
    const char* rota = _modelo_da_rota(_texto(config.get(provedor)));
    config.set(derivado, rota ? _texto(config.get(rota)) : "");
  }
}

// Rejects text that is not a whole number but clamps numbers outside the range: "5" becomes "30",
// "+45" becomes "45", "1000" becomes "900", blank becomes "120", and "12a" or a lone "-" throws.
std::string timeout_validado(std::string_view texto) {
  std::string t = aparar(texto);
  if (t.empty()) t = "120";
  const char* mensagem = "O tempo limite dos aplicativos locais deve ser um número entre 30 e 900 segundos.";
  size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
  if (i == t.size()) throw ValueError(mensagem);
  for (size_t j = i; j < t.size(); ++j)
    if (t[j] < '0' || t[j] > '9') throw ValueError(mensagem);
  // strtoll leaves errno alone on success, so an old ERANGE would otherwise be taken for an
  // overflow of this number.
  errno = 0;
  long long n = std::strtoll(t.c_str(), nullptr, 10);
  if (errno == ERANGE) n = t[0] == '-' ? 30 : 900;
  return std::to_string(std::clamp<long long>(n, 30, 900));
}

}  // namespace

Object PreferenciasDoProjeto::carregar_configuracao_ia() { return store_.carregar_configuracao_ia(); }

void PreferenciasDoProjeto::salvar_configuracao_ia(const Object& configuracao) {
  store_.salvar_configuracao_ia(configuracao);
}

Object configuracao_ia_padrao() {
  return Object{{"modelo_gemini", ""},
                {"modelo_openrouter", ""},
                {"modelo_codex", ""},
                {"modelo_claude", ""},
                {"modelo_principal", ""},
                {"modelo_reserva", ""},
                {"provedor_principal", "Sem inteligência artificial"},
                {"provedor_reserva", "Nenhum"},
                {"timeout_cli", "120"},
                {"politica_fallback", "Perguntar antes de usar o provedor reserva"},
                {"modo_analise", "Manual"}};
}

// The two local assistants are offered only when their executable is found on this computer; this
// says nothing about whether they are logged in.
std::vector<std::string> provedores_disponiveis() {
  std::vector<std::string> lista{"Sem inteligência artificial", "Google Gemini", "OpenRouter"};
  if (!localizar_executavel("codex").empty()) lista.emplace_back("Codex");
  if (!localizar_executavel("claude").empty()) lista.emplace_back("Claude Code");
  return lista;
}

std::string obter_chave_ia(std::string_view provedor) {
  carregar_credenciais();
  std::string nome = nome_normalizado(provedor);
  {
    std::lock_guard lock(trava);
    auto it = chaves_em_memoria.find(nome);
    if (it != chaves_em_memoria.end()) return it->second;
  }
  // Providers without a variable of their own skip this step and go straight to the secret store.
  // A variable that is set but blank counts as absent.
  if (const char* variavel = variavel_da_chave(nome)) {
    const char* valor = std::getenv(variavel);
    std::string chave = valor ? aparar(valor) : "";
    if (!chave.empty()) return chave;
  }
  if (!cofre::disponivel()) return "";
  try {
    return aparar(cofre::ler_senha(SERVICO_KEYRING, nome).value_or(""));
  } catch (const std::exception&) {
    return "";
  }
}

std::pair<bool, std::string> definir_chave_ia(std::string_view provedor, std::string_view chave, bool persistir) {
  std::string nome = nome_normalizado(provedor), valor = aparar(chave);
  if (nome.empty() || valor.empty()) throw ValueError("Informe o provedor e a chave de IA.");
  {
    // The session copy is stored before any attempt to persist, so the key is usable at once even
    // when the result is false.
    std::lock_guard lock(trava);
    chaves_em_memoria[nome] = valor;
  }
  if (!persistir) return {true, "A chave ficará disponível somente durante esta sessão."};
  if (!cofre::disponivel())
    return {false, "O cofre seguro do sistema não está disponível; a chave ficará somente nesta sessão."};
  try {
    salvar_chave_ia_arquivo(nome, valor);
    cofre::gravar_senha(SERVICO_KEYRING, nome, valor);
  } catch (const std::exception&) {
    return {false, "Não foi possível usar o cofre seguro; a chave ficará somente nesta sessão."};
  }
  // Reached only when both the file and the secret store accepted the key without throwing.
  return {true, "A chave foi salva no arquivo externo restrito e no cofre seguro do sistema."};
}

void remover_chave_ia(std::string_view provedor) {
  std::string nome = nome_normalizado(provedor);
  {
    // The session copy goes first, so an error in the secret store cannot keep it alive.
    std::lock_guard lock(trava);
    chaves_em_memoria.erase(nome);
  }
  try {
    if (cofre::disponivel()) cofre::apagar_senha(SERVICO_KEYRING, nome);
  } catch (const std::exception&) {
  }
}

Object obter_configuracao_ia(PreferenciasIA* projeto) {
  Object config = configuracao_ia_padrao();
  Object sobreposicao;
  if (projeto) {
    try {
      sobreposicao = projeto->carregar_configuracao_ia();
    } catch (const Error&) {
      // A project whose preferences cannot be loaded yields the defaults instead of an error.
      sobreposicao = {};
    }
  } else {
    std::lock_guard lock(trava);
    sobreposicao = preferencias_em_memoria;
  }
  // Unknown keys are dropped and nulls keep the default, so the result has exactly the default set
  // of keys, all as text. An empty text does replace a default.
  for (const auto& [chave, valor] : sobreposicao)
    if (config.contains(chave) && !valor.is_null()) config.set(chave, _texto(valor));
  derivar_modelos(config);
  std::lock_guard lock(trava);
  preferencias_em_memoria = config;
  return config;
}

Object definir_configuracao_ia(const ParametrosConfiguracaoIA& p, PreferenciasIA* projeto) {
  std::string timeout = timeout_validado(p.timeout_cli);
  std::string reserva = aparar(p.provedor_reserva), politica = aparar(p.politica_fallback);
  std::string modo = aparar(p.modo_analise);
  Object config{{"modelo_gemini", aparar(p.modelo_gemini)},
                {"modelo_openrouter", aparar(p.modelo_openrouter)},
                {"modelo_codex", aparar(p.modelo_codex)},
                {"modelo_claude", aparar(p.modelo_claude)},
                {"modelo_principal", ""},
                {"modelo_reserva", ""},
                {"provedor_principal", aparar(p.provedor_principal)},
                {"provedor_reserva", reserva.empty() ? "Nenhum" : reserva},
                {"timeout_cli", timeout},
                {"politica_fallback", politica.empty() ? "Perguntar antes de usar o provedor reserva" : politica},
                {"modo_analise", modo.empty() ? "Manual" : modo}};
  const std::string& principal = config.get("provedor_principal").as_text();
  // Both names are already trimmed, so "Codex" and " Codex " collide and throw. "Nenhum" is
  // exempt, since it may stand in both places.
  if (config.get("provedor_reserva").as_text() == principal && principal != "Nenhum")
    throw ValueError("O provedor reserva deve ser diferente do provedor principal.");
  derivar_modelos(config);
  // Saving comes before the in-memory update, so if the project throws, the earlier preferences
  // stay in force.
  if (projeto) projeto->salvar_configuracao_ia(config);
  std::lock_guard lock(trava);
  preferencias_em_memoria = config;
  return config;
}

}  // namespace corvela
