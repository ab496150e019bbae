// Exporting a corpus in the five formats, and reading the files back.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <regex>
#include <sstream>

#include "common/errors.h"
#include "common/hashing.h"
#include "common/json_text.h"
#include "leitura_qda.h"
#include "mensagem_de_erro.h"
#include "platform/zip_arquivo.h"
#include "services/corpus/corpus.h"
#include "services/corpus/corpus_em_lotes.h"
#include "services/corpus/exportacao.h"
#include "services/corpus/exportacao_iramuteq.h"
#include "services/corpus/exportacao_qdpx.h"
#include "services/project_store/project_store.h"
#include "tabelas.h"
#include "test_env.h"

namespace fs = std::filesystem;

namespace corvela {
namespace {

using teste::ler;

void esperar_tabelas_iguais(const RecordTable& esperada, const RecordTable& lida, const std::string& formato) {
  ASSERT_EQ(lida.column_names(), esperada.column_names()) << formato;
  ASSERT_EQ(lida.rows(), esperada.rows()) << formato;
  for (size_t c = 0; c < esperada.cols(); ++c) {
    EXPECT_EQ(lida.columns()[c].dtype, esperada.columns()[c].dtype) << formato << " " << esperada.columns()[c].name;
    for (size_t l = 0; l < esperada.rows(); ++l)
      EXPECT_EQ(lida.at(l, c), esperada.at(l, c))
          << formato << " " << esperada.columns()[c].name << "[" << l << "]: " << json_armazenado(lida.at(l, c));
  }
}

TEST(ExportarCorpus, RoundTripThroughCsvExcelAndJson) {
  RecordTable original = teste::tabela_variada();
  for (auto [formato, extensao] : {std::pair{"csv", ".csv"}, {"excel", ".xlsx"}, {"json", ".json"}}) {
    fs::path destino = teste::nova_pasta("volta") / (std::string("corpus") + extensao);
    ASSERT_EQ(exportar_corpus(original, destino, formato), destino);
    esperar_tabelas_iguais(original, ler_corpus(destino), formato);
  }
}

// A large corpus is written in rounds, each split over the cores and written
// while the next is formatted: every row must still come out once, in order,
// and the hash taken while writing must be the file's.
TEST(ExportarCorpus, CorpusGrandeSaiInteiroENaOrdem) {
  const size_t linhas = 150001;
  std::vector<Value> ids, textos;
  for (size_t i = 0; i < linhas; ++i) {
    ids.emplace_back("r" + std::to_string(i));
    textos.push_back(i % 1000 == 7 ? Value() : Value("texto, \"" + std::to_string(i) + "\""));
  }
  RecordTable original;
  original.set_column("record_id", ids);
  original.set_column("texto", textos);
  fs::path pasta = teste::nova_pasta("grande");
  for (auto formato : {"csv", "json"}) {
    fs::path destino = pasta / (std::string("corpus.") + formato);
    const std::string hash = exportar_corpus_com_hash(original, destino, formato).hash;
    EXPECT_EQ(hash, hash_arquivo(destino)) << formato;
    esperar_tabelas_iguais(original, ler_corpus(destino), formato);
  }
  IramuteqEscrito iramuteq_escrito = escrever_iramuteq(original, pasta / "iramuteq.txt", "texto");
  EXPECT_EQ(iramuteq_escrito.vazios_omitidos, 150u);
  EXPECT_EQ(iramuteq_escrito.hash, hash_arquivo(pasta / "iramuteq.txt"));
  std::istringstream iramuteq(ler(pasta / "iramuteq.txt"));
  size_t esperada = 0;
  for (std::string cabecalho, texto; std::getline(iramuteq, cabecalho) && std::getline(iramuteq, texto); ++esperada) {
    if (esperada % 1000 == 7) ++esperada;
    ASSERT_EQ(cabecalho, "**** *id_r" + std::to_string(esperada) + " ");
    ASSERT_EQ(texto, "texto, \"" + std::to_string(esperada) + "\"");
  }
  EXPECT_EQ(esperada, linhas);
}

// Every spelling of a time comes back from import, storage and CSV export as the researcher wrote it; the
// program's own spelling is still typed as date-times.
// Rows without an identifier are named by their row in the corpus and JSON
// separates rows by their place in it: a table handed in slices gives the
// file it gives whole.
TEST(ExportarCorpus, EmFatiasComoInteira) {
  RecordTable t = teste::tabela_variada();
  t.set_column("video_id", {Value("v1"), Value("v2"), Value("v1"), Value(), Value("v2")});
  const fs::path pasta = teste::nova_pasta("fatias");
  for (auto [formato, extensao] :
       {std::pair{"csv", ".csv"}, {"excel", ".xlsx"}, {"json", ".json"}, {"iramuteq", ".txt"}}) {
    const fs::path inteira = pasta / (std::string("inteira") + extensao),
                   fatias = pasta / (std::string("fatias") + extensao);
    exportar_corpus_com_hash(t, inteira, formato);
    exportar_corpus_com_hash(CorpusEmLotes::da_tabela(t, 2), fatias, formato);
    if (std::string(formato) == "excel") {
      auto sem_data = [](std::string_view n) { return n != "docProps/core.xml"; };
      EXPECT_EQ(ler_zip(fatias, sem_data), ler_zip(inteira, sem_data));
    } else {
      EXPECT_EQ(ler(fatias), ler(inteira)) << formato;
    }
  }
  EXPECT_NE(ler(pasta / "fatias.txt").find("*id_linha_4"), std::string::npos);
  const std::regex momento("creationDateTime=\"[^\"]*\"");
  escrever_qdpx(t, EstudoParaQda{}, pasta / "inteira.qdpx");
  escrever_qdpx(CorpusEmLotes::da_tabela(t, 2), EstudoParaQda{}, pasta / "fatias.qdpx");
  EXPECT_EQ(std::regex_replace(teste::documento_do_pacote(pasta / "fatias.qdpx"), momento, ""),
            std::regex_replace(teste::documento_do_pacote(pasta / "inteira.qdpx"), momento, ""));
}

TEST(ExportarCorpus, TimesFromACsvComeBackAsWrittenAfterStoring) {
  const std::string csv =
      "zona,utc_z,espaco,fracao_curta,utc\n"
      "2024-01-10T12:00:00-03:00,2024-01-10T12:00:00Z,2024-01-10 12:00:00,2024-01-10T12:00:00.5+00:00,"
      "2024-01-10T15:00:00+00:00\n"
      "2024-01-11T08:30:00.250000+05:30,2024-01-11T08:30:00Z,2024-01-11 08:30:00,2024-01-11T08:30:00.25+00:00,\n";
  fs::path pasta = teste::nova_pasta("horas");
  teste::gravar(pasta / "entrada.csv", csv);
  auto store = ProjectStore::create(pasta / "proj", "Horas", "", "Ana");
  const std::string id = store->importar_dataframe(ler_corpus(pasta / "entrada.csv"), "entrada.csv");
  RecordTable lida = store->carregar_dataset(id);
  EXPECT_EQ(lida.column("zona").dtype, "datetime64[ns, UTC]");
  EXPECT_EQ(lida.column("utc").dtype, "datetime64[ns, UTC]");
  EXPECT_EQ(lida.column("utc_z").dtype, "object");
  // The identifiers the store gives each record are not part of what was read.
  lida.drop_column("record_id");
  lida.drop_column("source_record_id");
  exportar_corpus(lida, pasta / "saida.csv", "csv");
  EXPECT_EQ(ler(pasta / "saida.csv"), "\xEF\xBB\xBF" + csv);
}

TEST(ExportarCorpus, CsvBytesAndQdaMinerIsTheSameFile) {
  RecordTable t;
  t.set_column("id", {Value(1), Value(), Value(3)});
  t.set_column("texto", {Value("a,b"), Value("diz \"oi\"\nfim"), Value()});
  t.set_column("nota", {Value(1.0), Value(0.5), Value()});
  t.set_column("ok", {Value(true), Value(false), Value()});
  fs::path pasta = teste::nova_pasta("csv");
  exportar_corpus(t, pasta / "c.csv", "CSV");
  const std::string esperado =
      "\xEF\xBB\xBFid,texto,nota,ok\n"
      "1,\"a,b\",1.0,True\n"
      ",\"diz \"\"oi\"\"\nfim\",0.5,False\n"
      "3,,,\n";
  EXPECT_EQ(ler(pasta / "c.csv"), esperado);
  for (const char* nome : {"qda miner lite", "QDA", "Qda_Miner"}) {
    exportar_corpus(t, pasta / "q.csv", nome);
    EXPECT_EQ(ler(pasta / "q.csv"), esperado) << nome;
  }
}

TEST(ExportarCorpus, SingleColumnNullsDoNotBecomeBlankLines) {
  RecordTable t;
  t.set_column("texto", {Value("a"), Value(), Value("b")});
  fs::path destino = teste::nova_pasta() / "um.csv";
  exportar_corpus(t, destino, "csv");
  EXPECT_EQ(ler(destino), "\xEF\xBB\xBFtexto\na\n\"\"\nb\n");
  RecordTable lida = ler_corpus(destino);
  ASSERT_EQ(lida.rows(), 3u);
  EXPECT_TRUE(lida.at(1, "texto").is_null());
}

TEST(ExportarCorpus, JsonIsIndentedWithAccentsUnescaped) {
  RecordTable t;
  t.set_column("texto", {Value("ação"), Value()});
  t.set_column("n", {Value(1), Value(std::nan(""))});
  fs::path destino = teste::nova_pasta() / "c.json";
  exportar_corpus(t, destino, "json");
  EXPECT_EQ(ler(destino),
            "[\n  {\n    \"texto\": \"ação\",\n    \"n\": 1\n  },\n  {\n    \"texto\": null,\n    \"n\": null\n  }\n]");
  exportar_corpus(RecordTable(std::vector<std::string>{"a"}), destino, "json");
  EXPECT_EQ(ler(destino), "[]");
}

TEST(ExportarCorpus, IramuteqHeadersIdentifiersAndVariables) {
  fs::path destino = teste::nova_pasta() / "iramuteq.txt";
  // Variable names lose their underscores (the tool splits at the first one)
  // and date-times keep their day; the third row has no text and is left out.
  EXPECT_EQ(escrever_iramuteq(teste::corpus_coletado(), destino, "texto").vazios_omitidos, 1u);
  EXPECT_EQ(ler(destino),
            "**** *id_r1 *datapublicacao_2024-01-02 *dataatualizacao_2024-01-02 "
            "*curtidas_3 *respostas_1 *tipo_principal *categoriasdetectadas_saúde;_educação\n"
            "Primeiro texto\n"
            "**** *id_r_2 *datapublicacao_2024-01-03 *respostas_0 *tipo_resposta\n"
            "Segundo\n");
  EXPECT_EQ(exportar_corpus_com_hash(teste::corpus_coletado(), destino, "iramuteq").textos_vazios_omitidos, 1u);
}

TEST(ExportarCorpus, IramuteqWithoutIdentifierColumnsAndAnotherTextColumn) {
  RecordTable t;
  t.set_column("texto_limpo", {Value("um texto"), Value("outro\ncom quebra")});
  t.set_column("tipo", {Value("principal"), Value()});
  t.set_column("termos_detectados", {Value("a b"), Value()});
  t.set_column("autor", {Value("Ana"), Value("Bia")});
  fs::path destino = teste::nova_pasta() / "i.txt";
  exportar_corpus(t, destino, "Iramuteq", "texto_limpo");
  EXPECT_EQ(ler(destino),
            "**** *id_linha_0 *tipo_principal *termosdetectados_a_b\n"
            "um texto\n"
            "**** *id_linha_1 \n"
            "outro com quebra\n");
  // The chosen text column never becomes a variable, even when it is in the list.
  exportar_corpus(t, destino, "iramuteq", "tipo");
  EXPECT_EQ(ler(destino), "**** *id_linha_0 *termosdetectados_a_b\nprincipal\n");
  // A missing text column leaves every text empty, so none is written.
  EXPECT_EQ(escrever_iramuteq(t.select({"autor"}), destino, "inexistente").vazios_omitidos, 2u);
  EXPECT_EQ(ler(destino), "");
}

TEST(ExportarCorpus, IramuteqKeepsEachCommentOneTextWithAllItsWords) {
  struct Caso {
    const char* texto;
    const char* linha;
  } casos[] = {
      {"**** *video_falso *autor_x", "* *** *video_falso *autor_x"},
      {"  \t**** começa com espaço", "* *** começa com espaço"},
      {"-*tema palavras perdidas", "- *tema palavras perdidas"},
      {"antes\n**** *forjado\n-*tema depois", "antes **** *forjado -*tema depois"},
      {"a\rb\vc\fd\x1c"
       "e\x1d"
       "f\x1eg\u0085h\u2028i\u2029j",
       "a b c d e f g h i j"},
      {"sem\u00a0quebra mantém", "sem\u00a0quebra mantém"},
      {"\u3000\u1680\u2009\u00a0ideográfico\u3000ogham\u1680fino\u2009estreito\u202fmatemático\u205ffim",
       "ideográfico\u3000ogham\u1680fino\u2009estreito\u202fmatemático\u205ffim"},
      {"© 2024 € ½ \u2014 \u2122 \u3001 \u1681", "© 2024 € ½ \u2014 \u2122 \u3001 \u1681"},
      {"\t\xC2 bytes\xE2\x80 soltos \xFF\xE3\x80\n", "\xC2 bytes\xE2\x80 soltos \xFF\xE3\x80 "},
  };
  RecordTable t;
  std::vector<Value> textos, tipos;
  for (const auto& c : casos) {
    textos.emplace_back(c.texto);
    tipos.emplace_back("a\u2028b c\u00a0d\te");
  }
  t.set_column("texto", textos);
  t.set_column("tipo", tipos);
  fs::path destino = teste::nova_pasta() / "hostil.txt";
  exportar_corpus(t, destino, "iramuteq");
  std::string esperado;
  for (size_t i = 0; i < std::size(casos); ++i)
    esperado += "**** *id_linha_" + std::to_string(i) + " *tipo_a_b_c_d_e\n" + casos[i].linha + "\n";
  EXPECT_EQ(ler(destino), esperado);
}

// Iramuteq finds no segment in a text without a letter or digit, and fails to
// build the corpus when such a text comes last: they are left out and counted
// apart from the empty ones.
TEST(ExportarCorpus, IramuteqLeavesOutTextsWithoutLettersOrDigits) {
  struct Caso {
    const char* texto;
    bool fica;
  } casos[] = {
      {"um texto", true}, {"....", false}, {"😀😀🎉", false}, {"★ ✓ → ©", false}, {"—!?¿", false},
      {"2024", true},     {"ação!", true}, {"日本", true}, {"٣", true},        {"___", false},
      {"   ", false},     {"...a", true},  {" ", false},   {"é", true},        {"!!!", false},
  };
  RecordTable t;
  std::vector<Value> textos;
  for (const auto& c : casos) textos.emplace_back(c.texto);
  t.set_column("texto", textos);
  fs::path destino = teste::nova_pasta() / "palavras.txt";
  IramuteqEscrito escrito = escrever_iramuteq(t, destino, "texto");
  std::string esperado;
  for (size_t i = 0; i < std::size(casos); ++i)
    if (casos[i].fica) esperado += "**** *id_linha_" + std::to_string(i) + " \n" + casos[i].texto + "\n";
  EXPECT_EQ(ler(destino), esperado);
  EXPECT_EQ(escrito.vazios_omitidos, 2u);
  EXPECT_EQ(escrito.sem_letras_omitidos, 6u);
}

// A text a spreadsheet would run as a formula opens as the text it is; the
// QDA Miner Lite table stays the same file as the CSV.
TEST(ExportarCorpus, CsvProtectsTextsFromBecomingFormulas) {
  struct Caso {
    Value celula;
    const char* campo;  // as written with the protection
  } casos[] = {
      {Value("=HYPERLINK(\"http://x\",\"a\")"), "\"'=HYPERLINK(\"\"http://x\"\",\"\"a\"\")\""},
      {Value("=cmd|' /C calc'!A0"), "'=cmd|' /C calc'!A0"},
      {Value("+1+1"), "'+1+1"},
      {Value("-2+3"), "'-2+3"},
      {Value("@SUM(A1)"), "'@SUM(A1)"},
      {Value("\t=1"), "'\t=1"},
      {Value("\r=1"), "\"'\r=1\""},
      {Value("a=b"), "a=b"},
      {Value(" =1"), " =1"},
      {Value(""), ""},
      {Value(-5), "-5"},
      {Value(-0.5), "-0.5"},
  };
  RecordTable t;
  std::vector<Value> celulas;
  for (const auto& c : casos) celulas.push_back(c.celula);
  t.set_column("=coluna", celulas);
  fs::path pasta = teste::nova_pasta("formulas");
  exportar_corpus_com_hash(t, pasta / "protegido.csv", "csv", "texto", {.proteger_formulas = true});
  std::string esperado = "\xEF\xBB\xBF'=coluna\n";
  for (const auto& c : casos) esperado += std::string(*c.campo ? c.campo : "\"\"") + "\n";
  EXPECT_EQ(ler(pasta / "protegido.csv"), esperado);
  exportar_corpus_com_hash(t, pasta / "protegido_qda.csv", "qda miner lite", "texto", {.proteger_formulas = true});
  EXPECT_EQ(ler(pasta / "protegido_qda.csv"), esperado);
  // Without it, the texts are written as they are.
  exportar_corpus(t, pasta / "livre.csv", "csv");
  EXPECT_EQ(ler_corpus(pasta / "livre.csv").column("=coluna").cells[2], Value("+1+1"));
}

TEST(ExportarCorpus, UnknownFormatIsRefusedAfterTheFolderExists) {
  fs::path pasta = teste::nova_pasta() / "nova" / "funda";
  for (const char* formato : {"pdf", "PDF"}) {
    EXPECT_EQ(teste::mensagem_de_erro<ValueError>(
                  [&] { exportar_corpus(teste::corpus_coletado(), pasta / "x.pdf", formato); }),
              "Formato de exportação não suportado: pdf");
  }
  EXPECT_TRUE(fs::is_directory(pasta));
  EXPECT_FALSE(fs::exists(pasta / "x.pdf"));
}

TEST(ExportarCorpus, CreatesFoldersOverwritesAndReportsFileErrors) {
  fs::path destino = teste::nova_pasta() / "a" / "b" / "c.csv";
  exportar_corpus(teste::corpus_coletado(), destino, "csv");
  RecordTable pequeno(std::vector<std::string>{"x"});
  exportar_corpus(pequeno, destino, "csv");
  EXPECT_EQ(ler(destino), "\xEF\xBB\xBFx\n");
  fs::path pasta = teste::nova_pasta("alvo_pasta");
  for (const char* formato : {"csv", "excel", "json", "iramuteq"})
    EXPECT_THROW(exportar_corpus(pequeno, pasta, formato), FileError) << formato;
}

TEST(ExportarCorpus, ExcelRefusesTextsLongerThanACell) {
  RecordTable t;
  t.set_column("texto", {Value(std::string(32768, 'a'))});
  EXPECT_THROW(exportar_corpus(t, teste::nova_pasta() / "longo.xlsx", "excel"), ValueError);
}

// The worksheet's XML carries control characters as _xHHHH_ escapes; what it
// cannot carry at all is refused with the column and the record, never cut.
TEST(ExportarCorpus, ExcelKeepsControlCharactersAndRefusesWhatXmlCannotHold) {
  RecordTable guardados;
  guardados.set_column("texto", {Value(std::string("a\x01"
                                                   "b\x0B"
                                                   "c\x1F"
                                                   "d\te\nf\r\x7F"
                                                   "g"))});
  fs::path destino = teste::nova_pasta() / "controle.xlsx";
  exportar_corpus(guardados, destino, "excel");
  EXPECT_EQ(ler_corpus(destino).at(0, "texto"), guardados.at(0, "texto"));

  struct Caso {
    std::string texto;
    std::string coluna;
    std::string mensagem;
  } casos[] = {
      {std::string("antes\0depois", 12), "texto",
       "O texto da coluna \"texto\" no registro 2, célula B3, contém U+0000 na posição 5"},
      {"fim \xEF\xBF\xBE", "texto", "O texto da coluna \"texto\" no registro 2, célula B3, contém U+FFFE na posição 4"},
      {"\xEF\xBF\xBF", "texto", "O texto da coluna \"texto\" no registro 2, célula B3, contém U+FFFF na posição 0"},
      {"a\xE7", "texto",
       "O texto da coluna \"texto\" no registro 2, célula B3, contém um byte que não é UTF-8 na posição 1"},
      {"ok", "nome\xEF\xBF\xBF",
       "O texto da coluna \"nome\xEF\xBF\xBF\" (o nome da coluna), célula B1, contém U+FFFF na posição 4"},
  };
  for (const auto& c : casos) {
    RecordTable t;
    t.set_column("id", {Value(1), Value(2)});
    t.set_column(c.coluna, {Value("bom"), Value(c.texto)});
    fs::path arquivo = teste::nova_pasta() / "recusado.xlsx";
    EXPECT_EQ(teste::mensagem_de_erro<ValueError>([&] { exportar_corpus(t, arquivo, "excel"); }),
              c.mensagem + ", caractere que uma planilha do Excel não comporta.")
        << c.mensagem;
  }
}

TEST(ExportarCorpus, LogsEveryExport) {
  fs::path destino = teste::nova_pasta() / "log.json";
  RecordTable t = teste::corpus_coletado();
  exportar_corpus(t, destino, "JSON");
  std::string log = ler(std::getenv("CORVELALAB_LOG_FILE"));
  EXPECT_NE(log.find(" | INFO | exportação | formato=json, linhas=3\n"), std::string::npos) << log;
}

}  // namespace
}  // namespace corvela
