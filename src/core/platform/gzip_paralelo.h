#pragma once
// A gzip file written as a sequence of members, each compressed on a core of
// its own. Concatenated members are one valid gzip stream for every reader
// (gzip -t, tar, libarchive), so a package compressed this way stays a plain
// .tar.gz while its compression scales with the cores.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace corvela {

// libdeflate's level 6 already packs a project (its database above all) no
// larger than `gzip -9` or zlib's level 9 do, and three times as fast as
// libdeflate's level 9; the levels above it save at most 5 % more, for up to
// thirty times the time.
constexpr int NIVEL_COMO_GZIP_MAXIMO = 6;

class GzipParalelo {
 public:
  // Truncates `destino` (never through a link). Throws FileError.
  explicit GzipParalelo(const std::filesystem::path& destino, int nivel = NIVEL_COMO_GZIP_MAXIMO,
                        size_t bytes_por_membro = size_t{4} << 20);
  // Stops the compressors; a file not closed with `fechar` is left incomplete.
  ~GzipParalelo();
  GzipParalelo(const GzipParalelo&) = delete;
  GzipParalelo& operator=(const GzipParalelo&) = delete;

  // Waits while every compressor is busy and the finished members wait to be written. Throws FileError.
  void escrever(const void* dados, size_t tamanho);
  // Compresses what is left, writes every member and closes the file. Throws FileError.
  void fechar();

 private:
  struct Membro;
  void novo_membro();
  void despachar();
  void gravar_o_primeiro();
  void comprimir();

  int fd_;
  int nivel_;
  size_t bytes_por_membro_;
  size_t em_voo_maximo_;
  std::unique_ptr<Membro> atual_;
  std::mutex trava_;
  std::condition_variable mudou_;
  std::deque<std::shared_ptr<Membro>> em_ordem_;     // written in this order
  std::deque<std::shared_ptr<Membro>> a_comprimir_;  // taken by the compressors
  std::vector<std::vector<char>> entradas_livres_;   // emptied by the compressors
  bool parar_ = false;
  std::vector<std::jthread> compressores_;
};

// Cores this process may run on (its affinity, not the machine's count).
unsigned nucleos_disponiveis();

}  // namespace corvela
