// Compiles a pattern once with PCRE2 and runs it over byte strings, reporting matches as offsets
// and views. All matching goes through casar, which makes a single attempt from a given offset.
// percorrer repeats it along the text, and find_all and both forms of replace_all are built on
// that walk. The views in a RegexMatch point into the subject, so the subject text must outlive
// them.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "common/regex.h"

#include <pcre2.h>

#include "common/errors.h"

namespace corvela {

struct Regex::Impl {
  pcre2_code* code = nullptr;
  // Freeing a null code does nothing, so this also holds when the constructor throws after a
  // failed compile.
  ~Impl() { pcre2_code_free(code); }
};

Regex::Regex(std::string_view padrao, unsigned flags) : impl_(std::make_unique<Impl>()) {
  // With PCRE2_MATCH_INVALID_UTF, a subject with broken UTF-8 can still be searched; the bad bytes
  // simply match nothing.
  uint32_t opts = PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF;
  if (flags & IGNORAR_CAIXA) opts |= PCRE2_CASELESS;
  if (flags & MULTILINHA) opts |= PCRE2_MULTILINE;
  if (flags & PONTO_TUDO) opts |= PCRE2_DOTALL;
  int erro = 0;
  PCRE2_SIZE pos = 0;
  impl_->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(padrao.data()), padrao.size(), opts, &erro, &pos, nullptr);
  if (!impl_->code) {
    PCRE2_UCHAR msg[256];
    pcre2_get_error_message(erro, msg, sizeof msg);
    throw ValueError("Expressão regular inválida: " + std::string(reinterpret_cast<char*>(msg)));
  }
  // The result is ignored because pcre2_match falls back to its interpreter when no JIT code
  // exists.
  pcre2_jit_compile(impl_->code, PCRE2_JIT_COMPLETE);
}

// Defined here, where Impl is complete, since unique_ptr needs the full type to destroy it.
Regex::~Regex() = default;
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;

namespace {

struct Dados {
  pcre2_match_data* md;
  explicit Dados(const pcre2_code* c) : md(pcre2_match_data_create_from_pattern(c, nullptr)) {}
  ~Dados() { pcre2_match_data_free(md); }
};

bool casar(const pcre2_code* code, pcre2_match_data* md, std::string_view t, size_t inicio, uint32_t opts,
           RegexMatch* m) {
  int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(t.data()), t.size(), inicio, opts, md, nullptr);
  // Negative codes cover both no match and a matching error, so callers get false for either.
  if (rc < 0) return false;
  if (m) {
    PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md);
    uint32_t n = pcre2_get_ovector_count(md);
    m->inicio = ov[0];
    m->fim = ov[1];
    m->grupos.assign(n, std::string_view());
    // rc is one more than the highest group that matched, and groups past it keep their empty
    // view. For (a)|(b) on "a", rc is 2 and n is 3, so group 2 is not read; on "b", rc is 3 and
    // group 1 is PCRE2_UNSET.
    for (uint32_t g = 0; g < n && g < static_cast<uint32_t>(rc); ++g)
      if (ov[2 * g] != PCRE2_UNSET) m->grupos[g] = t.substr(ov[2 * g], ov[2 * g + 1] - ov[2 * g]);
  }
  return true;
}

// Every non-overlapping match, advancing past empty matches by one code point.
template <typename F>
void percorrer(const pcre2_code* code, std::string_view t, F&& f) {
  Dados d(code);
  size_t pos = 0;
  RegexMatch m;
  // The bound includes t.size() so that an empty match at the very end is still found.
  while (pos <= t.size() && casar(code, d.md, t, pos, 0, &m)) {
    f(m);
    if (m.fim > m.inicio) {
      pos = m.fim;
    } else {
      // Bytes of the form 10xxxxxx continue a UTF-8 character. After an empty match before a
      // two-byte "é" at offset 0, pos goes to 1 and then on to 2, so the next search starts on a
      // character boundary.
      pos = m.fim + 1;
      while (pos < t.size() && (static_cast<unsigned char>(t[pos]) & 0xC0) == 0x80) ++pos;
    }
  }
}

}  // namespace

bool Regex::search(std::string_view texto, RegexMatch* m, size_t inicio) const {
  Dados d(impl_->code);
  return casar(impl_->code, d.md, texto, inicio, 0, m);
}

bool Regex::full_match(std::string_view texto) const {
  Dados d(impl_->code);
  RegexMatch m;
  // Anchoring inside the engine lets it backtrack for a match that spans the text: a|ab accepts
  // "ab", though a plain search would stop at "a".
  return casar(impl_->code, d.md, texto, 0, PCRE2_ANCHORED | PCRE2_ENDANCHORED, &m);
}

std::vector<RegexMatch> Regex::find_all(std::string_view texto) const {
  std::vector<RegexMatch> out;
  percorrer(impl_->code, texto, [&](const RegexMatch& m) { out.push_back(m); });
  return out;
}

std::string Regex::replace_all(std::string_view texto, const std::function<std::string(const RegexMatch&)>& f) const {
  std::string out;
  size_t ultimo = 0;
  percorrer(impl_->code, texto, [&](const RegexMatch& m) {
    // Copies the untouched text between the previous match and this one. Text returned by f is not
    // searched again.
    out.append(texto.substr(ultimo, m.inicio - ultimo));
    out += f(m);
    ultimo = m.fim;
  });
  out.append(texto.substr(ultimo));
  return out;
}

std::string Regex::replace_all(std::string_view texto, std::string_view substituto) const {
  return replace_all(texto, [&](const RegexMatch& m) {
    std::string r;
    for (size_t i = 0; i < substituto.size(); ++i) {
      char c = substituto[i];
      // One digit is read, so "$12" means group 1 followed by "2". A group number the pattern
      // lacks inserts nothing, and a "$" without a digit after it is copied as it stands.
      if (c == '$' && i + 1 < substituto.size() && substituto[i + 1] >= '0' && substituto[i + 1] <= '9') {
        size_t g = static_cast<size_t>(substituto[++i] - '0');
        if (g < m.grupos.size()) r.append(m.grupos[g]);
      } else {
        r += c;
      }
    }
    return r;
  });
}

}  // namespace corvela
