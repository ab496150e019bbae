#pragma once
// A file written in one pass through a large buffer, for exports that grow
// with the corpus. Every failure (missing folder, no permission, a folder in
// place of the file, full disk) becomes a FileError naming the file.
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace corvela {

class ArquivoSaida {
 public:
  // Creates or truncates the file.
  explicit ArquivoSaida(std::filesystem::path caminho);
  ~ArquivoSaida();
  ArquivoSaida(const ArquivoSaida&) = delete;
  ArquivoSaida& operator=(const ArquivoSaida&) = delete;

  // The buffer to append to; it is written out when it grows past a few megabytes.
  std::string& buffer() { return buffer_; }
  void escrever(std::string_view dados) { buffer_ += dados; }
  // Writes the buffer out when it is large.
  void talvez_descarregar() {
    if (buffer_.size() >= kLimite) descarregar();
  }
  // Writes everything and closes the file; a failure here is a FileError too.
  void fechar();

 private:
  static constexpr size_t kLimite = 4 << 20;
  void descarregar();
  [[noreturn]] void falhar();

  std::filesystem::path caminho_;
  std::FILE* arquivo_ = nullptr;
  std::string buffer_;
};

}  // namespace corvela
