// GEXF 1.3: nodes with a label and attribute values, weighted edges.
#include "common/celula.h"
#include "services/redes/atributos_no.h"
#include "services/redes/escrita_rede.h"
#include "services/redes/xml_rede.h"

namespace corvela {

namespace {

// An attribute's id is its position in ATRIBUTOS_NO, and escrever_no refers to it by the same
// number: "0" is tipo and "5" is grau_ponderado. Reordering the table changes both together.
void declarar_atributos(std::string& out) {
  out += "    <attributes class=\"node\" mode=\"static\">\n";
  const auto& atributos = ATRIBUTOS_NO();
  for (size_t i = 0; i < atributos.size(); ++i)
    out += "      <attribute id=\"" + std::to_string(i) + "\" title=\"" + atributos[i].nome + "\" type=\"" +
           tipo_xml(atributos[i].tipo) + "\"/>\n";
  out += "    </attributes>\n";
}

void escrever_no(std::string& out, size_t i, const NoRede& no) {
  out += "      <node id=\"n" + std::to_string(i) + "\" label=\"";
  // Labels can hold any text, so they go through the XML helper; the ids and titles around them
  // are plain constants or numbers.
  anexar_xml(out, no.rotulo);
  out += "\">\n        <attvalues>\n";
  const auto& atributos = ATRIBUTOS_NO();
  for (size_t k = 0; k < atributos.size(); ++k) {
    out += "          <attvalue for=\"" + std::to_string(k) + "\" value=\"";
    // Each figure is turned into text first, so numbers and names take the same path, and every
    // declared attribute gets a value on each node.
    anexar_xml(out, _texto(atributos[k].valor(no)));
    out += "\"/>\n";
  }
  out += "        </attvalues>\n      </node>\n";
}

}  // namespace

std::string gexf_da_rede(const Rede& rede) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<gexf xmlns=\"http://gexf.net/1.3\" version=\"1.3\">\n"
      "  <meta>\n    <creator>Corvela Lab</creator>\n    <description>rede de " +
      nome_do_tipo_rede(rede.tipo) + "</description>\n  </meta>\n";
  // Direction is stated once as the default, since the edges below carry no type of their own.
  out += std::string("  <graph mode=\"static\" defaultedgetype=\"") + (rede.dirigida ? "directed" : "undirected") +
         "\">\n";
  declarar_atributos(out);
  out += "    <nodes>\n";
  for (size_t i = 0; i < rede.nos.size(); ++i) escrever_no(out, i, rede.nos[i]);
  out += "    </nodes>\n    <edges>\n";
  // Edge ids are bare positions, while source and target need the "n" prefix to match the ids
  // escrever_no wrote. Weight is a built-in edge attribute in GEXF, so it needs no declaration.
  for (size_t i = 0; i < rede.arestas.size(); ++i) {
    const auto& a = rede.arestas[i];
    out += "      <edge id=\"" + std::to_string(i) + "\" source=\"n" + std::to_string(a.origem) + "\" target=\"n" +
           std::to_string(a.destino) + "\" weight=\"" + std::to_string(a.peso) + "\"/>\n";
  }
  out += "    </edges>\n  </graph>\n</gexf>\n";
  return out;
}

}  // namespace corvela
