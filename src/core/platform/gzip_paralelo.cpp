#include "platform/gzip_paralelo.h"

#include <fcntl.h>
#include <libdeflate.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "common/errors.h"
#include "common/mensagem_de_falha.h"

namespace fs = std::filesystem;

namespace corvela {

struct GzipParalelo::Membro {
  std::vector<char> entrada;
  std::vector<char> saida;
  bool pronto = false;
};

unsigned nucleos_disponiveis() {
  cpu_set_t conjunto;
  if (sched_getaffinity(0, sizeof(conjunto), &conjunto) == 0) return std::max(1, CPU_COUNT(&conjunto));
  return std::max(1u, std::thread::hardware_concurrency());
}

namespace {

[[noreturn]] void falha_de_escrita(const char* acao, int erro) {
  throw FileError(std::string("Não foi possível ") + acao +
                  " o arquivo compactado: " + descrever_erro_do_sistema({erro, std::generic_category()}) + ".");
}

}  // namespace

GzipParalelo::GzipParalelo(const fs::path& destino, int nivel, size_t bytes_por_membro)
    : fd_(::open(destino.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644)), nivel_(nivel),
      bytes_por_membro_(bytes_por_membro) {
  if (fd_ < 0) falha_de_escrita("criar", errno);
  unsigned n = nucleos_disponiveis();
  // One member being filled, one per compressor and one being written: memory
  // stays a few members per core whatever the size of the input.
  em_voo_maximo_ = n + 2;
  for (unsigned i = 0; i < n; ++i) compressores_.emplace_back([this] { comprimir(); });
}

GzipParalelo::~GzipParalelo() {
  {
    std::lock_guard guarda(trava_);
    parar_ = true;
  }
  mudou_.notify_all();
  compressores_.clear();
  if (fd_ >= 0) ::close(fd_);
}

void GzipParalelo::comprimir() {
  libdeflate_compressor* c = libdeflate_alloc_compressor(nivel_);
  // Compressed into memory of this thread's own, touched once, and copied out
  // at its real size: a fresh worst-case buffer per member cost more page
  // faults than the copy.
  std::vector<char> area;
  std::unique_lock guarda(trava_);
  while (true) {
    mudou_.wait(guarda, [this] { return parar_ || !a_comprimir_.empty(); });
    if (parar_) break;
    std::shared_ptr<Membro> m = std::move(a_comprimir_.front());
    a_comprimir_.pop_front();
    guarda.unlock();
    // Without a compressor the member stays empty, which its writer reports.
    if (c) {
      area.resize(std::max(area.size(), libdeflate_gzip_compress_bound(c, m->entrada.size())));
      size_t n = libdeflate_gzip_compress(c, m->entrada.data(), m->entrada.size(), area.data(), area.size());
      m->saida.assign(area.data(), area.data() + n);
    }
    m->entrada.clear();
    guarda.lock();
    entradas_livres_.push_back(std::move(m->entrada));
    m->pronto = true;
    mudou_.notify_all();
  }
  libdeflate_free_compressor(c);
}

void GzipParalelo::escrever(const void* dados, size_t tamanho) {
  const char* p = static_cast<const char*>(dados);
  while (tamanho > 0) {
    if (!atual_) novo_membro();
    size_t cabe = std::min(tamanho, bytes_por_membro_ - atual_->entrada.size());
    atual_->entrada.insert(atual_->entrada.end(), p, p + cabe);
    p += cabe;
    tamanho -= cabe;
    if (atual_->entrada.size() == bytes_por_membro_) despachar();
  }
}

// The input memory of a member already compressed is filled again, so the
// whole file passes through the same few members' worth of memory.
void GzipParalelo::novo_membro() {
  atual_ = std::make_unique<Membro>();
  std::lock_guard guarda(trava_);
  if (!entradas_livres_.empty()) {
    atual_->entrada = std::move(entradas_livres_.back());
    entradas_livres_.pop_back();
  }
  atual_->entrada.reserve(bytes_por_membro_);
}

void GzipParalelo::despachar() {
  while (em_ordem_.size() >= em_voo_maximo_) gravar_o_primeiro();
  std::shared_ptr<Membro> m(std::move(atual_));
  {
    std::lock_guard guarda(trava_);
    em_ordem_.push_back(m);
    a_comprimir_.push_back(m);
  }
  mudou_.notify_all();
}

void GzipParalelo::gravar_o_primeiro() {
  std::shared_ptr<Membro> m;
  {
    std::unique_lock guarda(trava_);
    mudou_.wait(guarda, [this] { return em_ordem_.front()->pronto; });
    m = std::move(em_ordem_.front());
    em_ordem_.pop_front();
  }
  if (m->saida.empty()) throw FileError("Não foi possível compactar o arquivo: memória insuficiente.");
  size_t feito = 0;
  while (feito < m->saida.size()) {
    ssize_t n = ::write(fd_, m->saida.data() + feito, m->saida.size() - feito);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) falha_de_escrita("gravar", errno);
    feito += static_cast<size_t>(n);
  }
}

void GzipParalelo::fechar() {
  // An empty input still makes one member: a gzip file is never zero bytes.
  if (atual_ || em_ordem_.empty()) {
    if (!atual_) atual_ = std::make_unique<Membro>();
    despachar();
  }
  while (!em_ordem_.empty()) gravar_o_primeiro();
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) falha_de_escrita("fechar", errno);
}

}  // namespace corvela
