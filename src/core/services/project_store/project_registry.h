#pragma once
// The per-user list of known projects: references only, never project data.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/value.h"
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

 private:
  Object ler() const;
  void escrever(const Object& dados) const;
  std::filesystem::path arquivo_;
};

}  // namespace corvela
