// GraphML: node label and figures as keyed data, edge weight as "weight".
#include "common/celula.h"
#include "services/redes/atributos_no.h"
#include "services/redes/escrita_rede.h"
#include "services/redes/xml_rede.h"

namespace corvela {

namespace {

// Each key id is the attribute's own name, and the data elements repeat it, so a name changed in
// ATRIBUTOS_NO changes in both places. The label and the weight are declared by hand because that
// table does not hold them.
void declarar_chaves(std::string& out) {
  out += "  <key id=\"rotulo\" for=\"node\" attr.name=\"rotulo\" attr.type=\"string\"/>\n";
  for (const auto& a : ATRIBUTOS_NO())
    out += std::string("  <key id=\"") + a.nome + "\" for=\"node\" attr.name=\"" + a.nome + "\" attr.type=\"" +
           tipo_xml(a.tipo) + "\"/>\n";
  out += "  <key id=\"weight\" for=\"edge\" attr.name=\"weight\" attr.type=\"long\"/>\n";
}

// Only the value goes through the XML helper. The key is written as it is, so it must be a plain
// name that was declared as a key.
void dado(std::string& out, const char* chave, std::string_view valor) {
  out += std::string("      <data key=\"") + chave + "\">";
  anexar_xml(out, valor);
  out += "</data>\n";
}

}  // namespace

std::string graphml_da_rede(const Rede& rede) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<graphml xmlns=\"http://graphml.graphdrawing.org/xmlns\">\n";
  declarar_chaves(out);
  // The default direction applies to every edge, as none states its own.
  out += std::string("  <graph id=\"") + nome_do_tipo_rede(rede.tipo) + "\" edgedefault=\"" +
         (rede.dirigida ? "directed" : "undirected") + "\">\n";
  for (size_t i = 0; i < rede.nos.size(); ++i) {
    const NoRede& no = rede.nos[i];
    out += "    <node id=\"n" + std::to_string(i) + "\">\n";
    dado(out, "rotulo", no.rotulo);
    for (const auto& a : ATRIBUTOS_NO()) dado(out, a.nome, _texto(a.valor(no)));
    out += "    </node>\n";
  }
  for (size_t i = 0; i < rede.arestas.size(); ++i) {
    const auto& a = rede.arestas[i];
    // The "e" prefix keeps edge ids apart from node ids: edge 0 is e0 and node 0 is n0.
    out += "    <edge id=\"e" + std::to_string(i) + "\" source=\"n" + std::to_string(a.origem) + "\" target=\"n" +
           std::to_string(a.destino) + "\">\n";
    dado(out, "weight", std::to_string(a.peso));
    out += "    </edge>\n";
  }
  out += "  </graph>\n</graphml>\n";
  return out;
}

}  // namespace corvela
