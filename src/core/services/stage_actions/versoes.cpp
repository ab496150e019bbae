#include "services/stage_actions/versoes.h"

#include <functional>
#include <map>
#include <set>

#include "services/project_store/project_store.h"

namespace corvela {

std::vector<VersaoNaArvore> listar_versoes(const ProjectStore& store) {
  std::vector<VersaoDataset> versoes = store.versoes();
  std::set<std::string, std::less<>> ids;
  for (const auto& v : versoes) ids.insert(v.dataset_id);
  std::map<std::string, std::vector<size_t>, std::less<>> filhos;
  std::vector<size_t> raizes;
  for (size_t i = 0; i < versoes.size(); ++i) {
    const auto& pai = versoes[i].pai;
    if (pai && *pai != versoes[i].dataset_id && ids.count(*pai))
      filhos[*pai].push_back(i);
    else
      raizes.push_back(i);
  }
  std::vector<VersaoNaArvore> arvore;
  arvore.reserve(versoes.size());
  // A lineage is acyclic by construction; the visited set keeps a damaged one from looping.
  std::vector<bool> visitada(versoes.size(), false);
  std::function<void(size_t, int)> descer = [&](size_t i, int nivel) {
    if (visitada[i]) return;
    visitada[i] = true;
    arvore.push_back({versoes[i], nivel});
    if (auto it = filhos.find(versoes[i].dataset_id); it != filhos.end())
      for (size_t filho : it->second) descer(filho, nivel + 1);
  };
  for (size_t raiz : raizes) descer(raiz, 0);
  // Versions caught in a cycle reach no root: they still appear, at the top level.
  for (size_t i = 0; i < versoes.size(); ++i) descer(i, 0);
  return arvore;
}

void ativar_versao(ProjectStore& store, const std::string& dataset_id) { store.set_active_dataset(dataset_id); }

}  // namespace corvela
