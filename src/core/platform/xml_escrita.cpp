/*
 * Produces XML text in two separate steps, removal of characters and escaping, and writes
 * documents through a buffer that is handed to a callback in large pieces. EscritorXml keeps a
 * stack of open elements and leaves each start tag unfinished until content, a child or the end
 * arrives, so attributes must directly follow abrir. Calling terminar closes what is still open
 * and delivers the rest.
 */
#include "platform/xml_escrita.h"

#include <stdexcept>

#include "common/unicode.h"

namespace corvela {

namespace {

constexpr size_t kDescarga = 1 << 20;

bool permitido_em_xml(char32_t c) {
  if (c == '\t' || c == '\n' || c == '\r') return true;
  // Stricter than XML 1.0, which does accept DEL and the controls from 0x80 to 0x9F.
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;
  return c != 0xFFFE && c != 0xFFFF;
}

}  // namespace

size_t limpar_para_xml(std::string_view texto, std::string& out) {
  size_t descartados = 0;
  for (size_t i = 0; i < texto.size();) {
    const auto b = static_cast<unsigned char>(texto[i]);
    if (b >= 0x20 && b < 0x7F) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    const size_t inicio = i;
    // The call moves i past the character; the loop has no increment of its own.
    const char32_t c = proximo_codigo(texto, i);
    if (!permitido_em_xml(c)) {
      ++descartados;
    } else if (c == 0xFFFD) {
      // Encoded anew instead of copied, so out gets a well-formed U+FFFD whatever bytes led to
      // that code.
      anexar_utf8(out, c);
    } else {
      out.append(texto, inicio, i - inicio);
    }
  }
  return descartados;
}

namespace {

// Appends `texto` with each byte that `referencia` names replaced by it; runs
// without such bytes (identifiers, numbers, most words) are copied at once.
template <typename Referencia>
void anexar_escapado(std::string& out, std::string_view texto, Referencia referencia) {
  size_t inicio = 0;
  for (size_t i = 0; i < texto.size(); ++i) {
    // For a<b, the run "a" is copied, then &lt;, and the last append adds "b". Going byte by byte
    // is sound in UTF-8, where these ASCII values never occur inside a longer character.
    const char* r = referencia(texto[i]);
    if (!r) continue;
    out.append(texto, inicio, i - inicio);
    out += r;
    inicio = i + 1;
  }
  out.append(texto, inicio, texto.size() - inicio);
}

const char* referencia_de_texto(char c) {
  switch (c) {
    case '&':
      return "&amp;";
    case '<':
      return "&lt;";
    case '>':
      return "&gt;";
    // A parser turns a bare carriage return into a line feed; the reference keeps it.
    case '\r':
      return "&#13;";
    default:
      return nullptr;
  }
}

const char* referencia_de_atributo(char c) {
  switch (c) {
    case '"':
      return "&quot;";
    // Written raw, a tab or line feed in an attribute would be read back as a space.
    case '\t':
      return "&#9;";
    case '\n':
      return "&#10;";
    default:
      return referencia_de_texto(c);
  }
}

}  // namespace

// Only escapes: characters that XML forbids pass through, so they must be removed beforehand.
void anexar_texto_xml(std::string& out, std::string_view texto) { anexar_escapado(out, texto, referencia_de_texto); }

void anexar_atributo_xml(std::string& out, std::string_view texto) {
  anexar_escapado(out, texto, referencia_de_atributo);
}

EscritorXml::EscritorXml(std::function<void(std::string_view)> descarregar) : descarregar_(std::move(descarregar)) {}

void EscritorXml::declaracao() { buffer_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"; }

void EscritorXml::fechar_marca_de_abertura() {
  if (!marca_aberta_) return;
  buffer_ += '>';
  marca_aberta_ = false;
}

void EscritorXml::talvez_descarregar() {
  if (buffer_.size() < kDescarga) return;
  // The view is good only during the call, as the buffer is cleared right after.
  descarregar_(buffer_);
  buffer_.clear();
}

void EscritorXml::abrir(std::string_view nome) {
  fechar_marca_de_abertura();
  talvez_descarregar();
  buffer_ += '<';
  buffer_ += nome;
  abertos_.emplace_back(nome);
  marca_aberta_ = true;
}

void EscritorXml::atributo(std::string_view nome, std::string_view valor) {
  if (!marca_aberta_) throw std::logic_error("XML attribute outside a start tag");
  buffer_ += ' ';
  buffer_ += nome;
  buffer_ += "=\"";
  anexar_atributo_xml(buffer_, valor);
  buffer_ += '"';
}

void EscritorXml::texto(std::string_view texto) {
  fechar_marca_de_abertura();
  anexar_texto_xml(buffer_, texto);
  talvez_descarregar();
}

void EscritorXml::fechar() {
  // A tag still unfinished had no content and closes itself. An element must be open, since the
  // stack is read and popped without a test.
  if (marca_aberta_) {
    buffer_ += "/>";
    marca_aberta_ = false;
  } else {
    buffer_ += "</";
    buffer_ += abertos_.back();
    buffer_ += '>';
  }
  abertos_.pop_back();
}

void EscritorXml::elemento_com_texto(std::string_view nome, std::string_view texto_do_elemento) {
  abrir(nome);
  // Even an empty text finishes the start tag, so the result is <a></a> and not <a/>.
  texto(texto_do_elemento);
  fechar();
}

void EscritorXml::terminar() {
  while (!abertos_.empty()) fechar();
  buffer_ += '\n';
  // The remainder goes out whatever its size, as the threshold applies only to the earlier
  // flushes.
  descarregar_(buffer_);
  buffer_.clear();
}

}  // namespace corvela
