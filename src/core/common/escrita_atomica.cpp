/*
 * Replaces a file in one step, so that its name leads to either the old contents or the complete
 * new ones. The constructor reserves an empty temporary, the caller fills it by name, and
 * confirmar() flushes it, renames it and flushes the folder. An object destroyed before the rename
 * removes its temporary. escrever_arquivo_atomico() runs this whole sequence for contents already
 * in memory.
 */
#include "common/escrita_atomica.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

#include "common/errors.h"
#include "common/mensagem_de_falha.h"

namespace fs = std::filesystem;

namespace corvela {

namespace {

constexpr std::string_view kSufixoParcial = ".parcial";

[[noreturn]] void falhar(const fs::path& caminho, int erro) {
  throw FileError("Não foi possível gravar " + caminho.string() + ": " +
                  descrever_erro_do_sistema(std::error_code(erro, std::generic_category())) + ".");
}

// Unique within the process (counter) and across processes (pid).
fs::path nome_temporario(const fs::path& destino) {
  // In process 412 the first temporary for "a.csv" is "a.csv.412-0.parcial".
  static std::atomic<unsigned> contador{0};
  return fs::path(destino.string() + "." + std::to_string(::getpid()) + "-" + std::to_string(contador++) +
                  std::string(kSufixoParcial));
}

void sincronizar(const fs::path& caminho, int flags) {
  int fd = ::open(caminho.c_str(), flags | O_CLOEXEC);
  if (fd < 0) falhar(caminho, errno);
  int r = ::fsync(fd);
  // Kept before close(), which may change errno.
  int erro = errno;
  ::close(fd);
  // A folder that refuses fsync (some file systems) has still seen the rename.
  if (r != 0 && !(flags & O_DIRECTORY && (erro == EINVAL || erro == EBADF))) falhar(caminho, erro);
}

}  // namespace

SaidaAtomica::SaidaAtomica(fs::path destino) : destino_(std::move(destino)) {
  if (destino_.has_parent_path()) {
    std::error_code ec;
    fs::create_directories(destino_.parent_path(), ec);
    if (ec)
      throw FileError("Não foi possível criar a pasta " + destino_.parent_path().string() + ": " +
                      descrever_erro_do_sistema(ec) + ".");
  }
  // Lies in the destination's own folder because rename() cannot cross file systems.
  temporario_ = nome_temporario(destino_);
  // Reserved with O_EXCL so that a link planted under the same name is never followed.
  int fd = ::open(temporario_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) falhar(destino_, errno);
  ::close(fd);
}

SaidaAtomica::~SaidaAtomica() {
  if (confirmado_) return;
  std::error_code ec;
  fs::remove(temporario_, ec);
}

void SaidaAtomica::confirmar() {
  // Flushed before the rename; otherwise a power cut could leave the final name on contents that
  // never reached the disk.
  sincronizar(temporario_, O_RDONLY);
  if (::rename(temporario_.c_str(), destino_.c_str()) != 0) falhar(destino_, errno);
  // Set as soon as the temporary's name is gone, so the destructor has nothing to remove even if
  // the folder flush below throws.
  confirmado_ = true;
  sincronizar(destino_.has_parent_path() ? destino_.parent_path() : fs::path("."), O_RDONLY | O_DIRECTORY);
}

void escrever_arquivo_atomico(const fs::path& destino, std::string_view conteudo) {
  SaidaAtomica saida(destino);
  // Without O_CREAT, this opens only the file that the constructor reserved.
  int fd = ::open(saida.temporario().c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) falhar(destino, errno);
  const char* p = conteudo.data();
  size_t resta = conteudo.size();
  while (resta > 0) {
    // May accept only part of the bytes: if 4 of 10 are taken, the next round starts 4 further on
    // with 6 left. An interrupted call is simply repeated.
    ssize_t n = ::write(fd, p, resta);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int erro = errno;
      ::close(fd);
      falhar(destino, erro);
    }
    p += n;
    resta -= static_cast<size_t>(n);
  }
  // Closing can still report a failed write, so it is checked before the old file is replaced.
  if (::close(fd) != 0) falhar(destino, errno);
  saida.confirmar();
}

bool e_arquivo_parcial(const fs::path& caminho) { return caminho.filename().string().ends_with(kSufixoParcial); }

}  // namespace corvela
