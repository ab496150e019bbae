// The classification stage records the dictionary it applied: the version
// active when it runs, and the outside file only while that file's version is the one applied.
#include <gtest/gtest.h>

#include "common/arquivos.h"
#include "common/celula.h"
#include "common/sqlite.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/acao_classificacao.h"
#include "test_env.h"

using namespace corvela;
namespace fs = std::filesystem;

namespace {

// Classifies a three-text corpus inside a temporary project and checks which dictionary version
// was applied and what was recorded in the resulting dataset's parameters. The
// DicionarioDaClassificacao object is passed by reference and carries state from one
// classification to the next: the table in use, the outside file still waiting to be registered
// and the version that came from it. Dictionaries differ in a single term, so the text that gets a
// category shows which version was used.
RecordTable corpus() {
  RecordTable t;
  t.set_column("texto", {Value("A ciclovia nova"), Value("O ônibus atrasou"), Value("Nada a ver")});
  return t;
}

RecordTable dicionario(const std::string& termo) {
  RecordTable t(std::vector<std::string>{"categoria", "termo"});
  t.append_row(std::vector<Value>{Value("mobilidade"), Value(termo)});
  return t;
}

// The store must be declared before origem, because members are initialised in declaration order
// and origem imports the corpus through the store.
struct Projeto {
  std::unique_ptr<ProjectStore> store = ProjectStore::create(teste::nova_pasta("proj"), "Estudo", "", "Ana");
  std::string origem = store->importar_dataframe(corpus(), "corpus");

  // Reads the parameter from the stored row through a connection of its own, so the checks cover
  // what was written and not just what the call returned.
  std::string parametro(const std::string& dataset_id, const std::string& chave) const {
    Database db(store->database_path());
    return _texto(db.scalar("SELECT json_extract(parameters_json, '$." + chave +
                            "') FROM datasets WHERE dataset_id = '" + dataset_id + "'"));
  }
  // The argument follows FROM directly, so callers may add a WHERE clause to the table name.
  int64_t contar(const std::string& tabela) const {
    Database db(store->database_path());
    return db.scalar("SELECT COUNT(*) FROM " + tabela).as_int();
  }
  // The dictionary of an outside file, waiting to be registered by the first classification.
  DicionarioDaClassificacao dicionario_externo() const {
    const fs::path arquivo = teste::nova_pasta("dic") / "externo.csv";
    escrever_arquivo(arquivo, "categoria,termo\nmobilidade,ciclovia\n");
    // Starts from the project's own initial dictionary, then puts the file's table in its place
    // and marks the path as pending.
    DicionarioDaClassificacao d = dicionario_inicial(store.get());
    d.tabela = ler_dicionario_externo(arquivo);
    d.origem_pendente = arquivo;
    return d;
  }
};

}  // namespace

TEST(AcaoClassificacao, AplicaERegistraODicionarioAtivoNoMomentoDaClassificacao) {
  Projeto p;
  p.store->salvar_dicionario(dicionario("ciclovia"));
  DicionarioDaClassificacao d = dicionario_inicial(p.store.get());
  // Saved after d was read, so d now holds the older table while this version is the active one.
  const std::string segundo = p.store->salvar_dicionario(dicionario("ônibus"));

  auto r = classificar_e_registrar(p.store.get(), corpus(), p.origem, d);

  // The first text matches only the older term; a category here would mean the stale table in d
  // had been applied.
  EXPECT_EQ(r.tabela.at(0, "categorias_lexicais"), Value("não classificado"));
  EXPECT_EQ(r.tabela.at(1, "categorias_lexicais"), Value("mobilidade"));
  EXPECT_EQ(p.parametro(*r.dataset_id, "dicionario_id"), segundo);
  EXPECT_EQ(p.parametro(*r.dataset_id, "dicionario_versao"), "2");
  EXPECT_EQ(d.tabela.at(0, "termo"), Value("ônibus"));
}

TEST(AcaoClassificacao, DicionarioExternoRegistradoUmaVezEFonteSoEnquantoAplicado) {
  Projeto p;
  DicionarioDaClassificacao d = p.dicionario_externo();

  // The same d goes through both calls: the first registers the file and clears origem_pendente,
  // and the second must reuse that version and source.
  auto primeira = classificar_e_registrar(p.store.get(), corpus(), p.origem, d);
  auto segunda = classificar_e_registrar(p.store.get(), corpus(), p.origem, d);
  EXPECT_EQ(p.contar("sources WHERE kind = 'dicionário temático'"), 1);
  EXPECT_EQ(p.contar("dictionary_versions"), 1);
  EXPECT_FALSE(d.origem_pendente);
  for (const char* chave : {"dicionario_id", "dicionario_fonte_id", "dicionario_fonte_hash", "dicionario_origem"}) {
    EXPECT_EQ(p.parametro(*primeira.dataset_id, chave), p.parametro(*segunda.dataset_id, chave)) << chave;
    // Equality alone would also hold for two missing values, so each one must have content.
    EXPECT_FALSE(p.parametro(*segunda.dataset_id, chave).empty()) << chave;
  }
  EXPECT_EQ(p.parametro(*segunda.dataset_id, "dicionario_origem"), "externo.csv");

  // A version edited afterwards no longer comes from that file.
  const std::string editado = p.store->salvar_dicionario(dicionario("ônibus"), "editado");
  auto terceira = classificar_e_registrar(p.store.get(), corpus(), p.origem, d);
  EXPECT_EQ(p.parametro(*terceira.dataset_id, "dicionario_id"), editado);
  EXPECT_EQ(p.parametro(*terceira.dataset_id, "dicionario_origem"), "");
  EXPECT_EQ(p.parametro(*terceira.dataset_id, "dicionario_fonte_id"), "");
}

TEST(AcaoClassificacao, DoDatasetEmLotesRegistraODicionarioExterno) {
  Projeto p;
  DicionarioDaClassificacao d = p.dicionario_externo();

  // Three texts in batches of two need a second batch, yet the source and the version must be
  // registered once.
  auto r = classificar_dataset_e_registrar(*p.store, p.origem, d, {}, 2);

  EXPECT_EQ(r.registros, 3u);
  EXPECT_EQ(r.classificados, 1u);
  // The rows are not returned in this form, so the categories are checked by loading the stored
  // dataset.
  EXPECT_TRUE(r.tabela.empty());
  const RecordTable lido = p.store->carregar_dataset(*r.dataset_id);
  EXPECT_EQ(lido.at(0, "categorias_lexicais"), Value("mobilidade"));
  EXPECT_EQ(lido.at(2, "categorias_lexicais"), Value("não classificado"));
  EXPECT_EQ(p.contar("sources WHERE kind = 'dicionário temático'"), 1);
  EXPECT_EQ(p.contar("dictionary_versions"), 1);
  EXPECT_FALSE(d.origem_pendente);
  EXPECT_EQ(p.parametro(*r.dataset_id, "dicionario_origem"), "externo.csv");
  EXPECT_EQ(p.parametro(*r.dataset_id, "dicionario_id"), d.dicionario_da_fonte);
}
