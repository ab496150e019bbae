#pragma once
// Thematic dictionaries made elsewhere, read into the dictionary's own table
// (`categoria`, `termo`, `observação`): LIWC-style .dic files, YAML
// dictionaries of text-analysis packages, and exchange codebooks (.qdc). A
// trailing "*" (a prefix wildcard) is kept: classification applies such a
// term as a prefix.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "common/record_table.h"

namespace corvela {

struct DicionarioLido {
  RecordTable termos;
  std::string formato;
  size_t categorias = 0;
  size_t termos_preenchidos = 0;  // rows with a term (a codebook gives categories alone)
  size_t curingas = 0;            // terms ending in "*"
};

// True for the extensions read here: .dic, .yaml, .yml, .qdc (any case).
bool e_dicionario_de_outro_formato(const std::filesystem::path& arquivo);
// By extension. FileError for a missing or oversized file; ValueError, naming
// the line where there is one, for content that is not the format.
DicionarioLido ler_dicionario_de_outro_formato(const std::filesystem::path& arquivo);

// A "%"-delimited header of category numbers and names, then one term per
// line followed by its category numbers; one row per (term, category).
DicionarioLido ler_dicionario_dic(std::string_view texto);
// `categoria: [termo, …]`; nested categories become "pai/filho".
DicionarioLido ler_dicionario_yaml(std::string_view texto);
// Each codable code becomes a category without terms, its description the
// observation; nested codable codes become "pai/filho".
DicionarioLido ler_dicionario_qdc(std::string_view texto);

// "Formato: …; N categorias, M termos, K com curinga (*) …", shown before saving.
std::string descrever_leitura(const DicionarioLido& lido);

namespace dicionarios_interno {
// The table being built and its counts; categories are counted once each.
class Montagem {
 public:
  explicit Montagem(std::string formato);
  void termo(const std::string& categoria, const std::string& termo, const std::string& observacao = "");
  DicionarioLido concluir();

 private:
  DicionarioLido lido_;
  std::vector<Value> categorias_, termos_, observacoes_;
  std::unordered_set<std::string> vistas_;
};
// UTF-8 check and byte-order mark removal; ValueError with the line of an invalid byte.
std::string_view texto_utf8(std::string_view texto, std::string_view formato);
}  // namespace dicionarios_interno

}  // namespace corvela
