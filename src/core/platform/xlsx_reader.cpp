/*
 * Turns the first worksheet of an XLSX package into a RecordTable. The root relationships lead to
 * the workbook part, whose own relationships lead to the shared strings, the styles and the sheet.
 * Strings, date styles and the epoch are gathered in a context before any cell is read, because a
 * cell holds only an index or a serial number that means nothing without them. Rows are then
 * collected with their cells placed by reference, bounded in width and total size, and passed to
 * `tabela_de_planilha`. Element and attribute names are compared without their namespace prefix
 * throughout.
 */
#include "platform/xlsx_reader.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <deque>
#include <map>
#include <optional>

#include "common/errors.h"
#include "common/tempo.h"
#include "common/unicode.h"
#include "platform/limites_leitura.h"
#include "platform/texto_celula.h"
#include "platform/zip_arquivo.h"

namespace fs = std::filesystem;

namespace corvela {

namespace {

constexpr int64_t kMicrosPorDia = 86400LL * 1000000LL;
// 1899-12-30 and 1904-01-01 in microseconds since 1970-01-01.
constexpr int64_t kEpoca1900 = -25569LL * kMicrosPorDia;
// The two epochs lie 1462 days apart, so using the wrong one shifts dates by about four years.
constexpr int64_t kEpoca1904 = -24107LL * kMicrosPorDia;

// Drops a namespace prefix: "x:row" gives "row", so a workbook that binds its main namespace to a
// prefix reads like one that does not. The view points into the document's own text.
std::string_view local(const char* nome) {
  std::string_view s = nome;
  size_t p = s.find(':');
  return p == std::string_view::npos ? s : s.substr(p + 1);
}

// First child with that local name. When there is none the result is a null node, which pugixml
// lets callers query as if it were empty, so calls can be chained without checks.
pugi::xml_node filho(pugi::xml_node no, std::string_view nome) {
  for (pugi::xml_node f : no.children())
    if (local(f.name()) == nome) return f;
  return {};
}

// Declarations are skipped because `xmlns:r` has the local name "r" and would otherwise be taken
// for a cell's reference. The result is a view into the document, valid only while that document
// lives; an absent attribute gives an empty view.
std::string_view atributo(pugi::xml_node no, std::string_view nome) {
  for (pugi::xml_attribute a : no.attributes())
    if (local(a.name()) == nome && std::string_view(a.name()).substr(0, 5) != "xmlns") return a.value();
  return {};
}

// A member may expand to this much XML: a million comments fit with room to
// spare, while a small package cannot ask for gigabytes.
constexpr size_t kMaxParte = size_t{512} << 20;
// Rich text nests two or three levels; anything deeper is not a worksheet.
constexpr int kMaxAninhamento = 32;

// Only the parts the workbook uses are inflated, one at a time, when asked for.
class Pacote {
 public:
  explicit Pacote(const fs::path& caminho) : caminho_(caminho), bytes_arquivo_(tamanho_de_arquivo_comum(caminho)) {}

  // The parsed member, or an empty document when it is absent.
  pugi::xml_document documento(const std::string& nome, bool obrigatorio) {
    pugi::xml_document doc;
    auto membros = ler_zip(
        caminho_, [&](std::string_view n) { return n == nome; }, kMaxParte);
    auto it = membros.find(nome);
    if (it == membros.end()) {
      if (obrigatorio) throw invalido("falta a parte " + nome);
      // An empty document has no first child, so loops over an optional part simply run zero
      // times.
      return doc;
    }
    // Parsed in place, so the text must live as long as the package.
    std::string& texto = partes_.emplace_back(std::move(it->second));
    ultimo_tamanho_ = texto.size();
    // Whitespace-only text is dropped by pugixml's default parsing; the extra flag keeps a string
    // item such as a single space.
    auto r = doc.load_buffer_inplace(texto.data(), texto.size(), pugi::parse_default | pugi::parse_ws_pcdata);
    if (!r) throw invalido(nome + ": " + r.description());
    return doc;
  }

  // Bytes of the last part read, or of the file when that is larger: the
  // measure of what a table read from it may hold.
  size_t bytes_lidos() const { return std::max(ultimo_tamanho_, bytes_arquivo_); }

  // Builds the error without throwing it, so callers write the throw themselves.
  ValueError invalido(const std::string& detalhe) const {
    return ValueError("Não foi possível ler a planilha " + caminho_.filename().string() + " (" + detalhe + ").");
  }

  const fs::path& caminho() const { return caminho_; }

 private:
  fs::path caminho_;
  size_t bytes_arquivo_;
  size_t ultimo_tamanho_ = 0;
  // A deque keeps its elements in place as it grows. In a vector, reallocation would move short
  // strings, whose characters live inside the object, and leave the parsed documents pointing at
  // freed memory.
  std::deque<std::string> partes_;
};

// Makes a relationship target into a member name of the zip, which has no leading slash. From
// folder "xl", "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml", "../a.xml" gives "a.xml",
// and "/xl/b.xml" gives "xl/b.xml" whatever the folder.
std::string resolver(const std::string& pasta, std::string_view alvo) {
  if (alvo.starts_with("/")) return std::string(alvo.substr(1));
  fs::path p = fs::path(pasta) / std::string(alvo);
  return p.lexically_normal().generic_string();
}

// The transparent comparator allows lookups by string view without building a string.
struct Relacoes {
  std::map<std::string, std::string, std::less<>> por_id;
  std::map<std::string, std::string, std::less<>> por_tipo;  // last segment of the type
};

// Relationships of a part sit beside it: for "xl/workbook.xml" they are read from
// "xl/_rels/workbook.xml.rels". A missing file gives empty maps, and targets are resolved against
// the folder of the part itself.
Relacoes relacoes(Pacote& pacote, const std::string& parte) {
  fs::path p(parte);
  std::string pasta = p.parent_path().generic_string();
  pugi::xml_document doc =
      pacote.documento((p.parent_path() / "_rels" / (p.filename().string() + ".rels")).generic_string(), false);
  Relacoes r;
  for (pugi::xml_node rel : doc.first_child().children()) {
    std::string_view tipo = atributo(rel, "Type");
    std::string alvo = resolver(pasta, atributo(rel, "Target"));
    r.por_id.emplace(std::string(atributo(rel, "Id")), alvo);
    // A type ending in "/styles" is filed under "styles"; without a slash, `rfind` gives npos,
    // which plus one wraps to 0 and keeps the whole text. On a repeated key `emplace` keeps the
    // first entry.
    r.por_tipo.emplace(std::string(tipo.substr(tipo.rfind('/') + 1)), alvo);
  }
  return r;
}

// Text of a string item: its <t> elements in order, phonetic runs left out;
// _xHHHH_ escapes (how control characters travel in the format) decoded.
std::string texto_de(pugi::xml_node item, const Pacote& pacote) {
  std::string bruto;
  // The lambda receives itself as an argument in order to recurse, and the level bounds the stack
  // that nested elements can use.
  auto visitar = [&](auto&& self, pugi::xml_node no, int nivel) -> void {
    if (nivel > kMaxAninhamento)
      throw pacote.invalido("texto com elementos aninhados em mais de " + std::to_string(kMaxAninhamento) + " níveis");
    for (pugi::xml_node f : no.children()) {
      std::string_view nome = local(f.name());
      if (nome == "t")
        bruto += f.child_value();
      else if (nome != "rPh")
        self(self, f, nivel + 1);
    }
  };
  visitar(visitar, item, 0);
  if (bruto.find("_x") == std::string::npos) return bruto;
  std::string out;
  for (size_t i = 0; i < bruto.size(); ++i) {
    unsigned codigo = 0;
    // The four digits must all be consumed, so "_x00G0_" stays as written. After a match the index
    // jumps past the whole sequence, so its output is not decoded again: "_x005F_x0041_" gives the
    // literal "_x0041_", not "A".
    if (bruto.compare(i, 2, "_x") == 0 && i + 7 <= bruto.size() && bruto[i + 6] == '_' &&
        std::from_chars(bruto.data() + i + 2, bruto.data() + i + 6, codigo, 16).ptr == bruto.data() + i + 6) {
      anexar_utf8(out, static_cast<char32_t>(codigo));
      i += 6;
    } else {
      out += bruto[i];
    }
  }
  return out;
}

std::vector<std::string> textos_compartilhados(Pacote& pacote, const Relacoes& rel) {
  std::vector<std::string> textos;
  auto it = rel.por_tipo.find("sharedStrings");
  if (it == rel.por_tipo.end()) return textos;
  pugi::xml_document doc = pacote.documento(it->second, false);
  // Cells refer to these items by position, so an empty item must still take its place in the
  // list.
  for (pugi::xml_node si : doc.first_child().children())
    if (local(si.name()) == "si") textos.push_back(texto_de(si, pacote));
  return textos;
}

// Decides whether a number format shows a date by looking for date letters outside literal text.
// Quoted text is dropped, and a backslash, underscore or asterisk also drops the character after
// it: `0" dias"` leaves only the digit and is a number, while `dd/mm/yyyy` is a date.
bool codigo_de_data(std::string codigo) {
  std::string limpo;
  bool aspas = false, colchete = false;
  for (size_t i = 0; i < codigo.size(); ++i) {
    char c = codigo[i];
    if (aspas)
      aspas = c != '"';
    else if (colchete) {
      colchete = c != ']';
      if (c == 'h' || c == 'H' || c == 'm' || c == 's') limpo += c;  // elapsed time [h]:mm
    } else if (c == '"')
      aspas = true;
    else if (c == '[')
      colchete = true;
    else if (c == '\\' || c == '_' || c == '*')
      ++i;
    else
      limpo += c;
  }
  return limpo.find_first_of("dmyhsDMYHS") != std::string::npos;
}

// Built-in format ids, which a workbook may use without declaring a code. They are consulted only
// when the file defines no format with the same id.
bool formato_de_data(int id) {
  return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

// For each cell style, whether it shows a date or a time.
std::vector<bool> estilos_de_data(Pacote& pacote, const Relacoes& rel) {
  std::vector<bool> datas;
  auto it = rel.por_tipo.find("styles");
  if (it == rel.por_tipo.end()) return datas;
  pugi::xml_document doc = pacote.documento(it->second, false);
  pugi::xml_node raiz = doc.first_child();
  std::map<int, bool> personalizados;
  for (pugi::xml_node f : filho(raiz, "numFmts").children())
    personalizados[std::atoi(std::string(atributo(f, "numFmtId")).c_str())] =
        codigo_de_data(std::string(atributo(f, "formatCode")));
  for (pugi::xml_node xf : filho(raiz, "cellXfs").children()) {
    // A cell's style number is an index into these elements, so exactly one entry is pushed for
    // each, in document order.
    if (local(xf.name()) != "xf") continue;
    int id = std::atoi(std::string(atributo(xf, "numFmtId")).c_str());
    auto p = personalizados.find(id);
    datas.push_back(p != personalizados.end() ? p->second : formato_de_data(id));
  }
  return datas;
}

// What a cell needs from the rest of the workbook. The package is borrowed, for error messages
// only, and must outlive the context.
struct Contexto {
  std::vector<std::string> compartilhados;
  std::vector<bool> datas;
  int64_t epoca = kEpoca1900;
  const Pacote* pacote;
};

Value numero(std::string_view v, bool data, const Contexto& ctx) {
  if (v.empty()) return {};
  // Plain digits go through the integer path so that large values keep their precision; a number
  // too big for 64 bits falls through to a real. "42" is an integer and "42.0" a real. Date
  // serials skip this path, since even whole ones need the conversion below.
  if (v.find_first_of(".eE") == std::string_view::npos && !data) {
    int64_t i = 0;
    auto r = std::from_chars(v.data(), v.data() + v.size(), i);
    if (r.ec == std::errc() && r.ptr == v.data() + v.size()) return Value(i);
  }
  double d = 0;
  auto r = std::from_chars(v.data(), v.data() + v.size(), d);
  if (r.ec != std::errc() || r.ptr != v.data() + v.size())
    throw ctx.pacote->invalido("número inválido: " + std::string(v));
  if (!data) return Value(d);
  // Serial days; the 1900 system counts a 29/02/1900 that never was.
  if (ctx.epoca == kEpoca1900 && d < 60) d += 1;
  // Rounding to the millisecond absorbs the binary error of the day fraction. Serial 45000.5 gives
  // 3888043200000 ms, which from the 1900 epoch is 2023-03-15 at noon.
  int64_t milis = std::llround(d * 86400000.0);
  return Value(DateTime{ctx.epoca + milis * 1000, std::nullopt});
}

Value celula(pugi::xml_node c, const Contexto& ctx) {
  std::string_view tipo = atributo(c, "t");
  std::string_view v = filho(c, "v").child_value();
  if (tipo == "s") {
    size_t i = 0;
    auto r = std::from_chars(v.data(), v.data() + v.size(), i);
    // An empty or non-numeric index is refused as well as one past the end of the list.
    if (r.ec != std::errc() || i >= ctx.compartilhados.size())
      throw ctx.pacote->invalido("texto compartilhado inexistente");
    return ctx.compartilhados[i].empty() ? Value() : Value(ctx.compartilhados[i]);
  }
  // An empty text is a blank cell, as an empty CSV field is a null.
  auto texto = [](std::string t) { return t.empty() ? Value() : Value(std::move(t)); };
  if (tipo == "inlineStr") return texto(texto_de(filho(c, "is"), *ctx.pacote));
  if (tipo == "str") return texto(std::string(v));
  if (tipo == "b") return v.empty() ? Value() : Value(v == "1" || v == "true");
  if (tipo == "e") return {};
  if (tipo == "d") {
    if (auto d = ler_iso(v)) return Value(*d);
    return v.empty() ? Value() : Value(std::string(v));
  }
  std::string_view s = atributo(c, "s");
  // A cell without a style uses style 0. A style beyond the list, as when the styles part is
  // absent, counts as a plain number.
  size_t estilo = s.empty() ? 0 : std::strtoul(std::string(s).c_str(), nullptr, 10);
  return numero(v, estilo < ctx.datas.size() && ctx.datas[estilo], ctx);
}

// Zero-based column of a reference such as "AB12", or nullopt when the cell
// has none; a reference beyond XFD1048576 (the largest worksheet) is refused.
std::optional<size_t> coluna_da_referencia(std::string_view ref, const Pacote& pacote) {
  size_t col = 0, linha = 0, i = 0;
  auto fora = [&]() {
    return pacote.invalido("a referência de célula " + std::string(ref.substr(0, 16)) +
                           " está fora dos limites de uma planilha (coluna XFD, linha " +
                           std::to_string(kMaxLinhasPlanilha) + ")");
  };
  // Letters are digits from 1 to 26 in base 26: "AB" is 1 * 26 + 2 = 28, returned as 27. Checking
  // after each letter stops a long run before it can overflow; the row digits below are checked
  // the same way.
  for (; i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z'; ++i)
    if ((col = col * 26 + (ref[i] - 'A' + 1)) > kMaxColunasLidas) throw fora();
  for (size_t d = i; d < ref.size() && ref[d] >= '0' && ref[d] <= '9'; ++d)
    if ((linha = linha * 10 + (ref[d] - '0')) > kMaxLinhasPlanilha) throw fora();
  if (i == 0) return std::nullopt;
  return col - 1;
}

}  // namespace

RecordTable ler_xlsx(const fs::path& caminho) {
  Pacote pacote(caminho);
  // Used when the root relationships name no main document.
  std::string livro = "xl/workbook.xml";
  {
    pugi::xml_document raiz = pacote.documento("_rels/.rels", false);
    for (pugi::xml_node rel : raiz.first_child().children())
      if (atributo(rel, "Type").ends_with("/officeDocument")) livro = resolver("", atributo(rel, "Target"));
  }
  Relacoes rel = relacoes(pacote, livro);
  Contexto ctx{textos_compartilhados(pacote, rel), estilos_de_data(pacote, rel), kEpoca1900, &pacote};

  pugi::xml_document doc_livro = pacote.documento(livro, true);
  pugi::xml_node wb = doc_livro.first_child();
  // The epoch must be settled before the first call to `celula`, which converts serials with it.
  std::string_view d1904 = atributo(filho(wb, "workbookPr"), "date1904");
  if (d1904 == "1" || d1904 == "true") ctx.epoca = kEpoca1904;
  pugi::xml_node primeira;
  // The first sheet is the first one the workbook lists, whatever its part is called.
  for (pugi::xml_node s : filho(wb, "sheets").children())
    if (local(s.name()) == "sheet") {
      primeira = s;
      break;
    }
  if (!primeira) throw pacote.invalido("a pasta de trabalho não tem planilhas");
  // The attribute is usually written `r:id`; the lookup ignores the prefix, and `sheetId` does not
  // match.
  auto alvo = rel.por_id.find(atributo(primeira, "id"));
  if (alvo == rel.por_id.end()) throw pacote.invalido("planilha sem relação");

  pugi::xml_document doc = pacote.documento(alvo->second, true);
  // Must be taken right after the sheet is read, since the package remembers only the size of its
  // last part.
  size_t bytes = pacote.bytes_lidos(), largura = 0;
  std::vector<std::vector<Value>> linhas;
  for (pugi::xml_node row : filho(doc.first_child(), "sheetData").children()) {
    if (local(row.name()) != "row") continue;
    std::vector<Value> linha;
    size_t proxima = 0;
    for (pugi::xml_node c : row.children()) {
      if (local(c.name()) != "c") continue;
      // A cell without a reference follows the one before it: after B1 it lands in column C.
      size_t col = coluna_da_referencia(atributo(c, "r"), pacote).value_or(proxima);
      verificar_colunas(col + 1, pacote.caminho());
      proxima = col + 1;
      Value v = celula(c, ctx);
      // Blank cells advance the position but do not widen the row, so styled empty cells at its
      // end cost nothing.
      if (v.is_null()) continue;
      if (linha.size() <= col) linha.resize(col + 1);
      linha[col] = std::move(v);
    }
    // Rows without values are dropped here, so the header is the first row that holds something.
    if (linha.empty()) continue;
    // Every row is padded to the widest one: bound the cells before they are spent.
    largura = std::max(largura, linha.size());
    verificar_celulas(linhas.size() + 1, largura, bytes, pacote.caminho());
    linhas.push_back(std::move(linha));
  }
  return tabela_de_planilha(std::move(linhas));
}

}  // namespace corvela
