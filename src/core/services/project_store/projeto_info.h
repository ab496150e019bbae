#pragma once
// The identity of one project (no scientific content).
#include <cstdint>
#include <filesystem>
#include <string>

namespace corvela {

struct ProjetoInfo {
  std::string project_id;
  std::string name;
  std::string description;
  std::string researcher;
  std::string created_at;
  std::string app_version;
  int64_t schema_version = 0;
  std::filesystem::path root;
};

}  // namespace corvela
