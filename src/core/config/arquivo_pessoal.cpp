#include "config/arquivo_pessoal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "common/arquivos.h"
#include "common/errors.h"
#include "common/escrita_atomica.h"
#include "common/mensagem_de_falha.h"

namespace fs = std::filesystem;

namespace corvela {

namespace {

std::string com_maiuscula(std::string texto) {
  if (!texto.empty() && texto[0] >= 'a' && texto[0] <= 'z') texto[0] = static_cast<char>(texto[0] - 'a' + 'A');
  return texto;
}

std::string tipo_de(mode_t modo) {
  if (S_ISDIR(modo)) return "uma pasta";
  if (S_ISCHR(modo) || S_ISBLK(modo)) return "um dispositivo";
  if (S_ISFIFO(modo)) return "uma fila (FIFO)";
  if (S_ISSOCK(modo)) return "um soquete";
  return "um arquivo especial";
}

[[noreturn]] void recusar_tipo(const ArquivoPessoal& a, mode_t modo) {
  throw FileError(
      com_maiuscula(a.descricao) + " (" + a.caminho.string() + ") é " + tipo_de(modo) +
      ", não um arquivo comum; o Corvela Lab só lê e grava arquivos comuns nesse lugar. Indique um arquivo comum.");
}

[[noreturn]] void recusar_tamanho(const ArquivoPessoal& a) {
  throw ArquivoPessoalGrandeDemais(com_maiuscula(a.descricao) + " (" + a.caminho.string() + ") tem mais de " +
                                   std::to_string(a.limite) + " bytes, o limite de leitura desse arquivo.");
}

[[noreturn]] void falhar(const std::string& acao, const ArquivoPessoal& a, int erro) {
  throw FileError("Não foi possível " + acao + " " + a.descricao + " (" + a.caminho.string() +
                  "): " + descrever_erro_do_sistema(std::error_code(erro, std::generic_category())) + ".");
}

// The file's kind behind any link, or false when nothing is there.
bool examinar(const ArquivoPessoal& a, struct stat& info) {
  if (::stat(a.caminho.c_str(), &info) == 0) return true;
  // Nothing can be under a file either.
  if (errno == ENOENT || errno == ENOTDIR) return false;
  falhar("ler", a, errno);
}

class Descritor {
 public:
  explicit Descritor(int fd) : fd_(fd) {}
  ~Descritor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descritor(const Descritor&) = delete;
  Descritor& operator=(const Descritor&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Non-blocking, so that a FIFO put in place after the check cannot hang us;
// the kind is checked again on what was actually opened.
int abrir_arquivo_comum(const ArquivoPessoal& a, int flags, const std::string& acao) {
  int fd = ::open(a.caminho.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  // A FIFO without a reader refuses a non-blocking writer.
  if (fd < 0 && errno == ENXIO) recusar_tipo(a, S_IFIFO);
  if (fd < 0) falhar(acao, a, errno);
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    int erro = errno;
    ::close(fd);
    falhar(acao, a, erro);
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    recusar_tipo(a, info.st_mode);
  }
  return fd;
}

// Where a replacement goes: the path itself, or the target of a link to a regular file.
fs::path destino_da_substituicao(const ArquivoPessoal& a) {
  struct stat proprio {};
  if (::lstat(a.caminho.c_str(), &proprio) != 0) {
    if (errno == ENOENT) return a.caminho;
    falhar("gravar", a, errno);
  }
  if (S_ISREG(proprio.st_mode)) return a.caminho;
  if (!S_ISLNK(proprio.st_mode)) recusar_tipo(a, proprio.st_mode);
  struct stat alvo {};
  if (!examinar(a, alvo)) return a.caminho;  // a dangling link is replaced by the file
  if (!S_ISREG(alvo.st_mode)) recusar_tipo(a, alvo.st_mode);
  std::error_code ec;
  fs::path real = fs::canonical(a.caminho, ec);
  if (ec) falhar("gravar", a, ec.value());
  return real;
}

}  // namespace

std::optional<std::string> ler_arquivo_pessoal(const ArquivoPessoal& a) {
  struct stat info {};
  if (!examinar(a, info)) return std::nullopt;
  // Refused before opening: opening some devices already does something.
  if (!S_ISREG(info.st_mode)) recusar_tipo(a, info.st_mode);
  if (static_cast<size_t>(info.st_size) > a.limite) recusar_tamanho(a);
  Descritor arquivo(abrir_arquivo_comum(a, O_RDONLY, "ler"));
  std::string conteudo;
  char bloco[65536];
  for (;;) {
    ssize_t n = ::read(arquivo.fd(), bloco, sizeof bloco);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) falhar("ler", a, errno);
    if (n == 0) break;
    conteudo.append(bloco, static_cast<size_t>(n));
    // It may have grown since it was measured.
    if (conteudo.size() > a.limite) recusar_tamanho(a);
  }
  return conteudo;
}

void substituir_arquivo_pessoal(const ArquivoPessoal& a, std::string_view conteudo) {
  const fs::path destino = destino_da_substituicao(a);
  SaidaAtomica saida(destino);
  // Before the first byte: these files may hold keys.
  restringir_ao_dono(saida.temporario());
  escrever_arquivo(saida.temporario(), conteudo);
  saida.confirmar();
}

void anexar_arquivo_pessoal(const ArquivoPessoal& a, std::string_view conteudo) {
  struct stat info {};
  if (examinar(a, info) && !S_ISREG(info.st_mode)) recusar_tipo(a, info.st_mode);
  if (a.caminho.has_parent_path()) {
    std::error_code ec;
    fs::create_directories(a.caminho.parent_path(), ec);
    if (ec) falhar("criar a pasta para", a, ec.value());
  }
  Descritor arquivo(abrir_arquivo_comum(a, O_WRONLY | O_APPEND | O_CREAT, "gravar"));
  const char* p = conteudo.data();
  size_t resta = conteudo.size();
  while (resta > 0) {
    ssize_t n = ::write(arquivo.fd(), p, resta);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) falhar("gravar", a, errno);
    p += n;
    resta -= static_cast<size_t>(n);
  }
}

}  // namespace corvela

namespace corvela {

TravaDeArquivoPessoal::TravaDeArquivoPessoal(const ArquivoPessoal& arquivo) {
  ArquivoPessoal trava{fs::path(arquivo.caminho.string() + ".lock"), "o arquivo de trava", 0};
  if (trava.caminho.has_parent_path()) {
    std::error_code ec;
    fs::create_directories(trava.caminho.parent_path(), ec);
    if (ec) falhar("criar a pasta para", arquivo, ec.value());
  }
  fd_ = abrir_arquivo_comum(trava, O_RDWR | O_CREAT | O_NOFOLLOW, "criar");
  // Polled rather than blocking, so that a process stuck while holding it cannot hang every other.
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    int erro = errno;
    if ((erro != EWOULDBLOCK && erro != EINTR) || std::chrono::steady_clock::now() > limite) {
      ::close(fd_);
      if (erro == EWOULDBLOCK)
        throw FileError(com_maiuscula(arquivo.descricao) + " (" + arquivo.caminho.string() +
                        ") continua em uso por outro processo do Corvela Lab há 30 segundos; tente de novo.");
      falhar("travar", arquivo, erro);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

TravaDeArquivoPessoal::~TravaDeArquivoPessoal() {
  // Closing the descriptor releases the lock.
  ::close(fd_);
}

}  // namespace corvela
