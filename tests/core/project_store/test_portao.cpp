// A project folder received from anyone: crafted members and databases are
// refused without anything changing, inside the folder or out of it, and
// what the program deletes or hashes stays inside the project's own folders.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "apoio_store.h"
#include "common/arquivos.h"
#include "common/errors.h"
#include "common/escrita_atomica.h"
#include "mensagem_de_erro.h"
#include "projeto_forjado.h"

using namespace corvela;
using namespace corvela::teste;
namespace fs = std::filesystem;

namespace {

// The pid of a process that has ended.
pid_t processo_encerrado() {
  // The child leaves through _exit, which runs no atexit handlers and flushes no stdio buffers
  // copied from the test process. waitpid then reaps it, so its number no longer names even a
  // zombie, and a file name carrying that pid looks like the leftover of a writer that has ended.
  pid_t pid = fork();
  if (pid == 0) _exit(0);
  waitpid(pid, nullptr, 0);
  return pid;
}

// Gives paths relative to pasta, such as "projeto/project.sqlite", so that a test can look for a
// member without knowing where the temporary folder is. is_directory follows links, so a link to a
// folder is left out of the set just as a folder is.
std::set<std::string> arquivos_em(const fs::path& pasta) {
  std::set<std::string> nomes;
  for (const auto& e : fs::recursive_directory_iterator(pasta))
    if (!e.is_directory()) nomes.insert(e.path().lexically_relative(pasta).string());
  return nomes;
}

}  // namespace

TEST(Portao, MembrosForjadosRecusadosSemMudarNada) {
  for (const auto& caso : membros_forjados()) {
    // A fresh scenario for each case keeps one forged change from reaching the next.
    Cenario c = novo_cenario("membros");
    caso.forjar(c);
    // Taken after the forging and before the opening, so that the later comparison sees just what
    // open did. It covers c.base rather than c.alvo alone, which brings changes beside the opened
    // project into the comparison too.
    const auto antes = retrato(c.base);
    // The whole message is compared, so a case refused for another reason than its own fails here.
    // The case's name is printed because the loop would otherwise hide which one it was.
    EXPECT_EQ(mensagem_de_erro<FileError>([&] { ProjectStore::open(c.alvo); }), caso.mensagem) << caso.nome;
    EXPECT_EQ(retrato(c.base), antes) << caso.nome;
  }
}

TEST(Portao, BasesComObjetosEstranhosRecusadasSemRodarNada) {
  for (const auto& caso : bases_forjadas()) {
    Cenario c = novo_cenario("bases");
    caso.forjar(c);
    const auto antes = retrato(c.base);
    // Forged databases are refused with ValueError, where forged members give FileError.
    EXPECT_EQ(mensagem_de_erro<ValueError>([&] { ProjectStore::open(c.alvo); }), caso.mensagem) << caso.nome;
    EXPECT_EQ(retrato(c.base), antes) << caso.nome;
  }
}

// A version-1 project is migrated on opening; a trigger of its own on the
// tables the migration updates is refused before the migration starts.
TEST(Portao, GatilhoEstranhoRecusadoAntesDaMigracao) {
  auto store = novo_projeto("Antigo");
  store->importar_dataframe(comentarios({"um"}), "Corpus");
  fs::path raiz = store->root();
  store->close();
  {
    Database db(raiz / "project.sqlite");
    // Removing this column and setting schema_version to '1' makes the current database pass for a
    // version-1 one, so that opening it would lead to the migration.
    db.exec("ALTER TABLE processing_runs DROP COLUMN app_version");
    db.exec("UPDATE project_meta SET value = '1' WHERE key = 'schema_version'");
    // Created after the UPDATE above, which would otherwise fire it here. If any update of
    // project_meta ran during the opening, the trigger would empty methodological_events and the
    // snapshot below would differ.
    db.exec("CREATE TRIGGER em_migracao AFTER UPDATE ON project_meta BEGIN DELETE FROM methodological_events; END");
    // Leaving WAL mode folds the log into the database and removes the -wal and -shm files, so the
    // snapshot compares one settled file.
    db.exec("PRAGMA journal_mode = DELETE");
  }
  const auto antes = retrato(raiz);
  EXPECT_EQ(mensagem_de_erro<ValueError>([&] { ProjectStore::open(raiz); }),
            std::string(RECUSA_DE_OBJETOS) + "gatilho em_migracao.");
  EXPECT_EQ(retrato(raiz), antes);
}

TEST(Portao, MilharesDeTabelasRecusadosComAContagem) {
  auto store = novo_projeto("Inchado");
  fs::path raiz = store->root();
  store->close();
  {
    // Written into the schema table directly, all on the first one's page:
    // creating them one by one takes SQLite many seconds, and the refusal reads
    // only their definitions.
    Database db(raiz / "project.sqlite");
    // Created the normal way to have a real root page, which the rows inserted below borrow.
    db.exec("CREATE TABLE t0(a)");
    // SQLite refuses a plain INSERT into sqlite_master unless this is on.
    db.exec("PRAGMA writable_schema = ON");
    // The recursion yields i from 1 to 19999, that is t1 to t19999. With t0 there are 20000 tables
    // in the schema that the program does not know.
    db.exec(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 19999) "
        "INSERT INTO sqlite_master(type, name, tbl_name, rootpage, sql) SELECT 'table', 't' || i, 't' || i, "
        "(SELECT rootpage FROM sqlite_master WHERE name = 't0'), 'CREATE TABLE t' || i || '(a)' FROM n");
    db.exec("PRAGMA writable_schema = OFF");
  }
  // The refusal names the first ten tables and counts the rest: 20000 - 10 = 19990. The message
  // stays short however many objects there are.
  EXPECT_EQ(mensagem_de_erro<ValueError>([&] { ProjectStore::open(raiz); }),
            std::string(RECUSA_DE_OBJETOS) +
                "tabela t0, tabela t1, tabela t2, tabela t3, tabela t4, tabela t5, tabela t6, tabela t7, tabela t8, "
                "tabela t9 e mais 19990.");
}

// What earlier versions of the program and SQLite itself leave in a database.
TEST(Portao, ObjetosDoProprioProgramaESQLiteAceitos) {
  auto store = novo_projeto("Aceito");
  std::string id = store->importar_dataframe(comentarios({"um", "dois"}), "Corpus");
  fs::path raiz = store->root();
  store->close();
  // Has the name of a trigger the program itself creates but another text, so the name alone must
  // be enough for the opening to accept it.
  const char* ANTIGO =
      "CREATE TRIGGER validacao_registro_inserido AFTER INSERT ON dataset_records BEGIN "
      "DELETE FROM project_meta WHERE key = 'hash_validado:' || NEW.dataset_id; END";
  {
    Database db(raiz / "project.sqlite");
    // The current trigger has to go first, since CREATE TRIGGER fails when the name is taken.
    db.exec("DROP TRIGGER validacao_registro_inserido");
    db.exec(ANTIGO);
    // ANALYZE makes SQLite create its own table sqlite_stat1, which is then in the schema without
    // the program having put it there.
    db.exec("ANALYZE");
  }
  auto aberto = ProjectStore::open(raiz);
  EXPECT_EQ(aberto->carregar_dataset(id).rows(), 2u);
  Database db = conexao_externa(*aberto);
  EXPECT_EQ(contar(db, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'sqlite_stat1'"), 1);
  // The earlier text is replaced by the current one.
  Statement s = db.prepare("SELECT sql FROM sqlite_master WHERE name = 'validacao_registro_inserido'");
  ASSERT_TRUE(s.step());
  // Only a difference from the earlier text is required, so the current definition can change
  // without this test being edited.
  EXPECT_NE(s.column_text(0), ANTIGO);
}

// Folders turned into links while the project is open: nothing is written
// or deleted through them.
TEST(Portao, PastaTrocadaPorLinkDepoisDeAberta) {
  Cenario c = novo_cenario("trocada");
  // Opened while the folders are still real ones, so the checks made on opening cannot be what
  // stops the calls below. Each call has to look at the folders again.
  auto store = ProjectStore::open(c.alvo);
  // A file named as a source copy that the target project never recorded.
  escrever_arquivo(c.vizinho / "sources" / "0f0e0d0c-0b0a-4908-8706-050403020100.csv", "do vizinho");
  // The name carries the pid of an ended process, so inside a real exports folder it would be
  // removed as an abandoned temporary. This gives the cleanup below something to delete if it
  // followed the link.
  escrever_arquivo(c.vizinho / "exports" / ("tabela.csv." + std::to_string(processo_encerrado()) + "-0.parcial"),
                   "do vizinho");
  // Taken once both decoy files exist and before the links are made, so any later difference comes
  // from the store's calls.
  const auto vizinho = retrato(c.vizinho);
  // Each folder must leave its name before the link can take it, as create_symlink fails on an
  // existing path.
  fs::rename(c.alvo / "sources", c.base / "sources_guardada");
  fs::create_symlink(c.vizinho / "sources", c.alvo / "sources");
  fs::remove_all(c.alvo / "exports");
  fs::create_symlink(c.vizinho / "exports", c.alvo / "exports");

  // The two cleanups skip a linked folder and report nothing removed, while the backup and the
  // import below, which have to write, are refused with an error.
  EXPECT_EQ(store->remover_copias_orfas(), 0u);
  EXPECT_TRUE(store->remover_arquivos_parciais().empty());
  const std::string recusa =
      "O projeto foi recusado: sources é um link simbólico, e não uma pasta dentro da pasta do "
      "projeto.";
  EXPECT_EQ(mensagem_de_erro<FileError>([&] { store->criar_backup("x", 1); }), recusa);
  EXPECT_EQ(mensagem_de_erro<FileError>([&] { store->importar_dataframe(comentarios({"a"}), "Outro"); }), recusa);
  EXPECT_EQ(retrato(c.vizinho), vizinho);
  // The identity is read with a bound: it falls back on the database's copy.
  fs::remove(c.alvo / "project.json");
  ::mkfifo((c.alvo / "project.json").c_str(), 0644);
  EXPECT_EQ(store->info().name, "Alvo");
  fs::remove(c.alvo / "project.json");
  // /dev/zero has no end, so reading until the end of the file would never return. The FIFO before
  // it has no writer, and an ordinary open for reading would wait for one.
  fs::create_symlink("/dev/zero", c.alvo / "project.json");
  EXPECT_EQ(store->info().name, "Alvo");
}

TEST(Portao, ParciaisAbandonadosRemovidosSoNasPastasDoProjeto) {
  auto store = novo_projeto("Parciais");
  const fs::path raiz = store->root();
  // The number after the file's name is the pid of the writer. The two values let names of the
  // same shape differ just in whether that process still runs.
  const std::string morto = std::to_string(processo_encerrado());
  const std::string vivo = std::to_string(getpid());
  const fs::path fora = nova_pasta("fora");
  escrever_arquivo(fora / ("x.csv." + morto + "-0.parcial"), "fora do projeto");
  // The first six are to be removed. The two backup_1_manual names carry no pid and go all the
  // same, the second being the journal of the first. The file in outputs has an ended writer but
  // stays, because that folder is not swept.
  for (const std::string& nome : std::vector<std::string>{
           "project.json." + morto + "-3.parcial", "exports/corpus.csv." + morto + "-0.parcial",
           "reports/sub/relatorio.docx." + morto + "-1.parcial", "backups/backup_1_manual.sqlite.parcial",
           "backups/backup_1_manual.sqlite.parcial-journal", "backups/b.tar.gz." + morto + "-2.parcial",
           // kept: a write still running, names the program never gives its temporaries
           "exports/corpus.csv." + vivo + "-9.parcial", "exports/notas.parcial.txt", "exports/parcial",
           "outputs/teste.csv." + morto + "-0.parcial"})
    escrever_arquivo(raiz / nome, "x");
  // A link whose own name matches an abandoned temporary and whose target does too. Neither may be
  // removed: the link is not a regular file, and the target is outside the project.
  fs::create_symlink(fora / ("x.csv." + morto + "-0.parcial"), raiz / "exports" / ("link." + morto + "-0.parcial"));

  std::set<std::string> removidos;
  for (const auto& p : store->remover_arquivos_parciais()) removidos.insert(p.string());
  // The paths come back relative to the project's folder, and the set is compared whole, so one
  // removal too many fails as surely as one missing.
  EXPECT_EQ(removidos,
            (std::set<std::string>{
                "project.json." + morto + "-3.parcial", "exports/corpus.csv." + morto + "-0.parcial",
                "reports/sub/relatorio.docx." + morto + "-1.parcial", "backups/backup_1_manual.sqlite.parcial",
                "backups/backup_1_manual.sqlite.parcial-journal", "backups/b.tar.gz." + morto + "-2.parcial"}));
  for (const auto& r : removidos) EXPECT_FALSE(fs::exists(raiz / r)) << r;
  EXPECT_TRUE(fs::exists(raiz / "exports" / ("corpus.csv." + vivo + "-9.parcial")));
  // is_symlink looks at the link itself, so this shows that the link was left in place. The line
  // below shows that its target was not touched either.
  EXPECT_TRUE(fs::is_symlink(raiz / "exports" / ("link." + morto + "-0.parcial")));
  EXPECT_EQ(ler_arquivo(fora / ("x.csv." + morto + "-0.parcial")), "fora do projeto");
}

TEST(Portao, CopiasDeFontesEExportacoesConferidasPeloHash) {
  Cenario c = novo_cenario("hashes");
  auto store = ProjectStore::open(c.alvo);
  // The untouched scenario has no findings, so whatever is reported later comes from the changes
  // made here.
  EXPECT_TRUE(store->conferir_arquivos().empty());
  std::string id = store->active_dataset_id();
  const fs::path csv = c.alvo / "exports" / "corpus.csv";
  escrever_arquivo(csv, "primeira versão");
  // This record's hash stops matching once the file is rewritten below. If older records were
  // still checked, corpus.csv would be reported although its latest export is intact.
  store->registrar_exportacao(id, "csv", csv);
  // Exported again to the same file: only the latest record describes it.
  escrever_arquivo(csv, "segunda versão");
  store->registrar_exportacao(id, "csv", csv);
  escrever_arquivo(c.alvo / "exports" / "apagada.csv", "x");
  store->registrar_exportacao(id, "csv", c.alvo / "exports" / "apagada.csv");
  // An export that is gone is not a finding, since the list is still empty on the next line. A
  // missing source copy is one, as the end of this test shows.
  fs::remove(c.alvo / "exports" / "apagada.csv");
  EXPECT_TRUE(store->conferir_arquivos().empty());

  std::string fonte;
  for (const auto& e : fs::directory_iterator(c.alvo / "sources")) fonte = "sources/" + e.path().filename().string();
  ASSERT_FALSE(fonte.empty());
  escrever_arquivo(csv, "trocada");
  const std::string copia_original = ler_arquivo(c.alvo / fonte);
  // Cut to half its size, so its hash can no longer be the one recorded at import.
  escrever_arquivo(c.alvo / fonte, copia_original.substr(0, copia_original.size() / 2));
  {
    // These rows are written directly to the database to record paths of the test's own choosing:
    // one that leaves the project's folder through "..", and one where a FIFO is then made.
    // Reading the FIFO to hash it would wait for a writer, so the check has to look at the kind of
    // file first.
    Database db = conexao_externa(*store);
    db.prepare(
          "INSERT INTO sources(source_id, kind, name, path, source_hash, imported_at) VALUES "
          "('s2', 'arquivo externo', 'n', '../Vizinho/project.json', 'x', 'agora')")
        .run();
    db.prepare(
          "INSERT INTO exports(export_id, format, path_relative, file_hash, created_at) VALUES "
          "('e9', 'csv', 'exports/cano.csv', 'x', 'agora')")
        .run();
  }
  ::mkfifo((c.alvo / "exports" / "cano.csv").c_str(), 0644);
  std::map<std::string, std::string> achados;
  for (const auto& d : store->conferir_arquivos()) achados[d.caminho] = d.situacao;
  EXPECT_EQ(achados, (std::map<std::string, std::string>{
                         {fonte, "o conteúdo não confere com o source_hash registrado"},
                         {"exports/corpus.csv", "o conteúdo não confere com o hash registrado da exportação"},
                         {"../Vizinho/project.json", "o caminho registrado aponta para fora da pasta do projeto"},
                         {"exports/cano.csv", "não é um arquivo comum dentro da pasta do projeto"}}));
  // The copy's place is taken by a link to an existing file in the neighbouring project. The
  // finding must be about the kind of file and not about a hash, which would mean the link had
  // been followed.
  fs::remove(c.alvo / fonte);
  fs::create_symlink(c.vizinho / "project.json", c.alvo / fonte);
  // Without clearing, a finding from the previous pass could satisfy the comparison below. A path
  // not reported reads as an empty string through operator[] and fails it.
  achados.clear();
  for (const auto& d : store->conferir_arquivos()) achados[d.caminho] = d.situacao;
  EXPECT_EQ(achados[fonte], "não é um arquivo comum dentro da pasta do projeto");
  fs::remove(c.alvo / fonte);
  achados.clear();
  for (const auto& d : store->conferir_arquivos()) achados[d.caminho] = d.situacao;
  EXPECT_EQ(achados[fonte], "a cópia registrada da fonte não está na pasta do projeto");
}

TEST(Portao, PacotesForjadosRecusadosSemDeixarPasta) {
  std::vector<CasoForjado> casos = membros_forjados();
  // Both families go through the same loop because a restored package must be refused with the
  // very message that opening the folder gives.
  for (auto& b : bases_forjadas()) casos.push_back(std::move(b));
  for (const auto& caso : casos) {
    // Some forged states cannot be carried by a package and are tested only by opening the folder.
    if (!caso.cabe_num_pacote) continue;
    Cenario c = novo_cenario("pacotes");
    caso.forjar(c);
    empacotar(c.alvo, c.base / "forjado.tar.gz");
    const fs::path destino = c.base / "restaurados";
    // Error is asked for here because the joined list mixes cases refused with FileError and with
    // ValueError.
    const std::string recusa =
        mensagem_de_erro<Error>([&] { ProjectStore::restaurar_backup(c.base / "forjado.tar.gz", destino); });
    EXPECT_EQ(recusa, caso.mensagem) << caso.nome;
    // is_empty throws on a path that does not exist, so this requires the destination to be there
    // and to hold no unpacked remains.
    EXPECT_TRUE(fs::is_empty(destino)) << caso.nome;
  }
}

// A restore killed part-way leaves a folder named as a temporary; the next
// restore into the same place removes it, but never one still being built.
TEST(Portao, RestauracaoInterrompidaNaoPassaPorProjeto) {
  auto store = novo_projeto("Restaurar");
  fs::path pacote = store->criar_backup();
  // Only the last extension is replaced, which turns the path returned by criar_backup into that
  // of the archive with the same stem.
  pacote.replace_extension(".tar.gz");
  const fs::path destino = nova_pasta("destino");
  const fs::path morta =
      destino / ("projeto_restaurado_20260101_000000_000000." + std::to_string(processo_encerrado()) + "-0.parcial");
  const fs::path viva =
      destino / ("projeto_restaurado_20260101_000000_000001." + std::to_string(getpid()) + "-7.parcial");
  // Both folders get the same real database, so their content cannot explain why one goes and the
  // other stays. The pid in the name decides: one process has ended, the other is this test.
  for (const fs::path& p : {morta, viva}) escrever_arquivo(p / "project.sqlite", ler_arquivo(store->database_path()));
  fs::path restaurada = ProjectStore::restaurar_backup(pacote, destino);
  EXPECT_FALSE(fs::exists(morta));
  EXPECT_TRUE(fs::exists(viva));
  EXPECT_EQ(restaurada.parent_path(), destino);
  EXPECT_FALSE(e_arquivo_parcial(restaurada));
  // The database lies directly in the restored folder, with no extra level in between.
  EXPECT_EQ(arquivos_em(destino).count(restaurada.filename().string() + "/project.sqlite"), 1u);
}

TEST(Portao, CriarEAbrirNuncaDeixamEscaparErroDaBiblioteca) {
  fs::path base = nova_pasta("erros");
  escrever_arquivo(base / "arquivo", "x");
  // Neither place can take a new folder: /sys is managed by the kernel, and the second path goes
  // through a regular file. Both failures must arrive as the program's FileError with its own
  // text.
  for (const fs::path& local : {fs::path("/sys/pesquisa"), base / "arquivo" / "sub"}) {
    const std::string msg = mensagem_de_erro<FileError>([&] { ProjectStore::create(local, "Pesquisa"); });
    EXPECT_TRUE(msg.starts_with("Não foi possível criar a pasta ")) << msg;
  }
  // A folder of the project's name that is a link is content already there.
  fs::create_symlink(nova_pasta("outra"), base / "Ligada");
  EXPECT_EQ(mensagem_de_erro<FileExistsError>([&] { ProjectStore::create(base, "Ligada"); }),
            "Já existe conteúdo na pasta escolhida para este projeto.");
  EXPECT_TRUE(fs::is_empty(base / "Ligada"));
  // Longer than the 255 bytes Linux file systems commonly allow for one name, so even asking
  // whether the path exists fails instead of answering no. The failure message prints only the
  // first 80 characters of such a path.
  const std::string longo(5000, 'a');
  for (const fs::path& alvo : {base / "arquivo" / "sub", base / longo, base / longo / "project.json"})
    EXPECT_THROW(ProjectStore::open(alvo), Error) << alvo.string().substr(0, 80);
}
