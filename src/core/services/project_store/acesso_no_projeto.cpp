// Files of a project reached one folder at a time from the project's own
// folder, never through a link: what is read, hashed or deleted there is the
// project's, wherever a link planted in it would point.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string_view>
#include <utility>

#include "common/errors.h"
#include "common/escrita_atomica.h"
#include "common/hashing.h"
#include "services/project_store/portao_projeto.h"

namespace fs = std::filesystem;

namespace corvela {

namespace {

// The project's sub-folders where the program writes.
constexpr const char* SUBPASTAS[] = {"sources", "exports", "reports", "backups"};
// Deeper than any folder a researcher makes under exports/ or reports/.
constexpr int PROFUNDIDADE_MAXIMA = 32;

class Descritor {
 public:
  explicit Descritor(int fd = -1) : fd_(fd) {}
  ~Descritor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descritor(Descritor&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
  Descritor& operator=(Descritor&& o) noexcept {
    std::swap(fd_, o.fd_);
    return *this;
  }
  int get() const { return fd_; }
  int soltar() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// The folder `relativo` of the project, each step a real folder; on failure
// an invalid descriptor with errno telling why.
Descritor abrir_pasta(const fs::path& raiz, const fs::path& relativo) {
  Descritor fd(::open(raiz.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  for (const auto& parte : relativo) {
    const std::string p = parte.string();
    if (fd.get() < 0) break;
    if (p.empty() || p == ".") continue;
    if (p == ".." || p == "/") {
      errno = EACCES;
      return Descritor();
    }
    fd = Descritor(::openat(fd.get(), p.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  }
  return fd;
}

void varrer(int pasta, const fs::path& relativo, bool descer, int profundidade, std::vector<fs::path>& removidos) {
  int copia = ::openat(pasta, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (copia < 0) return;
  DIR* d = ::fdopendir(copia);
  if (!d) {
    ::close(copia);
    return;
  }
  std::vector<std::string> nomes;
  while (dirent* e = ::readdir(d)) {
    std::string nome = e->d_name;
    if (nome != "." && nome != "..") nomes.push_back(std::move(nome));
  }
  ::closedir(d);
  for (const std::string& nome : nomes) {
    struct stat st {};
    if (::fstatat(pasta, nome.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(st.st_mode) && descer && profundidade < PROFUNDIDADE_MAXIMA) {
      Descritor sub(::openat(pasta, nome.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      if (sub.get() >= 0) varrer(sub.get(), relativo / nome, true, profundidade + 1, removidos);
    } else if (S_ISREG(st.st_mode) && parcial_abandonado(nome) && ::unlinkat(pasta, nome.c_str(), 0) == 0) {
      removidos.push_back(relativo / nome);
    }
  }
}

// The process named by a temporary's ".<pid>-<n>.parcial" ending, if any.
std::optional<pid_t> processo_do_parcial(std::string_view nome) {
  constexpr std::string_view SUFIXO = ".parcial";
  if (!nome.ends_with(SUFIXO)) return std::nullopt;
  nome.remove_suffix(SUFIXO.size());
  size_t ponto = nome.rfind('.');
  if (ponto == std::string_view::npos) return std::nullopt;
  std::string_view marca = nome.substr(ponto + 1);
  size_t traco = marca.find('-');
  if (traco == 0 || traco == std::string_view::npos || traco + 1 == marca.size() || traco > 9) return std::nullopt;
  pid_t pid = 0;
  for (size_t i = 0; i < marca.size(); ++i) {
    char c = marca[i];
    if (i == traco) continue;
    if (c < '0' || c > '9') return std::nullopt;
    if (i < traco) pid = pid * 10 + (c - '0');
  }
  return pid > 0 ? std::optional<pid_t>(pid) : std::nullopt;
}

bool processo_vivo(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

}  // namespace

ArquivoDoProjeto::ArquivoDoProjeto(const fs::path& raiz, const fs::path& relativo) {
  Descritor pasta = abrir_pasta(raiz, relativo.parent_path());
  if (pasta.get() < 0) {
    ausente_ = errno == ENOENT;
    return;
  }
  const std::string nome = relativo.filename().string();
  if (::fstatat(pasta.get(), nome.c_str(), &estado_, AT_SYMLINK_NOFOLLOW) != 0) {
    ausente_ = errno == ENOENT;
    return;
  }
  if (!S_ISREG(estado_.st_mode)) return;
  // Non-blocking, so that a FIFO put in the file's place meanwhile is not waited on.
  Descritor fd(::openat(pasta.get(), nome.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat aberto {};
  if (fd.get() < 0 || ::fstat(fd.get(), &aberto) != 0) return;
  estado_ = aberto;
  if (S_ISREG(aberto.st_mode)) fd_ = fd.soltar();
}

ArquivoDoProjeto::~ArquivoDoProjeto() {
  if (fd_ >= 0) ::close(fd_);
}

std::string hash_do_arquivo_aberto(const ArquivoDoProjeto& arquivo) {
  Sha256 hash;
  std::string bloco(1 << 20, '\0');
  off_t posicao = 0;
  for (;;) {
    ssize_t n = ::pread(arquivo.fd(), bloco.data(), bloco.size(), posicao);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw FileError("Não foi possível ler um arquivo do projeto.");
    if (n == 0) break;
    hash.update(std::string_view(bloco.data(), static_cast<size_t>(n)));
    posicao += n;
  }
  return hash.hex_digest();
}

bool remover_arquivo_do_projeto(const fs::path& raiz, const fs::path& relativo) {
  Descritor pasta = abrir_pasta(raiz, relativo.parent_path());
  if (pasta.get() < 0) return false;
  const std::string nome = relativo.filename().string();
  struct stat st {};
  if (nome.empty() || ::fstatat(pasta.get(), nome.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
    return false;
  // unlinkat never follows a link: had one replaced the file meanwhile, only the link would go.
  return ::unlinkat(pasta.get(), nome.c_str(), 0) == 0;
}

bool parcial_abandonado(const std::string& nome) {
  std::string_view base = nome;
  for (std::string_view companheiro : {"-journal", "-wal", "-shm"})
    if (base.ends_with(companheiro)) base.remove_suffix(companheiro.size());
  if (!e_arquivo_parcial(fs::path(base))) return false;
  std::optional<pid_t> dono = processo_do_parcial(base);
  return !dono || !processo_vivo(*dono);
}

std::vector<fs::path> remover_parciais_do_projeto(const fs::path& raiz, const std::string& subpasta) {
  std::vector<fs::path> removidos;
  if (subpasta.empty()) {
    Descritor topo = abrir_pasta(raiz, "");
    if (topo.get() >= 0) varrer(topo.get(), "", false, 0, removidos);
  }
  for (const char* sub : SUBPASTAS) {
    if (!subpasta.empty() && subpasta != sub) continue;
    Descritor pasta = abrir_pasta(raiz, sub);
    if (pasta.get() >= 0) varrer(pasta.get(), sub, true, 1, removidos);
  }
  return removidos;
}

}  // namespace corvela
