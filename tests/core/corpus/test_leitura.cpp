// Reading corpus files (CSV, JSON, JSON lines) and the suggested column mapping.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <limits>

#include "common/errors.h"
#include "common/json_text.h"
#include "common/tempo.h"
#include "mensagem_de_erro.h"
#include "services/corpus/corpus.h"
#include "tabelas.h"
#include "test_env.h"

namespace fs = std::filesystem;

namespace corvela {
namespace {

using teste::gravar;

// Joins trecho to itself vezes times; zero gives an empty string. The tests use it to build
// headers and bodies too large to write out.
std::string repetir(std::string_view trecho, size_t vezes) {
  std::string s;
  for (size_t i = 0; i < vezes; ++i) s += trecho;
  return s;
}

// Writes the bytes as given under a new folder and reads them back through ler_corpus. The
// extension in nome selects the reader, and the error messages quote nome, so tests that compare
// messages depend on both.
RecordTable ler_texto(const std::string& nome, const std::string& conteudo) {
  auto caminho = teste::nova_pasta("leitura") / nome;
  gravar(caminho, conteudo);
  return ler_corpus(caminho);
}

TEST(LerCsv, QuotingLineEndsBomAndBlankLines) {
  RecordTable t = ler_texto("a.csv",
                            "\xEF\xBB\xBFid,texto,extra\r\n"
                            "1,\"vírgula, \"\"aspas\"\"\r\ne quebra\",x\r\n"
                            "\r\n"
                            "2,simples\n"
                            "3,,\n"
                            "4,\"\"");
  // The byte order mark before the header must not stay attached to the first name, or the lookups
  // of "id" would fail.
  ASSERT_EQ(t.column_names(), (std::vector<std::string>{"id", "texto", "extra"}));
  // Five line ends follow the header, yet there are four rows: the one inside quotes belongs to
  // its field, the blank line is skipped, and the last row counts without a line end.
  ASSERT_EQ(t.rows(), 4u);
  EXPECT_EQ(t.at(0, "texto"), Value("vírgula, \"aspas\"\r\ne quebra"));
  EXPECT_EQ(t.at(0, "extra"), Value("x"));
  EXPECT_EQ(t.at(1, "texto"), Value("simples"));
  EXPECT_TRUE(t.at(1, "extra").is_null()) << "a short row is padded with nulls";
  EXPECT_TRUE(t.at(2, "texto").is_null());
  // A quoted empty field reads as null, just like the bare empty field of the row before.
  EXPECT_TRUE(t.at(3, "texto").is_null());
  EXPECT_EQ(t.at(3, "id"), Value(4));
}

TEST(LerCsv, ColumnTypes) {
  RecordTable t = ler_texto("tipos.csv",
                            "inteiros,reais,mistos,ids,booleanos,datas,data_sem_hora,zonas_mistas,texto_numerico\n"
                            "1,1.5,1,007,True,2024-01-02T03:04:05+00:00,2024-01-02,2024-01-02T03:04:05,12\n"
                            ",,2.5,12,False,,2024-01-03,2024-01-02T03:04:05Z,x\n"
                            "-30,1e-05,,3,true,2024-01-02T10:00:00.250000-03:00,,,3.0\n");
  // Each column isolates one typing rule. An integer beside a real makes float64, and dates with
  // different offsets still share one UTC column, but a date without a time, or a single time
  // without a zone (zonas_mistas), leaves the whole column as text.
  struct Caso {
    const char* coluna;
    const char* dtype;
  } casos[] = {{"inteiros", "int64"},       {"reais", "float64"},       {"mistos", "float64"},
               {"ids", "object"},           {"booleanos", "bool"},      {"datas", "datetime64[ns, UTC]"},
               {"data_sem_hora", "object"}, {"zonas_mistas", "object"}, {"texto_numerico", "object"}};
  for (const auto& c : casos) EXPECT_EQ(t.column(c.coluna).dtype, c.dtype) << c.coluna;
  EXPECT_EQ(t.at(2, "inteiros"), Value(-30));
  EXPECT_TRUE(t.at(1, "inteiros").is_null()) << "empty cells of an integer column stay null, not NaN";
  EXPECT_EQ(t.at(0, "mistos"), Value(1.0));
  EXPECT_EQ(t.at(0, "ids"), Value("007")) << "leading zeros keep an identifier as text";
  EXPECT_EQ(t.at(2, "booleanos"), Value(true));
  // The file writes the fraction as .250000 and this literal as .25; both must give the same
  // instant, with the -03:00 offset applied.
  EXPECT_EQ(t.at(2, "datas"), Value(*ler_iso("2024-01-02T10:00:00.25-03:00")));
  // One "x" in the column keeps its numbers as the text that was written, so "12" is not turned
  // into a number and back.
  EXPECT_EQ(t.at(0, "texto_numerico"), Value("12"));
}

// A large file is typed a few tens of thousands of rows at a time, but a
// column's type is still decided by all of its rows: one text in the last
// rows keeps the first rows' numbers as text.
TEST(LerCsv, LargeFilesAreTypedByWholeColumns) {
  const size_t linhas = 150001;
  std::string csv = "numeros,quase_numeros,texto\n";
  for (size_t i = 0; i < linhas; ++i) {
    // Rows whose number leaves 3 when divided by 7 have an empty cell, which must not stop the
    // column from being int64.
    std::string n = i % 7 == 3 ? "" : std::to_string(i);
    // Only the last row holds "fim" in quase_numeros. The comma inside the quoted text must not
    // split the field.
    csv += n + "," + (i + 1 == linhas ? "fim" : std::to_string(i)) + ",\"t, " + std::to_string(i) + "\"\n";
  }
  RecordTable t = ler_texto("grande.csv", csv);
  ASSERT_EQ(t.rows(), linhas);
  EXPECT_EQ(t.column("numeros").dtype, "int64");
  EXPECT_EQ(t.column("quase_numeros").dtype, "object");
  // The rows checked are the ends of the file and both sides of 65536, with 131072 as its double.
  // Rows 3 and 149999 are the empty ones: 149999 = 7 * 21428 + 3.
  for (size_t i : {size_t{0}, size_t{3}, size_t{65535}, size_t{65536}, size_t{131072}, linhas - 2, linhas - 1}) {
    SCOPED_TRACE(i);
    if (i % 7 == 3)
      EXPECT_TRUE(t.at(i, "numeros").is_null());
    else
      EXPECT_EQ(t.at(i, "numeros"), Value(static_cast<int64_t>(i)));
    EXPECT_EQ(t.at(i, "quase_numeros"), Value(i + 1 == linhas ? "fim" : std::to_string(i)));
    EXPECT_EQ(t.at(i, "texto"), Value("t, " + std::to_string(i)));
  }
}

// Rows ended by lone carriage returns give no line feed to size the rows by:
// every row is still read, and the date column typed over all of them.
TEST(LerCsv, RowsBeyondTheLineFeedCount) {
  // More than 65536 rows, so the checks below can look at both sides of that number.
  const size_t linhas = 70000;
  std::string csv = "id,quando,texto\r";
  for (size_t i = 0; i < linhas; ++i)
    csv += std::to_string(i) + "," + (i % 5 == 1 ? "" : "2024-01-02T03:04:05+00:00") + ",t" + std::to_string(i) + "\r";
  RecordTable t = ler_texto("retornos.csv", csv);
  ASSERT_EQ(t.rows(), linhas);
  EXPECT_EQ(t.column("id").dtype, "int64");
  EXPECT_EQ(t.column("quando").dtype, "datetime64[ns, UTC]");
  // Rows 1 and 65536 both leave 1 when divided by 5, so a null date is checked near the start and
  // again at 65536.
  for (size_t i : {size_t{0}, size_t{1}, size_t{2}, size_t{65535}, size_t{65536}, linhas - 1}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(t.at(i, "id"), Value(static_cast<int64_t>(i)));
    EXPECT_EQ(t.at(i, "quando").is_null(), i % 5 == 1);
    EXPECT_EQ(t.at(i, "texto"), Value("t" + std::to_string(i)));
  }
}

TEST(LerCsv, HeaderNamesAreMadeUnique) {
  RecordTable t = ler_texto("cab.csv", "a,,a,a.1,a\n1,2,3,4,5\n");
  // The empty name takes its zero-based position. The second "a" becomes "a.1", so the column
  // really named "a.1" has to move on to "a.1.1", and the third "a" takes "a.2".
  EXPECT_EQ(t.column_names(), (std::vector<std::string>{"a", "Unnamed: 1", "a.1", "a.1.1", "a.2"}));
  // One name repeated across the widest header allowed (the count once grew with the square of the columns).
  RecordTable largo = ler_texto("largo.csv", repetir("a,", 16383) + "a\n");
  // 16383 names followed by a comma plus a last one make 16384 columns, exactly the limit quoted
  // in the refusal of a 20000-column header.
  ASSERT_EQ(largo.cols(), 16384u);
  // The first "a" keeps its name, so the suffix of the last is one less than the number of
  // columns.
  EXPECT_EQ(largo.column_names().back(), "a.16383");
}

TEST(LerCsv, RaggedRowsAreBoundedByCellsNotLines) {
  // 2,000 columns and 3,000 one-field rows: 6 million padded cells from 8 KB.
  std::string conteudo = repetir("c,", 1999) + "c\n" + repetir("a\n", 3000);
  // The refusal names the first row count that passes the limit: 4194304 / 2000 is 2097.15, hence
  // 2098 and not the 3000 rows present. The file has 4000 header bytes plus 3000 rows of 2 bytes,
  // which is 10000.
  EXPECT_EQ(teste::mensagem_de_erro<ValueError>([&] { ler_texto("irregular.csv", conteudo); }),
            "O arquivo irregular.csv formaria uma tabela de ao menos 2098 linhas por 2000 colunas, mais de 4194304 "
            "células para 10000 bytes; verifique se as linhas têm o mesmo número de campos que o cabeçalho.");
  EXPECT_EQ(ler_texto("estreito.csv", "a,b,c\n" + repetir("1\n", 3000)).rows(), 3000u)
      << "short rows of a narrow header stay accepted";
}

TEST(LerCsv, MalformedFilesAreRefusedWithTheLine) {
  // A file in no encoding the reader knows is refused as such before any other fault.
  std::string grande;
  // Long enough that the fault placed after these rows lies more than a megabyte into the file;
  // its line number must still be exact.
  for (int i = 0; i < 300000; ++i) grande += "1,2\n";
  struct Caso {
    std::string conteudo;
    const char* trecho;
  } casos[] = {
      {"a,b\n1,2\n1,2,3\n", "A linha 3 do CSV tem 3 campos; o cabeçalho tem 2."},
      {"a,b\n1,2\n3,\"aberta\n", "Aspas não fechadas no CSV a partir da linha 3."},
      {"a\n\xE7\x81o\n", "O CSV não está em UTF-8 nem em Windows-1252 (byte 0x81 na linha 2)."},
      {"x" + std::string(19999, ',') + "\n1\n", "O arquivo ruim.csv tem 20000 colunas; o limite é 16384."},
      {"a,b\n1,2,3\n" + grande + "\x9D\n", "O CSV não está em UTF-8 nem em Windows-1252 (byte 0x9D na linha 300003)."},
      {"a,b\n" + grande + "1,2,3\n", "A linha 300002 do CSV tem 3 campos; o cabeçalho tem 2."},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(teste::mensagem_de_erro<ValueError>([&] { ler_texto("ruim.csv", c.conteudo); }), c.trecho)
        << c.conteudo.substr(0, 40);
  }
}

TEST(LerCorpus, JsonLinesInAnyCaseSkipBlankLinesAndUniteKeys) {
  RecordTable t = ler_texto("dados.JSONL",
                            "{\"texto\": \"um\", \"n\": 1}\n"
                            "   \n"
                            "\n"
                            "{\"n\": 2, \"autor\": \"Ana\", \"quando\": \"2024-05-06T07:08:09+00:00\"}\r\n");
  // Columns follow the order in which keys first appear, so those of the second record come after
  // "texto" and "n".
  EXPECT_EQ(t.column_names(), (std::vector<std::string>{"texto", "n", "autor", "quando"}));
  ASSERT_EQ(t.rows(), 2u);
  EXPECT_TRUE(t.at(1, "texto").is_null());
  EXPECT_TRUE(t.at(0, "autor").is_null());
  EXPECT_EQ(t.at(1, "n"), Value(2));
  // The first record has no "quando"; the null that fills it does not stop the column from being
  // typed as a date.
  EXPECT_EQ(t.column("quando").dtype, "datetime64[ns, UTC]");
  // The .ndjson extension is read as JSON lines too, and a single line needs no line end.
  EXPECT_EQ(ler_texto("x.ndjson", "{\"a\": 1}").rows(), 1u);
}

TEST(LerCorpus, JsonArrayOfObjects) {
  RecordTable t = ler_texto("dados.json", "[{\"a\": 1, \"b\": [1, 2]}, {\"a\": 2.5, \"c\": null}]");
  // A key whose only value is null still makes a column.
  EXPECT_EQ(t.column_names(), (std::vector<std::string>{"a", "b", "c"}));
  // A nested list stays in its cell as structured data and can be written back as JSON.
  EXPECT_EQ(json_armazenado(t.at(0, "b")), "[1, 2]");
}

// JSON writes integers apart from reals: a column mixing them keeps every
// number as written instead of rounding large integers into reals.
TEST(LerCorpus, JsonNumbersMixedWithRealsStayExact) {
  // The first integer is beyond 2^53, where a double can no longer hold every integer, so a pass
  // through a real would change it. The last is the lowest int64, whose magnitude without the sign
  // does not fit the type.
  const std::string linhas[] = {"{\"n\": 1234567890123456789}", "{\"n\": 5}", "{\"n\": 2.5}", "{\"n\": null}",
                                "{\"n\": -9223372036854775808}"};
  for (const char* nome : {"dados.json", "dados.jsonl"}) {
    const bool lista = std::string_view(nome).ends_with(".json");
    std::string conteudo = lista ? "[" : "";
    // The size test tells whether a record was already added: at the start the content is "[" or
    // empty, so its size is at most 1 and no separator is written.
    for (const auto& l : linhas) conteudo += (conteudo.size() > 1 ? (lista ? ", " : "\n") : "") + l;
    if (lista) conteudo += "]";
    RecordTable t = ler_texto(nome, conteudo);
    EXPECT_EQ(t.column("n").dtype, "object") << nome;
    EXPECT_EQ(t.at(0, "n"), Value(int64_t{1234567890123456789})) << nome;
    EXPECT_TRUE(t.at(1, "n").is_int()) << nome << ": 5 must not become 5.0";
    EXPECT_EQ(t.at(2, "n"), Value(2.5)) << nome;
    EXPECT_TRUE(t.at(3, "n").is_null()) << nome;
    EXPECT_EQ(t.at(4, "n"), Value(std::numeric_limits<int64_t>::min())) << nome;
  }
  // Reals alone, and integers alone, keep their numeric column types.
  RecordTable t = ler_texto("tipos.json", "[{\"r\": 1.5, \"i\": 1}, {\"r\": 2.0, \"i\": 2}]");
  // 2.0 counts as a real because of how it is written, although its value is whole.
  EXPECT_EQ(t.column("r").dtype, "float64");
  EXPECT_EQ(t.column("i").dtype, "int64");
}

TEST(LerCorpus, RefusedFiles) {
  // The extension is judged before the content: "sem_extensao" holds valid CSV and is still
  // refused.
  struct Caso {
    const char* nome;
    const char* conteudo;
    const char* mensagem;
  } casos[] = {
      {"notas.odt", "texto", "Formato não suportado. Use CSV, XLSX, JSON ou JSONL."},
      {"sem_extensao", "a,b", "Formato não suportado. Use CSV, XLSX, JSON ou JSONL."},
      {"objeto.json", "{\"a\": 1}", "O arquivo JSON precisa conter uma lista de objetos, um por registro."},
      {"lista.json", "[1, 2]", "O arquivo JSON precisa conter uma lista de objetos, um por registro."},
      {"linhas.jsonl", "{\"a\": 1}\n[2]\n", "Linha 2 do arquivo JSONL não é um objeto JSON."},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(teste::mensagem_de_erro<ValueError>([&] { ler_texto(c.nome, c.conteudo); }), c.mensagem) << c.nome;
  }
  // The second record is cut off in the middle; only the error type is checked here, not the
  // message.
  EXPECT_THROW(ler_texto("quebrado.jsonl", "{\"a\": 1}\n{\"a\": \n"), ValueError);
  EXPECT_THROW(ler_corpus(teste::nova_pasta() / "ausente.csv"), FileNotFoundError);
  // A directory with a .csv name passes the extension test, so the refusal has to come from the
  // kind of path.
  fs::path pasta_csv = teste::nova_pasta() / "pasta.csv";
  fs::create_directories(pasta_csv);
  EXPECT_THROW(ler_corpus(pasta_csv), FileError);
}

TEST(LerCorpus, JsonNumbersAndTextsACsvWouldRefuse) {
  // Positions start at 0. For numbers and escapes in JSON lines they count within the line: in
  // {"n": -1e-400} the minus sign is at 6. For bytes that are not UTF-8 they count from the start
  // of the file: the first line of latin1.jsonl takes 9 bytes, so 0xFF falls at 16. A number too
  // small for a real is refused as well, rather than read as zero.
  struct Caso {
    const char* nome;
    std::string conteudo;
    const char* mensagem;
  } casos[] = {
      {"grande.json", "[{\"n\": 1e999}]", "Número fora do intervalo de um real (1e999) na posição 7."},
      {"pequeno.jsonl", "{\"n\": 1}\n{\"n\": -1e-400}\n",
       "Linha 2 do arquivo JSONL inválida: Número fora do intervalo de um real (-1e-400) na posição 6."},
      {"metade.json", "[{\"t\": \"a\\ud800\"}]",
       "Escape \\ud800 sem o seu par (metade de um caractere UTF-16) na posição 9."},
      {"invertido.jsonl", "{\"t\": \"\\udc00\\ud800\"}",
       "Linha 1 do arquivo JSONL inválida: Escape \\udc00 sem o seu par (metade de um caractere UTF-16) na posição 7."},
      {"par_ruim.json", "[{\"t\": \"\\ud800\\u0041\"}]",
       "Escape \\ud800 sem o seu par (metade de um caractere UTF-16) na posição 8."},
      {"latin1.json", "[{\"t\": \"a\"},\n {\"t\": \"a\xE7\xE3o\"}]",
       "O arquivo JSON não está em UTF-8 (linha 2, posição 22)."},
      {"latin1.jsonl", "{\"t\": 1}\n{\"t\": \"\xFF\"}\n", "O arquivo JSONL não está em UTF-8 (linha 2, posição 16)."},
  };
  for (const auto& c : casos)
    EXPECT_EQ(teste::mensagem_de_erro<ValueError>([&] { ler_texto(c.nome, c.conteudo); }), c.mensagem) << c.nome;
  // A high and a low escape in the right order join into one character, the counterpart of the
  // lone and inverted halves refused above.
  RecordTable t = ler_texto("bom.json", "\xEF\xBB\xBF[{\"t\": \"\\ud83d\\ude00\", \"n\": 5e-324}]");
  EXPECT_EQ(t.at(0, "t"), Value("😀"));
  EXPECT_EQ(t.at(0, "n"), Value(5e-324)) << "the smallest subnormal is in range";
  EXPECT_EQ(ler_texto("bom.jsonl", "\xEF\xBB\xBF{\"a\": 1}\n").column_names(), std::vector<std::string>{"a"});
}

TEST(LerCorpus, RecordsWithDisjointKeysAreBoundedByCells) {
  std::string linhas;
  // No key repeats, so each record adds both a row and a column: 3000 small lines would need 9
  // million cells, nearly all of them null.
  for (int i = 0; i < 3000; ++i) linhas += "{\"k" + std::to_string(i) + "\": 1}\n";
  EXPECT_EQ(teste::mensagem_de_erro<ValueError>([&] { ler_texto("esparso.jsonl", linhas); }),
            "O arquivo esparso.jsonl formaria uma tabela de ao menos 3000 linhas por 3000 colunas, mais de 4194304 "
            "células para 37890 bytes; verifique se as linhas têm o mesmo número de campos que o cabeçalho.");
}

// Devices and pipes never end: only regular files are read, whatever the
// extension or a link says.
TEST(LerCorpus, OnlyRegularFilesAreRead) {
  fs::path pasta = teste::nova_pasta("especiais");
  // Nothing ever writes to this pipe, so a plain blocking open for reading would hang the test
  // instead of failing it.
  ASSERT_EQ(::mkfifo((pasta / "fila.csv").c_str(), 0600), 0);
  // The links carry ordinary extensions but lead to a device that never reaches its end, so the
  // check has to look at the target and not at the link.
  for (const char* nome : {"zero.csv", "zero.json", "zero.jsonl", "zero.xlsx", "zero.xls"})
    fs::create_symlink("/dev/zero", pasta / nome);
  for (const char* nome : {"fila.csv", "zero.csv", "zero.json", "zero.jsonl", "zero.xlsx", "zero.xls"}) {
    // Only the end of the message is compared below.
    std::string mensagem = teste::mensagem_de_erro<FileError>([&] { ler_corpus(pasta / nome); });
    EXPECT_TRUE(mensagem.ends_with("não é um arquivo comum (dispositivo, fila ou soquete)."))
        << nome << ": " << mensagem;
  }
}

TEST(NormalizarRotulo, AccentsCaseAndSeparators) {
  EXPECT_EQ(normalizar_rotulo("Data de Publicação"), "data de publicacao");
  EXPECT_EQ(normalizar_rotulo("published_at"), "published at");
  EXPECT_EQ(normalizar_rotulo("Comentários"), "comentarios");
  // Underscores, hyphens and punctuation all act as separators; a run of them becomes one space,
  // and none is left at either end.
  EXPECT_EQ(normalizar_rotulo("  __ID--Vídeo!! "), "id video");
  EXPECT_EQ(normalizar_rotulo("ﬁltro²"), "filtro2") << "compatibility forms decompose";
}

TEST(InferirMapeamento, RolesPreferencesAndCollisions) {
  // Roles are matched on normalised labels. An exact "texto" beats "Texto Original" even when it
  // comes later, while "texto_original" serves when it stands alone. "comment" and "Comment"
  // normalise to the same label, and the later column wins. Columns that match no role are left
  // out, so the last case gives an empty object.
  struct Caso {
    std::vector<std::string> colunas;
    std::string esperado;
  } casos[] = {
      {{"Texto Original", "texto"}, R"({"texto": "texto"})"},
      {{"texto_original", "autor"}, R"({"texto": "texto_original", "autor": "autor"})"},
      {{"Data", "ID Video", "Fonte"}, R"({"data_publicacao": "Data", "source_id": "Fonte", "video_id": "ID Video"})"},
      {{"comment", "Comment"}, R"({"texto": "Comment"})"},
      {{"Usuário", "Comentários", "created_at"},
       R"({"texto": "Comentários", "autor": "Usuário", "data_publicacao": "created_at"})"},
      {{"x", "y", "curtidas"}, "{}"},
  };
  for (const auto& c : casos) {
    RecordTable t(c.colunas);
    // A copy taken before the call, to show that inferring the mapping leaves the table's own
    // column names as they were.
    RecordTable antes = t;
    // Comparing the JSON text also fixes the order of the keys, which follows the roles and not
    // the columns: "Usuário" comes first in its table but "texto" leads the result. The values are
    // the original names, not the normalised ones.
    EXPECT_EQ(json_armazenado(Value(inferir_mapeamento_colunas(t))), c.esperado) << c.colunas[0];
    EXPECT_EQ(t.column_names(), antes.column_names());
  }
}

}  // namespace
}  // namespace corvela
