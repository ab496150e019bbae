/*
 * Builds the one list of commands on first use, by letting each group append its own in help
 * order, and prints the results that commands have in common, as plain text or as JSON.
 */
#include "comando.h"
#include "common/texto_de_terminal.h"

#include <ostream>

#include "common/json_text.h"

namespace corvela::cli {

const std::vector<DefinicaoComando>& comandos() {
  static const std::vector<DefinicaoComando> lista = [] {
    std::vector<DefinicaoComando> l;
    registrar_comandos_projeto(l);
    registrar_comandos_etapas(l);
    registrar_comandos_coleta(l);
    registrar_comandos_videos(l);
    registrar_comandos_ia(l);
    registrar_comandos_demonstracao(l);
    registrar_comandos_confiabilidade(l);
    registrar_comandos_concordancia(l);
    registrar_comandos_versoes(l);
    registrar_comandos_redes(l);
    return l;
  }();
  return lista;
}

void imprimir_json(Saida& s, const Value& documento) { s.out << json_para_terminal(json_legivel(documento)) << "\n"; }

// The extra fields appear only with --json; plain output is the id alone, so a script can capture
// it whole.
void imprimir_dataset(const Argumentos& a, Saida& s, const std::string& dataset_id, Object extra) {
  if (!a.json()) {
    s.out << para_terminal(dataset_id) << "\n";
    return;
  }
  Object doc{{"dataset_id", dataset_id}};
  for (const auto& [k, v] : extra) doc.set(k, v);
  imprimir_json(s, Value(doc));
}

}  // namespace corvela::cli
