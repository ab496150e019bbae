#include "services/project_store/busca_valores.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "common/errors.h"
#include "common/json_text.h"
#include "common/unicode.h"

namespace corvela::store_interno {

namespace {

char minuscula(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The next position at or after `desde` where `c` occurs, or `fim`.
const char* proximo(const char* desde, const char* fim, char c) {
  const void* p = std::memchr(desde, c, static_cast<size_t>(fim - desde));
  return p ? static_cast<const char*>(p) : fim;
}

// Where `texto` holds `termo` (ASCII lower case) at or after `desde`, ASCII
// letters of any case, or npos.
size_t achar_sem_caixa(std::string_view texto, std::string_view termo, size_t desde = 0) {
  if (termo.empty()) return desde <= texto.size() ? desde : std::string_view::npos;
  if (termo.size() > texto.size() || desde > texto.size() - termo.size()) return std::string_view::npos;
  const char baixa = termo[0], alta = baixa >= 'a' && baixa <= 'z' ? static_cast<char>(baixa - 'a' + 'A') : baixa;
  const char* fim = texto.data() + (texto.size() - termo.size() + 1);  // past the last possible start
  // The next occurrence of each case of the first character, each looked up
  // again only once passed, so a frequent one does not rescan for a rare one.
  const char* pb = proximo(texto.data() + desde, fim, baixa);
  const char* pa = alta == baixa ? fim : proximo(texto.data() + desde, fim, alta);
  while (pb != fim || pa != fim) {
    const char* p = std::min(pb, pa);
    size_t k = 1;
    while (k < termo.size() && minuscula(p[k]) == termo[k]) ++k;
    if (k == termo.size()) return static_cast<size_t>(p - texto.data());
    if (p == pb) pb = proximo(p + 1, fim, baixa);
    if (p == pa) pa = proximo(p + 1, fim, alta);
  }
  return std::string_view::npos;
}

bool contem_sem_caixa(std::string_view texto, std::string_view termo) {
  return achar_sem_caixa(texto, termo) != std::string_view::npos;
}

bool texto_contem(std::string_view valor, std::string_view termo) {
  std::string composto;
  return contem_sem_caixa(em_nfc(valor, composto), termo);
}

// Walks a JSON text, telling member names from values by what precedes them,
// and asks whether each scalar value holds the term: every value, or only the
// value of the record's member `membro` when one is named. Text that is not
// JSON ends the walk without a match.
class Percurso {
 public:
  Percurso(std::string_view json, std::string_view termo, std::string_view membro)
      : t_(json), termo_(termo), membro_(membro) {}

  bool algum_valor_contem() {
    // Whether a string at this point is a member name: right after "{", or
    // after "," inside an object. Containers nest; only the innermost counts.
    std::string objetos;  // 'o' for an object, 'l' for a list, innermost last
    bool nome = false;
    // Inside the value of the named member (always, when none is named).
    bool no_membro = membro_.empty();
    while (i_ < t_.size()) {
      const char c = t_[i_];
      switch (c) {
        case '{':
        case '[':
          objetos += c == '{' ? 'o' : 'l';
          nome = c == '{';
          ++i_;
          break;
        case '}':
        case ']':
          if (!objetos.empty()) objetos.pop_back();
          nome = false;
          ++i_;
          break;
        case ',':
          nome = !objetos.empty() && objetos.back() == 'o';
          if (objetos.size() == 1 && !membro_.empty()) no_membro = false;
          ++i_;
          break;
        case ':':
          nome = false;
          ++i_;
          break;
        case ' ':
        case '\t':
        case '\n':
        case '\r':
          ++i_;
          break;
        case '"':
          if (nome && objetos.size() == 1 && !membro_.empty()) {
            const std::optional<std::string_view> lido = ler_texto();
            if (!lido) return false;
            no_membro = *lido == membro_;
          } else if (nome) {
            if (!pular_texto()) return false;
          } else {
            const std::optional<std::string_view> lido = ler_texto();
            if (!lido) return false;
            if (no_membro && texto_contem(*lido, termo_)) return true;
          }
          nome = false;
          break;
        default:
          if (const std::string_view literal = ler_literal();
              no_membro && literal != "null" && contem_sem_caixa(literal, termo_))
            return true;
      }
    }
    return false;
  }

 private:
  // Past the string that starts at i_; false, with i_ npos, when it never ends.
  bool pular_texto() {
    size_t j = i_ + 1;
    while (true) {
      j = t_.find_first_of("\"\\", j);
      if (j == std::string_view::npos) {
        i_ = j;
        return false;
      }
      if (t_[j] == '"') break;
      j += 2;
    }
    i_ = j + 1;
    return true;
  }

  // The string that starts at i_, decoded, and i_ past it; none when it is
  // not one. Only a string with escapes is copied.
  std::optional<std::string_view> ler_texto() {
    const size_t inicio = i_;
    if (!pular_texto()) return std::nullopt;
    std::string_view cru = t_.substr(inicio + 1, i_ - inicio - 2);
    if (cru.find('\\') == std::string_view::npos) return cru;
    size_t fim = 0;
    try {
      decodificado_ = ler_json_em(t_, inicio, fim).as_text();
      return std::string_view(decodificado_);
    } catch (const ValueError&) {
      i_ = std::string_view::npos;
      return std::nullopt;
    }
  }

  // A number, true, false, null or a non-finite real, as written.
  std::string_view ler_literal() {
    const size_t fim = std::min(t_.find_first_of(",:]} \t\n\r\"{[", i_), t_.size());
    const std::string_view literal = t_.substr(i_, fim - i_);
    i_ = fim;
    return literal;
  }

  std::string_view t_;
  std::string_view termo_;
  std::string_view membro_;
  std::string decodificado_;
  size_t i_ = 0;
};

bool delimitador(char c) {
  return c == ',' || c == ':' || c == '[' || c == ']' || c == '{' || c == '}' || c == '"' || c == ' ' || c == '\t' ||
         c == '\n' || c == '\r';
}

enum class Achado { Sim, Nao, Incerto };

// Whether an occurrence of the term in the JSON text as written lies inside
// one value: a string that is followed by no ":" (a member name is) and that
// no decomposed accent changes, or a literal other than null. Without
// escapes every quote opens or closes a string, so counting them tells where
// an occurrence stands; a text with escapes is Incerto, as is one whose
// matching value would change when composed, and is walked instead.
Achado ocorrencia_em_valor(std::string_view t, std::string_view termo) {
  if (t.find('\\') != std::string_view::npos) return Achado::Incerto;
  bool incerto = false, dentro = false;
  size_t contadas = 0;  // quotes are counted up to here
  for (size_t p = achar_sem_caixa(t, termo); p != std::string_view::npos; p = achar_sem_caixa(t, termo, p + 1)) {
    dentro ^=
        std::count(t.begin() + static_cast<std::ptrdiff_t>(contadas), t.begin() + static_cast<std::ptrdiff_t>(p), '"') %
            2 !=
        0;
    contadas = p;
    if (dentro) {
      const size_t fecho = t.find('"', p);
      if (fecho == std::string_view::npos) return Achado::Incerto;
      if (p + termo.size() > fecho) continue;
      size_t k = fecho + 1;
      while (k < t.size() && t[k] == ' ') ++k;
      if (k < t.size() && t[k] == ':') continue;
      const size_t abertura = t.rfind('"', p - 1);
      const std::string_view valor = t.substr(abertura + 1, fecho - abertura - 1);
      std::string composto;
      if (em_nfc(valor, composto).data() != valor.data()) {
        incerto = true;
        continue;
      }
      return Achado::Sim;
    }
    size_t ini = p, fim = p;
    while (fim < t.size() && !delimitador(t[fim])) ++fim;
    if (fim < p + termo.size()) continue;
    while (ini > 0 && !delimitador(t[ini - 1])) --ini;
    if (t.substr(ini, fim - ini) != "null") return Achado::Sim;
  }
  return incerto ? Achado::Incerto : Achado::Nao;
}

std::optional<std::string_view> texto_sql(sqlite3_value* v) {
  const auto* texto = reinterpret_cast<const char*>(sqlite3_value_text(v));
  if (!texto) return std::nullopt;
  return std::string_view(texto, static_cast<size_t>(sqlite3_value_bytes(v)));
}

// valores_contem(payload, termo) or valores_contem(payload, termo, membro).
void funcao_sql(sqlite3_context* contexto, int n, sqlite3_value** argumentos) {
  if (n != 2 && n != 3) {
    sqlite3_result_error(contexto, "valores_contem: 2 ou 3 argumentos", -1);
    return;
  }
  const auto payload = texto_sql(argumentos[0]), termo = texto_sql(argumentos[1]);
  const auto membro = n == 3 ? texto_sql(argumentos[2]) : std::optional<std::string_view>("");
  sqlite3_result_int(contexto, payload && termo && membro && valores_contem(*payload, *termo, *membro) ? 1 : 0);
}

}  // namespace

std::string termo_de_busca(std::string_view busca) {
  std::string termo = nfc(aparar(busca));
  std::transform(termo.begin(), termo.end(), termo.begin(), minuscula);
  return termo;
}

bool valores_contem(std::string_view payload, std::string_view termo, std::string_view membro) {
  if (termo.empty()) return true;
  // Most records are answered from the text as written: the term is in one
  // of its values as they stand, or in none, and no value needs decoding (no
  // escapes, already composed) to hold it. The others are walked value by value.
  if (membro.empty()) {
    const Achado achado = ocorrencia_em_valor(payload, termo);
    if (achado == Achado::Sim) return true;
    if (achado == Achado::Nao && payload.find('\\') == std::string_view::npos) {
      std::string composto;
      if (em_nfc(payload, composto).data() == payload.data()) return false;
    }
  } else if (!contem_sem_caixa(payload, termo) && payload.find('\\') == std::string_view::npos) {
    std::string composto;
    if (em_nfc(payload, composto).data() == payload.data()) return false;
  }
  return Percurso(payload, termo, membro).algum_valor_contem();
}

void registrar_busca_valores(const Database& db) {
  sqlite3_stmt* sonda = nullptr;
  // Registering again would expire the connection's prepared statements.
  if (sqlite3_prepare_v2(db.handle(), "SELECT valores_contem('', '')", -1, &sonda, nullptr) == SQLITE_OK) {
    sqlite3_finalize(sonda);
    return;
  }
  sqlite3_finalize(sonda);
  const int r = sqlite3_create_function_v2(db.handle(), "valores_contem", -1,
                                           SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY, nullptr, &funcao_sql,
                                           nullptr, nullptr, nullptr);
  if (r != SQLITE_OK) throw SqliteError(sqlite3_errmsg(db.handle()), r);
}

}  // namespace corvela::store_interno
