// The methods report of a project that went through every stage, read in its
// Markdown form: each section in prose and tables, counts that say what they
// count, readable dates and Portuguese numbers, and no stored structure.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <regex>

#include "common/arquivos.h"
#include "common/errors.h"
#include "common/hashing.h"
#include "common/sqlite.h"
#include "projeto_relatorio.h"
#include "services/stage_actions/acao_relatorio.h"
#include "services/stage_actions/acao_relatorio_formato.h"
#include "test_env.h"

namespace fs = std::filesystem;

namespace corvela {
namespace {

// The researcher's time zone for the whole test: dates must carry its offset.
class FusoDeSaoPaulo {
 public:
  FusoDeSaoPaulo() {
    const char* tz = std::getenv("TZ");
    // Copied into a string at once, because the pointer from getenv may no longer be valid after
    // setenv changes the variable.
    if (tz) anterior_ = tz;
    setenv("TZ", "America/Sao_Paulo", 1);
    // The C library keeps its own copy of the zone; tzset makes it read the variable again, here
    // and in the destructor.
    tzset();
  }
  ~FusoDeSaoPaulo() {
    // Empty means there is no value to put back, so the variable is removed rather than set to an
    // empty text.
    if (anterior_.empty())
      unsetenv("TZ");
    else
      setenv("TZ", anterior_.c_str(), 1);
    tzset();
  }

 private:
  std::string anterior_;
};

// Renders the one section through the same writer as the full report, so the checks see real
// Markdown, heading and generation date included. An unknown title gives an empty text, in which
// no later search succeeds.
std::string secao(const SecoesRelatorio& secoes, const std::string& titulo) {
  for (const SecaoRelatorio& s : secoes)
    if (s.titulo == titulo) return relatorio_em_markdown({s});
  return "";
}

// The search resumes one character after each hit, so overlapping occurrences count too: "aa" is
// found twice in "aaa".
size_t contar(const std::string& texto, const std::string& parte) {
  size_t n = 0;
  for (size_t i = texto.find(parte); i != std::string::npos; i = texto.find(parte, i + 1)) ++n;
  return n;
}

// The project goes through every stage once for the whole suite, and the tests share it and the
// sections made from it. They must only read them, or the result of one test would depend on which
// ran before.
class RelatorioDoProjeto : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The zone is set before the project and the sections are made, because the sections already
    // hold dates turned into text.
    fuso_ = new FusoDeSaoPaulo;
    projeto_ = new teste::ProjetoDoRelatorio(teste::projeto_com_todas_as_etapas(teste::nova_pasta("relatorio")));
    secoes_ = new SecoesRelatorio(secoes_relatorio(projeto_->store.get(), "Mobilidade urbana",
                                                   "Como se fala do transporte?", "Comentários públicos de 2024."));
  }
  static void TearDownTestSuite() {
    // Released in the reverse order of creation: the sections first, and the time zone restored
    // last.
    delete secoes_;
    delete projeto_;
    delete fuso_;
  }
  static FusoDeSaoPaulo* fuso_;
  static teste::ProjetoDoRelatorio* projeto_;
  static SecoesRelatorio* secoes_;
};
FusoDeSaoPaulo* RelatorioDoProjeto::fuso_ = nullptr;
teste::ProjetoDoRelatorio* RelatorioDoProjeto::projeto_ = nullptr;
SecoesRelatorio* RelatorioDoProjeto::secoes_ = nullptr;

TEST_F(RelatorioDoProjeto, SectionsInOrderWithoutStoredStructureOrStoredTimes) {
  std::vector<std::string> titulos;
  for (const SecaoRelatorio& s : *secoes_) titulos.push_back(s.titulo);
  EXPECT_EQ(titulos, (std::vector<std::string>{"Título do estudo", "Pergunta de pesquisa", "Critérios e limitações",
                                               "Projeto", "Dataset ativo", "Cobertura da coleta", "Etapa atual",
                                               "Versão do esquema", "Datasets no projeto", "Linhagem dos datasets",
                                               "Análises de IA registradas", "Decisões humanas registradas",
                                               "Confiabilidade da codificação", "Intervenção da IA", "Exportações",
                                               "Limitações registradas no projeto", "Eventos metodológicos"}));
  const std::string md = relatorio_em_markdown(*secoes_);
  // Signs of a value printed as it is stored: braces, brackets and quotes from lists and objects,
  // a null written as None, an internal column name, a UTC offset. The search covers the whole
  // report, so no section may contain these characters even in ordinary prose.
  for (const char* serializado : {"{", "[", "'", "None", "dataset_id", "+00:00"})
    EXPECT_EQ(md.find(serializado), std::string::npos) << serializado << "\n" << md;
  // A stored time has a T between date and hour; the report must show day/month/year instead,
  // followed by the researcher's offset.
  EXPECT_FALSE(std::regex_search(md, std::regex("\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}"))) << md;
  EXPECT_GE(contar(md, " (UTC-03:00)"), 10u) << md;
  EXPECT_TRUE(std::regex_search(secao(*secoes_, "Projeto"),
                                std::regex("criado em \\d{2}/\\d{2}/\\d{4} \\d{2}:\\d{2} \\(UTC-03:00\\)")));
}

TEST_F(RelatorioDoProjeto, HumanDecisionsCountedByKindAndStage) {
  const std::string d = secao(*secoes_, "Decisões humanas registradas");
  // The expected total comes from the fixture's own counters, so it follows them if the project it
  // builds changes.
  const int64_t total = projeto_->confirmacoes + projeto_->aceitas + projeto_->rejeitadas + projeto_->editadas;
  EXPECT_NE(d.find("Ao todo, " + inteiro_br(total) + " decisões humanas estão registradas"), std::string::npos) << d;
  // Each row is searched with its column bars, which ties the count to its kind and stage and
  // keeps a number from matching as part of a longer one.
  for (const auto& [tipo, etapa, quantos] : std::vector<std::tuple<std::string, std::string, int64_t>>{
           {"Confirmação da limpeza", "Limpeza e anonimização", projeto_->confirmacoes},
           {"Sugestão da IA aceita pelo pesquisador", "Revisão humana das sugestões da IA", projeto_->aceitas},
           {"Sugestão da IA rejeitada pelo pesquisador", "Revisão humana das sugestões da IA", projeto_->rejeitadas},
           {"Sugestão da IA editada pelo pesquisador", "Revisão humana das sugestões da IA", projeto_->editadas}})
    EXPECT_NE(d.find("| " + tipo + " | " + etapa + " | " + inteiro_br(quantos) + " |"), std::string::npos)
        << tipo << "\n"
        << d;
  // Fixes the size the other tests write out as 1.234, and makes sure that the counts are large
  // enough to need a thousands separator.
  EXPECT_EQ(inteiro_br(projeto_->confirmacoes), "1.234");
  EXPECT_NE(d.find("uma decisão para cada registro do corpus processado"), std::string::npos);
  const std::string ia = secao(*secoes_, "Intervenção da IA");
  // The same decisions told in another section, here with literal numbers: 3 accepted, 1 rejected
  // and 1 edited.
  EXPECT_NE(ia.find("aceitou 3, rejeitou 1 e editou 1"), std::string::npos) << ia;
}

TEST_F(RelatorioDoProjeto, ProcessingChainFromTheCollectionToTheActiveDataset) {
  const std::string c = secao(*secoes_, "Linhagem dos datasets");
  EXPECT_NE(c.find("| Passo | Etapa | Data | Registros | O que mudou |"), std::string::npos) << c;
  const std::vector<std::string> etapas = {"| 1 | Coleta de comentários do YouTube (Coleta YouTube) |",
                                           "| 2 | Limpeza e anonimização (",
                                           "| 3 | Classificação lexical (",
                                           "| 4 | Amostragem estratificada (",
                                           "| 5 | Análise contextual por IA (",
                                           "| 6 | Revisão humana das sugestões da IA ("};
  // Each step must be found further along the text than the one before it. Zero works as the start
  // because the headings come before the table, so even the first step has a position above it.
  size_t antes = 0;
  for (const std::string& e : etapas) {
    const size_t aqui = c.find(e);
    ASSERT_NE(aqui, std::string::npos) << e << "\n" << c;
    EXPECT_GT(aqui, antes) << e;
    antes = aqui;
  }
  // Taken from the fixture and used twice below: the sampling reduces the corpus to this number,
  // and the AI batch must report as many texts sent and analysed.
  const std::string amostra = inteiro_br(projeto_->amostrados);
  // A third of the comments carry a link, which the cleaning removes.
  EXPECT_NE(c.find("links removidos; e-mails removidos; autores e menções substituídos por pseudônimos; 412 textos "
                   "alterados"),
            std::string::npos)
      << c;
  // 412 in the check above is a third of 1.234 rounded up (1234 / 3 = 411.3). Here the number of
  // classified texts and its percentage are worked out from the fixture with the report's own
  // formatting functions, and the total stays literal.
  EXPECT_NE(
      c.find("dicionário Dicionário de temas, versão 1; 2 termos; " + inteiro_br(projeto_->classificados) +
             " de 1.234 textos (" + percentual_br(projeto_->classificados, 1234) + ") com ao menos uma categoria"),
      std::string::npos)
      << c;
  // The column name reaches the table as ordinary text, so its underscore is escaped for Markdown;
  // the second backslash belongs to the C++ string.
  EXPECT_NE(c.find("| 1.234 → " + amostra + " | estratos pela coluna categorias\\_lexicais"), std::string::npos) << c;
  // Three strata with up to 4 texts each give a sample of 12, the number that the limitations
  // section quotes for the AI suggestions.
  EXPECT_NE(c.find("até 4 por estrato; semente 42; 3 estratos: educação 4, mobilidade 4, não classificado 4"),
            std::string::npos)
      << c;
  EXPECT_NE(c.find("provedor OpenRouter, modelo modelo-simulado, prompt contextual\\_analysis\\_v1; modo Assistido; " +
                   amostra + " textos enviados, " + amostra + " analisados"),
            std::string::npos)
      << c;
}

TEST_F(RelatorioDoProjeto, SourcesExportsAndLimitations) {
  const std::string fontes = secao(*secoes_, "Datasets no projeto");
  EXPECT_NE(fontes.find("| Coleta YouTube | Coleta de comentários do YouTube (YouTube Data API v3) |"),
            std::string::npos)
      << fontes;
  // The limit applies to each video, which is how two videos can pass 1.000 together and reach
  // 1.234.
  EXPECT_NE(fontes.find("| 1.234 | 2 vídeos (videoA, videoB); até 1.000 comentários por vídeo; sem as respostas |"),
            std::string::npos)
      << fontes;
  const std::string e = secao(*secoes_, "Exportações");
  // The hash is computed again from the file on disk. The path in the table is relative to the
  // project folder, with forward slashes, so it still holds if the folder is moved.
  const fs::path csv = projeto_->store->root() / "exports" / "corpus_revisado.csv";
  EXPECT_NE(e.find("| CSV | "), std::string::npos) << e;
  EXPECT_NE(e.find("| `exports/corpus_revisado.csv` | `" + hash_arquivo(csv) + "` |"), std::string::npos) << e;
  const std::string cobertura = secao(*secoes_, "Cobertura da coleta");
  // 617 is half of the 1.234 comments of the two videos. The "parcial" in this row is what brings
  // the sentence about a partial collection into the limitations below.
  EXPECT_NE(cobertura.find("| `videoB` | Escolas do bairro | 617 | 0 | 700 | parcial |"), std::string::npos)
      << cobertura;
  const std::string l = secao(*secoes_, "Limitações registradas no projeto");
  // Each sentence is owed to something that happened in the project: the anonymisation, the AI
  // run, the sampling and the incomplete collection.
  for (const char* parte : {"substituídos por pseudônimos", "A IA sugeriu categorias para 12 textos",
                            "descende de uma amostra", "A coleta ficou parcial"})
    EXPECT_NE(l.find(parte), std::string::npos) << parte << "\n" << l;
  const std::string diario = secao(*secoes_, "Eventos metodológicos");
  EXPECT_NE(diario.find("| Data | Evento | Descrição |"), std::string::npos);
  EXPECT_NE(diario.find("| dicionário salvo | "), std::string::npos) << diario;
}

TEST(RelatorioMarkdown, TablesParagraphsAndEmptySections) {
  // One section for each edge case: a paragraph of nothing but white space, text with characters
  // that Markdown would interpret, and a table with a bar, a line break, a cell marked as code and
  // a row that is one cell short.
  const std::string md = relatorio_em_markdown(
      {{"Vazia", {paragrafo_do_relatorio("  \n ")}},
       {"Texto", {paragrafo_do_relatorio("linha 1\nlinha 2 com | e *"), paragrafo_do_relatorio("outra")}},
       {"Tabela", {tabela_do_relatorio({"A", "B"}, {{{"x|y\nz"}, {"abc_def", true}}, {{"só uma"}}})}}});
  // The date and offset are matched by shape, with either sign, because this test does not set the
  // time zone and the moment of generation varies.
  EXPECT_TRUE(std::regex_search(md, std::regex("^# Relatório metodológico — Corvela Lab\n\nGerado em \\d{2}/\\d{2}/"
                                               "\\d{4} \\d{2}:\\d{2} \\(UTC[+-]\\d{2}:\\d{2}\\)\n")))
      << md;
  EXPECT_NE(md.find("\n## Vazia\n\nNão informado.\n"), std::string::npos) << md;
  // A line break inside a paragraph becomes two spaces and a new line, which Markdown shows as a
  // break; without the spaces the two lines would run together. The bar and the asterisk are
  // escaped.
  EXPECT_NE(md.find("\n## Texto\n\nlinha 1  \nlinha 2 com \\| e \\*\n\noutra\n"), std::string::npos) << md;
  // A table row cannot span lines, so the break becomes <br> and the bar in the cell is escaped to
  // keep it from opening a column. The cell marked as code keeps its underscore unescaped between
  // backticks, and the short row is filled up with an empty cell.
  EXPECT_NE(md.find("\n## Tabela\n\n| A | B |\n| --- | --- |\n| x\\|y<br>z | `abc_def` |\n| só uma |  |\n"),
            std::string::npos)
      << md;
}

TEST(RelatorioMarkdown, WrittenRecordedAndFormatNames) {
  auto store = ProjectStore::create(teste::nova_pasta("md"), "Markdown");
  // One imported text and no later stage: a section without data must say so in a sentence instead
  // of being left out or showing an empty table.
  RecordTable t({"texto"});
  t.append_row({Value("um")});
  store->importar_dataframe(t, "corpus");
  const fs::path destino = store->root() / "reports" / "relatorio.md";
  // The format is given as "MD" here and must still be recorded as "Markdown" in the exports
  // table, whatever spelling was used to ask for it.
  gerar_relatorio_e_registrar(store.get(), destino, secoes_relatorio(store.get(), "T", "P", "C"),
                              formato_do_relatorio("MD"));
  const std::string md = ler_arquivo(destino);
  EXPECT_NE(md.find("\n## Decisões humanas registradas\n\nNenhuma decisão humana foi registrada.\n"), std::string::npos)
      << md;
  Statement s = Database(store->database_path()).prepare("SELECT format, path_relative, file_hash FROM exports");
  ASSERT_TRUE(s.step());
  EXPECT_EQ(s.column_text(0), "Markdown");
  EXPECT_EQ(s.column_text(1), "reports/relatorio.md");
  EXPECT_EQ(s.column_text(2), hash_arquivo(destino));
  // Spaces around the name and the case of its letters do not matter; a format that the report
  // does not have is refused with an error.
  EXPECT_EQ(formato_do_relatorio(" docx "), FormatoRelatorio::docx);
  EXPECT_EQ(formato_do_relatorio("Markdown"), FormatoRelatorio::markdown);
  EXPECT_THROW(formato_do_relatorio("pdf"), ValueError);
}

TEST(RelatorioFormato, PortugueseNumbersAndValuesInWords) {
  // Decimals have one place unless told otherwise. -0.04 rounds to zero and must lose its sign,
  // and -1234.56 rounds away from zero to -1.234,6. A share of a total of zero is a dash, not a
  // division. In an object the underscores of the keys become spaces and true becomes "sim"; a
  // date that cannot be read comes back unchanged.
  const std::vector<std::pair<std::string, std::string>> casos = {
      {inteiro_br(0), "0"},
      {inteiro_br(999), "999"},
      {inteiro_br(1000), "1.000"},
      {inteiro_br(1234567), "1.234.567"},
      {inteiro_br(-1234), "-1.234"},
      {decimal_br(1234.5), "1.234,5"},
      {decimal_br(0.25, 2), "0,25"},
      {decimal_br(-0.04), "0,0"},
      {decimal_br(-1234.56, 1), "-1.234,6"},
      {percentual_br(1, 3), "33,3 %"},
      {percentual_br(0, 0), "—"},
      {contagem_br(1, "registro", "registros"), "1 registro"},
      {contagem_br(2500, "registro", "registros"), "2.500 registros"},
      {valor_em_palavras(Value(List{Value("a"), Value(2)})), "a, 2"},
      {valor_em_palavras(Value(Object{{"limite_por_video", 30}, {"respostas", true}})),
       "limite por video 30, respostas sim"},
      {valor_em_palavras(Value()), "não informado"},
      {data_br("não é data"), "não é data"},
  };
  // The first of each pair was computed when the list was built; a mismatch does not stop the
  // loop, so one run shows all the values that differ.
  for (const auto& [obtido, esperado] : casos) EXPECT_EQ(obtido, esperado);
}

}  // namespace
}  // namespace corvela
