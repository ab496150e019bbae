// The redes command end to end: the metrics document and the file it writes.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>

#include "../redes/conversas_teste.h"
#include "common/arquivos.h"
#include "common/json_text.h"
#include "services/project_store/project_store.h"
#include "test_env.h"

using namespace corvela;
namespace fs = std::filesystem;

namespace {

struct Execucao {
  int status;
  std::string out, err;
};

std::string aspas(const std::string& s) {
  std::string r = "'";
  for (char c : s) r += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return r + "'";
}

Execucao cli(const std::vector<std::string>& args) {
  fs::path pasta = teste::nova_pasta("saida_cli");
  std::string cmd = aspas(CORVELA_CLI_PATH);
  for (const auto& a : args) cmd += " " + aspas(a);
  cmd += " >" + aspas((pasta / "out").string()) + " 2>" + aspas((pasta / "err").string()) + " </dev/null";
  int bruto = std::system(cmd.c_str());
  return {WEXITSTATUS(bruto), ler_arquivo(pasta / "out"), ler_arquivo(pasta / "err")};
}

}  // namespace

TEST(CliRedes, MetricasEmJsonEArquivoGravado) {
  fs::path base = teste::nova_pasta("cli_redes");
  auto store = ProjectStore::create(base / "proj", "Estudo", "", "Ana");
  store->importar_dataframe(teste::corpus_de_conversas(), "conversas");
  const std::string projeto = store->root().string();
  store.reset();
  fs::path saida = base / "respostas.gexf";
  Execucao r = cli({"redes", projeto, "--tipo", "respostas", "--formato", "gexf", "--saida", saida.string(), "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  Value m = ler_json(r.out);
  EXPECT_EQ(m["nos"], Value(5));
  EXPECT_EQ(m["arestas"], Value(7));
  EXPECT_EQ(m["peso_total"], Value(8));
  EXPECT_EQ(m["lacos"], Value(1));
  EXPECT_EQ(m["componentes"], Value(1));
  EXPECT_TRUE(m["principais"]["grau_entrada"].is_list());
  EXPECT_NE(ler_arquivo(saida).find("<gexf"), std::string::npos);

  Execucao errado = cli({"redes", projeto, "--tipo", "amizade", "--formato", "gexf", "--saida", saida.string()});
  EXPECT_NE(errado.status, 0);
  EXPECT_NE(errado.err.find("Tipo de rede desconhecido"), std::string::npos) << errado.err;
}
