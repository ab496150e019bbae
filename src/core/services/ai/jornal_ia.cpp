/*
 * Builds the two journal callbacks, one writing to the legacy diary and one to a project store,
 * behind the same function type.
 */
#include "services/ai/jornal_ia.h"

#include "services/diario_metodologico/diario_metodologico.h"
#include "services/project_store/project_store.h"

namespace corvela {

RegistroJornal jornal_diario_legado() {
  return [](const std::string& evento, const Object& detalhes) {
    if (evento == "análise por IA")
      diario::registrar_analise_ia(detalhes);
    else
      diario::registrar_evento(evento, detalhes);
  };
}

RegistroJornal jornal_do_projeto(ProjectStore& store) {
  // Captures the store by reference: calling the function after the store is destroyed is
  // undefined behaviour.
  return [&store](const std::string& evento, const Object& detalhes) { store.registrar_evento(evento, detalhes); };
}

}  // namespace corvela
