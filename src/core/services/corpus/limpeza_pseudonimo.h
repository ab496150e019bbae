#pragma once
// The keyed pseudonym that stands for an author wherever identities are
// removed: "anon_" and the first 12 hexadecimal digits of the HMAC-SHA-256 of
// the value's text form under a secret of the project. Without the secret a
// public list of display names cannot be hashed back into the pseudonyms;
// with it the same author always gets the same pseudonym in the project (and
// in its backups), so distinct authors can still be counted and linked.
#include <memory>
#include <string>
#include <string_view>

#include "common/value.h"

namespace corvela {

// How the pseudonyms are made, as recorded in a cleaning's parameters.
inline constexpr const char* ESQUEMA_PSEUDONIMO = "HMAC-SHA-256 com o segredo do projeto (anon_ + 12 hexadecimais)";

// The key of the pseudonyms; empty when none was given.
class SegredoPseudonimo {
 public:
  SegredoPseudonimo() = default;
  explicit SegredoPseudonimo(std::string chave) : chave_(std::move(chave)) {}
  bool vazio() const { return chave_.empty(); }
  const std::string& chave() const { return chave_; }

 private:
  std::string chave_;
};

// ValueError for an empty secret: an unkeyed pseudonym is what the key prevents.
void exigir_segredo(const SegredoPseudonimo& segredo);

// 32 random bytes as 64 hexadecimal digits.
SegredoPseudonimo novo_segredo_pseudonimo();

// Pseudonymises many values with one key: the keyed state is prepared once.
// One per thread.
class Pseudonimizador {
 public:
  // Refuses an empty secret (`exigir_segredo`).
  explicit Pseudonimizador(const SegredoPseudonimo& segredo);
  ~Pseudonimizador();
  Pseudonimizador(const Pseudonimizador&) = delete;
  Pseudonimizador& operator=(const Pseudonimizador&) = delete;

  std::string operator()(std::string_view texto) const;

 private:
  struct Estado;
  std::unique_ptr<Estado> estado_;
};

// The pseudonym of one cell value (its text form, taken exactly as held).
std::string _anonimizar_valor(const Value& valor, const SegredoPseudonimo& segredo);

}  // namespace corvela
