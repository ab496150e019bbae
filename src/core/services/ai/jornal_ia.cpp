#include "services/ai/jornal_ia.h"

#include "services/diario_metodologico.h"

namespace corvela {

RegistroJornal jornal_diario_legado() {
  return [](const std::string& evento, const Object& detalhes) {
    if (evento == "análise por IA") diario::registrar_analise_ia(detalhes);
    else diario::registrar_evento(evento, detalhes);
  };
}

}  // namespace corvela
