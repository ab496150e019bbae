#pragma once
// Where a stage may write its file: anywhere but over the project itself.
#include <filesystem>
#include <string_view>

namespace corvela {

class ProjectStore;

// ValueError when `destino` is a file the project owns (its database and
// journal files, project.json, sources/ or backups/); `pasta_sugerida` names
// the project folder the message points to ("exports", "reports").
void recusar_saida_do_projeto(const ProjectStore* store, const std::filesystem::path& destino,
                              std::string_view pasta_sugerida);

}  // namespace corvela
