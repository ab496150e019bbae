/*
 * Turns Value trees into JSON text and JSON text back into Value trees. Writing is one recursive
 * walk that appends to a caller's string, with the indentation and the member order as its only
 * settings, so the three output forms differ in nothing else. Reading is a recursive descent over
 * a view with a single position that moves forward; each reading function leaves it just after
 * what it consumed. Objects are read through a member callback, which either fills an Object or
 * goes straight to the caller.
 */
#include "common/json_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>

#include "common/busca_bytes.h"
#include "common/errors.h"
#include "common/tempo.h"

namespace corvela {

// Takes the shortest round-trip digits from to_chars in scientific form and lays them out again as
// plain or exponent notation. For 2.5 the digits are "25" and decpt is 1, which gives "2.5". Zero
// comes as "0e+00" and becomes "0.0".
std::string texto_real(double d) {
  if (std::isnan(d)) return "nan";
  if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
  std::string_view sci(buf, res.ptr - buf);
  // sci = [-]D[.DDD]e[+-]XX : split into sign, digits and exponent.
  bool neg = !sci.empty() && sci[0] == '-';
  if (neg) sci.remove_prefix(1);
  size_t epos = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, epos))
    if (c != '.') digits += c;
  int exp10 = 0;
  // from_chars accepts no leading plus sign, so it is stepped over; a minus is left for it to
  // read.
  std::from_chars(sci.data() + epos + 1 + (sci[epos + 1] == '+' ? 1 : 0), sci.data() + sci.size(), exp10);
  int decpt = exp10 + 1;  // value = 0.DIGITS x 10^decpt
  std::string out = neg ? "-" : "";
  // Plain notation covers 0.0001 (decpt -3) up to values below 1e16 (decpt 16); 1e-05 has decpt -4
  // and 1e16 has decpt 17, so both take the exponent form. Moving these limits changes the stored
  // bytes and every hash taken over them.
  if (decpt > -4 && decpt <= 16) {
    if (decpt <= 0) {
      out += "0.";
      // 0.05 has digits "5" and decpt -1: one zero goes between the point and the digits.
      out.append(static_cast<size_t>(-decpt), '0');
      out += digits;
    } else if (static_cast<size_t>(decpt) >= digits.size()) {
      out += digits;
      // 100 has digits "1" and decpt 3: two zeros are added, then ".0" keeps it readable as a real
      // and not an integer.
      out.append(decpt - digits.size(), '0');
      out += ".0";
    } else {
      out += digits.substr(0, decpt);
      out += '.';
      out += digits.substr(decpt);
    }
    return out;
  }
  out += digits[0];
  if (digits.size() > 1) {
    out += '.';
    out += digits.substr(1);
  }
  int e = decpt - 1;
  out += e < 0 ? "e-" : "e+";
  int ae = std::abs(e);
  // The exponent has at least two digits, as in 1e-05.
  if (ae < 10) out += '0';
  out += std::to_string(ae);
  return out;
}

// Copies stretches that need no escape in one append; `run` marks where the pending stretch
// begins. Bytes from 0x80 up pass through untouched, so UTF-8 text stays as it is.
void anexar_texto_json(std::string& out, std::string_view s) {
  static const char* hex = "0123456789abcdef";
  out += '"';
  size_t run = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(s.data() + run, i - run);
    run = i + 1;
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      default:
        out += "\\u00";
        out += hex[c >> 4];
        out += hex[c & 0xF];
    }
  }
  out.append(s.data() + run, s.size() - run);
  out += '"';
}

namespace {

void anexar_real_json(std::string& out, double d) {
  if (std::isnan(d))
    out += "NaN";
  else if (std::isinf(d))
    out += d > 0 ? "Infinity" : "-Infinity";
  else
    out += texto_real(d);
}

// Walks a Value recursively and appends to `out`, which it only refers to and which must outlive
// it. `nivel` is the nesting depth and matters only when `indent` is not zero.
struct Escritor {
  int indent;    // 0: stored form on one line
  bool ordenar;  // sort object members by name
  std::string& out;

  void nova_linha(int nivel) {
    out += '\n';
    out.append(static_cast<size_t>(nivel * indent), ' ');
  }

  void escrever(const Value& v, int nivel) {
    switch (v.kind()) {
      case Value::Kind::Null:
        out += "null";
        break;
      case Value::Kind::Bool:
        out += v.as_bool() ? "true" : "false";
        break;
      case Value::Kind::Int:
        out += std::to_string(v.as_int());
        break;
      case Value::Kind::Real:
        anexar_real_json(out, v.as_real());
        break;
      case Value::Kind::Text:
        anexar_texto_json(out, v.as_text());
        break;
      case Value::Kind::DateTime:
        anexar_texto_json(out, texto_iso(v.as_datetime()));
        break;
      case Value::Kind::List:
        lista(v.as_list(), nivel);
        break;
      case Value::Kind::Object:
        objeto(v.as_object(), nivel);
        break;
    }
  }

  void separador(bool primeiro, int nivel) {
    // With indentation the line break follows the comma, so the space is dropped to leave no
    // trailing blank on the line.
    if (!primeiro) out += indent ? "," : ", ";
    if (indent) nova_linha(nivel);
  }

  void lista(const List& l, int nivel) {
    if (l.empty()) {
      out += "[]";
      return;
    }
    out += '[';
    for (size_t i = 0; i < l.size(); ++i) {
      separador(i == 0, nivel + 1);
      escrever(l[i], nivel + 1);
    }
    if (indent) nova_linha(nivel);
    out += ']';
  }

  void objeto(const Object& o, int nivel) {
    if (o.empty()) {
      out += "{}";
      return;
    }
    // Sorting pointers leaves the object untouched and copies no values. Names compare byte by
    // byte, and since nested objects come through here too, the order holds at every depth.
    std::vector<const std::pair<std::string, Value>*> membros;
    for (const auto& m : o) membros.push_back(&m);
    if (ordenar) std::stable_sort(membros.begin(), membros.end(), [](auto* a, auto* b) { return a->first < b->first; });
    out += '{';
    bool primeiro = true;
    for (const auto* m : membros) {
      separador(primeiro, nivel + 1);
      primeiro = false;
      anexar_texto_json(out, m->first);
      out += ": ";
      escrever(m->second, nivel + 1);
    }
    if (indent) nova_linha(nivel);
    out += '}';
  }
};

}  // namespace

void anexar_json_armazenado(std::string& out, const Value& v) { Escritor{0, false, out}.escrever(v, 0); }

std::string json_armazenado(const Value& v) {
  std::string out;
  anexar_json_armazenado(out, v);
  return out;
}

std::string json_legivel(const Value& v) {
  std::string out;
  Escritor{2, false, out}.escrever(v, 0);
  return out;
}

std::string json_ordenado(const Value& v) {
  std::string out;
  Escritor{0, true, out}.escrever(v, 0);
  return out;
}

namespace {

// Holds a view of the text, not a copy, so the text must stay alive while reading. Errors leave as
// ValueError, mostly through falhar, which reports the current byte position counted from zero.
class Leitor {
 public:
  explicit Leitor(std::string_view t) : t_(t) {}

  Value documento() {
    Value v = valor(0);
    espacos();
    if (p_ != t_.size()) falhar();
    return v;
  }

  // Members reach the callback as they are read, so some may already have been delivered when a
  // later syntax error throws. The check after the closing brace also refuses trailing content.
  void documento_objeto(const std::function<void(std::string&&, Value&&)>& membro) {
    espacos();
    if (p_ >= t_.size() || t_[p_] != '{') falhar();
    membros(0, membro);
    espacos();
    if (p_ != t_.size()) falhar();
  }

  // Unlike documento, does not look at what follows the value. `fim` is set only on success; a
  // `pos` at or beyond the end throws.
  Value inicio(size_t pos, size_t& fim) {
    p_ = pos;
    Value v = valor(0);
    fim = p_;
    return v;
  }

 private:
  std::string_view t_;
  size_t p_ = 0;

  [[noreturn]] void falhar() { throw ValueError("JSON inválido na posição " + std::to_string(p_) + "."); }

  void espacos() {
    while (p_ < t_.size() && (t_[p_] == ' ' || t_[p_] == '\n' || t_[p_] == '\r' || t_[p_] == '\t')) ++p_;
  }

  bool literal(std::string_view w) {
    if (t_.substr(p_, w.size()) != w) return false;
    p_ += w.size();
    return true;
  }

  Value valor(int profundidade) {
    // Bounds the recursion so that deeply nested input ends in an error and not in an exhausted
    // stack. The outermost value has depth 0.
    if (profundidade > 512) falhar();
    espacos();
    if (p_ >= t_.size()) falhar();
    char c = t_[p_];
    if (c == '{') return objeto(profundidade);
    if (c == '[') return lista(profundidade);
    if (c == '"') return Value(texto());
    if (literal("null")) return Value();
    if (literal("true")) return Value(true);
    if (literal("false")) return Value(false);
    if (literal("NaN")) return Value(std::nan(""));
    if (literal("Infinity")) return Value(HUGE_VAL);
    // Must be tried before numero, which would take the minus sign and then fail on the letter.
    if (literal("-Infinity")) return Value(-HUGE_VAL);
    return numero();
  }

  // Gathers the characters a number may contain without checking their order; from_chars then has
  // to consume the whole stretch, so "1-2" or "1.2.3" is refused.
  Value numero() {
    size_t ini = p_;
    bool real = false;
    if (p_ < t_.size() && t_[p_] == '-') ++p_;
    while (p_ < t_.size()) {
      char c = t_[p_];
      if (c >= '0' && c <= '9')
        ++p_;
      else if (c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-') {
        real = true;
        ++p_;
      } else
        break;
    }
    // Nothing was gathered, so the character starts no value. This is also how the stray comma in
    // "[1,]" is refused, because lista asks for a value after each comma.
    if (p_ == ini) falhar();
    const char* b = t_.data() + ini;
    const char* e = t_.data() + p_;
    if (!real) {
      int64_t i = 0;
      auto r = std::from_chars(b, e, i);
      // An integer too large for 64 bits falls through and is read as a real: 9223372036854775808
      // becomes about 9.22e18.
      if (r.ec == std::errc() && r.ptr == e) return Value(i);
    }
    double d = 0;
    auto r = std::from_chars(b, e, d);
    if (r.ptr != e) falhar();
    // Left alone, such a number would be stored as 0.
    if (r.ec == std::errc::result_out_of_range)
      throw ValueError("Número fora do intervalo de um real (" + std::string(b, std::min<size_t>(e - b, 40)) +
                       ") na posição " + std::to_string(ini) + ".");
    return Value(d);
  }

  unsigned hex4() {
    if (p_ + 4 > t_.size()) falhar();
    unsigned v = 0;
    for (int i = 0; i < 4; ++i) {
      char c = t_[p_++];
      v <<= 4;
      if (c >= '0' && c <= '9')
        v |= c - '0';
      else if (c >= 'a' && c <= 'f')
        v |= c - 'a' + 10;
      else if (c >= 'A' && c <= 'F')
        v |= c - 'A' + 10;
      else
        falhar();
    }
    return v;
  }

  // Appends one code point as one to four UTF-8 bytes: U+00E9 gives C3 A9. Surrogates must be
  // resolved before the call.
  static void utf8(std::string& s, unsigned cp) {
    if (cp < 0x80)
      s += static_cast<char>(cp);
    else if (cp < 0x800) {
      s += static_cast<char>(0xC0 | (cp >> 6));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      s += static_cast<char>(0xE0 | (cp >> 12));
      s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      s += static_cast<char>(0xF0 | (cp >> 18));
      s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  // Called with the position on the opening quote, leaves it after the closing one. Text between
  // escapes is appended in whole stretches starting at `run`, which moves past each escape once it
  // is decoded.
  std::string texto() {
    ++p_;  // opening quote
    std::string s;
    size_t run = p_;
    while (true) {
      p_ = primeiro_de<'"', '\\'>(t_, p_);
      if (p_ >= t_.size()) falhar();
      if (t_[p_] == '"') break;
      s.append(t_.data() + run, p_ - run);
      ++p_;
      if (p_ >= t_.size()) falhar();
      char e = t_[p_++];
      switch (e) {
        case '"':
          s += '"';
          break;
        case '\\':
          s += '\\';
          break;
        case '/':
          s += '/';
          break;
        case 'b':
          s += '\b';
          break;
        case 'f':
          s += '\f';
          break;
        case 'n':
          s += '\n';
          break;
        case 'r':
          s += '\r';
          break;
        case 't':
          s += '\t';
          break;
        case 'u': {
          // Position of the backslash, kept because the error below is raised after the position
          // has moved on.
          size_t escape = p_ - 2;
          unsigned cp = hex4();
          // A surrogate half alone is no character: its UTF-8 would be invalid text.
          if (cp >= 0xD800 && cp < 0xE000) {
            unsigned lo = 0;
            // Only a high half (D800 to DBFF) looks for a partner. In the other cases `lo` stays 0
            // and fails the range check below, which therefore also catches a low half that comes
            // first.
            if (cp < 0xDC00 && t_.substr(p_, 2) == "\\u") {
              p_ += 2;
              lo = hex4();
            }
            if (lo < 0xDC00 || lo >= 0xE000)
              throw ValueError("Escape \\u" + std::string(t_.substr(escape + 2, 4)) +
                               " sem o seu par (metade de um caractere UTF-16) na posição " + std::to_string(escape) +
                               ".");
            // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
          }
          utf8(s, cp);
          break;
        }
        default:
          falhar();
      }
      run = p_;
    }
    s.append(t_.data() + run, p_ - run);
    ++p_;
    return s;
  }

  Value lista(int profundidade) {
    ++p_;
    List l;
    espacos();
    if (p_ < t_.size() && t_[p_] == ']') {
      ++p_;
      return Value(std::move(l));
    }
    while (true) {
      l.push_back(valor(profundidade + 1));
      espacos();
      if (p_ >= t_.size()) falhar();
      if (t_[p_] == ',') {
        ++p_;
        continue;
      }
      if (t_[p_] == ']') {
        ++p_;
        break;
      }
      falhar();
    }
    return Value(std::move(l));
  }

  // Reads an object's members in document order, handing each to `membro`.
  template <typename F>
  void membros(int profundidade, F&& membro) {
    ++p_;
    espacos();
    if (p_ < t_.size() && t_[p_] == '}') {
      ++p_;
      return;
    }
    while (true) {
      espacos();
      // Also refuses a comma before the closing brace, since a quoted name must follow it.
      if (p_ >= t_.size() || t_[p_] != '"') falhar();
      std::string chave = texto();
      espacos();
      if (p_ >= t_.size() || t_[p_] != ':') falhar();
      ++p_;
      membro(std::move(chave), valor(profundidade + 1));
      espacos();
      if (p_ >= t_.size()) falhar();
      if (t_[p_] == ',') {
        ++p_;
        continue;
      }
      if (t_[p_] == '}') {
        ++p_;
        break;
      }
      falhar();
    }
  }

  Value objeto(int profundidade) {
    Object o;
    membros(profundidade, [&](std::string&& chave, Value&& v) { o.set(std::move(chave), std::move(v)); });
    return Value(std::move(o));
  }
};

}  // namespace

Value ler_json(std::string_view texto) { return Leitor(texto).documento(); }

void ler_membros_json(std::string_view texto, const std::function<void(std::string&&, Value&&)>& membro) {
  Leitor(texto).documento_objeto(membro);
}

Value ler_json_em(std::string_view texto, size_t inicio, size_t& fim) { return Leitor(texto).inicio(inicio, fim); }

}  // namespace corvela
