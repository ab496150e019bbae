/*
 * Builds a Word document by appending WordprocessingML to one string, then packs it in a zip with
 * the fixed parts a reader needs. Titles, sections and paragraphs go through `adicionar`, and
 * table cells through `celula`; both hand their text to `execucao`, which escapes it on the way.
 * Content appears in the order of the calls. The first non-empty title is also kept for the
 * document properties, which are written only by `salvar`.
 */
#include "platform/docx_writer.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "common/tempo.h"
#include "common/unicode.h"
#include "platform/zip_arquivo.h"

namespace corvela {

namespace {

constexpr const char* kCabecalhoXml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr const char* kW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

// Parts whose type is more specific than plain XML need an Override here, under the same name that
// `salvar` gives them in the zip.
constexpr const char* kTiposConteudo =
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
    "<Override PartName=\"/word/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
    "<Override PartName=\"/docProps/core.xml\" "
    "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
    "</Types>";

// A reader starts here to find the main document and the properties, so the targets must match the
// entry names in `salvar`.
constexpr const char* kRelacoesPacote =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/>"
    "<Relationship Id=\"rId2\" "
    "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" "
    "Target=\"docProps/core.xml\"/>"
    "</Relationships>";

// Ties the document to its styles; the target is relative to the word/ folder. Without it the
// style names on paragraphs would lead nowhere.
constexpr const char* kRelacoesDocumento =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
    "</Relationships>";

// Normal text in 11 pt; the title in 26 pt; section headings in 14 pt bold,
// marked as outline level 1 so they appear in navigation panes.
std::string estilos() {
  // Font sizes are in half-points, so 22 is 11 pt and 52 is 26 pt; spacing is in twentieths of a
  // point. The ids "Title" and "Heading1" are the ones passed to `adicionar` and must change
  // together with it. Normal is the default, so it applies to paragraphs that name no style.
  std::string s = std::string("<w:styles xmlns:w=\"") + kW + "\">";
  s += "<w:docDefaults><w:rPrDefault><w:rPr>"
       "<w:rFonts w:ascii=\"Calibri\" w:hAnsi=\"Calibri\" w:eastAsia=\"Calibri\" w:cs=\"Calibri\"/>"
       "<w:sz w:val=\"22\"/><w:szCs w:val=\"22\"/><w:lang w:val=\"pt-BR\"/>"
       "</w:rPr></w:rPrDefault>"
       "<w:pPrDefault><w:pPr><w:spacing w:after=\"160\" w:line=\"259\" w:lineRule=\"auto\"/></w:pPr></w:pPrDefault>"
       "</w:docDefaults>"
       "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name "
       "w:val=\"Normal\"/><w:qFormat/></w:style>"
       "<w:style w:type=\"paragraph\" w:styleId=\"Title\"><w:name w:val=\"Title\"/>"
       "<w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/><w:qFormat/>"
       "<w:pPr><w:spacing w:after=\"240\"/><w:contextualSpacing/></w:pPr>"
       "<w:rPr><w:sz w:val=\"52\"/><w:szCs w:val=\"52\"/></w:rPr></w:style>"
       "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/>"
       "<w:basedOn w:val=\"Normal\"/><w:next w:val=\"Normal\"/><w:qFormat/>"
       "<w:pPr><w:keepNext/><w:keepLines/><w:spacing w:before=\"360\" w:after=\"120\"/><w:outlineLvl "
       "w:val=\"0\"/></w:pPr>"
       "<w:rPr><w:b/><w:bCs/><w:sz w:val=\"28\"/><w:szCs w:val=\"28\"/></w:rPr></w:style>"
       "</w:styles>";
  return s;
}

// Code points that XML 1.0 cannot carry are left out.
bool permitido_em_xml(char32_t c) {
  // This shuts out most control characters, the surrogates, U+FFFE and U+FFFF; a single one would
  // make the whole part unreadable to an XML parser.
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

// Quotes are left as they are, so the result fits element content but not an attribute value.
// `proximo_codigo` moves `i` forward, which is why the loop has no step of its own and can skip a
// forbidden code point with `continue`.
void anexar_escapado(std::string& out, std::string_view texto) {
  size_t i = 0;
  while (i < texto.size()) {
    char32_t c = proximo_codigo(texto, i);
    if (!permitido_em_xml(c)) continue;
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        anexar_utf8(out, c);
    }
  }
}

// Runs of text separated by <w:br/> and <w:tab/>.
std::string conteudo_da_execucao(std::string_view texto) {
  std::string out;
  size_t inicio = 0;
  // Writes the pending text from `inicio` up to `fim`. Nothing is written for an empty stretch, as
  // between two line breaks. The preserve attribute keeps leading and trailing spaces that a
  // reader could otherwise drop.
  auto fechar_texto = [&](size_t fim) {
    std::string_view pedaco = texto.substr(inicio, fim - inicio);
    if (pedaco.empty()) return;
    out += "<w:t xml:space=\"preserve\">";
    anexar_escapado(out, pedaco);
    out += "</w:t>";
  };
  // Scanning bytes is enough because in UTF-8 these three characters never occur inside a longer
  // sequence.
  for (size_t i = 0; i < texto.size(); ++i) {
    char c = texto[i];
    if (c != '\n' && c != '\r' && c != '\t') continue;
    fechar_texto(i);
    if (c == '\t')
      out += "<w:tab/>";
    else {
      out += "<w:br/>";
      // Skips the LF of a CRLF, so "a\r\nb" gives one break and not two. It must come before
      // `inicio` is set, or the LF would count as a second break.
      if (c == '\r' && i + 1 < texto.size() && texto[i + 1] == '\n') ++i;
    }
    inicio = i + 1;
  }
  fechar_texto(texto.size());
  return out;
}

// Title, creator and creation time; the time in the plain W3CDTF form
// (seconds, UTC) that every reader accepts.
std::string propriedades(std::string_view titulo, std::string_view criador) {
  // Nineteen characters are exactly YYYY-MM-DDTHH:MM:SS. Whatever follows is dropped and "Z" takes
  // its place, which relies on `agora_iso` counting in UTC.
  std::string instante = agora_iso().substr(0, 19) + "Z";
  std::string s =
      "<cp:coreProperties "
      "xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
      "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><dc:title>";
  anexar_escapado(s, titulo);
  s += "</dc:title><dc:creator>";
  anexar_escapado(s, criador);
  s += "</dc:creator><dcterms:created xsi:type=\"dcterms:W3CDTF\">" + instante +
       "</dcterms:created><dcterms:modified xsi:type=\"dcterms:W3CDTF\">" + instante +
       "</dcterms:modified></cp:coreProperties>";
  return s;
}

// The text width of an A4 page with 2.5 cm margins, in twentieths of a point.
constexpr size_t kLarguraTexto = 11906 - 2 * 1417;

// How the surroundings want a run to look; the run's own `monoespacado` can still override the
// size.
struct FormaDaExecucao {
  bool negrito = false;
  int meios_pontos = 0;  // 0: the paragraph's own size
};

// Monospaced stretches are set a little smaller, so that a hash fits a line.
std::string execucao(const TrechoDocx& t, FormaDaExecucao forma = {}) {
  std::string conteudo = conteudo_da_execucao(t.texto);
  // Text that yields no content gives no run at all, leaving the paragraph or cell around it
  // empty.
  if (conteudo.empty()) return "";
  std::string propriedades;
  if (forma.negrito) propriedades += "<w:b/><w:bCs/>";
  if (t.monoespacado) {
    propriedades += "<w:rFonts w:ascii=\"Courier New\" w:hAnsi=\"Courier New\" w:cs=\"Courier New\"/>";
    // 18 half-points is 9 pt. It replaces the caller's size, so monospaced text in a 10 pt table
    // cell is also set in 9 pt.
    forma.meios_pontos = 18;
  }
  if (forma.meios_pontos) {
    const std::string tamanho = std::to_string(forma.meios_pontos);
    propriedades += "<w:sz w:val=\"" + tamanho + "\"/><w:szCs w:val=\"" + tamanho + "\"/>";
  }
  return "<w:r>" + (propriedades.empty() ? "" : "<w:rPr>" + propriedades + "</w:rPr>") + conteudo + "</w:r>";
}

// Counts the bytes that do not continue a UTF-8 sequence, so "ação", six bytes long, counts as 4.
size_t caracteres(std::string_view texto) {
  size_t n = 0;
  for (char c : texto)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

size_t palavra_mais_longa(std::string_view texto) {
  size_t maior = 0, atual = 0;
  // Runs one step past the end so that the last word is closed like the others. Only a space ends
  // a word: "Data de criação" gives 7.
  for (size_t i = 0; i <= texto.size(); ++i) {
    if (i == texto.size() || texto[i] == ' ') {
      maior = std::max(maior, atual);
      atual = 0;
    } else if ((static_cast<unsigned char>(texto[i]) & 0xC0) != 0x80) {
      ++atual;
    }
  }
  return maior;
}

// Every column wide enough for the longest word of its bold heading; the
// rest of the width shared by the length of each column's texts, so that a
// column of descriptions is not squeezed to the width of one of numbers.
std::vector<size_t> larguras_das_colunas(const std::vector<std::string>& cabecalho,
                                         const std::vector<std::vector<TrechoDocx>>& linhas) {
  // Both are in twentieths of a point. The margin allowance covers the 80 on each side of a cell
  // set in `tabela`, with 60 to spare.
  constexpr size_t kPorCaractere = 125, kMargens = 220;
  std::vector<size_t> minimos, pesos;
  size_t soma_minimos = 0, soma_pesos = 0;
  for (size_t c = 0; c < cabecalho.size(); ++c) {
    minimos.push_back(palavra_mais_longa(cabecalho[c]) * kPorCaractere + kMargens);
    size_t maior = caracteres(cabecalho[c]);
    for (const auto& linha : linhas)
      if (c < linha.size()) maior = std::max(maior, caracteres(linha[c].texto));
    // The cap keeps one very long text from taking nearly all the width. The floor gives narrow
    // columns a share and keeps the sum of weights above zero for the division below.
    pesos.push_back(std::clamp<size_t>(maior, 4, 48));
    soma_minimos += minimos.back();
    soma_pesos += pesos.back();
  }
  // When the headings alone need more than the page offers, the minimums are given up and the
  // weights share the whole width. Otherwise the unsigned subtraction below would wrap to a huge
  // number.
  if (soma_minimos > kLarguraTexto) {
    std::fill(minimos.begin(), minimos.end(), 0);
    soma_minimos = 0;
  }
  std::vector<size_t> larguras;
  // With headings "Nome" and "Descrição" and longest texts of 10 and 48 characters, the minimums
  // are 720 and 1345. The 7007 left of 9072 is shared 10 to 48, adding 1208 and 5798, so the
  // widths are 1928 and 7143. Multiplying before dividing keeps the loss to rounding, here 1.
  for (size_t c = 0; c < cabecalho.size(); ++c)
    larguras.push_back(minimos[c] + (kLarguraTexto - soma_minimos) * pesos[c] / soma_pesos);
  return larguras;
}

// Cells are set in 10 pt, without the space that follows paragraphs of body text.
std::string celula(const TrechoDocx& t, size_t largura, bool cabecalho) {
  std::string s = "<w:tc><w:tcPr><w:tcW w:w=\"" + std::to_string(largura) + "\" w:type=\"dxa\"/>";
  if (cabecalho) s += "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"E7E6E6\"/>";
  // The paragraph is written even for an empty text, because a table cell must contain at least
  // one.
  s += "</w:tcPr><w:p><w:pPr><w:spacing w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/></w:pPr>";
  return s + execucao(t, {cabecalho, 20}) + "</w:p></w:tc>";
}

}  // namespace

// `estilo` goes into an attribute unescaped, so it must be a style id defined in `estilos`. An
// empty one leaves the paragraph in the default style.
void DocumentoDocx::adicionar(std::string_view estilo, const std::vector<TrechoDocx>& trechos) {
  corpo_ += "<w:p>";
  if (!estilo.empty()) {
    corpo_ += "<w:pPr><w:pStyle w:val=\"";
    corpo_ += estilo;
    corpo_ += "\"/></w:pPr>";
  }
  for (const TrechoDocx& t : trechos) corpo_ += execucao(t);
  corpo_ += "</w:p>";
}

void DocumentoDocx::titulo(std::string_view texto) {
  // Later titles still appear in the text but do not change the title in the document properties.
  if (titulo_.empty()) titulo_ = texto;
  adicionar("Title", {{std::string(texto)}});
}
void DocumentoDocx::secao(std::string_view texto) { adicionar("Heading1", {{std::string(texto)}}); }
void DocumentoDocx::paragrafo(std::string_view texto) { adicionar("", {{std::string(texto)}}); }
void DocumentoDocx::paragrafo(const std::vector<TrechoDocx>& trechos) { adicionar("", trechos); }

void DocumentoDocx::tabela(const std::vector<std::string>& cabecalho,
                           const std::vector<std::vector<TrechoDocx>>& linhas) {
  const size_t colunas = cabecalho.size();
  // Without a heading there are no columns to lay out, so nothing is written, even if there are
  // rows.
  if (colunas == 0) return;
  // In this unit 5000 means 100%, as it counts fiftieths of a percent.
  corpo_ += "<w:tbl><w:tblPr><w:tblW w:w=\"5000\" w:type=\"pct\"/><w:tblBorders>";
  for (const char* borda : {"top", "left", "bottom", "right", "insideH", "insideV"})
    corpo_ += std::string("<w:") + borda + " w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"808080\"/>";
  // The fixed layout makes readers keep the widths given instead of refitting columns to their
  // content.
  corpo_ +=
      "</w:tblBorders><w:tblLayout w:type=\"fixed\"/>"
      "<w:tblCellMar><w:left w:w=\"80\" w:type=\"dxa\"/><w:right w:w=\"80\" w:type=\"dxa\"/></w:tblCellMar>"
      "</w:tblPr><w:tblGrid>";
  // Computed once and used for both the grid and every cell, so that the two agree.
  const std::vector<size_t> larguras = larguras_das_colunas(cabecalho, linhas);
  for (size_t largura : larguras) corpo_ += "<w:gridCol w:w=\"" + std::to_string(largura) + "\"/>";
  // `tblHeader` repeats this row at the top of each page the table runs onto.
  corpo_ += "</w:tblGrid><w:tr><w:trPr><w:tblHeader/></w:trPr>";
  for (size_t c = 0; c < colunas; ++c) corpo_ += celula({cabecalho[c]}, larguras[c], true);
  corpo_ += "</w:tr>";
  for (const auto& linha : linhas) {
    // `cantSplit` keeps a row from being broken across two pages.
    corpo_ += "<w:tr><w:trPr><w:cantSplit/></w:trPr>";
    // The heading decides the number of columns: a shorter row is filled up with empty cells, and
    // cells beyond the heading are left out.
    for (size_t c = 0; c < colunas; ++c)
      corpo_ += celula(c < linha.size() ? linha[c] : TrechoDocx{}, larguras[c], false);
    corpo_ += "</w:tr>";
  }
  // A table right before the next heading would touch it without this paragraph.
  corpo_ += "</w:tbl><w:p/>";
}

void DocumentoDocx::salvar(const std::filesystem::path& caminho) const {
  // A4 page with 2.5 cm margins.
  std::string documento = std::string(kCabecalhoXml) + "<w:document xmlns:w=\"" + kW + "\"><w:body>" + corpo_ +
                          "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
                          "<w:pgMar w:top=\"1417\" w:right=\"1417\" w:bottom=\"1417\" w:left=\"1417\" "
                          "w:header=\"708\" w:footer=\"708\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>";
  // Each part gets the XML declaration here because the constants and builders above leave it out.
  // The entry names must agree with the content types and the relationships.
  escrever_zip(caminho, {
                            {"[Content_Types].xml", kCabecalhoXml + std::string(kTiposConteudo)},
                            {"_rels/.rels", kCabecalhoXml + std::string(kRelacoesPacote)},
                            {"word/document.xml", std::move(documento)},
                            {"word/_rels/document.xml.rels", kCabecalhoXml + std::string(kRelacoesDocumento)},
                            {"word/styles.xml", kCabecalhoXml + estilos()},
                            {"docProps/core.xml", kCabecalhoXml + propriedades(titulo_, criador_)},
                        });
}

}  // namespace corvela
