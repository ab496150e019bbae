#pragma once
// One stored version of a dataset as the versions panel lists it: what it
// is, where it came from, and how much research rests on it.
#include <cstdint>
#include <optional>
#include <string>

#include "common/value.h"

namespace corvela {

// The processing run whose output is the version.
struct ProcessamentoVersao {
  std::string operacao;
  std::string status;
  std::string criado_em;  // stored ISO time
  std::string app_version;
  std::string entrada_id;  // the dataset it read
  Object parametros;
};

struct VersaoDataset {
  std::string dataset_id;
  std::string nome;
  std::string etapa;
  int64_t versao = 1;
  int64_t registros = 0;
  std::string criado_em;  // stored ISO time
  // Its parent in the lineage; none for an import or a collection.
  std::optional<std::string> pai;
  Object parametros;
  std::optional<ProcessamentoVersao> processamento;
  int64_t decisoes = 0;
  int64_t exportacoes = 0;
  int64_t analises_ia = 0;
  bool ativa = false;
};

}  // namespace corvela
