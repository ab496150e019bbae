/*
 * Starts a program with posix_spawn and moves bytes through its pipes without blocking on them.
 * The constructor makes the pipes, spawns the child and keeps the parent's ends; definir_entrada
 * queues the input, and trocar polls, writes and reads until both outputs end or the time is up.
 * terminou is the one place that reaps the child, and the code it stores tells the other methods
 * that the child is gone. The destructor ends the group of a child not yet reaped, then closes the
 * pipes.
 */
#include "platform/processo.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace corvela {

namespace {

using Relogio = std::chrono::steady_clock;

Relogio::time_point prazo(double segundos) {
  return Relogio::now() + std::chrono::duration_cast<Relogio::duration>(std::chrono::duration<double>(segundos));
}

// Never negative, because poll takes a negative time-out as a wait without end.
int ms_ate(Relogio::time_point limite) {
  auto resto = std::chrono::duration_cast<std::chrono::milliseconds>(limite - Relogio::now()).count();
  return resto < 0 ? 0 : static_cast<int>(resto);
}

// The regular-file test is needed because a folder can also pass access with X_OK.
bool executavel_regular(const std::string& caminho) {
  struct stat st {};
  return stat(caminho.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(caminho.c_str(), X_OK) == 0;
}

// Close-on-exec keeps the original descriptors out of the child, which gets only the copies made
// as 0, 1 and 2. A child that inherited the writing end of its own input would never see that
// input end.
void criar_pipe(int fds[2]) {
  if (pipe2(fds, O_CLOEXEC) != 0) throw ErroProcesso(std::string("pipe: ") + std::strerror(errno));
}

// Writes without letting a closed reader raise SIGPIPE in the program.
ssize_t escrever_sem_sigpipe(int fd, const char* dados, size_t n) {
  sigset_t pipe_set, anterior;
  sigemptyset(&pipe_set);
  sigaddset(&pipe_set, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_set, &anterior);
  ssize_t escrito = write(fd, dados, n);
  if (escrito < 0 && errno == EPIPE) {
    int erro = errno;
    timespec zero{};
    // The failed write left a SIGPIPE pending on this thread. It is taken here, without waiting,
    // since restoring the mask would otherwise deliver it. errno is kept across the call for
    // trocar to test.
    sigtimedwait(&pipe_set, nullptr, &zero);
    errno = erro;
  }
  pthread_sigmask(SIG_SETMASK, &anterior, nullptr);
  return escrito;
}

struct Spawn {
  posix_spawn_file_actions_t acoes;
  posix_spawnattr_t atributos;
  Spawn() {
    posix_spawn_file_actions_init(&acoes);
    posix_spawnattr_init(&atributos);
  }
  ~Spawn() {
    posix_spawn_file_actions_destroy(&acoes);
    posix_spawnattr_destroy(&atributos);
  }
};

}  // namespace

std::string localizar_executavel(std::string_view nome, const char* caminho) {
  if (nome.empty()) return "";
  if (nome.find('/') != std::string_view::npos) return executavel_regular(std::string(nome)) ? std::string(nome) : "";
  if (!caminho) caminho = std::getenv("PATH");
  std::string busca = caminho ? caminho : "/bin:/usr/bin";
  size_t inicio = 0;
  while (inicio <= busca.size()) {
    size_t fim = busca.find(':', inicio);
    if (fim == std::string::npos) fim = busca.size();
    std::string pasta = busca.substr(inicio, fim - inicio);
    // Empty entries are skipped rather than read as the current folder: "/bin::/usr/bin" tries two
    // folders.
    if (!pasta.empty()) {
      std::string candidato = pasta + "/" + std::string(nome);
      if (executavel_regular(candidato)) return candidato;
    }
    inicio = fim + 1;
  }
  return "";
}

Processo::Processo(const OpcoesProcesso& opcoes) {
  if (opcoes.argumentos.empty()) throw ErroProcesso("nenhum programa indicado");
  int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
  Spawn s;
  try {
    if (!opcoes.entrada_nula) criar_pipe(in);
    criar_pipe(out);
    criar_pipe(err);
  } catch (...) {
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
      if (fd >= 0) close(fd);
    throw;
  }
  if (opcoes.entrada_nula)
    posix_spawn_file_actions_addopen(&s.acoes, 0, "/dev/null", O_RDONLY, 0);
  else
    posix_spawn_file_actions_adddup2(&s.acoes, in[0], 0);
  posix_spawn_file_actions_adddup2(&s.acoes, out[1], 1);
  posix_spawn_file_actions_adddup2(&s.acoes, err[1], 2);
  if (!opcoes.diretorio.empty()) posix_spawn_file_actions_addchdir_np(&s.acoes, opcoes.diretorio.c_str());
  sigset_t padrao, vazio;
  sigemptyset(&padrao);
  sigaddset(&padrao, SIGPIPE);
  sigaddset(&padrao, SIGTERM);
  sigaddset(&padrao, SIGINT);
  sigemptyset(&vazio);
  // Ignored and blocked signals survive an exec, so the child is given default handling and an
  // empty mask whatever the parent uses.
  posix_spawnattr_setsigdefault(&s.atributos, &padrao);
  posix_spawnattr_setsigmask(&s.atributos, &vazio);
  // The new session makes the child's group number equal to its pid, which sinalizar_grupo relies
  // on.
  posix_spawnattr_setflags(&s.atributos, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::vector<char*> argv, envp;
  for (const std::string& a : opcoes.argumentos) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string& e : opcoes.ambiente) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  int r = posix_spawn(&pid_, argv[0], &s.acoes, &s.atributos, argv.data(), envp.data());
  // The parent must drop the child's ends: while it held a writing end, reading the output would
  // never reach its end.
  for (int fd : {in[0], out[1], err[1]})
    if (fd >= 0) close(fd);
  if (r != 0) {
    for (int fd : {in[1], out[0], err[0]})
      if (fd >= 0) close(fd);
    pid_ = -1;
    // posix_spawn returns the error number instead of setting errno.
    throw ErroProcesso(std::strerror(r));
  }
  entrada_ = in[1];
  saida_fd_ = out[0];
  erro_fd_ = err[0];
  // ler reads until EAGAIN and trocar accepts partial writes; with blocking pipes either could
  // stall past the deadline.
  for (int fd : {entrada_, saida_fd_, erro_fd_})
    if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

Processo::~Processo() {
  if (pid_ > 0 && !codigo_) encerrar();
  fechar(entrada_);
  fechar(saida_fd_);
  fechar(erro_fd_);
}

void Processo::fechar(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// Until this is called, trocar leaves the input pipe open and unused. An empty text makes the next
// trocar close it at once, so the child sees the end of its input.
void Processo::definir_entrada(std::string dados) {
  pendente_ = std::move(dados);
  escrito_ = 0;
  entrada_definida_ = true;
}

bool Processo::terminou() {
  if (codigo_) return true;
  int status = 0;
  pid_t r = waitpid(pid_, &status, WNOHANG);
  // An exit with status 3 gives 3 and a death by SIGKILL gives -9. A child already reaped
  // elsewhere gives -1, so waiting ends.
  if (r == pid_)
    codigo_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  else if (r < 0 && errno == ECHILD)
    codigo_ = -1;
  return codigo_.has_value();
}

void Processo::ler(int& fd, std::string& destino, size_t& caracteres) {
  char buf[65536];
  while (true) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) {
      // Decided once per block, before counting: a block that starts within the limit is kept
      // whole, so the text can pass the limit by up to 65536 bytes and no character is cut by the
      // limit inside a block.
      bool guardar = caracteres <= limite_;
      // UTF-8 continuation bytes are not counted, so "é" (C3 A9) counts once even when its bytes
      // arrive in different blocks.
      for (ssize_t i = 0; i < n; ++i)
        if ((static_cast<unsigned char>(buf[i]) & 0xC0) != 0x80) ++caracteres;
      if (guardar) destino.append(buf, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
    fechar(fd);
    return;
  }
}

bool Processo::trocar(double segundos) {
  auto limite = prazo(segundos);
  while (true) {
    if (entrada_ >= 0 && entrada_definida_ && escrito_ >= pendente_.size()) fechar(entrada_);
    pollfd fds[3];
    int n = 0;
    if (entrada_ >= 0 && entrada_definida_) fds[n++] = {entrada_, POLLOUT, 0};
    if (saida_fd_ >= 0) fds[n++] = {saida_fd_, POLLIN, 0};
    if (erro_fd_ >= 0) fds[n++] = {erro_fd_, POLLIN, 0};
    // With both outputs ended only the exit is awaited, even if some input was never written.
    if (saida_fd_ < 0 && erro_fd_ < 0) return esperar_saida(ms_ate(limite) / 1000.0);
    int r = poll(fds, n, ms_ate(limite));
    if (r < 0 && errno != EINTR) return false;
    for (int i = 0; i < n && r > 0; ++i) {
      if (!fds[i].revents) continue;
      if (fds[i].fd == entrada_) {
        ssize_t w = escrever_sem_sigpipe(entrada_, pendente_.data() + escrito_, pendente_.size() - escrito_);
        // When the child has closed its input, the write fails with EPIPE; only that pipe is given
        // up and the output is still collected.
        if (w > 0)
          escrito_ += static_cast<size_t>(w);
        else if (w < 0 && errno != EAGAIN && errno != EINTR)
          fechar(entrada_);
      } else if (fds[i].fd == saida_fd_) {
        ler(saida_fd_, saida_, caracteres_saida_);
      } else if (fds[i].fd == erro_fd_) {
        ler(erro_fd_, erro_, caracteres_erro_);
      }
    }
    // Tested after the exchange, so even a call with 0 seconds does one round.
    if (Relogio::now() >= limite) return saida_fd_ < 0 && erro_fd_ < 0 && terminou();
  }
}

bool Processo::esperar_saida(double segundos) {
  auto limite = prazo(segundos);
  while (!terminou()) {
    if (Relogio::now() >= limite) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

void Processo::sinalizar_grupo(int sinal) {
  // Group 0 would mean the program's own group, hence the test.
  if (pid_ > 0) killpg(pid_, sinal);
}

void Processo::encerrar() {
  if (pid_ <= 0) return;
  // A reaped child with its output closed leaves no group to end.
  if (codigo_ && saida_fd_ < 0 && erro_fd_ < 0) return;
  sinalizar_grupo(SIGTERM);
  bool saiu = esperar_saida(2.0);
  // Whatever is left of the group (children that ignore TERM) goes too.
  sinalizar_grupo(SIGKILL);
  // Collects the killed child, which would otherwise remain as a zombie.
  if (!saiu) esperar_saida(2.0);
  fechar(entrada_);
}

}  // namespace corvela
