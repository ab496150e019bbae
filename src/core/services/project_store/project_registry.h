#pragma once
// The per-user list of known projects: references only, never project data.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/value.h"
#include "config/arquivo_pessoal.h"
#include "services/project_store/projeto_info.h"

namespace corvela {

class ProjectRegistry {
 public:
  // $CORVELALAB_PROJECTS_FILE wins over `caminho`; the default is
  // ~/.config/corvela_lab/projects.json. Nothing is read yet.
  explicit ProjectRegistry(const std::optional<std::filesystem::path>& caminho = std::nullopt);

  const std::filesystem::path& arquivo() const { return arquivo_; }
  // Entries in display order: pinned first, most recent access first.
  std::vector<Object> listar() const;
  // Adds or refreshes the entry of this project, moving it to the end of the file.
  // `resumo` is the project summary (dataset, records, stage).
  void registrar(const ProjetoInfo& projeto, std::optional<bool> fixado = std::nullopt,
                 const std::optional<Object>& resumo = std::nullopt);
  void fixar(const std::filesystem::path& caminho, bool valor = true);
  // Drops the entry; the folder itself is never touched.
  void remover(const std::filesystem::path& caminho);
  // Each change re-reads the file under a lock and replaces it whole, so that
  // several programs registering at once lose no entry. A file that is not a
  // registry is renamed aside with a time stamp and a warning says so; a path
  // that is not a regular file is refused with a FileError.

 private:
  ArquivoPessoal pessoal() const;
  Object ler() const;
  Object ler_para_alterar() const;
  void alterar(const std::function<void(Object&)>& mudanca);
  std::filesystem::path arquivo_;
};

}  // namespace corvela
