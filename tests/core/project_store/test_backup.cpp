// Backups and restore, with packages crafted here for every unsafe member kind.
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include "apoio_store.h"
#include "common/arquivos.h"
#include "common/errors.h"
#include "common/json_text.h"
#include "mensagem_de_erro.h"

using namespace corvela;
using namespace corvela::teste;
namespace fs = std::filesystem;

namespace {

// One member of a crafted package. The tests fill it by position, so the field order matters, and
// the defaults describe an empty regular file.
struct Membro {
  std::string nome;
  mode_t tipo = AE_IFREG;
  std::string conteudo{};
  std::string alvo{};  // of a link
  // A hard link keeps the regular file type and differs only by its link target, so the type alone
  // cannot tell it apart.
  bool rigido = false;
};

// Writes the members in the given order and with their names unchanged, so a test can produce
// absolute paths, ".." steps and devices. It returns void because ASSERT_EQ leaves the function
// with a plain return.
void criar_pacote(const fs::path& destino, const std::vector<Membro>& membros) {
  archive* a = archive_write_new();
  archive_write_set_format_pax_restricted(a);
  archive_write_add_filter_gzip(a);
  ASSERT_EQ(archive_write_open_filename(a, destino.c_str()), ARCHIVE_OK);
  for (const auto& m : membros) {
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, m.nome.c_str());
    archive_entry_set_filetype(e, m.tipo);
    archive_entry_set_perm(e, 0644);
    if (m.rigido)
      archive_entry_set_hardlink(e, m.alvo.c_str());
    else if (m.tipo == AE_IFLNK)
      archive_entry_set_symlink(e, m.alvo.c_str());
    // The size goes into the header, so it must be set before the header is written and must match
    // the data that follows. Links, folders and devices carry no data and get zero.
    archive_entry_set_size(e, m.tipo == AE_IFREG && !m.rigido ? static_cast<la_int64_t>(m.conteudo.size()) : 0);
    archive_write_header(a, e);
    if (m.tipo == AE_IFREG && !m.rigido) archive_write_data(a, m.conteudo.data(), m.conteudo.size());
    archive_entry_free(e);
  }
  archive_write_close(a);
  archive_write_free(a);
}

// Returns the names in archive order, which the caller compares as a whole. A package that cannot
// be opened gives an empty list.
std::vector<std::string> membros_do_pacote(const fs::path& pacote) {
  archive* a = archive_read_new();
  archive_read_support_filter_gzip(a);
  archive_read_support_format_tar(a);
  std::vector<std::string> nomes;
  if (archive_read_open_filename(a, pacote.c_str(), 65536) == ARCHIVE_OK) {
    archive_entry* e;
    while (archive_read_next_header(a, &e) == ARCHIVE_OK) {
      std::string nome = archive_entry_pathname(e);
      // Folders get a final slash if they lack one, so the expected list can tell them from files.
      if (archive_entry_filetype(e) == AE_IFDIR && !nome.ends_with("/")) nome += "/";
      nomes.push_back(nome);
      archive_read_data_skip(a);
    }
  }
  archive_read_free(a);
  return nomes;
}

// Returns the content of the first member with exactly this name, or an empty string if there is
// none.
std::string ler_membro(const fs::path& pacote, const std::string& nome) {
  archive* a = archive_read_new();
  archive_read_support_filter_gzip(a);
  archive_read_support_format_tar(a);
  archive_read_open_filename(a, pacote.c_str(), 65536);
  archive_entry* e;
  std::string conteudo;
  while (archive_read_next_header(a, &e) == ARCHIVE_OK) {
    // Asking for the next header also skips the data of a member that was not read.
    if (nome != archive_entry_pathname(e)) continue;
    conteudo.resize(static_cast<size_t>(archive_entry_size(e)));
    archive_read_data(a, conteudo.data(), conteudo.size());
    break;
  }
  archive_read_free(a);
  return conteudo;
}

// Counts only direct entries: a subfolder is one, whatever it holds. The folder must exist,
// otherwise the iterator throws.
size_t entradas(const fs::path& pasta) {
  return static_cast<size_t>(std::distance(fs::directory_iterator(pasta), fs::directory_iterator()));
}

}  // namespace

TEST(Backup, PacoteDeProjetoNovo) {
  auto store = novo_projeto("Backup São");
  escrever_arquivo(store->root() / "reports" / "b.txt", "b");
  escrever_arquivo(store->root() / "reports" / "a" / "x.txt", "x");
  fs::path copia = store->criar_backup();
  // The returned path is the .sqlite copy; its stem is shared by the .json and .tar.gz files
  // beside it, which makes the three entries counted below.
  std::string stem = copia.stem().string();
  EXPECT_TRUE(stem.starts_with("backup_"));
  EXPECT_TRUE(stem.ends_with("_manual"));
  fs::path pasta = store->root() / "backups";
  EXPECT_EQ(entradas(pasta), 3u);
  EXPECT_TRUE(fs::exists(pasta / (stem + ".json")));
  fs::path pacote = pasta / (stem + ".tar.gz");
  // The order is part of the check. b.txt was written first but reports/a/ is listed before it,
  // the empty sources and exports folders are kept, the backups folder is left out, and the
  // manifest comes last.
  EXPECT_EQ(membros_do_pacote(pacote),
            (std::vector<std::string>{"project.sqlite", "project.json", "sources/", "exports/", "reports/",
                                      "reports/a/", "reports/a/x.txt", "reports/b.txt", "backup_manifest.json"}));
  Value manifesto = ler_json(ler_membro(pacote, "backup_manifest.json"));
  EXPECT_EQ(manifesto["aplicativo"].as_text(), "Corvela Lab");
  EXPECT_EQ(manifesto["versao_aplicativo"].as_text(), "0.3");
  EXPECT_EQ(manifesto["schema_version"].as_int(), 2);
  EXPECT_EQ(manifesto["projeto"].as_text(), "Backup São");
  EXPECT_EQ(manifesto["observacao"].as_text(), "Backup local; confira a anonimização antes de compartilhar.");
  Database db = conexao_externa(*store);
  {
    // The event is looked up in the live project, and its path is relative to the project root.
    Statement s = db.prepare("SELECT details_json FROM methodological_events WHERE event = 'backup criado'");
    ASSERT_TRUE(s.step());
    EXPECT_EQ(s.column_text(0), "{\"motivo\": \"manual\", \"path\": \"backups/" + stem + ".sqlite\"}");
  }
  // Opening the copy as a database shows that it is usable by itself and already holds the earlier
  // events.
  EXPECT_EQ(contar(Database(copia), "SELECT COUNT(*) FROM methodological_events WHERE event = 'Projeto criado'"), 1);
}

TEST(Backup, RetencaoPreservaCopiasDeMigracao) {
  auto store = novo_projeto("Retencao");
  fs::path pasta = store->root() / "backups";
  // The name carries a 2020 stamp, so it looks older than the copies made below, yet it must
  // outlive them.
  escrever_arquivo(pasta / "pre_migracao_v1_20200101_000000_000000.sqlite", "antiga");
  std::vector<fs::path> copias;
  for (int i = 0; i < 11; ++i) copias.push_back(store->criar_backup("auto"));
  // Eleven copies with the default limit leave ten, so only the first is gone, together with its
  // two companion files.
  EXPECT_FALSE(fs::exists(copias[0]));
  for (const char* ext : {".json", ".tar.gz"})
    EXPECT_FALSE(fs::exists(fs::path(copias[0]).replace_extension("").string() + ext));
  for (size_t i = 1; i < copias.size(); ++i) EXPECT_TRUE(fs::exists(copias[i]));
  // Ten copies of three files each plus the migration file: 10 x 3 + 1 = 31.
  EXPECT_EQ(entradas(pasta), 31u);
  EXPECT_TRUE(fs::exists(pasta / "pre_migracao_v1_20200101_000000_000000.sqlite"));
  // The new copy counts towards the limit of 2, so it and the one before it remain: 2 x 3 + 1 = 7.
  store->criar_backup("auto", 2);
  EXPECT_EQ(entradas(pasta), 7u);
}

// A project marked as a demonstration can still be backed up, but the backup must not add its
// usual event to the database.
TEST(Backup, DemonstracaoSomenteLeituraNaoRegistraEvento) {
  auto store = novo_projeto("DemoBackup");
  store->marcar_demonstracao();
  EXPECT_TRUE(fs::exists(store->criar_backup()));
  EXPECT_EQ(contar(conexao_externa(*store), "SELECT COUNT(*) FROM methodological_events WHERE event = 'backup criado'"),
            0);
}

TEST(Restauracao, PacoteDoProprioProgramaAbreComoOMesmoProjeto) {
  auto store = novo_projeto("Restaurar");
  std::string dataset = store->importar_dataframe(comentarios({"um", "dois"}), "Corpus");
  fs::path copia = store->criar_backup();
  fs::path pacote = fs::path(copia).replace_extension(".tar.gz");
  // The last folder is not created here, so the restore has to create it.
  fs::path destino = nova_pasta("restauros") / "novo";
  fs::path a = ProjectStore::restaurar_backup(pacote, destino);
  // Restoring the same package twice into one destination must give two separate folders instead
  // of overwriting the first.
  fs::path b = ProjectStore::restaurar_backup(pacote, destino);
  EXPECT_NE(a, b);
  EXPECT_EQ(a.parent_path(), destino);
  EXPECT_TRUE(a.filename().string().starts_with("projeto_restaurado_"));
  EXPECT_TRUE(fs::exists(a / "project.sqlite"));
  EXPECT_FALSE(fs::exists(a / "backups"));
  auto restaurado = ProjectStore::open(a);
  // The restored project keeps the identity of the original, and its dataset is found under the
  // same id with both rows.
  EXPECT_EQ(restaurado->info().project_id, store->info().project_id);
  EXPECT_EQ(restaurado->carregar_dataset(dataset).rows(), 2u);
}

TEST(Restauracao, RaizUmNivelAbaixoEncontradaDuasRecusadas) {
  auto store = novo_projeto("Fundo");
  // The raw bytes of a real backup serve as project.sqlite in the packages below, so these fail or
  // pass because of their layout, not their content.
  std::string banco = ler_arquivo(store->criar_backup());
  fs::path pasta = nova_pasta("pacotes");
  criar_pacote(pasta / "fundo.tar.gz", {{"Fundo", AE_IFDIR}, {"Fundo/project.sqlite", AE_IFREG, banco}});
  fs::path destino = nova_pasta("destino");
  fs::path raiz = ProjectStore::restaurar_backup(pasta / "fundo.tar.gz", destino);
  EXPECT_EQ(raiz.filename(), "Fundo");

  // Two folders hold a project.sqlite, one nested in the other; the restore must refuse instead of
  // choosing the outer one.
  criar_pacote(pasta / "duas.tar.gz", {{"a/project.sqlite", AE_IFREG, banco}, {"a/b/project.sqlite", AE_IFREG, banco}});
  fs::path outro = nova_pasta("destino");
  EXPECT_EQ(mensagem_de_erro<Error>([&] { ProjectStore::restaurar_backup(pasta / "duas.tar.gz", outro); }),
            "O pacote não contém uma única raiz de projeto identificável.");
  EXPECT_EQ(entradas(outro), 0u);
  criar_pacote(pasta / "nenhuma.tar.gz", {{"leia.txt", AE_IFREG, "x"}});
  EXPECT_EQ(mensagem_de_erro<Error>([&] { ProjectStore::restaurar_backup(pasta / "nenhuma.tar.gz", outro); }),
            "O pacote não contém uma única raiz de projeto identificável.");
  // The name and place are right here, so the root is found and the refusal comes from the
  // content, with a different message.
  criar_pacote(pasta / "estranho.tar.gz", {{"project.sqlite", AE_IFREG, "não é sqlite, apenas texto"}});
  EXPECT_EQ(mensagem_de_erro<Error>([&] { ProjectStore::restaurar_backup(pasta / "estranho.tar.gz", outro); }),
            "O arquivo project.sqlite não é uma base válida do Corvela Lab.");
  // The destination is shared by the three refused packages, so this also shows that none of them
  // left a folder behind.
  EXPECT_EQ(entradas(outro), 0u);
}

// Every package starts with a harmless ok.txt. A restore that checked members while extracting
// would leave that file behind, so the empty destination shows that the whole list is checked
// first.
TEST(Restauracao, MembrosInsegurosRecusadosAntesDeExtrair) {
  fs::path pasta = nova_pasta("inseguros");
  fs::path alvo_fora = pasta / "fora.txt";
  // The label names the package file and identifies the case when a check fails.
  struct Caso {
    const char* rotulo;
    std::vector<Membro> membros;
  } casos[] = {
      {"absoluto", {{"ok.txt", AE_IFREG, "a"}, {(pasta / "absoluto.txt").string(), AE_IFREG, "x"}}},
      {"dois pontos", {{"ok.txt", AE_IFREG, "a"}, {"a/../../fora.txt", AE_IFREG, "x"}}},
      {"simbolico", {{"ok.txt", AE_IFREG, "a"}, {"link", AE_IFLNK, "", alvo_fora.string()}}},
      {"rigido", {{"ok.txt", AE_IFREG, "a"}, {"rigido", AE_IFREG, "", "/etc/passwd", true}}},
      {"fifo", {{"ok.txt", AE_IFREG, "a"}, {"cano", AE_IFIFO}}},
      {"dispositivo", {{"ok.txt", AE_IFREG, "a"}, {"disco", AE_IFBLK}}},
      {"caractere", {{"ok.txt", AE_IFREG, "a"}, {"tty", AE_IFCHR}}},
  };
  for (const auto& c : casos) {
    fs::path pacote = pasta / (std::string(c.rotulo) + ".tar.gz");
    criar_pacote(pacote, c.membros);
    fs::path destino = nova_pasta("destino");
    EXPECT_EQ(mensagem_de_erro<Error>([&] { ProjectStore::restaurar_backup(pacote, destino); }),
              "O pacote contém caminho ou link inseguro e não foi extraído.")
        << c.rotulo;
    EXPECT_EQ(entradas(destino), 0u) << c.rotulo;
  }
  // The absolute member points at this path, outside the destination, so its absence shows that
  // nothing was written there.
  EXPECT_FALSE(fs::exists(pasta / "absoluto.txt"));
  EXPECT_FALSE(fs::exists(alvo_fora));
}

TEST(Restauracao, NomeEPacoteDanificado) {
  fs::path pasta = nova_pasta("nomes");
  escrever_arquivo(pasta / "backup.TAR.GZ", "x");
  escrever_arquivo(pasta / "backup.zip", "x");
  fs::path destino = nova_pasta("destino");
  // The first two files exist, so their refusal is not about a missing file; the upper-case ending
  // shows that the extension is compared with case.
  for (const char* nome : {"backup.TAR.GZ", "backup.zip", "inexistente.tar.gz"})
    EXPECT_EQ(mensagem_de_erro<Error>([&] { ProjectStore::restaurar_backup(pasta / nome, destino); }),
              "Selecione um pacote de backup .tar.gz válido.")
        << nome;
  // A folder with a valid package name must be refused as well, with the same message.
  fs::create_directories(pasta / "pasta.tar.gz");
  EXPECT_EQ(mensagem_de_erro<Error>([&] { ProjectStore::restaurar_backup(pasta / "pasta.tar.gz", destino); }),
            "Selecione um pacote de backup .tar.gz válido.");
  EXPECT_EQ(entradas(destino), 0u);
  // The name is acceptable, so this reaches the reader. The bytes repeat the first byte of the
  // gzip signature without the second, and the failure is a FileError that leaves the destination
  // empty.
  escrever_arquivo(pasta / "ruim.tar.gz", std::string(4096, '\x1f'));
  EXPECT_THROW(ProjectStore::restaurar_backup(pasta / "ruim.tar.gz", destino), FileError);
  EXPECT_EQ(entradas(destino), 0u);
}
