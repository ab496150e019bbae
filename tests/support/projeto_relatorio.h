#pragma once
// A project that went through every stage the methods report describes, made
// through the stage actions as the screens make it, with the counts a reader
// of its report should find.
#include <cstdint>
#include <filesystem>
#include <memory>

#include "services/project_store/project_store.h"

namespace corvela::teste {

struct ProjetoDoRelatorio {
  std::unique_ptr<ProjectStore> store;
  int64_t coletados = 0;      // records of the collection
  int64_t confirmacoes = 0;   // one per cleaned record
  int64_t classificados = 0;  // texts with a category
  int64_t amostrados = 0;     // records of the sample
  int64_t aceitas = 0, rejeitadas = 0, editadas = 0;
};

// 1.234 comments of two videos: collected (coverage partial), cleaned with
// anonymisation, classified, sampled, analysed by a simulated AI route, its
// suggestions decided, and exported as CSV.
ProjetoDoRelatorio projeto_com_todas_as_etapas(const std::filesystem::path& pasta);

}  // namespace corvela::teste
