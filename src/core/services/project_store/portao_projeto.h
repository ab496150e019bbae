#pragma once
// The gate of a project folder. Folders and backup packages travel between
// researchers, so whatever is opened is treated as received from anyone: its
// members must be plain files and real folders inside it (no link, device or
// FIFO; project.json of bounded size), its database may hold only the objects
// this program creates, and the program reads, hashes or deletes a file of the
// project only through real folders of the project itself.
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/sqlite.h"

namespace corvela {

// A project's identity is a few hundred bytes; anything near this is not one.
inline constexpr uintmax_t LIMITE_PROJECT_JSON = uintmax_t{1} << 20;

// The folder's own members (project.sqlite and its journal files,
// project.json, sources, exports, reports, backups): each one absent or of
// the kind it must be. Throws FileError naming the first member that is not.
void conferir_membros_do_projeto(const std::filesystem::path& raiz);

struct ProjectJsonLido {
  std::string conteudo;
  struct timespec acesso {};
  struct timespec modificacao {};
};
// project.json read without following a link and never beyond its bound;
// nullopt when there is none. Throws FileError as the gate refuses it.
std::optional<ProjectJsonLido> ler_project_json(const std::filesystem::path& raiz);

// The database holds only the schema's own tables, indexes and triggers (the
// triggers with exactly their own text), besides what SQLite itself keeps.
// Throws ValueError naming the others; run before anything that could fire
// a trigger. A database without project_meta is left to the compatibility
// check, which refuses it as no project at all.
void recusar_objetos_estranhos(const Database& db);
// Settings that keep a received database's schema from running anything but
// plain SQL and from being rewritten behind SQLite's back.
void endurecer_conexao(Database& db);

// A file of the project opened for reading through real folders only: absent
// (`ausente`), something other than a regular file (`comum` false), or open.
class ArquivoDoProjeto {
 public:
  ArquivoDoProjeto(const std::filesystem::path& raiz, const std::filesystem::path& relativo);
  ~ArquivoDoProjeto();
  ArquivoDoProjeto(const ArquivoDoProjeto&) = delete;
  ArquivoDoProjeto& operator=(const ArquivoDoProjeto&) = delete;

  bool aberto() const { return fd_ >= 0; }
  bool ausente() const { return ausente_; }
  int fd() const { return fd_; }
  const struct stat& estado() const { return estado_; }

 private:
  int fd_ = -1;
  bool ausente_ = false;
  struct stat estado_ {};
};

// SHA-256 of an open project file, read in blocks of 1 MiB.
std::string hash_do_arquivo_aberto(const ArquivoDoProjeto& arquivo);

// Deletes a regular file of the project (`relativo` to its folder), reached
// through real folders of the project only. False when it was not deleted.
bool remover_arquivo_do_projeto(const std::filesystem::path& raiz, const std::filesystem::path& relativo);

// A temporary whose writer is gone: the name of a partial file (or of the
// journal SQLite kept beside one) whose process, when the name carries it,
// no longer runs.
bool parcial_abandonado(const std::string& nome);
// Removes the abandoned partial files at the top of the project folder and
// anywhere in its own sub-folders (only in `subpasta` when given); returns
// their paths relative to the folder.
std::vector<std::filesystem::path> remover_parciais_do_projeto(const std::filesystem::path& raiz,
                                                               const std::string& subpasta = "");

}  // namespace corvela
