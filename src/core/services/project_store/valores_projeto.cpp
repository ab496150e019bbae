// Value helpers of the store: folder names and the scrubbing of credentials.
#include <array>
#include <string_view>

#include "common/unicode.h"
#include "services/project_store/project_store.h"

namespace corvela {

namespace {

constexpr std::string_view REMOVIDA = "[REMOVIDA]";
constexpr std::array<std::string_view, 6> FRAGMENTOS_SENSIVEIS = {"key",    "chave",    "token",
                                                                  "secret", "password", "senha"};
// Leading characters of Google API keys, OpenAI-style secret keys and Google's dotted access keys.
constexpr std::array<std::string_view, 3> PREFIXOS_CREDENCIAL = {"AIza", "sk-", "AQ."};

// Folds case and then looks for a fragment anywhere in the name, so "API_KEY" matches through
// "key". An empty name, as a top-level value may have, never matches.
bool nome_sensivel(std::string_view chave) {
  if (chave.empty()) return false;
  std::string dobrada = casefold(chave);
  for (auto f : FRAGMENTOS_SENSIVEIS)
    if (dobrada.find(f) != std::string::npos) return true;
  return false;
}

bool forma_de_credencial(const std::string& texto) {
  for (auto p : PREFIXOS_CREDENCIAL)
    if (texto.starts_with(p)) return true;
  return false;
}

std::string_view aparar_bordas(std::string_view s, std::string_view conjunto) {
  size_t a = s.find_first_not_of(conjunto);
  if (a == std::string_view::npos) return {};
  size_t b = s.find_last_not_of(conjunto);
  return s.substr(a, b - a + 1);
}

}  // namespace

// Builds the name from word characters and hyphens. A run of spaces becomes one underscore,
// written only when a kept character follows: "Minha  pesquisa: 2024" gives "Minha_pesquisa_2024".
std::string slug_do_projeto(std::string_view nome) {
  std::string base = aparar(nome);
  std::string limpo;
  bool em_espaco = false;
  for (size_t i = 0; i < base.size();) {
    // proximo_codigo moves i past the character, so its start is kept to copy all of its bytes,
    // which may be several.
    size_t inicio = i;
    char32_t c = proximo_codigo(base, i);
    if (eh_espaco(c)) {
      em_espaco = true;
      continue;
    }
    // Dropping a character leaves em_espaco as it was, so "a / b" gives "a_b" with a single
    // underscore.
    if (!eh_palavra(c) && c != U'-') continue;
    if (em_espaco) limpo += '_';
    em_espaco = false;
    limpo.append(base, inicio, i - inicio);
  }
  std::string slug = prefixo(aparar_bordas(limpo, "._-"), 100);
  return slug.empty() ? "projeto_sem_nome" : slug;
}

// Walks the value recursively and returns a scrubbed copy. A sensitive name replaces its whole
// value, even an object or a list, before anything inside is looked at.
Value _sanitizar_evento(const Value& valor, std::string_view chave) {
  if (nome_sensivel(chave)) return Value(std::string(REMOVIDA));
  if (valor.is_object()) {
    Object limpo;
    for (const auto& [nome, v] : valor.as_object()) limpo.set(nome, _sanitizar_evento(v, nome));
    return limpo;
  }
  if (valor.is_list()) {
    List itens;
    itens.reserve(valor.as_list().size());
    // List elements have no name of their own, so they are passed the list's.
    for (const auto& v : valor.as_list()) itens.push_back(_sanitizar_evento(v, chave));
    return itens;
  }
  if (valor.is_text() && forma_de_credencial(valor.as_text())) return Value(std::string(REMOVIDA));
  return valor;
}

}  // namespace corvela
