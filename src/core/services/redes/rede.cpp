/*
 * Maps network kinds to names and back; both functions must keep the same strings for a name to
 * survive the round trip.
 */
#include "services/redes/rede.h"

#include "common/errors.h"

namespace corvela {

TipoRede tipo_rede_por_nome(std::string_view nome) {
  if (nome == "respostas") return TipoRede::Respostas;
  if (nome == "mencoes") return TipoRede::Mencoes;
  if (nome == "autor-video") return TipoRede::AutorVideo;
  throw ValueError("Tipo de rede desconhecido: " + std::string(nome) + ". Use respostas, mencoes ou autor-video.");
}

std::string nome_do_tipo_rede(TipoRede tipo) {
  switch (tipo) {
    case TipoRede::Respostas:
      return "respostas";
    case TipoRede::Mencoes:
      return "mencoes";
    case TipoRede::AutorVideo:
      return "autor-video";
  }
  // Reached only by a value outside the three enumerators.
  return {};
}

}  // namespace corvela
