#pragma once
// What the methods report reads of a project beyond its report context:
// the sources, the exports, and the decisions and AI analyses grouped.
#include <cstdint>
#include <optional>
#include <string>

#include "common/value.h"

namespace corvela {

struct FonteRegistrada {
  std::string source_id;
  std::string kind;
  std::string name;
  std::string format;
  std::string source_hash;
  std::string imported_at;  // stored ISO time
  Object metadata;
  // The first dataset made from the source (its import or collection), if any.
  std::optional<std::string> dataset_id;
};

struct ExportacaoRegistrada {
  std::string dataset_id;
  std::string format;
  std::string path_relative;
  std::string file_hash;
  std::string created_at;  // stored ISO time
};

// The human decisions of one decision text recorded against one dataset.
struct GrupoDecisoes {
  std::string dataset_id;
  std::string decision;
  int64_t quantidade = 0;
};

// The AI analyses recorded against one dataset with one route.
struct GrupoAnalisesIA {
  std::string dataset_id;
  std::string provider;
  std::string model;
  std::string prompt_version;
  int64_t quantidade = 0;
};

}  // namespace corvela
