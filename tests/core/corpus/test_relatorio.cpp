// The methodological report as a DOCX package.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <regex>

#include "common/errors.h"
#include "platform/zip_arquivo.h"
#include "services/corpus/exportacao.h"
#include "services/corpus/exportacao_relatorio.h"
#include "tabelas.h"
#include "test_env.h"

namespace fs = std::filesystem;

namespace corvela {
namespace {

// Reads the package back as a map from part name to content. The filter accepts each entry, so the
// map holds the whole package.
std::map<std::string, std::string> partes(const fs::path& docx) {
  return ler_zip(docx, [](std::string_view) { return true; });
}

TEST(RelatorioDocx, PackageAndParagraphs) {
  fs::path destino = teste::nova_pasta() / "rel" / "relatorio.docx";
  // The rel folder is not created here, so the writer has to make it. The bodies cover outer
  // spaces with XML characters, a body of white space only, and both LF and CRLF line ends.
  ASSERT_EQ(gerar_relatorio_docx(destino, {{"Título do estudo", "  Estudo <A&B>  "},
                                           {"Pergunta de pesquisa", " \n\t "},
                                           {"Eventos metodológicos", "linha 1\nlinha 2\r\nlinha 3"}}),
            destino);
  auto p = partes(destino);
  for (const char* nome :
       {"[Content_Types].xml", "_rels/.rels", "word/document.xml", "word/_rels/document.xml.rels", "word/styles.xml"})
    EXPECT_TRUE(p.contains(nome)) << nome;
  const std::string& doc = p["word/document.xml"];
  // Fragments shared by the searches below: the opening of a styled paragraph and of a text run
  // that preserves its spaces.
  std::string pp = "<w:p><w:pPr><w:pStyle w:val=\"";
  std::string t = "<w:t xml:space=\"preserve\">";
  EXPECT_NE(doc.find(pp + "Title\"/></w:pPr><w:r>" + t + "Relatório metodológico — Corvela Lab</w:t></w:r></w:p>"),
            std::string::npos);
  // The time of writing varies, so only its form is checked: date, time and a signed UTC offset.
  EXPECT_TRUE(std::regex_search(
      doc, std::regex("<w:p><w:r><w:t xml:space=\"preserve\">Gerado em "
                      "\\d{2}/\\d{2}/\\d{4} \\d{2}:\\d{2} \\(UTC[+-]\\d{2}:\\d{2}\\)</w:t></w:r></w:p>")));
  EXPECT_NE(doc.find(pp + "Heading1\"/></w:pPr><w:r>" + t + "Título do estudo</w:t></w:r></w:p><w:p><w:r>" + t +
                     "Estudo &lt;A&amp;B&gt;</w:t></w:r></w:p>"),
            std::string::npos);
  // A body left empty after trimming is replaced by a placeholder, so no heading stands without
  // text below it.
  EXPECT_NE(doc.find("Pergunta de pesquisa</w:t></w:r></w:p><w:p><w:r>" + t + "Não informado.</w:t></w:r></w:p>"),
            std::string::npos);
  // Line ends become breaks inside one paragraph, and CRLF yields one break, not two.
  EXPECT_NE(doc.find(t + "linha 1</w:t><w:br/>" + t + "linha 2</w:t><w:br/>" + t + "linha 3</w:t>"), std::string::npos);
  EXPECT_NE(p["word/styles.xml"].find("<w:name w:val=\"heading 1\"/>"), std::string::npos);
  std::string log = teste::ler(std::getenv("CORVELALAB_LOG_FILE"));
  // The log names only the file, without its folder.
  EXPECT_NE(log.find(" | INFO | relatório | DOCX gerado: relatorio.docx\n"), std::string::npos);
}

// A word processor shows the document's core properties in place of a default
// name; they must be declared in the package, not only present in it.
TEST(RelatorioDocx, CorePropertiesNameTitleCreatorAndTime) {
  fs::path destino = teste::nova_pasta() / "props.docx";
  // Taken before the report is written, as the lower bound for the creation time stored in it.
  const auto antes = std::chrono::system_clock::now();
  gerar_relatorio_docx(destino, {{"Título do estudo", "Estudo"}});
  auto p = partes(destino);
  EXPECT_NE(
      p["[Content_Types].xml"].find("<Override PartName=\"/docProps/core.xml\" "
                                    "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"),
      std::string::npos);
  EXPECT_NE(p["_rels/.rels"].find("Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/"
                                  "core-properties\" Target=\"docProps/core.xml\""),
            std::string::npos);
  const std::string& core = p["docProps/core.xml"];
  EXPECT_NE(core.find("<dc:title>Relatório metodológico — Corvela Lab</dc:title>"), std::string::npos) << core;
  EXPECT_NE(core.find("<dc:creator>Corvela Lab</dc:creator>"), std::string::npos) << core;
  std::smatch criado;
  // Fatal, because the fields below read the captured groups and std::stoi throws on an empty one.
  ASSERT_TRUE(std::regex_search(core, criado,
                                std::regex("<dcterms:created xsi:type=\"dcterms:W3CDTF\">"
                                           "(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})Z</dcterms:created>")))
      << core;
  std::tm campos{};
  // std::tm counts years from 1900 and months from zero, so 2024-03 becomes 124 and 2.
  campos.tm_year = std::stoi(criado[1]) - 1900;
  campos.tm_mon = std::stoi(criado[2]) - 1;
  campos.tm_mday = std::stoi(criado[3]);
  campos.tm_hour = std::stoi(criado[4]);
  campos.tm_min = std::stoi(criado[5]);
  campos.tm_sec = std::stoi(criado[6]);
  // The stored time ends in Z, so it must be read as UTC; mktime would shift it by the local
  // offset.
  const auto instante = std::chrono::system_clock::from_time_t(timegm(&campos));
  // The stored time has whole seconds. A report started at 10.7 s may carry 10, hence the second
  // of slack here and none on the upper bound.
  EXPECT_LE(antes - std::chrono::seconds(1), instante);
  EXPECT_LE(instante, std::chrono::system_clock::now());
}

TEST(RelatorioDocx, ControlCharactersAreDroppedAndFolderTargetsFail) {
  fs::path destino = teste::nova_pasta() / "r.docx";
  // The literal is split because a hex escape takes in each hex digit that follows: "\x01b" would
  // be read as one longer escape. XML 1.0 does not allow these two characters, so they have to be
  // left out of the part.
  gerar_relatorio_docx(destino, {{"Seção", std::string("a\x01") + "b\x0B" + "c"}});
  EXPECT_NE(partes(destino)["word/document.xml"].find(">abc</w:t>"), std::string::npos);
  // The target is an existing folder, so the write must fail with FileError even though there are
  // no sections.
  EXPECT_THROW(gerar_relatorio_docx(teste::nova_pasta(), std::vector<SecaoRelatorio>{}), FileError);
}

// Tables keep their header on every page, give each column a width of its own,
// and set monospaced stretches in a monospaced font.
TEST(RelatorioDocx, TablesAndMonospacedStretches) {
  fs::path destino = teste::nova_pasta() / "tabelas.docx";
  const std::string hash(64, 'a');
  // The second cell of the first row is marked as monospaced. The second row has one cell for two
  // columns, and the last section has no content at all.
  gerar_relatorio_docx(
      destino,
      std::vector<SecaoRelatorio>{{"Exportações",
                                   {paragrafo_do_relatorio("Arquivos:"),
                                    tabela_do_relatorio({"Formato", "SHA-256"}, {{{"CSV"}, {hash, true}}, {{"<&>"}}})}},
                                  {"Vazia", {}}});
  const std::string doc = partes(destino)["word/document.xml"];
  std::smatch grade;
  // Fatal, since the widths are read from the captured groups. The pattern also fixes the number
  // of grid columns at two.
  ASSERT_TRUE(std::regex_search(
      doc, grade, std::regex("<w:tblGrid><w:gridCol w:w=\"(\\d+)\"/><w:gridCol w:w=\"(\\d+)\"/></w:tblGrid>")))
      << doc;
  EXPECT_GT(std::stoi(grade[2]), 2 * std::stoi(grade[1])) << "a coluna do hash é a mais larga";
  // tblHeader is what makes a word processor repeat the row at the top of each page the table
  // spans.
  EXPECT_NE(doc.find("<w:tr><w:trPr><w:tblHeader/></w:trPr>"), std::string::npos);
  // Sizes in WordprocessingML are half-points, so 18 means 9 pt. The font is named for the ASCII,
  // high ANSI and complex-script ranges.
  EXPECT_NE(doc.find("<w:rFonts w:ascii=\"Courier New\" w:hAnsi=\"Courier New\" w:cs=\"Courier New\"/>"
                     "<w:sz w:val=\"18\"/><w:szCs w:val=\"18\"/></w:rPr><w:t xml:space=\"preserve\">" +
                     hash + "</w:t>"),
            std::string::npos)
      << doc;
  EXPECT_NE(doc.find(">&lt;&amp;&gt;</w:t>"), std::string::npos);
  // The short row still has its two cells.
  EXPECT_NE(doc.find("&gt;</w:t></w:r></w:p></w:tc><w:tc>"), std::string::npos);
  // A section without blocks gets the same placeholder as a blank text body.
  EXPECT_NE(doc.find("Vazia</w:t></w:r></w:p><w:p><w:r><w:t xml:space=\"preserve\">Não informado.</w:t>"),
            std::string::npos);
}

}  // namespace
}  // namespace corvela
