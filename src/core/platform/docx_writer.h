#pragma once
// A minimal word-processing document (OOXML .docx): a title, level-1
// headings and plain paragraphs, with the styles word processors know by
// name ("Title", "heading 1"), so the document opens with its outline intact,
// and the core properties (title, creator, creation time) a word processor
// shows in place of a default name.
#include <filesystem>
#include <string>
#include <string_view>

namespace corvela {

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

  // Writes the package, replacing the file once complete; the creation time
  // is the moment of saving. Failures are FileErrors.
  void salvar(const std::filesystem::path& caminho) const;

 private:
  void adicionar(std::string_view estilo, std::string_view texto);
  std::string corpo_;
  std::string titulo_;
  std::string criador_;
};

}  // namespace corvela
