/*
 * Writes small CSV files byte by byte and reads them back through ler_csv_com_formato, checking
 * both the cells and the format that was found. With default options the reader must work out
 * separator and encoding itself; an option set by the caller takes over from detection. The result
 * carries the table, the format used, and a record that says whether the separator was detected.
 * The last test repeats the Windows-1252 path on a file large enough to need many rows.
 */
#include <gtest/gtest.h>

#include "common/arquivos.h"
#include "common/errors.h"
#include "platform/csv.h"
#include "platform/csv_formato.h"
#include "test_env.h"

using namespace corvela;

namespace {

// The content goes to disk first, so the reader starts from raw bytes, including any BOM or
// invalid sequence in the literal.
CsvLido ler(const std::string& conteudo, const OpcoesLeituraCsv& opcoes = {}) {
  auto arquivo = teste::nova_pasta() / "planilha.csv";
  escrever_arquivo(arquivo, conteudo);
  return ler_csv_com_formato(arquivo, opcoes);
}

}  // namespace

// Files as spreadsheets save them in a Brazilian locale.
TEST(CsvDePlanilha, SeparadorECodificacaoDetectados) {
  // texto_linha_1 is compared with cell (0, 0), the first row after the header, since the header
  // line becomes the column names.
  struct Caso {
    const char* descricao;
    std::string conteudo;
    char separador;
    std::string codificacao;
    std::vector<std::string> colunas;
    std::string texto_linha_1;
  };
  const Caso casos[] = {
      {"ponto e vírgula com vírgula decimal",
       "Texto;autor;nota\n\"Bom, mas caro\";Ana;7,5\nRuim;Bia;3\n",
       ';',
       "UTF-8",
       {"Texto", "autor", "nota"},
       "Bom, mas caro"},
      {"tabulação", "texto\tautor\nolá\tAna\ntchau\tBia\n", '\t', "UTF-8", {"texto", "autor"}, "olá"},
      {"barra vertical", "texto|autor\nolá|Ana\n", '|', "UTF-8", {"texto", "autor"}, "olá"},
      {"Windows-1252 com acentos",
       "texto;autor\n\xC7\xE3o \x93"
       "citada\x94;Jo\xE3o\n",
       ';',
       "Windows-1252",
       {"texto", "autor"},
       "Ção “citada”"},
      {"UTF-8 com BOM", "\xEF\xBB\xBFtexto,autor\nação,Ana\n", ',', "UTF-8 com BOM", {"texto", "autor"}, "ação"},
      {"separador e quebra de linha entre aspas",
       "texto;autor\n\"linha 1; ainda\nlinha 2\";Ana\n",
       ';',
       "UTF-8",
       {"texto", "autor"},
       "linha 1; ainda\nlinha 2"},
      {"vírgula comum", "texto,autor\na,b\n", ',', "UTF-8", {"texto", "autor"}, "a"},
      {"uma só coluna", "texto\numa frase só\n", ',', "UTF-8", {"texto"}, "uma frase só"},
  };
  for (const auto& c : casos) {
    CsvLido lido = ler(c.conteudo);
    EXPECT_EQ(lido.formato.separador, c.separador) << c.descricao;
    EXPECT_EQ(lido.formato.codificacao, c.codificacao) << c.descricao;
    EXPECT_EQ(lido.tabela.column_names(), c.colunas) << c.descricao;
    EXPECT_EQ(lido.tabela.at(0, 0), Value(c.texto_linha_1)) << c.descricao;
    EXPECT_EQ(lido.leitura.get("separador"), Value(std::string(1, c.separador))) << c.descricao;
    // No option was passed, so this is true even for the one-column case, where no separator
    // occurs and ',' is reported.
    EXPECT_EQ(lido.leitura.get("detectado")["separador"], Value(true)) << c.descricao;
  }
  // A decimal comma stays as written: the typing rules read numbers with a point only.
  EXPECT_EQ(ler(casos[0].conteudo).tabela.at(0, "nota"), Value("7,5"));
}

TEST(CsvDePlanilha, EscolhaDoPesquisadorPrevaleceERecusaSemCodificacao) {
  OpcoesLeituraCsv virgula;
  // The header has no comma, so forcing one leaves "texto;autor" whole as the name of a single
  // column.
  virgula.separador = ',';
  CsvLido lido = ler("texto;autor\na;b\n", virgula);
  EXPECT_EQ(lido.tabela.column_names(), std::vector<std::string>{"texto;autor"});
  EXPECT_EQ(lido.leitura.get("detectado")["separador"], Value(false));
  OpcoesLeituraCsv latin;
  latin.codificacao = codificacao_por_nome("ISO-8859-1");
  EXPECT_EQ(ler("texto\nol\xE1\n", latin).tabela.at(0, 0), Value("olá"));
  EXPECT_EQ(separador_por_nome("tab"), '\t');
  EXPECT_THROW(separador_por_nome(":"), ValueError);
  EXPECT_THROW(codificacao_por_nome("ebcdic"), ValueError);
  try {
    // A lone 0x81 is a continuation byte without a lead, so not UTF-8, and Windows-1252 assigns it
    // no character. The line in the message counts the header: "texto" is 1, "ok" is 2.
    ler("texto\nok\n\x81\n");
    FAIL() << "um byte sem caractere foi aceito";
  } catch (const ValueError& e) {
    EXPECT_STREQ(e.what(), "O CSV não está em UTF-8 nem em Windows-1252 (byte 0x81 na linha 3).");
  }
}

// A Windows-1252 file is read through its converted copy: a file of several
// rounds of rows keeps every cell, and the rows read before stay whole.
TEST(CsvDePlanilha, Windows1252DeMuitasLinhas) {
  const size_t linhas = 140000;
  std::string conteudo = "id;texto\n";
  for (size_t i = 0; i < linhas; ++i) conteudo += std::to_string(i) + ";a\xE7\xE3o " + std::to_string(i) + "\n";
  const CsvLido lido = ler(conteudo);
  ASSERT_EQ(lido.formato.codificacao, "Windows-1252");
  ASSERT_EQ(lido.tabela.rows(), linhas);
  // ASSERT stops at the first wrong row, whose index is printed, instead of reporting up to 140000
  // failures.
  for (size_t i = 0; i < linhas; ++i) {
    ASSERT_EQ(lido.tabela.at(i, "id"), Value(static_cast<int64_t>(i))) << i;
    ASSERT_EQ(lido.tabela.at(i, "texto"), Value("ação " + std::to_string(i))) << i;
  }
}
