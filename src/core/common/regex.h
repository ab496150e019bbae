#pragma once
// Regular expressions with Unicode-aware classes: \w, \d, \s and \b cover every
// Unicode letter and digit (PCRE2 with UTF, UCP and JIT). A compiled Regex is
// shared freely between threads; matching allocates per call.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace corvela {

struct RegexMatch {
  size_t inicio = 0;  // byte offsets into the subject
  size_t fim = 0;
  std::vector<std::string_view> grupos;  // group 0 is the whole match; unset groups are empty
};

class Regex {
 public:
  enum Flags : unsigned { NENHUMA = 0, IGNORAR_CAIXA = 1, MULTILINHA = 2, PONTO_TUDO = 4 };

  // Throws ValueError when the pattern does not compile.
  explicit Regex(std::string_view padrao, unsigned flags = NENHUMA);
  ~Regex();
  Regex(Regex&&) noexcept;
  Regex& operator=(Regex&&) noexcept;

  bool search(std::string_view texto, RegexMatch* m = nullptr, size_t inicio = 0) const;
  bool full_match(std::string_view texto) const;
  std::vector<RegexMatch> find_all(std::string_view texto) const;
  // Replaces every match by `substituto`, where $0..$9 stand for groups.
  std::string replace_all(std::string_view texto, std::string_view substituto) const;
  std::string replace_all(std::string_view texto, const std::function<std::string(const RegexMatch&)>& f) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace corvela
