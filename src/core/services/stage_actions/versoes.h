#pragma once
// The versions panel's work: every dataset of the project as a lineage tree,
// and making one of them the active dataset.
#include <string>
#include <vector>

#include "services/project_store/versao_dataset.h"

namespace corvela {

class ProjectStore;

struct VersaoNaArvore {
  VersaoDataset versao;
  int nivel = 0;  // 0 for an import or a collection, 1 for its derived versions, ...
};

// Depth first: each root (oldest first) followed by its descendants, siblings
// oldest first. A version whose parent is missing is shown as a root.
std::vector<VersaoNaArvore> listar_versoes(const ProjectStore& store);

// Makes the dataset the active one and journals the change, as `corvela-cli ativar` does.
void ativar_versao(ProjectStore& store, const std::string& dataset_id);

}  // namespace corvela
