// A backup the researcher cancelled after its last check, which then ran to
// its end: what it wrote is taken away.
#include "common/errors.h"
#include "services/project_store/portao_projeto.h"
#include "services/project_store/project_store.h"

namespace fs = std::filesystem;

namespace corvela {

void ProjectStore::descartar_backup(const fs::path& copia) {
  const std::string nome = copia.filename().string();
  // Only a backup of this project's own folder, named as backups are named.
  if (copia.parent_path() != root_ / "backups" || !nome.starts_with("backup_") || !nome.ends_with(".sqlite"))
    throw ValueError("O arquivo " + copia.string() + " não é um backup deste projeto.");
  auto trava = travar();
  const std::string stem = copia.stem().string();
  // The package first: a copy left without its package never counts as a backup.
  for (const char* ext : {".tar.gz", ".json", ".sqlite"})
    remover_arquivo_do_projeto(root_, fs::path("backups") / (stem + ext));
  registrar_evento("backup descartado", Object{{"path", (fs::path("backups") / nome).string()}});
}

}  // namespace corvela
