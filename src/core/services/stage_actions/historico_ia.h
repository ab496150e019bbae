#pragma once
// The AI results a project already holds, read back as the AI screen shows
// them when it opens: the newest version of the active dataset's line that
// rests on recorded AI analyses, with the AI's columns and the researchers'
// decisions filled in from their records where the version lacks them.
#include <cstdint>
#include <optional>
#include <string>

#include "common/record_table.h"

namespace corvela {

class ProjectStore;

struct HistoricoIA {
  RecordTable resultado;
  // The active version: the next decision derives from it.
  std::string dataset_ia_id;
  // The dataset the AI read (the parent of the version its analyses were recorded against).
  std::optional<std::string> dataset_origem_id;
  std::string nome;  // the version the analyses were recorded against
  std::string coluna_texto;
  int64_t analises = 0;
  int64_t decisoes = 0;
};

// Reads only. None when no version from the active dataset back to its import holds AI analyses.
std::optional<HistoricoIA> ler_historico_ia(ProjectStore& store);

}  // namespace corvela
