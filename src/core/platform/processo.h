#pragma once
// Child processes started without a shell: explicit argument list and
// environment, a working folder, pipes, and the child as leader of a new
// session and process group, so that it and its own children can be signalled
// together. Waits are always bounded in time.
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/errors.h"

namespace corvela {

// The program could not be started (not found, not executable, no resources).
struct ErroProcesso : RuntimeError {
  using RuntimeError::RuntimeError;
};

// The full path of `nome` on the search path `caminho` (default $PATH), when it
// is a regular file that the user may execute; otherwise empty.
std::string localizar_executavel(std::string_view nome, const char* caminho = nullptr);

struct OpcoesProcesso {
  std::vector<std::string> argumentos;  // the first is the executable's full path
  std::vector<std::string> ambiente;    // "NAME=value", the child's whole environment
  std::filesystem::path diretorio;      // working folder; empty keeps the current one
  bool entrada_nula = false;            // standard input from the null device instead of a pipe
};

class Processo {
 public:
  // Throws ErroProcesso when the program cannot be started.
  explicit Processo(const OpcoesProcesso& opcoes);
  // Ends the whole group and reaps the child when it is still running.
  ~Processo();
  Processo(const Processo&) = delete;
  Processo& operator=(const Processo&) = delete;

  pid_t pid() const { return pid_; }

  // Bytes to write to standard input, which is closed once they are written.
  void definir_entrada(std::string dados);
  // Writes pending input and collects output for at most `segundos`. True when
  // the child has exited and both output streams reached their end.
  bool trocar(double segundos);
  // True once the child has exited (its output may still be pending).
  bool terminou();

  const std::string& saida() const { return saida_; }
  const std::string& erro() const { return erro_; }
  // Characters (UTF-8 code points) received on each stream, also past the limit.
  size_t caracteres_saida() const { return caracteres_saida_; }
  size_t caracteres_erro() const { return caracteres_erro_; }
  // Output beyond this many characters per stream is counted but not kept.
  void limitar_saida(size_t caracteres) { limite_ = caracteres; }

  // Exit status, or minus the signal number; empty while running.
  std::optional<int> codigo_retorno() const { return codigo_; }

  // TERM to the whole group, up to 2 s; then KILL to the group, up to 2 s more.
  void encerrar();

 private:
  bool esperar_saida(double segundos);
  void sinalizar_grupo(int sinal);
  void fechar(int& fd);
  void ler(int& fd, std::string& destino, size_t& caracteres);

  pid_t pid_ = -1;
  int entrada_ = -1, saida_fd_ = -1, erro_fd_ = -1;
  std::string pendente_;
  size_t escrito_ = 0;
  bool entrada_definida_ = false;
  std::string saida_, erro_;
  size_t caracteres_saida_ = 0, caracteres_erro_ = 0;
  size_t limite_ = static_cast<size_t>(-1);
  std::optional<int> codigo_;
};

}  // namespace corvela
