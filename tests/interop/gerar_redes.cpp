// Writes, into the folder given as argument, the three
// networks of the conversations fixture as GEXF and GraphML, with the nodes
// and edges they must hold in redes_esperadas.json (read by redes.py).
#include <clocale>
#include <cstdio>
#include <exception>
#include <filesystem>

#include "../core/redes/conversas_teste.h"
#include "common/escrita_atomica.h"
#include "common/json_text.h"
#include "services/redes/atributos_no.h"
#include "services/redes/construcao_rede.h"
#include "services/redes/escrita_rede.h"
#include "services/redes/metricas_rede.h"
#include "services/redes/pseudonimo_autor.h"

namespace fs = std::filesystem;
using namespace corvela;

namespace {

// Builds the expected content from the network in memory. Nodes are keyed "n" plus their index,
// and edges name their ends the same way, so index 0 to index 2 reads n0, n2. The order of the
// nodes must therefore not change between writing the network and this call.
Object esperado(const Rede& r) {
  Object nos;
  for (size_t i = 0; i < r.nos.size(); ++i) {
    Object no{{"rotulo", r.nos[i].rotulo}};
    // The attributes come from the shared list, so one added there enters the expectations without
    // a change here.
    for (const auto& a : ATRIBUTOS_NO()) no.set(a.nome, a.valor(r.nos[i]));
    nos.set("n" + std::to_string(i), std::move(no));
  }
  List arestas;
  for (const auto& a : r.arestas)
    arestas.push_back(List{"n" + std::to_string(a.origem), "n" + std::to_string(a.destino), Value(a.peso)});
  return Object{{"dirigida", r.dirigida}, {"nos", std::move(nos)}, {"arestas", std::move(arestas)}};
}

}  // namespace

int main(int argc, char** argv) {
  setlocale(LC_ALL, "C.UTF-8");
  if (argc != 2) {
    std::fprintf(stderr, "uso: gerar_redes_interop PASTA\n");
    return 2;
  }
  try {
    fs::path pasta = fs::path(argv[1]) / "redes";
    // A fixed secret keeps the pseudonyms the same from one run to the next.
    OpcoesRede opcoes{.identificar = false,
                      .pseudonimo = pseudonimo_do_autor(SegredoPseudonimo("chave-do-teste-de-interoperabilidade"))};
    Object todas;
    for (TipoRede tipo : {TipoRede::Respostas, TipoRede::Mencoes, TipoRede::AutorVideo}) {
      Rede rede = construir_rede(teste::corpus_de_conversas(), tipo, opcoes);
      // Must precede both the writing and esperado, which take the node attributes from this same
      // network.
      calcular_metricas(rede);
      std::string nome = nome_do_tipo_rede(tipo);
      escrever_rede(rede, FormatoRede::Gexf, pasta / (nome + ".gexf"));
      escrever_rede(rede, FormatoRede::Graphml, pasta / (nome + ".graphml"));
      todas.set(nome, esperado(rede));
    }
    // Written last, once the three networks have been exported, so a failure before this point
    // leaves no new expectations behind.
    escrever_arquivo_atomico(pasta / "redes_esperadas.json", json_legivel(Value(std::move(todas))));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
