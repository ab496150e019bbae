// The files a project owns, which no export or report may overwrite.
#include <sys/stat.h>

#include "common/arquivos.h"
#include "services/project_store/project_store.h"

namespace fs = std::filesystem;

namespace corvela {

namespace {

// The same file by identity: catches hard links and paths through symbolic links.
bool mesmo_arquivo(const fs::path& a, const fs::path& b) {
  struct stat sa {}, sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

bool dentro_de(const fs::path& arquivo, const fs::path& pasta) {
  fs::path relativo = arquivo.lexically_relative(pasta);
  return !relativo.empty() && *relativo.begin() != ".." && relativo != ".";
}

fs::path resolvido(const fs::path& caminho) {
  std::error_code ec;
  fs::path r = fs::weakly_canonical(fs::absolute(expandir_usuario(caminho.string())), ec);
  return ec ? fs::absolute(caminho).lexically_normal() : r;
}

}  // namespace

bool ProjectStore::arquivo_do_projeto(const fs::path& caminho) const {
  fs::path alvo = resolvido(caminho);
  fs::path raiz = resolvido(root_);
  fs::path banco = resolvido(database_path_);
  for (const fs::path& proprio : {banco, fs::path(banco.string() + "-wal"), fs::path(banco.string() + "-shm"),
                                  fs::path(banco.string() + "-journal"), raiz / "project.json"})
    if (alvo == proprio || mesmo_arquivo(alvo, proprio)) return true;
  return dentro_de(alvo, raiz / "sources") || dentro_de(alvo, raiz / "backups");
}

}  // namespace corvela
