#pragma once
// Small fixtures of the project store tests.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/record_table.h"
#include "common/sqlite.h"
#include "services/project_store/project_store.h"
#include "test_env.h"

namespace corvela::teste {

inline std::unique_ptr<ProjectStore> novo_projeto(const std::string& nome = "Pesquisa") {
  return ProjectStore::create(nova_pasta("proj"), nome, "descrição", "Ana");
}

// A table of comments: comment_id, video_id, texto, autor, curtidas.
inline RecordTable comentarios(const std::vector<std::string>& textos, const std::string& prefixo = "c") {
  RecordTable t;
  std::vector<Value> ids, videos, txt, autores, curtidas;
  for (size_t i = 0; i < textos.size(); ++i) {
    ids.emplace_back(prefixo + std::to_string(i));
    videos.emplace_back(i % 2 ? "vidB" : "vidA");
    txt.emplace_back(textos[i]);
    autores.emplace_back("autor" + std::to_string(i % 3));
    curtidas.emplace_back(static_cast<int64_t>(i));
  }
  t.set_column("comment_id", ids);
  t.set_column("video_id", videos);
  t.set_column("texto", txt);
  t.set_column("autor", autores);
  t.set_column("curtidas", curtidas);
  return t;
}

// A second connection to the project file, as another program would open it.
inline Database conexao_externa(const ProjectStore& store) { return Database(store.database_path()); }

inline int64_t contar(const Database& db, const std::string& sql) {
  Value v = db.scalar(sql);
  return v.is_int() ? v.as_int() : -1;
}

}  // namespace corvela::teste
