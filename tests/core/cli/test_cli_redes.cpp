// The redes command end to end: the metrics document and the file it writes.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>

#include "../redes/conversas_teste.h"
#include "cli_execucao.h"
#include "common/arquivos.h"
#include "common/json_text.h"
#include "services/project_store/project_store.h"
#include "test_env.h"

using namespace corvela;
namespace fs = std::filesystem;

namespace {

using teste::cli;
using teste::Execucao;

}  // namespace

// Imports a small corpus of conversations, asks for its reply network as GEXF and checks both the
// metrics printed as JSON and the file written. A second call with an unknown network type must
// fail with a message.
TEST(CliRedes, MetricasEmJsonEArquivoGravado) {
  fs::path base = teste::nova_pasta("cli_redes");
  auto store = ProjectStore::create(base / "proj", "Estudo", "", "Ana");
  store->importar_dataframe(teste::corpus_de_conversas(), "conversas");
  const std::string projeto = store->root().string();
  store.reset();
  // Sits beside the project folder, not inside it.
  fs::path saida = base / "respostas.gexf";
  Execucao r = cli({"redes", projeto, "--tipo", "respostas", "--formato", "gexf", "--saida", saida.string(), "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  Value m = ler_json(r.out);
  EXPECT_EQ(m["nos"], Value(5));
  EXPECT_EQ(m["arestas"], Value(7));
  // Eight over seven edges: the total adds up weights and is not a second count of edges.
  EXPECT_EQ(m["peso_total"], Value(8));
  EXPECT_EQ(m["lacos"], Value(1));
  EXPECT_EQ(m["componentes"], Value(1));
  EXPECT_TRUE(m["principais"]["grau_entrada"].is_list());
  // Looks only for the opening tag, so the graph's content is not compared here.
  EXPECT_NE(ler_arquivo(saida).find("<gexf"), std::string::npos);

  Execucao errado = cli({"redes", projeto, "--tipo", "amizade", "--formato", "gexf", "--saida", saida.string()});
  EXPECT_NE(errado.status, 0);
  EXPECT_NE(errado.err.find("Tipo de rede desconhecido"), std::string::npos) << errado.err;
}
