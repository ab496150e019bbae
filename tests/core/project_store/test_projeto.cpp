// Project folder, identity, registry and demonstration flags.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "apoio_store.h"
#include "common/arquivos.h"
#include "common/errors.h"
#include "common/json_text.h"
#include "mensagem_de_erro.h"
#include "services/project_store/project_registry.h"

using namespace corvela;
using namespace corvela::teste;
namespace fs = std::filesystem;

// A project is created in a temporary folder, closed, reopened and inspected through its JSON
// file, its SQLite base and the store's own answers. The folder name is derived from the project
// name, while the identity is kept in the base as well, so a project opens without its JSON.
// Demonstration flags are metadata written inside a transaction and consulted before edits. The
// registry tests use a separate JSON file, chosen through an environment variable that must be set
// before a registry is built, and compare the sorted listing with the raw file.
TEST(Slug, NomesDePasta) {
  struct Caso {
    const char* nome;
    const char* esperado;
  } casos[] = {
      {"Pesquisa São Paulo!", "Pesquisa_São_Paulo"}, {"!!!", "projeto_sem_nome"}, {"  a ! b  ", "a_b"},
      {"..-_Tese-final_..", "Tese-final"},           {"", "projeto_sem_nome"},
  };
  for (const auto& c : casos) EXPECT_EQ(slug_do_projeto(c.nome), c.esperado) << c.nome;
  // The limit is 100 bytes; x takes one byte, so 150 of them are cut to exactly 100.
  std::string longo(150, 'x');
  EXPECT_EQ(slug_do_projeto(longo).size(), 100u);
}

TEST(Projeto, CriaPastaIdentidadeEJornal) {
  fs::path local = nova_pasta("local");
  auto store = ProjectStore::create(local / "novo", "  Pesquisa São Paulo! ", " desc ", " Ana ");
  fs::path raiz = local / "novo" / "Pesquisa_São_Paulo";
  EXPECT_EQ(store->root(), raiz);
  for (const char* sub : {"exports", "reports", "backups", "sources"}) EXPECT_TRUE(fs::is_directory(raiz / sub));
  // Creation makes the four folders above and no outputs folder.
  EXPECT_FALSE(fs::exists(raiz / "outputs"));
  std::string texto = ler_arquivo(raiz / "project.json");
  Object json = ler_json(texto).as_object();
  // Collects the keys in file order, since the comparison covers their order as well as their
  // presence.
  std::vector<std::string> chaves;
  for (const auto& [k, v] : json) chaves.push_back(k);
  EXPECT_EQ(chaves, (std::vector<std::string>{"project_id", "name", "description", "researcher", "created_at",
                                              "app_version", "schema_version"}));
  EXPECT_NE(texto.find("\n  \"name\": \"Pesquisa São Paulo!\""), std::string::npos);
  ProjetoInfo info = store->info();
  EXPECT_EQ(info.name, "Pesquisa São Paulo!");
  EXPECT_EQ(info.description, "desc");
  EXPECT_EQ(info.researcher, "Ana");
  EXPECT_EQ(info.schema_version, 2);
  // The identifier has the length of a UUID in text form: 32 hexadecimal digits and 4 hyphens.
  EXPECT_EQ(info.project_id.size(), 36u);
  Database db = conexao_externa(*store);
  Statement ev = db.prepare("SELECT event, details_json FROM methodological_events");
  ASSERT_TRUE(ev.step());
  EXPECT_EQ(ev.column_text(0), "Projeto criado");
  EXPECT_EQ(ev.column_text(1), "{\"project_id\": \"" + info.project_id + "\", \"name\": \"Pesquisa São Paulo!\"}");
  EXPECT_EQ(db.scalar("PRAGMA journal_mode").as_text(), "wal");
}

TEST(Projeto, RecusasDeCriacao) {
  fs::path local = nova_pasta("local");
  // The inner catch checks the message and rethrows, so that EXPECT_THROW can still check the
  // type.
  EXPECT_THROW(
      {
        try {
          ProjectStore::create(local, "   ");
        } catch (const ValueError& e) {
          EXPECT_STREQ(e.what(), "Informe um nome para o projeto.");
          throw;
        }
      },
      ValueError);
  // The first project is closed at once; what blocks the second creation is the content left in
  // the folder, not an open connection.
  ProjectStore::create(local, "Dup")->close();
  EXPECT_EQ(mensagem_de_erro<FileExistsError>([&] { ProjectStore::create(local, "Dup"); }),
            "Já existe conteúdo na pasta escolhida para este projeto.");
  // A folder that exists but is empty does not count as content and can be used.
  fs::create_directories(local / "Vazia");
  EXPECT_NO_THROW(ProjectStore::create(local, "Vazia"));
}

TEST(Projeto, AbrePorArquivoOuPastaEIdentidadeSemJson) {
  auto criado = novo_projeto("Abrir");
  fs::path raiz = criado->root();
  std::string id = criado->info().project_id;
  criado->close();
  // The folder, the JSON file and the database file all lead to the same root.
  for (fs::path alvo : {raiz, raiz / "project.json", raiz / "project.sqlite"}) {
    auto store = ProjectStore::open(alvo);
    EXPECT_EQ(store->root(), raiz);
  }
  // Without the JSON file, identity, name and creation date still come back, while description and
  // researcher are empty.
  fs::remove(raiz / "project.json");
  auto store = ProjectStore::open(raiz);
  ProjetoInfo info = store->info();
  EXPECT_EQ(info.project_id, id);
  EXPECT_EQ(info.name, "Abrir");
  EXPECT_FALSE(info.created_at.empty());
  EXPECT_EQ(info.description, "");
  EXPECT_EQ(info.researcher, "");
}

TEST(Projeto, RecusaPastasQueNaoSaoProjetos) {
  fs::path vazia = nova_pasta("semdb");
  EXPECT_EQ(mensagem_de_erro<ValueError>([&] { ProjectStore::open(vazia); }),
            "Projeto não encontrado: a pasta não possui project.sqlite.");
  fs::path texto = nova_pasta("texto");
  std::string conteudo = "isto não é uma base de dados, apenas um texto qualquer com mais de cem bytes....\n";
  // Doubling the text takes it past 100 bytes, the size of an SQLite header, so the refusal is not
  // due to a short file.
  conteudo += conteudo;
  escrever_arquivo(texto / "project.sqlite", conteudo);
  EXPECT_EQ(mensagem_de_erro<ValueError>([&] { ProjectStore::open(texto); }),
            "O arquivo project.sqlite não é uma base válida do Corvela Lab.");
  // A refused file must stay byte for byte the same, with no WAL file created beside it.
  EXPECT_EQ(ler_arquivo(texto / "project.sqlite"), conteudo);
  EXPECT_FALSE(fs::exists(texto / "project.sqlite-wal"));
  fs::path zero = nova_pasta("zero");
  // SQLite accepts a file of zero bytes as an empty database, so this one fails later, at the
  // project identification, with a different message.
  escrever_arquivo(zero / "project.sqlite", "");
  EXPECT_EQ(mensagem_de_erro<ValueError>([&] { ProjectStore::open(zero); }),
            "A base SQLite não possui a identificação de um projeto Corvela Lab.");
}

TEST(Projeto, BandeirasDaDemonstracao) {
  auto store = novo_projeto("Demo");
  EXPECT_FALSE(store->is_demo());
  {
    auto t = store->transaction();
    store->_definir_meta("demo_read_only", "1");
    t.commit();
  }
  // The read-only flag has no effect until the project is also marked as a demonstration.
  EXPECT_FALSE(store->demo_read_only());
  EXPECT_NO_THROW(store->_garantir_editavel());
  // Passing false marks a demonstration that can still be edited; the default argument makes it
  // read-only.
  store->marcar_demonstracao(false);
  EXPECT_TRUE(store->is_demo());
  EXPECT_FALSE(store->demo_read_only());
  store->marcar_demonstracao();
  EXPECT_TRUE(store->demo_read_only());
  EXPECT_EQ(mensagem_de_erro<PermissionError>([&] { store->_garantir_editavel(); }),
            "A demonstração original é somente leitura. Crie uma cópia editável para alterar os dados.");
  // Recording an event on a read-only demonstration is skipped and returns an empty id, while an
  // import throws.
  EXPECT_EQ(store->registrar_evento("qualquer"), "");
  EXPECT_THROW(store->importar_dataframe(comentarios({"a"}), "x"), PermissionError);
}

TEST(Projeto, MetaGuardaTextoOuJson) {
  auto store = novo_projeto("Meta");
  {
    auto t = store->transaction();
    store->_definir_meta("texto", "olá");
    // An object is stored as JSON text with a space after each comma and colon; a plain string is
    // stored without quotes.
    store->_definir_meta("objeto", Object{{"a", 1}, {"b", List{true, nullptr}}});
    t.commit();
  }
  EXPECT_EQ(store->_meta("texto"), "olá");
  EXPECT_EQ(store->_meta("objeto"), "{\"a\": 1, \"b\": [true, null]}");
  EXPECT_EQ(store->_meta("ausente", "padrão"), "padrão");
}

// Gives each test a registry file path in a fresh folder through the environment variable, so
// registries built in the tests do not touch a user's own list.
class Registro : public ::testing::Test {
 protected:
  void SetUp() override {
    arquivo_ = nova_pasta("reg") / "projects.json";
    setenv(REGISTRY_ENV, arquivo_.c_str(), 1);
  }
  fs::path arquivo_;
};

TEST_F(Registro, RegistraFixaOrdenaERemove) {
  // The environment variable wins over the path given to the constructor.
  ProjectRegistry reg(fs::path("/ignorado/projects.json"));
  EXPECT_EQ(reg.arquivo(), arquivo_);
  EXPECT_TRUE(reg.listar().empty());
  ProjetoInfo a{"id-a", "A", "", "", "", "0.3", 2, "/p/a"};
  ProjetoInfo b{"id-b", "B", "", "", "", "0.3", 2, "/p/b"};
  // A is registered as pinned with a summary; B has neither, so the listing fills in default texts
  // and a count of 0.
  reg.registrar(a, true, Object{{"dataset", "Corpus"}, {"records", 12}, {"stage", "coleta"}});
  reg.registrar(b);
  auto lista = reg.listar();
  ASSERT_EQ(lista.size(), 2u);
  EXPECT_EQ(lista[0].get("name").as_text(), "A");
  EXPECT_EQ(lista[1].get("dataset").as_text(), "Nenhum dataset ativo");
  EXPECT_EQ(lista[1].get("stage").as_text(), "Projeto criado");
  EXPECT_EQ(lista[1].get("record_count").as_int(), 0);

  reg.registrar(a);  // keeps the pin and the summary, moves to the end of the file
  // Reads the raw file because the listing puts pinned projects first and would hide that A moved
  // to the end.
  Object dados = ler_json(ler_arquivo(arquivo_)).as_object();
  // This reference points into dados, which must stay alive while it is used.
  const List& arquivo = dados.get("projects").as_list();
  ASSERT_EQ(arquivo.size(), 2u);
  EXPECT_EQ(arquivo[1]["name"].as_text(), "A");
  EXPECT_TRUE(arquivo[1]["pinned"].as_bool());
  EXPECT_EQ(arquivo[1]["record_count"].as_int(), 12);
  EXPECT_EQ(arquivo[1]["stage"].as_text(), "coleta");
  EXPECT_EQ(reg.listar()[0].get("name").as_text(), "A");

  struct stat st {};
  // Pinning a path that is not registered is accepted; the file must then be readable and writable
  // by its owner alone.
  reg.fixar("/p/nenhum");
  ASSERT_EQ(::stat(arquivo_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // Unpinning A and pinning B swaps their places in the listing.
  reg.fixar("/p/a", false);
  reg.fixar("/p/b");
  EXPECT_EQ(reg.listar()[0].get("name").as_text(), "B");
  reg.remover("/p/b");
  ASSERT_EQ(reg.listar().size(), 1u);
  EXPECT_EQ(reg.listar()[0].get("name").as_text(), "A");
}

TEST_F(Registro, ArquivoDanificadoLidoComoVazio) {
  ProjectRegistry reg;
  // The first text is valid JSON but not an object, and the second is not valid JSON; both read as
  // an empty list.
  for (const char* conteudo : {"[1, 2]", "{nada"}) {
    escrever_arquivo(arquivo_, conteudo);
    EXPECT_TRUE(reg.listar().empty());
  }
  // Registering over a damaged file replaces it with a well-formed one holding just the new
  // project.
  reg.registrar(ProjetoInfo{"id", "X", "", "", "", "0.3", 2, "/p/x"});
  Object dados = ler_json(ler_arquivo(arquivo_)).as_object();
  EXPECT_EQ(dados.get("version").as_int(), 1);
  EXPECT_EQ(dados.get("projects").as_list().size(), 1u);
}
