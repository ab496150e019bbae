// Building, protecting, reopening, resetting and copying the demonstration.
#include <gtest/gtest.h>

#include <set>

#include "common/arquivos.h"
#include "common/errors.h"
#include "common/hashing.h"
#include "common/json_text.h"
#include "common/sqlite.h"
#include "mensagem_de_erro.h"
#include "services/demo_project/demo_project.h"
#include "services/project_store/project_store.h"
#include "test_env.h"

using namespace corvela;
using namespace corvela::teste;
namespace fs = std::filesystem;

namespace {

constexpr const char* MSG_SOMENTE_LEITURA =
    "A demonstração original é somente leitura. Crie uma cópia editável para alterar os dados.";

// Runs the query on a separate connection to the project's database file, so it counts what was
// committed and not what the store holds in memory. The SQL must yield one integer.
int64_t contar(const ProjectStore& store, const std::string& sql) {
  return Database(store.database_path()).scalar(sql).as_int();
}

// The newest journal event and its details.
std::pair<std::string, std::string> ultimo_evento(const ProjectStore& store) {
  Database db(store.database_path());
  // Events written within the same timestamp would tie on created_at, so rowid decides which was
  // inserted last.
  Statement s =
      db.prepare("SELECT event, details_json FROM methodological_events ORDER BY created_at DESC, rowid DESC");
  // An empty journal gives a pair of empty strings, which then fails the caller's comparison.
  if (!s.step()) return {};
  return {s.column_text(0), s.column_text(1)};
}

// Duplicates collapse in the set. Equality with a one-element set therefore means that every
// returned row has that value, but says nothing about how many rows there are. Callers that
// dereference begin() rely on at least one match.
std::set<std::string> coluna(const ProjectStore& store, const std::string& sql) {
  Database db(store.database_path());
  Statement s = db.prepare(sql);
  std::set<std::string> valores;
  while (s.step()) valores.insert(s.column_text(0));
  return valores;
}

// Returns bare names of the direct entries. The order of directory iteration is unspecified, so
// comparing the result with a list is dependable for a single entry only; sort it before expecting
// more.
std::vector<fs::path> arquivos_em(const fs::path& pasta) {
  std::vector<fs::path> nomes;
  for (const auto& e : fs::directory_iterator(pasta)) nomes.push_back(e.path().filename());
  return nomes;
}

// Every file of a folder with its content hash: "untouched" means equal snapshots.
std::map<std::string, std::string> retrato(const fs::path& pasta) {
  // Keys are paths relative to the folder, so an added, deleted, renamed or edited file makes two
  // snapshots differ. Empty subfolders leave no trace here.
  std::map<std::string, std::string> r;
  for (const auto& e : fs::recursive_directory_iterator(pasta))
    if (e.is_regular_file()) r[e.path().lexically_relative(pasta).string()] = hash_arquivo(e.path());
  return r;
}

// Builds an ordinary project with one record, to stand where the demonstration would go. It is
// closed before its path is returned, so callers take their snapshot of files that this store no
// longer has open.
fs::path projeto_de_pesquisa(const fs::path& base, const std::string& nome) {
  auto pesquisa = ProjectStore::create(base, nome, "", "Ana");
  RecordTable t(std::vector<std::string>{"comment_id", "texto"});
  t.append_row(std::vector<Value>{"c1", "Olá"});
  pesquisa->importar_dataframe(t, "Corpus");
  const fs::path raiz = pesquisa->root();
  pesquisa->close();
  return raiz;
}

}  // namespace

// The demonstration is built once and shared by the tests of this fixture, so none of them may
// change it. They read it, or attempt writes that the read-only lock must refuse.
class DemonstracaoConstruida : public ::testing::Test {
 protected:
  // release() hands ownership to the static raw pointer, which TearDownTestSuite deletes.
  static void SetUpTestSuite() { store = criar_ou_reiniciar_demonstracao(nova_pasta("construida") / "demo").release(); }
  static void TearDownTestSuite() {
    delete store;
    store = nullptr;
  }
  static ProjectStore* store;
};
ProjectStore* DemonstracaoConstruida::store = nullptr;

TEST_F(DemonstracaoConstruida, CincoDatasetsEmCadeiaComOsRegistrosDePesquisa) {
  EXPECT_EQ(store->info().name, "demo");
  EXPECT_EQ(store->info().researcher, "Demonstração");
  EXPECT_EQ(store->info().description, "Dados totalmente sintéticos para tutorial e exploração livre.");
  EXPECT_EQ(contar(*store, "SELECT COUNT(*) FROM datasets"), 5);
  // Each stage is the child of the one before it.
  Database db(store->database_path());
  // The datasets table is joined twice, as parent p and child f, so each lineage row becomes one
  // readable link. Ordering by created_at and then rowid keeps the links in creation order even
  // when timestamps are equal. Five datasets in a chain give four links.
  Statement cadeia = db.prepare(
      "SELECT p.name, f.name, f.stage FROM dataset_lineage l JOIN datasets p ON p.dataset_id = l.parent_dataset_id "
      "JOIN datasets f ON f.dataset_id = l.child_dataset_id ORDER BY l.created_at, l.rowid");
  std::vector<std::string> elos;
  while (cadeia.step())
    elos.push_back(cadeia.column_text(0) + " → " + cadeia.column_text(1) + " (" + cadeia.column_text(2) + ")");
  EXPECT_EQ(elos,
            (std::vector<std::string>{"Corpus sintético demonstrativo → Limpeza sintética (limpeza e anonimização)",
                                      "Limpeza sintética → Classificação sintética (classificação lexical)",
                                      "Classificação sintética → Categorização sintética (categorização assistida)",
                                      "Categorização sintética → Amostra sintética (amostragem)"}));
  EXPECT_EQ(store->active_dataset()->get("name").as_text(), "Amostra sintética");
  EXPECT_EQ(
      contar(*store, "SELECT COUNT(*) FROM dictionary_versions WHERE name = 'Dicionário sintético demonstrativo'"), 1);
  // The count by name above and this total together show that no second dictionary or version
  // exists.
  EXPECT_EQ(contar(*store, "SELECT COUNT(*) FROM dictionary_versions"), 1);

  // AI analyses and human decisions: exactly the sampled records.
  const std::set<std::string> amostra = coluna(
      *store,
      "SELECT record_id FROM dataset_records r JOIN datasets d USING(dataset_id) WHERE d.name = 'Amostra sintética'");
  // Without this guard an empty sample would match empty analysis and decision tables, and the
  // comparisons below would pass without proving anything.
  ASSERT_FALSE(amostra.empty());
  // The count and the set comparison work together. The set alone would hide a record analysed
  // twice, and the count alone would accept the wrong records. Both passing means one analysis and
  // one decision for each sampled record.
  EXPECT_EQ(contar(*store, "SELECT COUNT(*) FROM ai_analyses"), static_cast<int64_t>(amostra.size()));
  EXPECT_EQ(contar(*store, "SELECT COUNT(*) FROM human_decisions"), static_cast<int64_t>(amostra.size()));
  EXPECT_EQ(coluna(*store, "SELECT record_id FROM ai_analyses"), amostra);
  EXPECT_EQ(coluna(*store, "SELECT record_id FROM human_decisions"), amostra);
  // Joining the columns into one string compares them as a unit, so a single row with another
  // provider, model or mode adds a second element and fails.
  EXPECT_EQ(coluna(*store, "SELECT provider || '|' || model || '|' || mode FROM ai_analyses"),
            std::set<std::string>{"Simulação sintética|modelo-ficticio-demo|assistido"});
  EXPECT_EQ(coluna(*store, "SELECT researcher || '|' || decision || '|' || rationale FROM human_decisions"),
            std::set<std::string>{"Demonstração|exemplo revisado|Decisão sintética preparada para o tutorial."});
  EXPECT_EQ(coluna(*store, "SELECT json_extract(result_json, '$.justificativa_ia') FROM ai_analyses"),
            std::set<std::string>{"Sugestão sintética para demonstrar revisão humana."});
}

TEST_F(DemonstracaoConstruida, CategoriaAssistidaEAmostraDeUmPorEstrato) {
  const std::string categorizado =
      *coluna(*store, "SELECT dataset_id FROM datasets WHERE name = 'Categorização sintética'").begin();
  // Loaded by id because the active dataset is the sample. The call without an id further down
  // loads that active one.
  const RecordTable categorizada = store->carregar_dataset(categorizado);
  std::set<std::string> estratos;
  bool revisao = false;
  for (size_t i = 0; i < categorizada.rows(); ++i) {
    const std::string lexical = categorizada.at(i, "categorias_lexicais").as_text();
    const std::string assistida = categorizada.at(i, "categoria_assistida").as_text();
    // The assisted category copies the lexical one, except that "não classificado" becomes
    // "revisão humana".
    EXPECT_EQ(assistida, lexical == "não classificado" ? "revisão humana" : lexical);
    revisao = revisao || assistida == "revisão humana";
    estratos.insert(assistida);
  }
  // Shows that at least one row took the replacement branch, so the check in the loop covered both
  // cases.
  EXPECT_TRUE(revisao);
  EXPECT_GT(estratos.size(), 2u);
  const RecordTable amostra = store->carregar_dataset();
  // As many rows as strata, plus the equal sets below, leaves one record per stratum. With four
  // strata, four rows covering four different categories cannot contain a repeat. It is an
  // assertion because a wrong size makes the rest pointless.
  ASSERT_EQ(amostra.rows(), estratos.size());
  std::set<std::string> vistos;
  for (size_t i = 0; i < amostra.rows(); ++i) vistos.insert(amostra.at(i, "categoria_assistida").as_text());
  EXPECT_EQ(vistos, estratos);
  // Cleaning anonymised the authors and kept the original text with the address.
  EXPECT_TRUE(categorizada.at(0, "autor").as_text().starts_with("anon_"));
  // Row 9 is record 10, the one whose sentence carries a URL. The original column must keep it,
  // while the cleaned column must have lost the host.
  EXPECT_EQ(categorizada.at(9, "texto_original").as_text(),
            "Registro sintético com uma URL https://exemplo.invalid/fonte. Edição sintética 10.");
  EXPECT_EQ(categorizada.at(9, "texto").as_text().find("exemplo.invalid"), std::string::npos);
}

TEST_F(DemonstracaoConstruida, ArquivosDeResultadoEDiario) {
  const std::vector<fs::path> relatorios = arquivos_em(store->root() / "reports");
  // The size must hold before relatorios[0] is read below.
  ASSERT_EQ(relatorios.size(), 1u);
  EXPECT_TRUE(relatorios[0].string().starts_with("analise_exploratoria_"));
  EXPECT_EQ(relatorios[0].extension(), ".json");
  const Value conteudo = ler_json(ler_arquivo(store->root() / "reports" / relatorios[0]));
  EXPECT_TRUE(conteudo.as_object().get("frequencias").is_list());
  // Joining on the run's input dataset proves that the analysis was recorded against the
  // classified data and not against another stage.
  EXPECT_EQ(contar(*store,
                   "SELECT COUNT(*) FROM processing_runs r JOIN datasets d ON d.dataset_id = "
                   "r.input_dataset_id WHERE r.operation = 'análise exploratória' AND d.name = "
                   "'Classificação sintética'"),
            1);

  const fs::path csv = store->root() / "exports" / "corpus_sintetico_demo.csv";
  EXPECT_EQ(arquivos_em(store->root() / "exports"), std::vector<fs::path>{"corpus_sintetico_demo.csv"});
  // The hash is recomputed from the file on disk, so the export row must describe the CSV as it
  // stands now. The stored path is relative to the project root.
  EXPECT_EQ(
      coluna(*store,
             "SELECT d.name || '|' || e.format || '|' || e.path_relative || '|' || e.file_hash FROM "
             "exports e JOIN datasets d USING(dataset_id)"),
      std::set<std::string>{"Classificação sintética|CSV|exports/corpus_sintetico_demo.csv|" + hash_arquivo(csv)});

  const auto [evento, detalhes] = ultimo_evento(*store);
  EXPECT_EQ(evento, "demonstração preparada");
  const std::string bruto =
      *coluna(*store, "SELECT dataset_id FROM datasets WHERE name = 'Corpus sintético demonstrativo'").begin();
  // The details are compared as text, so the key order and the spacing of the JSON are part of the
  // expectation.
  EXPECT_EQ(detalhes,
            "{\"dataset_id\": \"" + bruto + "\", \"synthetic\": true, \"datasets\": 5, \"ia_simulada\": true}");
}

TEST_F(DemonstracaoConstruida, SomenteLeituraComHashesValidos) {
  EXPECT_TRUE(store->is_demo());
  EXPECT_TRUE(store->demo_read_only());
  // Taken before the refused operations, so that an event logged by the refusal itself would also
  // show.
  const int64_t eventos = contar(*store, "SELECT COUNT(*) FROM methodological_events");
  // The lock answers in two ways: importing throws with the user's message, while recording an
  // event quietly returns an empty id. Neither may leave a row behind.
  EXPECT_EQ(mensagem_de_erro<PermissionError>([&] { store->importar_dataframe(dados_sinteticos(), "Outro"); }),
            MSG_SOMENTE_LEITURA);
  EXPECT_EQ(store->registrar_evento("anotação"), "");
  EXPECT_EQ(contar(*store, "SELECT COUNT(*) FROM methodological_events"), eventos);
  EXPECT_EQ(contar(*store, "SELECT COUNT(*) FROM datasets"), 5);

  // A fresh connection validates every stored content hash from scratch.
  auto reaberto = ProjectStore::open(store->root());
  for (const Object& dataset : reaberto->datasets()) {
    const std::string id = dataset.get("dataset_id").as_text();
    EXPECT_NO_THROW(reaberto->_validar_hash_dataset(id)) << id;
    // Compares the rows actually loaded with the store's own count, for each of the datasets.
    EXPECT_EQ(static_cast<int64_t>(reaberto->carregar_dataset(id).rows()), reaberto->contar_registros(id));
  }
  EXPECT_EQ(
      reaberto->contar_registros(
          *coluna(*reaberto, "SELECT dataset_id FROM datasets WHERE name = 'Corpus sintético demonstrativo'").begin()),
      60);
}

// A folder that exists but is empty counts as free, unlike one that holds a foreign file.
TEST(ReinicioDaDemonstracao, PastaVaziaRecebeADemonstracao) {
  const fs::path local = nova_pasta("vazia") / "demo";
  fs::create_directories(local);
  auto store = criar_ou_reiniciar_demonstracao(local);
  // The store reports a resolved root, so the expected path is resolved too; otherwise a symbolic
  // link in the temporary path would make equal folders look different.
  EXPECT_EQ(store->root(), fs::weakly_canonical(local));
  EXPECT_TRUE(store->demo_read_only());
  EXPECT_EQ(ultimo_evento(*store).first, "demonstração preparada");
}

TEST(ReinicioDaDemonstracao, SubstituiUmaDemonstracaoAnterior) {
  const fs::path local = nova_pasta("anterior") / "demo";
  auto primeira = criar_ou_reiniciar_demonstracao(local);
  const std::string id_anterior = primeira->info().project_id;
  // The first store is closed before its folder is replaced, so no open connection points at the
  // removed database.
  primeira->close();
  auto segunda = criar_ou_reiniciar_demonstracao(local);
  // A new project id proves a rebuild; merely reopening the old project would keep the id. The
  // counts below then show that old and new content were not mixed.
  EXPECT_NE(segunda->info().project_id, id_anterior);
  EXPECT_EQ(contar(*segunda, "SELECT COUNT(*) FROM datasets"), 5);
  EXPECT_EQ(arquivos_em(segunda->root() / "reports").size(), 1u);
}

TEST(ReinicioDaDemonstracao, RecusaProjetoDePesquisaEOutrosArquivosSemTocarNeles) {
  const fs::path pesquisa = projeto_de_pesquisa(nova_pasta("pesquisa"), "demo");
  const auto antes = retrato(pesquisa);
  EXPECT_EQ(mensagem_de_erro<ValueError>([&] { criar_ou_reiniciar_demonstracao(pesquisa); }),
            "A localização escolhida já contém um projeto que não é a demonstração.");
  EXPECT_EQ(retrato(pesquisa), antes);
  // Opened after the snapshots are compared, so nothing that opening may write can influence them.
  auto reaberto = ProjectStore::open(pesquisa);
  EXPECT_FALSE(reaberto->is_demo());

  // A folder holding another file, and a file where the folder would be.
  const fs::path outros = nova_pasta("outros") / "demo", arquivo = nova_pasta("arquivo") / "demo";
  // Each pair is the location to try and the file to protect there. In the first, the file lies
  // inside the folder. In the second both are the same path, so "demo" itself is a file.
  for (const auto& [local, conteudo] : {std::pair{outros, outros / "notas.txt"}, std::pair{arquivo, arquivo}}) {
    escrever_arquivo(conteudo, "rascunho");
    EXPECT_EQ(mensagem_de_erro<ValueError>([&] { criar_ou_reiniciar_demonstracao(local); }),
              "A localização da demonstração contém arquivos que não serão removidos.")
        << local;
    EXPECT_EQ(ler_arquivo(conteudo), "rascunho");
  }
}

// These use the reserved location inside the test HOME; each starts without it.
class LocalReservado : public ::testing::Test {
 protected:
  void SetUp() override { fs::remove_all(DEMO_ROOT()); }
};

TEST_F(LocalReservado, FicaNaPastaPessoalDoUsuario) {
  EXPECT_EQ(DEMO_ROOT(), pasta_pessoal() / ".local/share/corvela_lab/demo");
  EXPECT_NE(pasta_pessoal(), fs::path("/"));
}

TEST_F(LocalReservado, AbrirConstroiEReconstroiAAmostraPequena) {
  auto primeira = abrir_ou_criar_demonstracao();
  EXPECT_EQ(primeira->root(), fs::weakly_canonical(DEMO_ROOT()));
  EXPECT_TRUE(primeira->demo_read_only());
  EXPECT_LT(primeira->contar_registros(), 50);
  const std::string id = primeira->info().project_id;
  primeira->close();
  // The finished demonstration's active dataset is the small sample: opening rebuilds it.
  auto segunda = abrir_ou_criar_demonstracao();
  EXPECT_NE(segunda->info().project_id, id);
  EXPECT_TRUE(segunda->demo_read_only());
}

TEST_F(LocalReservado, AbrirRecusaProjetoAlheioEBaseDanificada) {
  // Creating "demo" under the parent puts a research project exactly on the reserved path, which
  // the next assertion confirms; elsewhere the refusal would not be tested.
  const fs::path pesquisa = projeto_de_pesquisa(DEMO_ROOT().parent_path(), "demo");
  ASSERT_EQ(pesquisa, fs::weakly_canonical(DEMO_ROOT()));
  const auto antes = retrato(pesquisa);
  EXPECT_EQ(mensagem_de_erro<ValueError>([] { abrir_ou_criar_demonstracao(); }),
            "A localização reservada da demonstração não contém a demonstração esperada.");
  EXPECT_EQ(retrato(pesquisa), antes);

  fs::remove_all(DEMO_ROOT());
  // The second case has the expected file name but content that is not a database. The test fixes
  // the error type, not the message, and requires the damaged file to survive unchanged.
  escrever_arquivo(DEMO_ROOT() / "project.sqlite", "isto não é uma base");
  EXPECT_THROW(abrir_ou_criar_demonstracao(), ValueError);
  EXPECT_EQ(ler_arquivo(DEMO_ROOT() / "project.sqlite"), "isto não é uma base");
}

TEST_F(LocalReservado, CopiaEditavelComOProprioDiario) {
  const fs::path destino = nova_pasta("copia");
  auto copia = copiar_demonstracao(destino);
  // SetUp removed the demonstration, so its presence here shows that copying builds the original
  // first when it is absent.
  ASSERT_TRUE(fs::exists(DEMO_ROOT() / "project.sqlite"));
  EXPECT_EQ(copia->root(), fs::weakly_canonical(destino / "Demonstração_editável"));
  EXPECT_TRUE(copia->is_demo());
  EXPECT_FALSE(copia->demo_read_only());
  // The copy's newest event is its own and names its origin, although the copied journal already
  // holds the earlier events.
  EXPECT_EQ(ultimo_evento(*copia), std::make_pair(std::string("cópia editável da demonstração"),
                                                  std::string("{\"origem\": \"demonstração sintética\"}")));
  EXPECT_EQ(copia->info().name, "demo");
  EXPECT_EQ(contar(*copia, "SELECT COUNT(*) FROM datasets"), 5);
  const fs::path csv = fs::path("exports") / "corpus_sintetico_demo.csv";
  // Equal modification times show that the files are copied with their times and not written anew.
  EXPECT_EQ(fs::last_write_time(copia->root() / csv), fs::last_write_time(DEMO_ROOT() / csv));

  // Everything is allowed on the copy; the original stays locked.
  copia->importar_dataframe(dados_sinteticos(), "Novo corpus");
  EXPECT_EQ(contar(*copia, "SELECT COUNT(*) FROM datasets"), 6);
  auto original = ProjectStore::open(DEMO_ROOT());
  EXPECT_TRUE(original->demo_read_only());
  EXPECT_EQ(contar(*original, "SELECT COUNT(*) FROM datasets"), 5);
  // Copy and original share the project id, so the id cannot tell them apart; the read-only state
  // and the location can.
  EXPECT_EQ(original->info().project_id, copia->info().project_id);
}

TEST_F(LocalReservado, CopiaRecusaDestinoOcupadoEAPastaDaDemonstracao) {
  const fs::path destino = nova_pasta("ocupado");
  escrever_arquivo(destino / "Demonstração_editável" / "notas.txt", "meu");
  EXPECT_EQ(mensagem_de_erro<FileExistsError>([&] { copiar_demonstracao(destino); }),
            "Já existe conteúdo na pasta escolhida para a cópia editável.");
  // The refusal must come before anything is written, so the user's file is still the folder's
  // sole entry.
  EXPECT_EQ(arquivos_em(destino / "Demonstração_editável"), std::vector<fs::path>{"notas.txt"});

  // An empty target folder is filled; another name gives another folder.
  fs::create_directories(destino / "Outra_cópia");
  // The folder name is derived from the given name, with the space turned into an underscore:
  // "Outra cópia" becomes "Outra_cópia".
  EXPECT_EQ(copiar_demonstracao(destino, "Outra cópia")->root(), fs::weakly_canonical(destino / "Outra_cópia"));

  // A copy inside the demonstration would vanish with its next reset.
  EXPECT_EQ(mensagem_de_erro<ValueError>([] { copiar_demonstracao(DEMO_ROOT()); }),
            "A cópia editável não pode ficar dentro da pasta da demonstração.");
  EXPECT_FALSE(fs::exists(DEMO_ROOT() / "Demonstração_editável"));
}
