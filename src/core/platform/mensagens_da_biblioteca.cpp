/*
 * Points the standard error descriptor at an in-memory file while an object lives, then restores
 * it and replays the captured lines that carry none of the given prefixes. The process-wide lock
 * is held until the destructor has finished the replay, so a second capture waits for the first to
 * end. A separate function turns selected errno values into a readable reason.
 */
#include "platform/mensagens_da_biblioteca.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "common/mensagem_de_falha.h"

namespace corvela {

namespace {

// The standard error is one per process: one capture at a time.
std::mutex& trava_global() {
  static std::mutex m;
  return m;
}

std::string ler_tudo(int fd) {
  std::string texto;
  char bloco[4096];
  ::lseek(fd, 0, SEEK_SET);
  for (ssize_t n; (n = ::read(fd, bloco, sizeof bloco)) > 0;) texto.append(bloco, static_cast<size_t>(n));
  return texto;
}

void escrever_tudo(int fd, std::string_view dados) {
  while (!dados.empty()) {
    ssize_t n = ::write(fd, dados.data(), dados.size());
    if (n <= 0) return;
    dados.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace

MensagensDaBiblioteca::MensagensDaBiblioteca(std::initializer_list<std::string_view> prefixos)
    : trava_(trava_global()), prefixos_(prefixos.begin(), prefixos.end()) {
  // In memory: on a full disk a file would fail exactly when it is needed.
  capturado_ = ::memfd_create("mensagens-da-biblioteca", MFD_CLOEXEC);
  // A capture that cannot be set up is not reported: original_ stays -1, and the destructor then
  // skips the restoring and the replay.
  if (capturado_ < 0) return;
  // Text buffered so far belongs to the original destination, so it must leave before the
  // descriptor changes.
  std::fflush(stderr);
  original_ = ::dup(STDERR_FILENO);
  if (original_ < 0 || ::dup2(capturado_, STDERR_FILENO) < 0) {
    if (original_ >= 0) ::close(original_);
    original_ = -1;
  }
}

MensagensDaBiblioteca::~MensagensDaBiblioteca() {
  if (original_ >= 0) {
    std::fflush(stderr);
    ::dup2(original_, STDERR_FILENO);
    ::close(original_);
    std::string texto = ler_tudo(capturado_);
    for (size_t inicio = 0; inicio < texto.size();) {
      size_t fim = texto.find('\n', inicio);
      // Each line keeps its newline, and an unfinished last line runs to the end: "a\nb" gives
      // "a\n" and "b".
      fim = fim == std::string::npos ? texto.size() : fim + 1;
      std::string_view linha(texto.data() + inicio, fim - inicio);
      bool da_biblioteca = false;
      for (const std::string& p : prefixos_) da_biblioteca = da_biblioteca || linha.starts_with(p);
      if (!da_biblioteca) escrever_tudo(STDERR_FILENO, linha);
      inicio = fim;
    }
  }
  if (capturado_ >= 0) ::close(capturado_);
}

std::optional<std::string> motivo_de_gravacao(int e) {
  if (e == ENOSPC || e == EDQUOT || e == EFBIG || e == EIO || e == EROFS || e == EACCES || e == EPERM)
    return descrever_erro_do_sistema(std::error_code(e, std::generic_category()));
  return std::nullopt;
}

}  // namespace corvela
