#pragma once
// A zip package written member by member, each member in pieces: a member of
// any size passes through without being held in memory.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

struct archive;
struct archive_entry;

namespace corvela {

class EscritorZip {
 public:
  // Creates or truncates the file. Failures here and below are FileErrors.
  explicit EscritorZip(std::filesystem::path caminho);
  ~EscritorZip();
  EscritorZip(const EscritorZip&) = delete;
  EscritorZip& operator=(const EscritorZip&) = delete;

  // A folder entry ("Sources/").
  void pasta(std::string_view nome);
  // Starts a deflated member; its size is written after its data.
  void membro(std::string_view nome);
  void escrever(std::string_view dados);
  // Writes the central directory and closes the file.
  void fechar();

 private:
  [[noreturn]] void falhar();
  void cabecalho(std::string_view nome, unsigned tipo, unsigned permissoes);

  std::filesystem::path caminho_;
  archive* a_ = nullptr;
  archive_entry* entrada_ = nullptr;
};

}  // namespace corvela
