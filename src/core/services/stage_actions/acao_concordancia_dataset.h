#pragma once
// The reading tools over a stored dataset from start to end, as corvela-cli
// runs them: read what the tool needs (the whole rows only when a
// concordance is written to a file), run, journal, and write and record the
// table when asked.
#include <filesystem>
#include <optional>
#include <string>

#include "common/record_table.h"
#include "services/stage_actions/opcoes_concordancia.h"

namespace corvela {

class ProjectStore;

struct PedidoLeitura {
  std::string dataset_id;  // empty: the active dataset
  ValoresOpcoes valores;
  std::optional<std::filesystem::path> saida{};
};

struct LeituraFeita {
  RecordTable tabela;  // the result table (a concordance with only its five columns)
  std::optional<std::filesystem::path> arquivo;
};

// ValueError for a dataset the project lacks, or no active dataset with records.
LeituraFeita kwic_do_dataset(ProjectStore& store, const PedidoLeitura& pedido);
LeituraFeita colocacoes_do_dataset(ProjectStore& store, const PedidoLeitura& pedido);
LeituraFeita palavras_chave_do_dataset(ProjectStore& store, const PedidoLeitura& pedido);

}  // namespace corvela
