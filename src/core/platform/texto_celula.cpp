/*
 * Finds the one type that fits all the texts of a column, converts texts to it, and builds typed
 * tables from spreadsheet rows. tipo_dos_textos and tipar_texto share the same strict readers, so
 * what the first accepts the second can convert. For spreadsheets, tabela_de_planilha drops blank
 * rows, takes the first one left as the header, makes its names unique and passes the columns to
 * normalizar_colunas, which reconciles mixed numbers and recognises date-times.
 */
#include "platform/texto_celula.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "common/celula.h"
#include "common/tempo.h"

namespace corvela {

namespace {

bool digitos(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Decimal digits without a superfluous leading zero.
bool parte_inteira(std::string_view s) { return digitos(s) && (s.size() == 1 || s[0] != '0'); }

// Accepts only the plain spelling of an integer: "007", "+5" and "-0" give nullopt, and so does a
// value that does not fit in int64_t.
std::optional<int64_t> inteiro(std::string_view s) {
  std::string_view corpo = !s.empty() && s[0] == '-' ? s.substr(1) : s;
  if (!parte_inteira(corpo) || s == "-0") return std::nullopt;
  int64_t v = 0;
  auto [fim, erro] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (erro != std::errc() || fim != s.data() + s.size()) return std::nullopt;
  return v;
}

// [-](int)[.digits][e[+-]digits] with a point or an exponent, or inf.
std::optional<double> real(std::string_view s) {
  std::string_view corpo = !s.empty() && s[0] == '-' ? s.substr(1) : s;
  if (corpo == "inf") return s[0] == '-' ? -HUGE_VAL : HUGE_VAL;
  // For "-1.5e+3", corpo is "1.5e+3" and e is 3, so the mantissa "1.5" splits into "1" and "5",
  // and the exponent loses its sign to leave "3".
  size_t e = corpo.find_first_of("eE");
  std::string_view mantissa = corpo.substr(0, e);
  size_t ponto = mantissa.find('.');
  if (!parte_inteira(mantissa.substr(0, ponto))) return std::nullopt;
  if (ponto != std::string_view::npos && !digitos(mantissa.substr(ponto + 1))) return std::nullopt;
  if (e != std::string_view::npos) {
    std::string_view exp = corpo.substr(e + 1);
    if (!exp.empty() && (exp[0] == '+' || exp[0] == '-')) exp.remove_prefix(1);
    if (!digitos(exp)) return std::nullopt;
  } else if (ponto == std::string_view::npos) {
    // An integer too large for int64_t ends here as well, so its column stays text instead of
    // losing digits in a double.
    return std::nullopt;
  }
  double v = 0;
  auto [fim, erro] = std::from_chars(s.data(), s.data() + s.size(), v);
  // A well-formed number can still fail: "1e999" is out of range for a double and is refused.
  if (erro != std::errc() || fim != s.data() + s.size()) return std::nullopt;
  return v;
}

std::optional<bool> booleano(std::string_view s) {
  if (s == "True" || s == "true" || s == "TRUE") return true;
  if (s == "False" || s == "false" || s == "FALSE") return false;
  return std::nullopt;
}

// An ISO 8601 date with a time of day spelt exactly as the program writes it (the zone as ±HH:MM), so that
// storing and exporting give back the researcher's text. Any other spelling ("Z", a space for T, a fraction
// of fewer than six digits) and a bare date stay text as written.
std::optional<DateTime> data_hora(std::string_view s) {
  // Date, T and time down to the seconds take 19 characters, with the T at index 10; the size test
  // also guards that read.
  if (s.size() < 19 || s[10] != 'T') return std::nullopt;
  auto d = ler_iso(s);
  if (!d || texto_iso(*d) != s) return std::nullopt;
  return d;
}

// Every part's every text passes `aceitar`, in order, until one fails.
template <typename Aceitar>
bool todos_aceitam(const PartesDeTextos& partes, Aceitar aceitar) {
  for (std::span<const std::string_view> parte : partes)
    for (std::string_view t : parte)
      if (!aceitar(t)) return false;
  return true;
}

// Some text is not empty, and every such text reads with `ler`.
template <typename Leitor>
bool todos_leem(const PartesDeTextos& partes, Leitor ler) {
  // Without this flag a column of empty texts would satisfy the first reader tried and be typed as
  // integer. It is tested after the scan that sets it.
  bool algum = false;
  return todos_aceitam(partes,
                       [&](std::string_view t) {
                         if (t.empty()) return true;
                         algum = true;
                         return ler(t).has_value();
                       }) &&
         algum;
}

// Integers count as numbers too, so "1" and "2.5" together make a real column in which "1" becomes
// 1.0.
std::optional<double> numero(std::string_view s) {
  if (auto i = inteiro(s)) return static_cast<double>(*i);
  return real(s);
}

// Texts seen one at a time: every non-empty one a date-time, all with or all without a zone.
class DatasCoerentes {
 public:
  bool aceitar(std::string_view s) {
    if (s.empty()) return true;
    auto d = data_hora(s);
    if (!d || (com_zona_ && *com_zona_ != d->offset_minutes.has_value())) return false;
    com_zona_ = d->offset_minutes.has_value();
    return true;
  }
  bool alguma() const { return com_zona_.has_value(); }

 private:
  // Empty until the first date-time is accepted, which decides whether the later ones must carry a
  // zone.
  std::optional<bool> com_zona_;
};

template <typename Texto>
bool datas_coerentes(size_t n, Texto texto) {
  DatasCoerentes datas;
  for (size_t i = 0; i < n; ++i)
    if (!datas.aceitar(texto(i))) return false;
  return datas.alguma();
}

}  // namespace

TipoDosTextos tipo_dos_textos(const PartesDeTextos& partes) {
  // Integers go before reals because numero accepts them too: in the other order, "1" and "2"
  // would become a real column.
  if (todos_leem(partes, inteiro)) return TipoDosTextos::Inteiro;
  if (todos_leem(partes, numero)) return TipoDosTextos::Real;
  if (todos_leem(partes, booleano)) return TipoDosTextos::Booleano;
  DatasCoerentes datas;
  if (todos_aceitam(partes, [&](std::string_view t) { return datas.aceitar(t); }) && datas.alguma())
    return TipoDosTextos::DataHora;
  return TipoDosTextos::Texto;
}

// The readers' results are dereferenced unchecked, so tipo must be the type found for a set of
// texts that includes this one. An empty text becomes null whatever the type, Texto included.
Value tipar_texto(std::string_view texto, TipoDosTextos tipo) {
  if (texto.empty()) return Value();
  switch (tipo) {
    case TipoDosTextos::Inteiro:
      return Value(*inteiro(texto));
    case TipoDosTextos::Real:
      return Value(*numero(texto));
    case TipoDosTextos::Booleano:
      return Value(*booleano(texto));
    case TipoDosTextos::DataHora:
      return Value(*data_hora(texto));
    case TipoDosTextos::Texto:
      break;
  }
  return Value(texto);
}

void normalizar_colunas(RecordTable& tabela, NumerosMistos mistos) {
  for (const auto& coluna : tabela.column_names()) {
    CelulasColuna& celulas = tabela.column(coluna).cells;
    const std::vector<Value>& cells = celulas;
    // Nulls leave these flags alone, so a column of nulls ends with reais and textos false and
    // enters neither branch below.
    bool textos = false, numeros = true, reais = false, so_textos = true;
    for (const Value& v : cells) {
      if (v.is_null()) continue;
      textos = textos || v.is_text();
      so_textos = so_textos && v.is_text();
      numeros = numeros && v.is_number();
      reais = reais || v.is_real();
    }
    // Integers 1 and 2 beside a real 2.5 become 1.0 and 2.0, unless the caller asked for Exatos,
    // which leaves the cells as they are.
    if (numeros && reais) {
      if (mistos == NumerosMistos::Exatos) continue;
      for (Value& v : celulas.mutavel())
        if (v.is_int()) v = Value(static_cast<double>(v.as_int()));
    } else if (textos && so_textos) {
      auto texto = [&](size_t i) {
        return cells[i].is_text() ? std::string_view(cells[i].as_text()) : std::string_view();
      };
      // The whole column is checked before a cell changes, so a single text that is not a
      // date-time keeps them all as text.
      if (!datas_coerentes(cells.size(), texto)) continue;
      for (Value& v : celulas.mutavel())
        if (v.is_text() && !v.as_text().empty()) v = Value(*data_hora(v.as_text()));
    }
  }
  tabela.inferir_dtypes();
}

// The names "a", "a", "a.1" and "" come out as "a", "a.1", "a.1.1" and "Unnamed: 3": a generated
// name also counts as used, and an empty one takes its zero-based position.
std::vector<std::string> nomes_unicos(const std::vector<std::string>& nomes) {
  std::vector<std::string> unicos;
  std::unordered_set<std::string> usados;
  // Names are only ever added, so a repeated base resumes counting where it stopped.
  std::unordered_map<std::string, size_t> proximo;
  for (size_t i = 0; i < nomes.size(); ++i) {
    std::string base = nomes[i].empty() ? "Unnamed: " + std::to_string(i) : nomes[i];
    std::string nome = base;
    if (usados.contains(nome)) {
      size_t& n = proximo.try_emplace(base, 1).first->second;
      do nome = base + "." + std::to_string(n++);
      while (usados.contains(nome));
    }
    usados.insert(nome);
    unicos.push_back(std::move(nome));
  }
  return unicos;
}

RecordTable tabela_de_planilha(std::vector<std::vector<Value>> linhas) {
  std::erase_if(linhas, [](const std::vector<Value>& l) {
    return std::all_of(l.begin(), l.end(), [](const Value& v) { return v.is_null(); });
  });
  RecordTable tabela;
  // Returning here also keeps linhas[0] and linhas.size() - 1 below valid.
  if (linhas.empty()) return tabela;
  size_t largura = 0;
  for (const auto& l : linhas) {
    // Trailing nulls do not widen the table: a row of 1, null, 2, null counts as three columns.
    size_t n = l.size();
    while (n && l[n - 1].is_null()) --n;
    largura = std::max(largura, n);
  }
  std::vector<std::string> cabecalho(largura);
  // A header shorter than the widest row leaves its last names empty, and nomes_unicos fills them
  // in, so those data columns are kept.
  for (size_t c = 0; c < std::min(largura, linhas[0].size()); ++c) cabecalho[c] = _texto(linhas[0][c]);
  std::vector<std::string> nomes = nomes_unicos(cabecalho);
  for (size_t c = 0; c < largura; ++c) {
    std::vector<Value> cells;
    cells.reserve(linhas.size() - 1);
    // Row 0 became the header, so data starts at 1; rows that end early are padded with nulls to
    // give the columns equal length.
    for (size_t l = 1; l < linhas.size(); ++l)
      cells.push_back(c < linhas[l].size() ? std::move(linhas[l][c]) : Value());
    tabela.set_column(nomes[c], std::move(cells));
  }
  normalizar_colunas(tabela);
  return tabela;
}

}  // namespace corvela
