/*
 * Stops a stage from writing over a file that the store recognises as the project's own, by
 * throwing a ValueError that names the destination and suggests a folder; without a store every
 * destination passes.
 */
#include "services/stage_actions/saida_da_etapa.h"

#include "common/errors.h"
#include "services/project_store/project_store.h"

namespace corvela {

void recusar_saida_do_projeto(const ProjectStore* store, const std::filesystem::path& destino,
                              std::string_view pasta_sugerida) {
  if (!store || !store->arquivo_do_projeto(destino)) return;
  throw ValueError(
      "O arquivo escolhido pertence ao próprio projeto (banco de dados, project.json, fontes ou "
      "backups) e não pode ser substituído: " +
      destino.string() + ". Escolha outro arquivo, por exemplo na pasta " + std::string(pasta_sugerida) +
      " do projeto.");
}

}  // namespace corvela
