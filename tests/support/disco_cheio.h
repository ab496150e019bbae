#pragma once
// A full disk for the writers of this process: while a `DiscoCheio` lives, no
// file may grow beyond `bytes`, and a write past that fails (EFBIG) as it
// would on a disk with no room left.
#include <sys/resource.h>

#include <csignal>

namespace corvela::teste {

class DiscoCheio {
 public:
  explicit DiscoCheio(rlim_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &antes_);
    rlimit limite = antes_;
    limite.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limite);
  }
  ~DiscoCheio() { setrlimit(RLIMIT_FSIZE, &antes_); }
  DiscoCheio(const DiscoCheio&) = delete;
  DiscoCheio& operator=(const DiscoCheio&) = delete;

 private:
  rlimit antes_{};
};

}  // namespace corvela::teste
