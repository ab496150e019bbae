#pragma once
// A file written in one pass, for exports that grow with the corpus: a short
// head and tail through a buffer, the rows formatted in parallel between them.
// Every failure (missing folder, no permission, a folder in place of the file,
// full disk) becomes a FileError naming the file.
#include <cstdio>
#include <filesystem>
#include <functional>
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

  // The buffer for what comes before and after the rows.
  std::string& buffer() { return buffer_; }
  // Appends the rows [0, linhas), each formatted by `formatar(inicio, fim, out)`,
  // in row order. The rows are formatted a round at a time, the round split
  // over every core, so a million rows format in parallel while memory holds
  // one round.
  using FormatarLinhas = std::function<void(size_t inicio, size_t fim, std::string& out)>;
  void escrever_linhas(size_t linhas, const FormatarLinhas& formatar);
  // Writes everything and closes the file; a failure here is a FileError too.
  void fechar();

 private:
  void descarregar();
  void gravar(std::string_view dados);
  [[noreturn]] void falhar();

  std::filesystem::path caminho_;
  std::FILE* arquivo_ = nullptr;
  std::string buffer_;
};

}  // namespace corvela
