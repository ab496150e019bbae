#pragma once
// A file written in one pass, for exports that grow with the corpus: a short
// head and tail through a buffer, the rows formatted in parallel between them.
// The SHA-256 of the bytes is taken as they are written, so the file need not
// be read back to be recorded. The bytes go to a temporary beside the file,
// which replaces it only when `fechar()` succeeds: a failure or a kill leaves
// the previous file as it was. Every failure (missing folder, no permission, a
// folder in place of the file, full disk) becomes a FileError naming the file.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "common/acompanhamento.h"
#include "common/escrita_atomica.h"
#include "common/hashing.h"

namespace corvela {

class ArquivoSaida {
 public:
  // Reserves the temporary; the destination is not touched yet.
  explicit ArquivoSaida(std::filesystem::path caminho);
  ~ArquivoSaida();
  ArquivoSaida(const ArquivoSaida&) = delete;
  ArquivoSaida& operator=(const ArquivoSaida&) = delete;

  // The buffer for what comes before and after the rows.
  std::string& buffer() { return buffer_; }
  // Appends the rows [0, linhas), each formatted by `formatar(inicio, fim, out)`,
  // in row order. The rows are formatted a round at a time, the round split
  // over every core, and each round is written while the next is formatted:
  // a million rows format in parallel while memory holds two rounds.
  // `acompanhamento` hears of the rows formatted and may stop between rounds.
  // Called once per batch when the rows come a batch at a time: `primeira`
  // and `total` place the batch in the whole file for `acompanhamento`.
  using FormatarLinhas = std::function<void(size_t inicio, size_t fim, std::string& out)>;
  void escrever_linhas(size_t linhas, const FormatarLinhas& formatar, const Acompanhamento& acompanhamento = {},
                       size_t primeira = 0, size_t total = 0);
  // Writes everything, closes the temporary and renames it over the file; a
  // failure here is a FileError too. Without it the temporary is removed.
  void fechar();
  // The SHA-256 of every byte written, once the file is closed.
  const std::string& hash() const { return hash_hex_; }

 private:
  void descarregar();
  void gravar(std::string_view dados);
  [[noreturn]] void falhar();

  std::filesystem::path caminho_;
  SaidaAtomica atomica_;
  std::FILE* arquivo_ = nullptr;
  std::string buffer_;
  Sha256 hash_;
  std::string hash_hex_;
};

}  // namespace corvela
