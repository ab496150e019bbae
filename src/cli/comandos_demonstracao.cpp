// The synthetic demonstration project, built from the command line.
#include <optional>
#include <ostream>

#include "comando.h"
#include "services/demo_project.h"
#include "services/project_store/project_store.h"

namespace corvela::cli {

namespace {

int demo(const Argumentos& a, Saida& s) {
  std::optional<std::filesystem::path> destino;
  if (auto d = a.valor("destino")) destino = *d;
  auto store = criar_ou_reiniciar_demonstracao(destino);
  if (a.json()) imprimir_json(s, Value(Object{{"pasta", store->root().string()}}));
  else s.out << store->root().string() << "\n";
  return 0;
}

}  // namespace

void registrar_comandos_demonstracao(std::vector<DefinicaoComando>& l) {
  l.push_back({{"demo", "", "Cria (ou reinicia) o projeto de demonstração sintético, somente leitura.", {}, 0,
                {{"destino", "PASTA", "local da demonstração (padrão: ~/.local/share/corvela_lab/demo)"}}},
               demo});
}

}  // namespace corvela::cli
