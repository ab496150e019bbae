// The tutorial's entry for each stage screen, and what it says the
// demonstration holds: read from the project, so a changed copy reads differently.
#include <gtest/gtest.h>

#include <set>

#include "services/demo_project/demo_project.h"
#include "services/demo_project/tutorial_etapas.h"
#include "services/project_store/project_store.h"
#include "test_env.h"

using namespace corvela;
using namespace corvela::teste;

namespace {

// Reads the project afresh on each call, so a change made just before is reflected. A screen
// without guidance yields a marker text, which fails a comparison readably instead of
// dereferencing an empty optional.
std::string contem(const ProjectStore& store, const char* tela) {
  const auto orientacao = orientacao_da_etapa(tela, ler_conteudo_demonstracao(store));
  return orientacao ? orientacao->contem : "sem orientação";
}

}  // namespace

// One demonstration serves both tests of this fixture, which only read it. The static pointer owns
// the store until the suite ends.
class TutorialDaDemonstracao : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { store = criar_ou_reiniciar_demonstracao(nova_pasta("tutorial") / "demo").release(); }
  static void TearDownTestSuite() {
    delete store;
    store = nullptr;
  }
  static ProjectStore* store;
};
ProjectStore* TutorialDaDemonstracao::store = nullptr;

TEST_F(TutorialDaDemonstracao, CadaTelaDeEtapaTemSuaOrientacao) {
  const ConteudoDemonstracao conteudo = ler_conteudo_demonstracao(*store);
  ASSERT_EQ(telas_do_tutorial().size(), 13u);
  std::set<std::string> distintas;
  for (const std::string& tela : telas_do_tutorial()) {
    SCOPED_TRACE(tela);
    const auto orientacao = orientacao_da_etapa(tela, conteudo);
    // Must stop here when there is no guidance, since the lines below dereference it.
    ASSERT_TRUE(orientacao);
    EXPECT_FALSE(orientacao->faz.empty());
    EXPECT_FALSE(orientacao->primeiro_passo.empty());
    // Every stage of the demonstration was run: none may say it holds nothing.
    EXPECT_EQ(orientacao->contem.find("ainda não tem"), std::string::npos) << orientacao->contem;
    distintas.insert(orientacao->faz);
  }
  // Inserting the descriptions into a set drops repeats, so equal sizes mean that no two screens
  // share the same description.
  EXPECT_EQ(distintas.size(), telas_do_tutorial().size());
  EXPECT_FALSE(orientacao_da_etapa("Visão geral", conteudo));
  EXPECT_FALSE(orientacao_da_etapa("", conteudo));
}

TEST_F(TutorialDaDemonstracao, OQueADemonstracaoContemVemDoProjeto) {
  // Counts the active dataset, the sample. One record is drawn per stratum, so the same number
  // serves as both the record count and the stratum count in the expected sentences.
  const std::string amostra = std::to_string(store->contar_registros());
  const std::pair<const char*, std::string> casos[] = {
      {"Coleta",
       "A coleta simulada já trouxe 60 registros sintéticos, guardados como “Corpus sintético demonstrativo”."},
      {"Versoes", "5 versões do dataset, ligadas por 4 relações de linhagem; a ativa é “Amostra sintética”, com " +
                      amostra + " registros."},
      {"Dicionario", "O dicionário “Dicionário sintético demonstrativo” (versão 1) tem 3 termos em 3 categorias."},
      {"Amostragem", "“Amostra sintética” tem " + amostra + " registros sorteados de " + amostra +
                         " estratos de categoria_assistida, semente 42."},
      {"AnaliseIA", "“Amostra sintética” tem " + amostra + " sugestões de IA simulada e " + amostra +
                        " decisões humanas; a tabela de resultados desta tela as mostra."},
      {"Exportacao", "1 exportação registrada: CSV em exports/corpus_sintetico_demo.csv."},
      {"AnaliseExploratoria", "1 resultado exploratório guardado na pasta reports do projeto."},
  };
  for (const auto& [tela, esperado] : casos) EXPECT_EQ(contem(*store, tela), esperado) << tela;

  std::string por_categoria;
  // Index 2 is the third version, the classified dataset. The expected list comes from the store's
  // own counts, so this checks the choice of dataset, the order and the punctuation, as in "a: 5,
  // b: 3", and not the counting itself.
  for (const auto& [categoria, n] : store->contar_por_valor(store->versoes()[2].dataset_id, "categorias_lexicais"))
    por_categoria += (por_categoria.empty() ? "" : ", ") + categoria + ": " + std::to_string(n);
  // Makes sure the unclassified records are listed as a group of their own and not left out.
  EXPECT_NE(por_categoria.find("não classificado: "), std::string::npos);
  EXPECT_EQ(contem(*store, "Classificacao"),
            "“Classificação sintética” tem 60 registros classificados: " + por_categoria + ".");
}

TEST(TutorialDeUmaCopia, UmaCopiaAlteradaDizOQueElaGuardaAgora) {
  auto copia = copiar_demonstracao(nova_pasta("copia"));
  RecordTable dicionario(std::vector<std::string>{"categoria", "termo", "observação"});
  // The first byte picks the category: "ciclovia" and "calçada" go to "pedestre", the other two to
  // "transporte". That gives the 4 terms in 2 categories expected below.
  for (const char* termo : {"ônibus", "metrô", "ciclovia", "calçada"})
    dicionario.append_row(std::vector<Value>{termo[0] == 'c' ? "pedestre" : "transporte", termo, ""});
  copia->salvar_dicionario(dicionario, "Transporte urbano");
  // No file is written, so the sentence must come from the registered row. The path goes in
  // absolute and is shown relative to the project. A second export also switches the wording to
  // the plural.
  copia->registrar_exportacao(copia->active_dataset_id(), "XLSX", copia->root() / "exports" / "amostra.xlsx");

  EXPECT_EQ(contem(*copia, "Dicionario"), "O dicionário “Transporte urbano” (versão 1) tem 4 termos em 2 categorias.");
  EXPECT_EQ(contem(*copia, "Exportacao"),
            "2 exportações registradas: CSV em exports/corpus_sintetico_demo.csv; XLSX em exports/amostra.xlsx.");
}
