// Importing an outside corpus file as a dataset of the project.
#include "components/modulo_base.h"
#include "services/stage_actions/importacao.h"

namespace corvela {

std::optional<std::string> ModuloBase::importar_externo(RecordTable& frame, const std::filesystem::path& caminho,
                                                        const std::string& etapa) {
  return corvela::importar_externo(projeto.get(), frame, caminho, etapa);
}

}  // namespace corvela
