// The confiabilidade command end to end: both forms, the JSON document, the
// results workbook and the record it leaves in the project.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>

#include "cli_execucao.h"
#include "common/arquivos.h"
#include "common/celula.h"
#include "common/hashing.h"
#include "common/json_text.h"
#include "platform/xlsx_reader.h"
#include "services/ai/ai_batch.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/acao_ia.h"
#include "services/stage_actions/decisoes_ia.h"
#include "test_env.h"

using namespace corvela;
namespace fs = std::filesystem;

namespace {

using teste::cli;
using teste::Execucao;

// Krippendorff (2011)'s reliability data, one column per observer.
const char* kCodificacoes =
    "unidade,A,B,C,D\n"
    "1,1,1,,1\n2,2,2,3,2\n3,3,3,3,3\n4,3,3,3,3\n5,2,2,2,2\n6,1,2,3,4\n"
    "7,4,4,4,4\n8,1,1,2,1\n9,2,2,2,2\n10,,5,5,5\n11,,,1,1\n12,,3,,\n";

}  // namespace

// Runs the command over a CSV of codings and checks its three traces in turn: the JSON on standard
// output, the workbook and the project's event log. It ends with a column that does not exist.
TEST(CliConfiabilidade, CodificacoesDeArquivoEmJsonComPlanilhaERegistro) {
  fs::path base = teste::nova_pasta("cli_conf");
  auto store = ProjectStore::create(base, "Estudo", "", "Ana");
  const std::string projeto = store->root().string();
  // Releases the store before the command opens the same project folder; the path is copied out
  // first because the store is gone afterwards.
  store.reset();
  escrever_arquivo(base / "codificacoes.csv", kCodificacoes);
  Execucao r = cli({"confiabilidade", projeto, "--arquivo", (base / "codificacoes.csv").string(), "--unidade",
                    "unidade", "--codificadores", "A,B,C,D", "--nivel", "ordinal", "--json", "--saida",
                    (base / "relatorio.xlsx").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  Value doc = ler_json(r.out);
  // Rows are counted, not usable units: unit 12 has a single coding, which cannot be paired, and
  // still counts.
  EXPECT_EQ(doc["unidades"].as_int(), 12);
  EXPECT_EQ(doc["codificadores"].as_int(), 4);
  // The tolerance accepts what rounds to 0.815 at three decimals.
  EXPECT_NEAR(doc["alfa_krippendorff"].as_number(), 0.815, 5e-4);
  // Cohen's kappa compares exactly two coders; with four the key must hold null, not a number.
  EXPECT_TRUE(doc["kappa_cohen"].is_null());
  EXPECT_TRUE(doc["kappa_fleiss"].is_null());  // 2 to 4 codings per unit
  EXPECT_EQ(doc["alfa_ic95"].as_list().size(), 2u);
  EXPECT_EQ(doc["nivel"].as_text(), "ordinal");
  // An empty cell is no disagreement: unit 1, coded 1, 1, blank, 1, stays out of the list.
  EXPECT_EQ(doc["discordancias"].as_list().size(), 3u);  // units 2, 6 and 8
  RecordTable medidas = ler_xlsx(base / "relatorio.xlsx");
  EXPECT_EQ(_texto(medidas.at(medidas.rows() - 1, "medida")), "Alfa de Krippendorff (ordinal)");
  // The workbook holds the value as rounded text with a decimal comma, while the JSON keeps a
  // number.
  EXPECT_EQ(_texto(medidas.at(medidas.rows() - 1, "valor")), "0,815");

  store = ProjectStore::open(projeto);
  // The event is looked for among all those of the project, and the hash of its first file must
  // match the CSV, which ties the record to the exact bytes analysed.
  bool registrado = false;
  for (const Object& e : store->eventos())
    if (_texto(e.get("event")) == "confiabilidade da codificação")
      registrado =
          e.get("details")["arquivos"].as_list().at(0)["hash"].as_text() == hash_arquivo(base / "codificacoes.csv");
  EXPECT_TRUE(registrado);

  r = cli({"confiabilidade", projeto, "--arquivo", (base / "codificacoes.csv").string(), "--unidade", "unidade",
           "--codificadores", "A,E"});
  // E is not a column of the CSV, so the command exits with 2 and names it on standard error.
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("'E'"), std::string::npos) << r.err;
}

TEST(CliConfiabilidade, PesquisadorContraIANoDatasetAtivo) {
  auto store = ProjectStore::create(teste::nova_pasta("cli_ia"), "Estudo", "", "Ana");
  RecordTable corpus({"record_id", "texto"});
  for (const char* id : {"t1", "t2", "t3", "t4"}) corpus.append_row({Value(id), Value("texto")});
  std::string fonte = store->importar_dataframe(corpus, "corpus");
  BatchResult lote = analisar_lote(corpus, nullptr, "Manual", {}, "texto");
  // Sets the AI's categories by hand, t1 and t2 to a, t3 and t4 to b, so the expected figures can
  // be worked out on paper.
  for (size_t i = 0; i < 4; ++i) lote.dataframe.set(i, "categoria_principal_ia", i < 2 ? "a" : "b");
  std::string ia = *armazenar_resultado_ia(store.get(), fonte, lote, PedidoAnaliseIA{});
  RecordTable resultado = lote.dataframe;
  AutoriaDecisaoIA autoria{"ACS", "manual", ia};
  // Accepts all four suggestions, then changes t1 from a to b. The id returned here goes into
  // autoria before the edit, which builds on that first decision.
  autoria.base_id = registrar_decisao_ia(store.get(), resultado, DECISAO_ACEITA, autoria);
  editar_sugestao_ia(store.get(), resultado, 0, {"b", "", ""}, autoria);
  const std::string projeto = store->root().string();
  store.reset();

  // AI a,a,b,b against b,a,b,b: p_o = 3/4, p_e = 1/2 * 1/4 + 1/2 * 3/4 = 1/2, kappa = 1/2.
  Execucao r = cli({"confiabilidade", projeto, "--ia", "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  Value doc = ler_json(r.out);
  EXPECT_EQ(doc["decididos"].as_int(), 4);
  EXPECT_DOUBLE_EQ(doc["fracao_decidida"].as_number(), 1.0);
  EXPECT_NEAR(doc["kappa_cohen"].as_number(), 0.5, 1e-12);
  // The AI gave a to t1 and t2 and the researcher kept it only for t2, so precision is 1/2; the
  // one final a was found, so recall is 1/1.
  EXPECT_DOUBLE_EQ(doc["por_categoria"]["a"]["precisao"].as_number(), 0.5);
  EXPECT_DOUBLE_EQ(doc["por_categoria"]["a"]["revocacao"].as_number(), 1.0);
}
