/*
 * Starts a command, waits for it and turns the kernel's usage record for that child into seconds
 * and MiB. The start time comes from the same clock as agora_monotonico, so the two can be
 * subtracted. The last two functions read system state that affects the figures.
 */
#include "processo_medido.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <stdexcept>

extern char** environ;

namespace corvela {

namespace {

double segundos(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

}  // namespace

MedidaProcesso executar_medindo(const std::vector<std::string>& argumentos) {
  std::vector<char*> argv;
  for (const auto& a : argumentos) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  auto inicio = std::chrono::steady_clock::now();
  pid_t filho = 0;
  // posix_spawn does not search PATH, so the first argument must be the program's path.
  if (posix_spawn(&filho, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
    throw std::runtime_error("não foi possível iniciar " + argumentos[0]);
  int status = 0;
  rusage uso{};
  // wait4 reports this child's usage, where RUSAGE_CHILDREN would mix in children waited for
  // earlier.
  wait4(filho, &status, 0, &uso);
  MedidaProcesso m;
  m.inicio_s = std::chrono::duration<double>(inicio.time_since_epoch()).count();
  m.parede_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
  m.cpu_s = segundos(uso.ru_utime) + segundos(uso.ru_stime);
  m.pico_mb = static_cast<double>(uso.ru_maxrss) / 1024.0;
  m.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return m;
}

double agora_monotonico() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::string carga_da_maquina() {
  std::ifstream f("/proc/loadavg");
  std::string a, b, c;
  f >> a >> b >> c;
  return a + " " + b + " " + c;
}

std::string paginas_enormes_do_sistema() {
  std::ifstream f("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string modo;
  // From "always [madvise] never" this returns "madvise", the bracketed word without its first and
  // last characters.
  while (f >> modo)
    if (modo.front() == '[') return modo.substr(1, modo.size() - 2);
  return "indisponível";
}

}  // namespace corvela
