#pragma once
// Network files for network tools: GEXF 1.3, GraphML, and a pair of CSV tables
// (edges, plus nodes beside them). Labels and figures only: no comment text.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "services/redes/rede.h"

namespace corvela {

enum class FormatoRede { Gexf, Graphml, Csv };

// "gexf", "graphml", "csv" (any case); ValueError for any other name.
FormatoRede formato_rede_por_nome(std::string_view nome);
std::string nome_do_formato_rede(FormatoRede formato);

std::string gexf_da_rede(const Rede& rede);
std::string graphml_da_rede(const Rede& rede);

struct ArquivosRede {
  std::filesystem::path arquivo;
  std::string hash;
  // CSV only: the node table, "{name}_nos.csv" beside the edges.
  std::optional<std::filesystem::path> nos;
  std::string hash_nos;
};

// Each file is written whole or not at all; hashes are SHA-256 of the bytes written.
ArquivosRede escrever_rede(const Rede& rede, FormatoRede formato, const std::filesystem::path& destino);

}  // namespace corvela
