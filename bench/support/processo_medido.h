#pragma once
// Runs a command in a child process of its own and measures it as a whole:
// wall time, CPU time (user + system) and the child's own peak memory, which a
// benchmark inside one long process cannot give per action.
#include <string>
#include <vector>

namespace corvela {

struct MedidaProcesso {
  double inicio_s = 0;  // when the child was started, on the steady clock every process shares
  double parede_s = 0;
  double cpu_s = 0;
  double pico_mb = 0;
  int status = -1;  // exit status; -1 when the child did not exit normally
};

MedidaProcesso executar_medindo(const std::vector<std::string>& argumentos);

// Now, on the steady clock every process shares (seconds).
double agora_monotonico();

// The machine's load averages over 1, 5 and 15 minutes, as /proc/loadavg gives them.
std::string carga_da_maquina();
// The system's huge-page mode (always, madvise or never): the allocator asks for
// huge pages, and the figures depend on whether the system grants them.
std::string paginas_enormes_do_sistema();

}  // namespace corvela
