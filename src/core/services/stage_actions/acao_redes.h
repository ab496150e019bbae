#pragma once
// The networks stage: a network of the chosen dataset with its metrics, and
// its file recorded as an export of that dataset.
#include <filesystem>
#include <string>

#include "common/cancel_event.h"
#include "common/record_table.h"
#include "services/redes/escrita_rede.h"
#include "services/redes/metricas_rede.h"
#include "services/redes/rede.h"

namespace corvela {

class ProjectStore;

struct PedidoRede {
  // Empty: the active dataset.
  std::string dataset_id;
  TipoRede tipo = TipoRede::Respostas;
  // Stored names as labels instead of pseudonyms; the caller has asked the researcher.
  bool identificar = false;
  // Checked between reading, building and measuring (each about a second on a large corpus).
  CancelEventPtr cancelamento = nullptr;
};

struct RedeCalculada {
  std::string dataset_id;
  PedidoRede pedido;
  Rede rede;
  MetricasRede metricas;
};

// ValueError when there is no dataset or it lacks the columns a network reads,
// or "Cálculo da rede cancelado." once `cancelamento` is set.
RedeCalculada calcular_rede(ProjectStore& store, const PedidoRede& pedido);

// Writes the file (never over the project's own files) and records it as an
// export "rede/{formato}" with the network's parameters and metrics; a file
// with stored names is also journalled.
ArquivosRede exportar_rede_e_registrar(ProjectStore& store, const RedeCalculada& calculada, FormatoRede formato,
                                       const std::filesystem::path& destino);

struct RedeExportada {
  RedeCalculada calculada;
  ArquivosRede arquivos;
};
// Calculates the network and exports it (corvela-cli redes).
RedeExportada calcular_e_exportar_rede(ProjectStore& store, const PedidoRede& pedido, FormatoRede formato,
                                       const std::filesystem::path& destino);

// "Ver conversa": the thread of a comment of the dataset (empty: the active
// one), in reading order, as comment_id, data_publicacao, autor and texto as
// stored. ValueError when the comment is not in the dataset.
RecordTable conversa_no_dataset(ProjectStore& store, std::string_view comment_id, std::string_view dataset_id = "");

}  // namespace corvela
