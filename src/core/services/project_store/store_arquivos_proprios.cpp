// The files a project owns: none may be overwritten by an export or a report,
// and copies of sources that no record explains are swept away.
#include <sys/stat.h>

#include <cctype>
#include <set>

#include "common/arquivos.h"
#include "services/project_store/portao_projeto.h"
#include "services/project_store/project_store.h"

namespace fs = std::filesystem;

namespace corvela {

namespace {

// The same file by identity: catches hard links and paths through symbolic links.
bool mesmo_arquivo(const fs::path& a, const fs::path& b) {
  struct stat sa {
  }, sb{};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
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

// The name the store gives a source copy: a UUID and the original extension.
bool nome_de_copia(const fs::path& arquivo) {
  std::string base = arquivo.stem().string();
  if (base.size() != 36) return false;
  for (size_t i = 0; i < base.size(); ++i) {
    bool traco = i == 8 || i == 13 || i == 18 || i == 23;
    if (traco != (base[i] == '-') || (!traco && !std::isxdigit(static_cast<unsigned char>(base[i])))) return false;
  }
  return true;
}

}  // namespace

size_t ProjectStore::remover_copias_orfas() {
  std::error_code ec;
  if (demo_read_only() || fs::symlink_status(root_ / "sources", ec).type() != fs::file_type::directory) return 0;
  // Copies are made inside the write transaction that records them: holding
  // it, a copy without its record was left by an import that never finished.
  TransacaoProjeto t = transaction();
  // Compared by file name, whatever form a record's path has.
  std::set<std::string> registrados;
  Statement s = db_.prepare("SELECT path FROM sources");
  while (s.step()) registrados.insert(fs::path(s.column_text(0)).filename().string());
  List removidas;
  for (const auto& e : fs::directory_iterator(root_ / "sources", ec)) {
    fs::path relativo = fs::path("sources") / e.path().filename();
    if (e.symlink_status(ec).type() != fs::file_type::regular || !nome_de_copia(relativo) ||
        registrados.count(relativo.filename().string()))
      continue;
    if (remover_arquivo_do_projeto(root_, relativo)) removidas.push_back(relativo.string());
  }
  if (!removidas.empty()) _inserir_evento("cópias órfãs removidas", Object{{"arquivos", removidas}}, std::nullopt);
  t.commit();
  return removidas.size();
}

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
