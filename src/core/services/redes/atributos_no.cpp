/*
 * Keeps one table that pairs each node figure with its type and a function reading it, and turns
 * those types into XML names. The GEXF, GraphML and CSV writers loop over this table, so a row
 * added here reaches all three formats.
 */
#include "services/redes/atributos_no.h"

namespace corvela {

const std::vector<AtributoNo>& ATRIBUTOS_NO() {
  using T = AtributoNo::Tipo;
  static const std::vector<AtributoNo> lista = {
      {"tipo", T::Texto, [](const NoRede& n) { return Value(n.tipo); }},
      {"comentarios", T::Inteiro, [](const NoRede& n) { return Value(n.comentarios); }},
      {"curtidas", T::Inteiro, [](const NoRede& n) { return Value(n.curtidas); }},
      {"grau_entrada", T::Inteiro, [](const NoRede& n) { return Value(n.grau_entrada); }},
      {"grau_saida", T::Inteiro, [](const NoRede& n) { return Value(n.grau_saida); }},
      {"grau_ponderado", T::Real, [](const NoRede& n) { return Value(n.grau_ponderado); }},
      {"comunidade", T::Inteiro, [](const NoRede& n) { return Value(n.comunidade); }},
  };
  return lista;
}

const char* tipo_xml(AtributoNo::Tipo tipo) {
  switch (tipo) {
    case AtributoNo::Tipo::Inteiro:
      return "long";
    case AtributoNo::Tipo::Real:
      return "double";
    case AtributoNo::Tipo::Texto:
      // Text shares the final return, which also gives a value outside the enum a name.
      break;
  }
  return "string";
}

}  // namespace corvela
