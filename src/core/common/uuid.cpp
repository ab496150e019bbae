/*
 * Builds UUIDs as 16 raw bytes, stamps the version and variant bits into bytes 6 and 8, and only
 * then writes them as text. Random ones come singly or as a batch that is generated and sorted at
 * construction; name-based ones come from a hash, so equal names give equal identifiers.
 */
#include "common/uuid.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <cstdint>

namespace corvela {

namespace {

std::string texto_uuid(const unsigned char* b) {
  static const char* hex = "0123456789abcdef";
  std::string s;
  s.reserve(36);
  for (int i = 0; i < 16; ++i) {
    // Dashes before bytes 4, 6, 8 and 10 give groups of 8-4-4-4-12 digits.
    if (i == 4 || i == 6 || i == 8 || i == 10) s += '-';
    s += hex[b[i] >> 4];
    s += hex[b[i] & 0xF];
  }
  return s;
}

// 6ba7b811-9dad-11d1-80b4-00c04fd430c8
constexpr std::array<unsigned char, 16> kNamespaceUrl = {0x6b, 0xa7, 0xb8, 0x11, 0x9d, 0xad, 0x11, 0xd1,
                                                         0x80, 0xb4, 0x00, 0xc0, 0x4f, 0xd4, 0x30, 0xc8};

}  // namespace

std::string uuid4() {
  unsigned char b[16];
  RAND_bytes(b, sizeof b);
  // The high half becomes the version: 0xE7 turns into 0x47. In byte 8 the top two bits become 10,
  // so 0xFF turns into 0xBF.
  b[6] = (b[6] & 0x0F) | 0x40;
  b[8] = (b[8] & 0x3F) | 0x80;
  return texto_uuid(b);
}

// Hexadecimal keeps the byte order, so sorting the bytes sorts the texts.
Uuid4EmOrdem::Uuid4EmOrdem(size_t quantos) : ids_(quantos) {
  // One call fills the whole batch, as the arrays lie back to back; front() on an empty vector
  // would be undefined.
  if (quantos > 0) RAND_bytes(ids_.front().data(), static_cast<int>(16 * quantos));
  for (auto& b : ids_) {
    b[6] = (b[6] & 0x0F) | 0x40;
    b[8] = (b[8] & 0x3F) | 0x80;
  }
  // Sorting comes after the stamping, which can reverse two values: 0x3F and 0xC1 in byte 8 become
  // 0xBF and 0x81.
  std::sort(ids_.begin(), ids_.end());
}

std::string Uuid4EmOrdem::proximo() {
  if (proximo_ >= ids_.size()) return uuid4();
  return texto_uuid(ids_[proximo_++].data());
}

std::string uuid5_url(std::string_view nome) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  EVP_DigestInit_ex(ctx, EVP_sha1(), nullptr);
  EVP_DigestUpdate(ctx, kNamespaceUrl.data(), kNamespaceUrl.size());
  EVP_DigestUpdate(ctx, nome.data(), nome.size());
  EVP_DigestFinal_ex(ctx, md, &n);
  EVP_MD_CTX_free(ctx);
  md[6] = (md[6] & 0x0F) | 0x50;
  md[8] = (md[8] & 0x3F) | 0x80;
  // SHA-1 yields 20 bytes; the text uses the first 16.
  return texto_uuid(md);
}

}  // namespace corvela
