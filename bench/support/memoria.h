#pragma once
// The process's peak resident memory so far, in MiB (a benchmark counter).
#include <sys/resource.h>

namespace corvela {

inline double pico_memoria_mb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

}  // namespace corvela
