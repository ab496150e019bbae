/*
 * Computes SHA-256 digests and writes digests or random bytes as lower-case hexadecimal. The
 * string and file functions drive the same incremental hasher: bytes go in through any number of
 * updates and come out as text at the end. Finalizing closes the OpenSSL computation, so one
 * hasher serves one digest.
 */
#include "common/hashing.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <fstream>
#include <vector>

#include "common/errors.h"

namespace corvela {

struct Sha256::Impl {
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  ~Impl() { EVP_MD_CTX_free(ctx); }
};

Sha256::Sha256() : impl_(std::make_unique<Impl>()) { EVP_DigestInit_ex(impl_->ctx, EVP_sha256(), nullptr); }
// Defined here because unique_ptr can only delete Impl where its type is complete.
Sha256::~Sha256() = default;

void Sha256::update(std::string_view bytes) { EVP_DigestUpdate(impl_->ctx, bytes.data(), bytes.size()); }

std::string Sha256::hex_digest() {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_DigestFinal_ex(impl_->ctx, md, &n);
  static const char* hex = "0123456789abcdef";
  std::string out;
  out.reserve(n * 2);
  for (unsigned i = 0; i < n; ++i) {
    out += hex[md[i] >> 4];
    out += hex[md[i] & 0xF];
  }
  return out;
}

std::string sha256_hex(std::string_view bytes) {
  Sha256 h;
  h.update(bytes);
  return h.hex_digest();
}

std::string hash_arquivo(const std::filesystem::path& caminho) {
  std::ifstream in(caminho, std::ios::binary);
  if (!in) throw FileNotFoundError("Arquivo não encontrado: " + caminho.filename().string());
  Sha256 h;
  std::vector<char> bloco(1 << 20);
  // The last read falls short and ends the loop, so gcount, not the block size, tells how much to
  // hash: a file of 1.5 MiB gives updates of 1048576 and 524288 bytes. An empty file gives one
  // update of zero bytes.
  while (in) {
    in.read(bloco.data(), static_cast<std::streamsize>(bloco.size()));
    h.update(std::string_view(bloco.data(), static_cast<size_t>(in.gcount())));
  }
  return h.hex_digest();
}

std::string hexadecimal(const unsigned char* bytes, size_t n) {
  static constexpr const char* HEX = "0123456789abcdef";
  std::string out;
  out.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    out += HEX[bytes[i] >> 4];
    out += HEX[bytes[i] & 0xF];
  }
  return out;
}

std::string bytes_aleatorios_hex(size_t n) {
  std::vector<unsigned char> bytes(n);
  if (n > 0 && RAND_bytes(bytes.data(), static_cast<int>(n)) != 1)
    throw RuntimeError("Não foi possível obter bytes aleatórios do sistema.");
  return hexadecimal(bytes.data(), n);
}

}  // namespace corvela
