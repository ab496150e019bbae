#pragma once
// XML 1.0 written as text, element by element, so that a document of any size
// streams to its destination without a tree in memory.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace corvela {

// The text with every character XML 1.0 cannot carry, or that is a control
// character other than tab, line feed and carriage return, left out; invalid
// UTF-8 becomes U+FFFD. Returns how many characters were left out.
size_t limpar_para_xml(std::string_view texto, std::string& out);

// Escaped character data: "&", "<", ">" and the carriage return (which a
// reader would otherwise turn into a line feed) as references.
void anexar_texto_xml(std::string& out, std::string_view texto);
// Escaped attribute value: also '"', and tab and line breaks, which a reader
// would otherwise turn into spaces.
void anexar_atributo_xml(std::string& out, std::string_view texto);

class EscritorXml {
 public:
  // `descarregar` receives the text written so far whenever it passes a
  // bounded size, and the rest at `terminar`.
  explicit EscritorXml(std::function<void(std::string_view)> descarregar);

  // The XML declaration (UTF-8).
  void declaracao();
  void abrir(std::string_view nome);
  // Valid only right after `abrir` or another `atributo`.
  void atributo(std::string_view nome, std::string_view valor);
  // Character data (already cleaned with `limpar_para_xml`).
  void texto(std::string_view texto);
  void fechar();
  // <nome>texto</nome>.
  void elemento_com_texto(std::string_view nome, std::string_view texto);
  // Closes what is open and hands the rest over.
  void terminar();

 private:
  void fechar_marca_de_abertura();
  void talvez_descarregar();

  std::function<void(std::string_view)> descarregar_;
  std::string buffer_;
  std::vector<std::string> abertos_;
  bool marca_aberta_ = false;
};

}  // namespace corvela
