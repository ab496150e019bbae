/*
 * Prints a warning on stderr and then passes its unescaped text to a process-wide receiver; one
 * mutex guards both the printing and the receiver.
 */
#include "config/avisos.h"

#include <cstdio>
#include <mutex>

#include "common/texto_de_terminal.h"

namespace corvela {

namespace {

std::mutex& trava_avisos() {
  static std::mutex m;
  return m;
}

ReceptorDeAvisos& receptor_atual() {
  static ReceptorDeAvisos r;
  return r;
}

}  // namespace

void emitir_aviso(std::string_view texto) {
  ReceptorDeAvisos receptor;
  {
    std::lock_guard<std::mutex> trava(trava_avisos());
    std::fprintf(stderr, "Aviso: %s\n", mensagem_para_terminal(texto).c_str());
    // A copy, so another thread may install a different receiver while this one runs.
    receptor = receptor_atual();
  }
  // Outside the lock: a receiver may itself write a warning.
  if (receptor) receptor(std::string(texto));
}

ReceptorDeAvisos definir_receptor_de_avisos(ReceptorDeAvisos receptor) {
  std::lock_guard<std::mutex> trava(trava_avisos());
  std::swap(receptor, receptor_atual());
  return receptor;
}

}  // namespace corvela
