// A network of a stored dataset written to each format, recorded as an
// export of it, with no stored name or comment text in the pseudonymised files.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "common/arquivos.h"
#include "common/celula.h"
#include "common/errors.h"
#include "common/hashing.h"
#include "common/json_text.h"
#include "common/sqlite.h"
#include "conversas_teste.h"
#include "platform/csv.h"
#include "services/project_store/project_store.h"
#include "services/redes/pseudonimo_autor.h"
#include "services/stage_actions/acao_redes.h"
#include "test_env.h"

using namespace corvela;
namespace fs = std::filesystem;

namespace {

// Members initialise in declaration order and each one uses those above it: the folder holds the
// project, and the store imports the dataset. Reordering them would read a member before it is
// built. Each test builds its own Projeto, so the export rows it counts come only from its own
// calls.
struct Projeto {
  fs::path pasta = teste::nova_pasta("redes");
  std::unique_ptr<ProjectStore> store = ProjectStore::create(pasta / "proj", "Estudo", "", "Ana");
  std::string dataset = store->importar_dataframe(teste::corpus_de_conversas(), "conversas");

  // Reads the table through a second connection, so it sees what the export has committed rather
  // than anything held by the store. Ordering by rowid puts the newest export last, which is why
  // callers look at back().
  std::vector<std::vector<Value>> exportacoes() const {
    Database db(store->database_path());
    std::vector<std::vector<Value>> linhas;
    Statement s = db.prepare("SELECT format, file_hash, parameters_json, dataset_id FROM exports ORDER BY rowid");
    while (s.step()) linhas.push_back({s.column_value(0), s.column_value(1), s.column_value(2), s.column_value(3)});
    return linhas;
  }
};

std::string conteudo(const fs::path& p) { return ler_arquivo(p); }

TEST(AcaoRedes, CadaFormatoRegistradoSemNomesNemTextos) {
  Projeto p;
  // Authors, names known only from mentions (Fulano, Zé), words of the comments and the e-mail
  // address. The search is for plain substrings and is case-sensitive, so a tag or column name
  // containing one of these would fail the test as well.
  const std::vector<std::string> proibidos = {"Ana",    "Bia", "Caio",     "Dani",  "Maria Clara",
                                              "Fulano", "Zé",  "concordo", "valeu", "bia@mail.com"};
  // Counts the exports made so far. The three formats share one project, so its rows pile up from
  // 1 to 3 over the loop.
  int n = 0;
  for (const char* formato : {"gexf", "graphml", "csv"}) {
    fs::path destino = p.pasta / (std::string("mencoes.") + formato);
    // The empty dataset_id leaves the choice to the action; the row checked below must still carry
    // the id of the project's dataset.
    RedeExportada r = calcular_e_exportar_rede(*p.store, {.dataset_id = "", .tipo = TipoRede::Mencoes},
                                               formato_rede_por_nome(formato), destino);
    // CSV splits the network in two, edges in the requested file and nodes in a second one, so
    // both have to be searched for names.
    std::vector<fs::path> arquivos = {destino};
    if (r.arquivos.nos) arquivos.push_back(*r.arquivos.nos);
    for (const auto& a : arquivos)
      for (const auto& palavra : proibidos)
        EXPECT_EQ(conteudo(a).find(palavra), std::string::npos) << a << " contém " << palavra;
    // The recorded hash is that of the requested file; for CSV this is the edge file.
    EXPECT_EQ(r.arquivos.hash, hash_arquivo(destino));
    auto registros = p.exportacoes();
    // One more row per export, also for CSV, which writes two files.
    ASSERT_EQ(registros.size(), static_cast<size_t>(++n));
    EXPECT_EQ(registros.back()[0], Value(std::string("rede/") + formato));
    EXPECT_EQ(registros.back()[1], Value(r.arquivos.hash));
    EXPECT_EQ(registros.back()[3], Value(p.dataset));
    Value parametros = ler_json(registros.back()[2].as_text());
    EXPECT_EQ(parametros["tipo"], Value("mencoes"));
    EXPECT_EQ(parametros["metricas"]["arestas"], Value(7));
  }
  // Absence of names would also hold for a file without labels, so this looks for Bia's pseudonym,
  // computed with the project's own secret.
  EXPECT_NE(conteudo(p.pasta / "mencoes.gexf")
                .find(_anonimizar_valor(Value("Bia"), SegredoPseudonimo(p.store->segredo_pseudonimos()))),
            std::string::npos);
  RecordTable nos = ler_csv(p.pasta / "mencoes_nos.csv");
  RecordTable arestas = ler_csv(p.pasta / "mencoes.csv");
  EXPECT_EQ(nos.column_names(),
            (std::vector<std::string>{"Id", "Label", "tipo", "comentarios", "curtidas", "grau_entrada", "grau_saida",
                                      "grau_ponderado", "comunidade"}));
  EXPECT_EQ(arestas.column_names(), (std::vector<std::string>{"Source", "Target", "Weight", "Type"}));
  EXPECT_EQ(arestas.rows(), 7u);
}

TEST(AcaoRedes, IdentificarGravaNomesEFicaNoDiario) {
  Projeto p;
  fs::path destino = p.pasta / "respostas.graphml";
  calcular_e_exportar_rede(*p.store, {.dataset_id = "", .tipo = TipoRede::Respostas, .identificar = true},
                           FormatoRede::Graphml, destino);
  // The angle brackets require the name to be the whole text of an element, not a part of some
  // longer value.
  EXPECT_NE(conteudo(destino).find(">Maria Clara<"), std::string::npos);
  bool registrado = false;
  for (const auto& e : p.store->eventos())
    if (e.get("event") == Value("rede com nomes identificados")) registrado = true;
  EXPECT_TRUE(registrado);
}

TEST(AcaoRedes, RotulosHostisDaoXmlValido) {
  Projeto p;
  RecordTable t = teste::corpus_de_conversas();
  // Row 0 is t1, whose author receives replies, so this label is sure to reach the reply network
  // as a node.
  t.set(0, "autor", Value("<b>&\"x\"\x01\tfim"));
  std::string id = p.store->importar_dataframe(t, "hostil");
  for (FormatoRede f : {FormatoRede::Gexf, FormatoRede::Graphml}) {
    fs::path destino = p.pasta / ("hostil." + nome_do_formato_rede(f));
    calcular_e_exportar_rede(*p.store, {.dataset_id = id, .tipo = TipoRede::Respostas, .identificar = true}, f,
                             destino);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(destino.c_str())) << destino;
    // Markup characters become entities and the tab becomes &#9;, while the \x01 disappears: XML
    // 1.0 does not allow that character, not even as a reference.
    EXPECT_NE(conteudo(destino).find("&lt;b&gt;&amp;&quot;x&quot;&#9;fim"), std::string::npos);
  }
}

TEST(AcaoRedes, RecusaGravarSobreOProjetoESemDataset) {
  Projeto p;
  // The destination is the project's own project.json, which an export must refuse to overwrite.
  EXPECT_THROW(calcular_e_exportar_rede(*p.store, {}, FormatoRede::Gexf, p.store->root() / "project.json"), ValueError);
  auto vazio = ProjectStore::create(p.pasta / "vazio", "Vazio");
  // With no dataset in the project, an empty dataset_id has nothing to resolve to.
  EXPECT_THROW(calcular_rede(*vazio, {}), ValueError);
  PedidoRede cancelado{
      .dataset_id = "", .tipo = TipoRede::Respostas, .identificar = false, .cancelamento = novo_cancel_event()};
  // Set before the call, so the calculation meets the cancellation from the start and reports it
  // as a ValueError.
  cancelado.cancelamento->set();
  EXPECT_THROW(calcular_rede(*p.store, cancelado), ValueError);
  EXPECT_THROW(formato_rede_por_nome("pajek"), ValueError);
  EXPECT_THROW(tipo_rede_por_nome("amizade"), ValueError);
}

}  // namespace
