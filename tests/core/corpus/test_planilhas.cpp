// Reading workbooks as spreadsheet programs write them (not only as we write them).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "biff8.h"
#include "common/errors.h"
#include "common/tempo.h"
#include "mensagem_de_erro.h"
#include "platform/zip_arquivo.h"
#include "services/corpus/corpus.h"
#include "tabelas.h"
#include "test_env.h"

namespace fs = std::filesystem;

namespace corvela {
namespace {

const char* kCabecalho = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

std::string xml(const std::string& corpo) { return kCabecalho + corpo; }

// A workbook with two sheets (the first one is read), shared strings with rich
// runs and phonetic hints, styles with built-in and custom date formats, a
// worksheet written with a namespace prefix and sparse cell references.
fs::path pasta_de_trabalho(bool data1904) {
  // Most parts bind this namespace as the default, while sheet2.xml binds it to the prefix x, so
  // raw tag text can't identify an element.
  const std::string ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  // The sheet listed first has the id rId7, which the relationships map to sheet2.xml; sheet1.xml
  // holds only the word errada. A reader that went by file name, by sheetId or by the order of the
  // relationships would return the wrong table. The targets also mix a path from the package root
  // (/xl/worksheets/sheet2.xml) with paths relative to xl/.
  std::vector<std::pair<std::string, std::string>> membros = {
      {"[Content_Types].xml", xml("<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>")},
      {"_rels/.rels", xml("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                          "<Relationship Id=\"rId1\" Type=\"" +
                          rel +
                          "/officeDocument\" Target=\"xl/workbook.xml\"/>"
                          "</Relationships>")},
      {"xl/workbook.xml", xml("<workbook xmlns=\"" + ns + "\" xmlns:r=\"" + rel + "\">" +
                              (data1904 ? "<workbookPr date1904=\"1\"/>" : "<workbookPr/>") +
                              "<sheets><sheet name=\"Primeira\" sheetId=\"2\" r:id=\"rId7\"/><sheet name=\"Outra\" "
                              "sheetId=\"1\" r:id=\"rId1\"/>"
                              "</sheets></workbook>")},
      {"xl/_rels/workbook.xml.rels",
       xml("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId1\" Type=\"" +
           rel +
           "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
           "<Relationship Id=\"rId7\" Type=\"" +
           rel +
           "/worksheet\" Target=\"/xl/worksheets/sheet2.xml\"/>"
           "<Relationship Id=\"rId3\" Type=\"" +
           rel +
           "/sharedStrings\" Target=\"sharedStrings.xml\"/>"
           "<Relationship Id=\"rId4\" Type=\"" +
           rel +
           "/styles\" Target=\"styles.xml\"/>"
           "</Relationships>")},
      {"xl/sharedStrings.xml", xml("<sst xmlns=\"" + ns +
                                   "\" count=\"4\" uniqueCount=\"4\">"
                                   "<si><t>texto</t></si>"
                                   "<si><r><rPr><b/></rPr><t>Olá, </t></r><r><t xml:space=\"preserve\">mundo 😀 </t></r>"
                                   "<rPh sb=\"0\" eb=\"1\"><t>FONÉTICA</t></rPh></si>"
                                   "<si><t>quando</t></si>"
                                   "<si><t>linha_x000D_\nquebra &amp; &lt;fim&gt;</t></si>"
                                   "</sst>")},
      {"xl/styles.xml",
       xml("<styleSheet xmlns=\"" + ns +
           "\"><numFmts count=\"2\">"
           "<numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy\\ hh:mm\"/>"
           "<numFmt numFmtId=\"165\" formatCode=\"[Red]0.00;&quot;dias&quot;\"/></numFmts>"
           "<cellXfs count=\"4\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/>"
           "</cellXfs></styleSheet>")},
      {"xl/worksheets/sheet1.xml", xml("<worksheet xmlns=\"" + ns +
                                       "\"><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\">"
                                       "<is><t>errada</t></is></c></row></sheetData></worksheet>")},
      {"xl/worksheets/sheet2.xml",
       xml("<x:worksheet xmlns:x=\"" + ns +
           "\"><x:sheetData>"
           "<x:row r=\"1\"><x:c r=\"A1\" t=\"s\"><x:v>0</x:v></x:c><x:c r=\"B1\" "
           "t=\"inlineStr\"><x:is><x:t>n</x:t></x:is>"
           "</x:c><x:c r=\"C1\" t=\"s\"><x:v>2</x:v></x:c><x:c r=\"D1\" "
           "t=\"inlineStr\"><x:is><x:t>dia</x:t></x:is></x:c>"
           "<x:c r=\"E1\" t=\"inlineStr\"><x:is><x:t>ok</x:t></x:is></x:c><x:c r=\"F1\" "
           "t=\"inlineStr\"><x:is><x:t>fórmula</x:t>"
           "</x:is></x:c><x:c r=\"G1\" t=\"inlineStr\"><x:is><x:t>fração</x:t></x:is></x:c></x:row>"
           "<x:row r=\"2\"><x:c r=\"A2\" t=\"s\"><x:v>1</x:v></x:c><x:c r=\"B2\"><x:v>42</x:v></x:c>"
           "<x:c r=\"C2\" s=\"2\"><x:v>45352.5</x:v></x:c><x:c r=\"D2\" s=\"1\"><x:v>45351</x:v></x:c>"
           "<x:c r=\"E2\" t=\"b\"><x:v>1</x:v></x:c><x:c r=\"F2\" "
           "t=\"str\"><x:f>A2&amp;\"\"</x:f><x:v>calculado</x:v></x:c>"
           "<x:c r=\"G2\" s=\"3\"><x:v>0.25</x:v></x:c></x:row>"
           "<x:row r=\"3\"><x:c r=\"A3\" s=\"1\"/><x:c r=\"B3\" t=\"e\"><x:v>#N/A</x:v></x:c></x:row>"
           "<x:row r=\"5\"><x:c r=\"A5\" t=\"s\"><x:v>3</x:v></x:c><x:c r=\"B5\"><x:v>-7</x:v></x:c>"
           "<x:c r=\"E5\" t=\"b\"><x:v>0</x:v></x:c><x:c r=\"G5\"><x:v>1E-3</x:v></x:c></x:row>"
           "</x:sheetData></x:worksheet>")},
  };
  fs::path caminho = teste::nova_pasta("xlsx") / (data1904 ? "mac.XLSX" : "planilha.xlsx");
  escrever_zip(caminho, membros);
  return caminho;
}

// The result of ler_iso is dereferenced unchecked, so iso has to be a text it can parse.
Value data(const char* iso) { return Value(*ler_iso(iso)); }

TEST(LerXlsx, CellKindsOfSpreadsheetPrograms) {
  RecordTable t = ler_corpus(pasta_de_trabalho(false));
  ASSERT_EQ(t.column_names(), (std::vector<std::string>{"texto", "n", "quando", "dia", "ok", "fórmula", "fração"}));
  ASSERT_EQ(t.rows(), 2u) << "the row with only an empty styled cell and an error is skipped";
  // Shared string 1 is split into two runs, joined here in order with the trailing space kept; the
  // text of the phonetic hint (rPh) must stay out.
  EXPECT_EQ(t.at(0, "texto"), Value("Olá, mundo 😀 "));
  // _x000D_ is the format's escape for a carriage return, so with the newline after it the cell
  // holds \r\n.
  EXPECT_EQ(t.at(1, "texto"), Value("linha\r\nquebra & <fim>"));
  EXPECT_EQ(t.at(0, "n"), Value(42));
  EXPECT_EQ(t.at(1, "n"), Value(-7));
  EXPECT_EQ(t.column("n").dtype, "int64");
  // Style index 2 leads to custom format 164, a date pattern, so 45352.5 is read as a day count:
  // 45352 is 1 March 2024 and the half day is noon.
  EXPECT_EQ(t.at(0, "quando"), data("2024-03-01T12:00:00"));
  // Row 5 has no C cell, so the value is null; the cells after it are placed by their references
  // and not by their position in the row.
  EXPECT_TRUE(t.at(1, "quando").is_null());
  // Style index 1 leads to the built-in format 14, which styles.xml does not define, so the reader
  // has to know by its number that it is a date.
  EXPECT_EQ(t.at(0, "dia"), data("2024-02-29T00:00:00"));
  EXPECT_EQ(t.column("dia").dtype, "datetime64[ns]");
  EXPECT_EQ(t.at(0, "ok"), Value(true));
  EXPECT_EQ(t.at(1, "ok"), Value(false));
  EXPECT_EQ(t.at(0, "fórmula"), Value("calculado"));
  // Style 3 uses [Red]0.00;"dias", where the letter d occurs in the colour and in the quoted text.
  // Neither may count as a day field, or 0.25 would turn into six in the morning.
  EXPECT_EQ(t.at(0, "fração"), Value(0.25)) << "a bracketed colour is not a date format";
  EXPECT_EQ(t.at(1, "fração"), Value(0.001));
}

TEST(LerXlsx, Dates1904System) {
  RecordTable t = ler_corpus(pasta_de_trabalho(true));
  // The 1904 system starts 1462 days later, so the serial 45351 that gave 29 February 2024 above
  // now gives 1 March 2028: four years are 1461 days, plus one.
  EXPECT_EQ(t.at(0, "dia"), data("2028-03-01T00:00:00"));
}

TEST(LerXlsx, DamagedWorkbooksAreRefused) {
  fs::path pasta = teste::nova_pasta("ruins");
  teste::gravar(pasta / "texto.xlsx", "isto não é um zip");
  EXPECT_THROW(ler_corpus(pasta / "texto.xlsx"), ValueError);
  // A sound zip is not enough: without xl/workbook.xml there is no sheet to find.
  escrever_zip(pasta / "vazio.xlsx", {{"outro.xml", "<a/>"}});
  EXPECT_THROW(ler_corpus(pasta / "vazio.xlsx"), ValueError);
  escrever_zip(pasta / "xml.xlsx", {{"xl/workbook.xml", "<workbook><sheets>"}});
  EXPECT_THROW(ler_corpus(pasta / "xml.xlsx"), ValueError);
  // The .xls extension stands for the older binary format, and plain text under that name has to
  // end in the same ValueError.
  teste::gravar(pasta / "velho.xls", "nem BIFF");
  EXPECT_THROW(ler_corpus(pasta / "velho.xls"), ValueError);
}

// A workbook of one sheet whose sheetData is `linhas`; `extras` are further members.
fs::path planilha_minima(const std::string& linhas, std::vector<std::pair<std::string, std::string>> extras = {}) {
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  // The package is kept to a workbook, its relationships and one sheet, without content types,
  // styles, shared strings or the main namespace. Tests read values back from it, so the reader
  // has to work when these are absent.
  std::vector<std::pair<std::string, std::string>> membros = {
      {"xl/workbook.xml",
       xml("<workbook xmlns:r=\"" + rel + "\"><sheets><sheet name=\"a\" r:id=\"rId1\"/></sheets></workbook>")},
      {"xl/_rels/workbook.xml.rels", xml("<Relationships><Relationship Id=\"rId1\" Type=\"" + rel +
                                         "/worksheet\" Target=\"s.xml\"/></Relationships>")},
      {"xl/s.xml", xml("<worksheet><sheetData>" + linhas + "</sheetData></worksheet>")}};
  membros.insert(membros.end(), extras.begin(), extras.end());
  fs::path caminho = teste::nova_pasta("minima") / "p.xlsx";
  escrever_zip(caminho, membros);
  return caminho;
}

std::string repetir(std::string_view trecho, size_t vezes) {
  std::string s;
  for (size_t i = 0; i < vezes; ++i) s += trecho;
  return s;
}

TEST(LerXlsx, ImpossibleSheetsAreRefusedWithAMessage) {
  std::string fora = " está fora dos limites de uma planilha (coluna XFD, linha 1048576))";
  // Columns count in base 26, so XFD is 24 × 676 + 6 × 26 + 4 = 16384 and XFE is one past it, as
  // row 1048577 is one past the last row. The long run of Z gives a column number too large for 64
  // bits, and the message quotes just the start of that reference.
  struct Caso {
    std::string linhas;
    std::string mensagem;
  } casos[] = {
      {"<row><c r=\"XFE1\"><v>1</v></c></row>", "a referência de célula XFE1" + fora},
      {"<row><c r=\"A1048577\"><v>1</v></c></row>", "a referência de célula A1048577" + fora},
      {"<row><c r=\"ZZZZZZZZZZZZZZZZZZZZ1\"><v>1</v></c></row>", "a referência de célula ZZZZZZZZZZZZZZZZ" + fora},
      // Nesting deep enough to overflow the stack of a recursive walk.
      {"<row><c t=\"inlineStr\"><is>" + repetir("<r>", 200000) + repetir("</r>", 200000) + "</is></c></row>",
       "texto com elementos aninhados em mais de 32 níveis)"},
  };
  for (const auto& c : casos) {
    std::string mensagem = teste::mensagem_de_erro<ValueError>([&] { ler_corpus(planilha_minima(c.linhas)); });
    EXPECT_EQ(mensagem, "Não foi possível ler a planilha p.xlsx (" + c.mensagem + ".") << mensagem.substr(0, 200);
  }
  // A cell at XFD in each of 300 rows asks for 4.9 million padded cells.
  std::string ragged = repetir("<row><c r=\"XFD1\"><v>1</v></c></row>", 300);
  // The message stops at 257 rows although 300 are given, so the refusal comes while rows are
  // still being gathered: 257 × 16384 is already 4,210,688 cells.
  EXPECT_THAT(teste::mensagem_de_erro<ValueError>([&] { ler_corpus(planilha_minima(ragged)); }),
              testing::StartsWith("O arquivo p.xlsx formaria uma tabela de ao menos 257 linhas por 16384 colunas"));
  // The last column and the last row are still legal. The million rows missing between the two
  // given ones are not padded, so record 0 comes from row 1048576, while the columns before XFD do
  // count towards the width.
  RecordTable ultima =
      ler_corpus(planilha_minima("<row><c r=\"XFD1\" t=\"inlineStr\"><is><t>fim</t></is></c></row>"
                                 "<row><c r=\"XFD1048576\"><v>7</v></c></row>"));
  EXPECT_EQ(ultima.cols(), 16384u);
  EXPECT_EQ(ultima.at(0, "fim"), Value(7)) << "the last cell a worksheet has is read";
}

// Parts the workbook never names are not inflated: a damaged one is no obstacle.
TEST(LerXlsx, OnlyThePartsInUseAreInflated) {
  std::string dano = repetir("dados que ninguém usa ", 500);
  fs::path caminho = planilha_minima("<row><c t=\"inlineStr\"><is><t>t</t></is></c></row><row><c><v>1</v></c></row>",
                                     {{"xl/media/dano.xml", dano}});
  std::string bytes = teste::ler(caminho);
  // A zip entry's local header has the name before the data, and the central directory with the
  // second copy comes at the end, so the first match is the local header.
  size_t nome = bytes.find("xl/media/dano.xml");
  ASSERT_NE(nome, std::string::npos);
  // The two bytes right before the name are the length of the extra field, low byte first. The
  // casts keep a byte above 127 from being sign-extended.
  size_t extra = static_cast<unsigned char>(bytes[nome - 2]) | static_cast<unsigned char>(bytes[nome - 1]) << 8;
  // 17 is the length of xl/media/dano.xml; the data starts after the name and the extra field.
  size_t dados = nome + 17 + extra;
  // A deflate stream that begins with FF asks for the reserved block type 3, so it can't be
  // inflated.
  for (size_t i = dados; i < dados + 20; ++i) bytes[i] = '\xFF';
  teste::gravar(caminho, bytes);
  EXPECT_THROW(ler_zip(caminho, [](std::string_view n) { return n == "xl/media/dano.xml"; }), ValueError)
      << "the damage is real";
  EXPECT_EQ(ler_corpus(caminho).at(0, "t"), Value(1));
}

TEST(LerZip, AMemberIsCappedWhileItInflates) {
  fs::path caminho = teste::nova_pasta("zip") / "grande.zip";
  escrever_zip(caminho, {{"pequeno.xml", "<a/>"}, {"grande.xml", std::string(3 << 20, '0')}});
  // A cap equal to the part's size lets it through: 3 << 20 is 3,145,728 bytes, for both the limit
  // and the content.
  EXPECT_EQ(ler_zip(
                caminho, [](std::string_view) { return true; }, size_t{3} << 20)
                .at("grande.xml")
                .size(),
            3u << 20);
  EXPECT_EQ(teste::mensagem_de_erro<ValueError>([&] {
              ler_zip(
                  caminho, [](std::string_view) { return true; }, 1 << 20);
            }),
            "Não foi possível ler grande.zip como pacote zip: a parte grande.xml se expande para mais de 1 MB");
}

TEST(LerXls, DeclaredDimensionsAreBoundedByCells) {
  teste::Biff8 livro;
  livro.texto(0, 0, u"texto");
  // Indices are zero-based, so two stored cells span 20001 rows by 256 columns, or 5,120,256 cells
  // once padded.
  livro.numero(20000, 255, 1.0);
  fs::path caminho = teste::nova_pasta("xls") / "largo.xls";
  teste::gravar(caminho, livro.arquivo());
  EXPECT_THAT(
      teste::mensagem_de_erro<ValueError>([&] { ler_corpus(caminho); }),
      testing::StartsWith("O arquivo largo.xls formaria uma tabela de ao menos 20001 linhas por 256 colunas, "));
}

// A 4 KB workbook declaring 130 million rows of no column was read into a
// row vector each (3 GB) before any cell limit applied.
TEST(LerXls, RowsWithoutColumnsAreBoundedToo) {
  const fs::path caminho =
      fs::path(CORVELA_TEST_DATA_DIR) / ".." / ".." / "fuzz" / "regressoes" / "xls" / "linhas_sem_colunas.xls";
  // Rows times columns is 0 here, so a limit on that product alone would let the file through; the
  // row count needs a bound of its own.
  EXPECT_THAT(teste::mensagem_de_erro<ValueError>([&] { ler_corpus(caminho); }),
              testing::StartsWith("O arquivo linhas_sem_colunas.xls formaria uma tabela de ao menos 130813371 linhas "
                                  "por 0 colunas"));
}

TEST(LerXls, CellsOfAnExcel97Workbook) {
  teste::Biff8 livro;
  livro.texto(0, 0, u"texto");
  livro.texto(0, 1, u"curtidas");
  livro.texto(0, 2, u"nota");
  livro.texto(0, 3, u"publicado");
  livro.texto(0, 4, u"fixado");
  // The emoji takes two UTF-16 units in the file and has to come back as one character.
  livro.texto(1, 0, u"Olá, ação 😀");
  livro.inteiro_rk(1, 1, 42);
  livro.numero(1, 2, 2.5);
  livro.numero(1, 3, 45352, true);
  livro.booleano(1, 4, true);
  livro.texto(3, 0, u"segunda");
  livro.numero(3, 1, 7.0);
  livro.numero(3, 2, -0.125);
  fs::path caminho = teste::nova_pasta("xls") / "antigo.XLS";
  teste::gravar(caminho, livro.arquivo());
  RecordTable t = ler_corpus(caminho);
  ASSERT_EQ(t.column_names(), (std::vector<std::string>{"texto", "curtidas", "nota", "publicado", "fixado"}));
  ASSERT_EQ(t.rows(), 2u) << "the blank row 3 is skipped";
  EXPECT_EQ(t.at(0, "texto"), Value("Olá, ação 😀"));
  EXPECT_EQ(t.at(0, "curtidas"), Value(42));
  EXPECT_EQ(t.at(1, "curtidas"), Value(7)) << "a whole-number real is an integer, as in workbooks";
  EXPECT_EQ(t.column("curtidas").dtype, "int64");
  EXPECT_EQ(t.at(1, "nota"), Value(-0.125));
  EXPECT_EQ(t.at(0, "publicado"), Value(*ler_iso("2024-03-01T00:00:00")));
  EXPECT_TRUE(t.at(1, "publicado").is_null());
  // An .xlsx file gives Value(true) for such a cell, so code that reads both formats meets two
  // types.
  EXPECT_EQ(t.at(0, "fixado"), Value(1)) << "libfreexl reports booleans as integers";
}

}  // namespace
}  // namespace corvela
