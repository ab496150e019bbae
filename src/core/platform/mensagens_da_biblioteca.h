#pragma once
// Some libraries print their own failures, in English, on the standard error
// (the spreadsheet library's "[ERROR][packager.c:…]" on a full disk). The
// program reports every failure itself, in Portuguese: while a
// `MensagensDaBiblioteca` lives, the standard error goes to memory; when it
// ends, the lines that begin with one of the library's prefixes are dropped
// and everything else (another thread's output) is passed on.
#include <initializer_list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvela {

class MensagensDaBiblioteca {
 public:
  explicit MensagensDaBiblioteca(std::initializer_list<std::string_view> prefixos);
  ~MensagensDaBiblioteca();
  MensagensDaBiblioteca(const MensagensDaBiblioteca&) = delete;
  MensagensDaBiblioteca& operator=(const MensagensDaBiblioteca&) = delete;

 private:
  std::unique_lock<std::mutex> trava_;
  std::vector<std::string> prefixos_;
  int capturado_ = -1;
  int original_ = -1;
};

// The reason a library's failed write left in errno ("o disco está cheio", …),
// when it is one a write gives; nothing for codes that say nothing reliable.
std::optional<std::string> motivo_de_gravacao(int erro_do_sistema);

}  // namespace corvela
