#pragma once
// A minimal word-processing document (OOXML .docx): a title, level-1
// headings, paragraphs with monospaced stretches and simple tables, with the styles word processors know by
// name ("Title", "heading 1"), so the document opens with its outline intact,
// and the core properties (title, creator, creation time) a word processor
// shows in place of a default name.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace corvela {

// A stretch of a paragraph or a table cell; monospaced for what a reader
// copies letter by letter (hashes, file names).
struct TrechoDocx {
  std::string texto;
  bool monoespacado = false;
};

class DocumentoDocx {
 public:
  // A paragraph in the Title style; the first one is also the document's title property.
  void titulo(std::string_view texto);
  // The creator property (the program that writes the document).
  void criador(std::string_view nome) { criador_ = nome; }
  // A paragraph in the Heading 1 style.
  void secao(std::string_view texto);
  // A Normal paragraph; line breaks (LF, CRLF or CR) become line breaks
  // inside the paragraph and tabs become tabs.
  void paragrafo(std::string_view texto);
  void paragrafo(const std::vector<TrechoDocx>& trechos);
  // A full-width table with thin borders; the bold header row repeats on
  // every page the table spans. Each cell holds one stretch.
  void tabela(const std::vector<std::string>& cabecalho, const std::vector<std::vector<TrechoDocx>>& linhas);

  // Writes the package, replacing the file once complete; the creation time
  // is the moment of saving. Failures are FileErrors.
  void salvar(const std::filesystem::path& caminho) const;

 private:
  void adicionar(std::string_view estilo, const std::vector<TrechoDocx>& trechos);
  std::string corpo_;
  std::string titulo_;
  std::string criador_;
};

}  // namespace corvela
