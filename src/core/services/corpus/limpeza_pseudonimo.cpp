/*
 * Turns a text into a short keyed code with OpenSSL's HMAC over SHA-256. The constructor keys one
 * context; each call duplicates it, feeds the text to the duplicate and finalises that, leaving
 * the keyed original ready for the next value. An empty secret or a failed OpenSSL step throws, so
 * no unkeyed code is returned.
 */
#include "services/corpus/limpeza_pseudonimo.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <array>

#include "common/celula.h"
#include "common/errors.h"
#include "common/hashing.h"
#include "services/corpus/palavras.h"

namespace corvela {

namespace {

constexpr size_t BYTES_SEGREDO = 32;
// Counted in hexadecimal digits, two per byte, so it must stay even: 12 digits take the first 6
// bytes of the digest.
constexpr size_t DIGITOS_PSEUDONIMO = 12;

[[noreturn]] void falha_criptografica() { throw RuntimeError("Não foi possível calcular o pseudônimo do autor."); }

}  // namespace

void exigir_segredo(const SegredoPseudonimo& segredo) {
  if (segredo.vazio()) throw ValueError("A pseudonimização de autores precisa do segredo do projeto.");
}

SegredoPseudonimo novo_segredo_pseudonimo() { return SegredoPseudonimo(bytes_aleatorios_hex(BYTES_SEGREDO)); }

struct Pseudonimizador::Estado {
  EVP_MAC* mac = nullptr;
  EVP_MAC_CTX* chaveado = nullptr;
  // Both free functions accept null, so this also cleans up when the constructor throws halfway.
  ~Estado() {
    EVP_MAC_CTX_free(chaveado);
    EVP_MAC_free(mac);
  }
};

Pseudonimizador::Pseudonimizador(const SegredoPseudonimo& segredo) : estado_(std::make_unique<Estado>()) {
  exigir_segredo(segredo);
  estado_->mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
  if (!estado_->mac) falha_criptografica();
  estado_->chaveado = EVP_MAC_CTX_new(estado_->mac);
  // A writable array because the parameter constructor takes a non-const pointer; the length 0
  // passed with it means "measure the string".
  char digest[] = "SHA256";
  const OSSL_PARAM parametros[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                                   OSSL_PARAM_construct_end()};
  const auto* chave = reinterpret_cast<const unsigned char*>(segredo.chave().data());
  if (!estado_->chaveado || EVP_MAC_init(estado_->chaveado, chave, segredo.chave().size(), parametros) != 1)
    falha_criptografica();
}

Pseudonimizador::~Pseudonimizador() = default;

std::string Pseudonimizador::operator()(std::string_view texto) const {
  // A copy of the keyed state skips deriving the key's pads for every value.
  std::unique_ptr<EVP_MAC_CTX, decltype(&EVP_MAC_CTX_free)> ctx(EVP_MAC_CTX_dup(estado_->chaveado), &EVP_MAC_CTX_free);
  std::array<unsigned char, EVP_MAX_MD_SIZE> md{};
  size_t n = 0;
  if (!ctx || EVP_MAC_update(ctx.get(), reinterpret_cast<const unsigned char*>(texto.data()), texto.size()) != 1 ||
      EVP_MAC_final(ctx.get(), md.data(), &n, md.size()) != 1)
    falha_criptografica();
  return "anon_" + hexadecimal(md.data(), DIGITOS_PSEUDONIMO / 2);
}

// Keys a new state for a single value; loops should keep one Pseudonimizador instead.
std::string _anonimizar_valor(const Value& valor, const SegredoPseudonimo& segredo) {
  std::string reserva;
  return Pseudonimizador(segredo)(texto_celula(valor, reserva));
}

}  // namespace corvela
