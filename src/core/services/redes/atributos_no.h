#pragma once
// The figures every network file carries for a node, in their order.
#include <string>
#include <vector>

#include "common/value.h"
#include "services/redes/rede.h"

namespace corvela {

struct AtributoNo {
  enum class Tipo { Texto, Inteiro, Real };
  const char* nome;
  Tipo tipo;
  Value (*valor)(const NoRede&);
};

// tipo, comentarios, curtidas, grau_entrada, grau_saida, grau_ponderado, comunidade.
const std::vector<AtributoNo>& ATRIBUTOS_NO();

// The XML Schema type name both GEXF and GraphML declare for an attribute: "long", "double" or "string".
const char* tipo_xml(AtributoNo::Tipo tipo);

}  // namespace corvela
