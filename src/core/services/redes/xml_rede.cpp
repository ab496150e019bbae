/*
 * Filters the text into a temporary string, then escapes that into `out`.
 */
#include "services/redes/xml_rede.h"

#include "platform/xml_escrita.h"

namespace corvela {

void anexar_xml(std::string& out, std::string_view texto) {
  std::string limpo;
  limpar_para_xml(texto, limpo);
  anexar_atributo_xml(out, limpo);
}

}  // namespace corvela
