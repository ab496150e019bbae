// Reading corpus files (CSV, JSON, JSON lines) and the suggested column mapping.
#include <gtest/gtest.h>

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
  ASSERT_EQ(t.column_names(), (std::vector<std::string>{"id", "texto", "extra"}));
  ASSERT_EQ(t.rows(), 4u);
  EXPECT_EQ(t.at(0, "texto"), Value("vírgula, \"aspas\"\r\ne quebra"));
  EXPECT_EQ(t.at(0, "extra"), Value("x"));
  EXPECT_EQ(t.at(1, "texto"), Value("simples"));
  EXPECT_TRUE(t.at(1, "extra").is_null()) << "a short row is padded with nulls";
  EXPECT_TRUE(t.at(2, "texto").is_null());
  EXPECT_TRUE(t.at(3, "texto").is_null());
  EXPECT_EQ(t.at(3, "id"), Value(4));
}

TEST(LerCsv, ColumnTypes) {
  RecordTable t = ler_texto("tipos.csv",
                            "inteiros,reais,mistos,ids,booleanos,datas,data_sem_hora,zonas_mistas,texto_numerico\n"
                            "1,1.5,1,007,True,2024-01-02T03:04:05+00:00,2024-01-02,2024-01-02T03:04:05,12\n"
                            ",,2.5,12,False,,2024-01-03,2024-01-02T03:04:05Z,x\n"
                            "-30,1e-05,,3,true,2024-01-02 10:00:00.25+00:00,,,3.0\n");
  struct Caso {
    const char* coluna;
    const char* dtype;
  } casos[] = {{"inteiros", "int64"},     {"reais", "float64"},       {"mistos", "float64"},
               {"ids", "object"},         {"booleanos", "bool"},      {"datas", "datetime64[ns, UTC]"},
               {"data_sem_hora", "object"}, {"zonas_mistas", "object"}, {"texto_numerico", "object"}};
  for (const auto& c : casos) EXPECT_EQ(t.column(c.coluna).dtype, c.dtype) << c.coluna;
  EXPECT_EQ(t.at(2, "inteiros"), Value(-30));
  EXPECT_TRUE(t.at(1, "inteiros").is_null()) << "empty cells of an integer column stay null, not NaN";
  EXPECT_EQ(t.at(0, "mistos"), Value(1.0));
  EXPECT_EQ(t.at(0, "ids"), Value("007")) << "leading zeros keep an identifier as text";
  EXPECT_EQ(t.at(2, "booleanos"), Value(true));
  EXPECT_EQ(t.at(2, "datas"), Value(*ler_iso("2024-01-02T10:00:00.25+00:00")));
  EXPECT_EQ(t.at(0, "texto_numerico"), Value("12"));
}

TEST(LerCsv, HeaderNamesAreMadeUnique) {
  RecordTable t = ler_texto("cab.csv", "a,,a,a\n1,2,3,4\n");
  EXPECT_EQ(t.column_names(), (std::vector<std::string>{"a", "Unnamed: 1", "a.1", "a.2"}));
}

TEST(LerCsv, MalformedFilesAreRefusedWithTheLine) {
  struct Caso {
    const char* conteudo;
    const char* trecho;
  } casos[] = {
      {"a,b\n1,2\n1,2,3\n", "A linha 3 do CSV tem 3 campos; o cabeçalho tem 2."},
      {"a,b\n1,2\n3,\"aberta\n", "Aspas não fechadas no CSV a partir da linha 3."},
      {"a\n\xE7\xE3o\n", "O CSV não está em UTF-8 (linha 2)."},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(teste::mensagem_de_erro<ValueError>([&] { ler_texto("ruim.csv", c.conteudo); }),
              c.trecho)
        << c.conteudo;
  }
}

TEST(LerCorpus, JsonLinesInAnyCaseSkipBlankLinesAndUniteKeys) {
  RecordTable t = ler_texto("dados.JSONL",
                            "{\"texto\": \"um\", \"n\": 1}\n"
                            "   \n"
                            "\n"
                            "{\"n\": 2, \"autor\": \"Ana\", \"quando\": \"2024-05-06T07:08:09+00:00\"}\r\n");
  EXPECT_EQ(t.column_names(), (std::vector<std::string>{"texto", "n", "autor", "quando"}));
  ASSERT_EQ(t.rows(), 2u);
  EXPECT_TRUE(t.at(1, "texto").is_null());
  EXPECT_TRUE(t.at(0, "autor").is_null());
  EXPECT_EQ(t.at(1, "n"), Value(2));
  EXPECT_EQ(t.column("quando").dtype, "datetime64[ns, UTC]");
  EXPECT_EQ(ler_texto("x.ndjson", "{\"a\": 1}").rows(), 1u);
}

TEST(LerCorpus, JsonArrayOfObjects) {
  RecordTable t = ler_texto("dados.json", "[{\"a\": 1, \"b\": [1, 2]}, {\"a\": 2.5, \"c\": null}]");
  EXPECT_EQ(t.column_names(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(t.column("a").dtype, "float64");
  EXPECT_EQ(t.at(0, "a"), Value(1.0)) << "integers mixed with reals become reals";
  EXPECT_EQ(json_armazenado(t.at(0, "b")), "[1, 2]");
}

TEST(LerCorpus, RefusedFiles) {
  struct Caso {
    const char* nome;
    const char* conteudo;
    const char* mensagem;
  } casos[] = {
      {"notas.txt", "texto", "Formato não suportado. Use CSV, XLSX, JSON ou JSONL."},
      {"sem_extensao", "a,b", "Formato não suportado. Use CSV, XLSX, JSON ou JSONL."},
      {"objeto.json", "{\"a\": 1}", "O arquivo JSON precisa conter uma lista de objetos, um por registro."},
      {"lista.json", "[1, 2]", "O arquivo JSON precisa conter uma lista de objetos, um por registro."},
      {"linhas.jsonl", "{\"a\": 1}\n[2]\n", "Linha 2 do arquivo JSONL não é um objeto JSON."},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(teste::mensagem_de_erro<ValueError>([&] { ler_texto(c.nome, c.conteudo); }), c.mensagem) << c.nome;
  }
  EXPECT_THROW(ler_texto("quebrado.jsonl", "{\"a\": 1}\n{\"a\": \n"), ValueError);
  EXPECT_THROW(ler_corpus(teste::nova_pasta() / "ausente.csv"), FileNotFoundError);
  fs::path pasta_csv = teste::nova_pasta() / "pasta.csv";
  fs::create_directories(pasta_csv);
  EXPECT_THROW(ler_corpus(pasta_csv), FileError);
}

TEST(NormalizarRotulo, AccentsCaseAndSeparators) {
  EXPECT_EQ(normalizar_rotulo("Data de Publicação"), "data de publicacao");
  EXPECT_EQ(normalizar_rotulo("published_at"), "published at");
  EXPECT_EQ(normalizar_rotulo("Comentários"), "comentarios");
  EXPECT_EQ(normalizar_rotulo("  __ID--Vídeo!! "), "id video");
  EXPECT_EQ(normalizar_rotulo("ﬁltro²"), "filtro2") << "compatibility forms decompose";
}

TEST(InferirMapeamento, RolesPreferencesAndCollisions) {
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
    RecordTable antes = t;
    EXPECT_EQ(json_armazenado(Value(inferir_mapeamento_colunas(t))), c.esperado) << c.colunas[0];
    EXPECT_EQ(t.column_names(), antes.column_names());
  }
}

}  // namespace
}  // namespace corvela
