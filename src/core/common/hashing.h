#pragma once
// SHA-256 as 64 lower-case hexadecimal digits.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace corvela {

// Incremental SHA-256, for hashes taken over whole datasets.
class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;
  void update(std::string_view bytes);
  std::string hex_digest();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

std::string sha256_hex(std::string_view bytes);
// SHA-256 of a file, read in blocks of 1 MiB. Throws FileNotFoundError.
std::string hash_arquivo(const std::filesystem::path& caminho);

// Bytes as lower-case hexadecimal digits.
std::string hexadecimal(const unsigned char* bytes, size_t n);
// `n` bytes from the system's secure random source, as hexadecimal digits. Throws RuntimeError.
std::string bytes_aleatorios_hex(size_t n);

}  // namespace corvela
