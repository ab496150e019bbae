// Crafted project folders and packages through the command line, and backups
// and restores killed at any moment: a refusal changes nothing anywhere, and
// a killed write leaves either whole files or temporaries that are removed.
#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <random>
#include <set>
#include <thread>

#include "common/arquivos.h"
#include "common/escrita_atomica.h"
#include "common/sqlite.h"
#include "projeto_forjado.h"
#include "services/project_store/project_store.h"
#include "test_env.h"

// Handed to posix_spawn so that each child runs with the test's own environment; POSIX leaves this
// declaration to the program.
extern char** environ;

using namespace corvela;
using namespace corvela::teste;
namespace fs = std::filesystem;

namespace {

struct Execucao {
  // Exit code of the command, or -1 when it did not exit by itself, for example when a signal
  // ended it.
  int status;
  std::string out, err;
};

// Starts the program and returns at once, which is what lets a test kill it midway. The caller
// must pass the pid to esperar. Output is thrown away unless a path is given; then it goes to that
// path plus .out and .err.
pid_t iniciar(const std::vector<std::string>& args, const fs::path& saida = "/dev/null") {
  std::vector<std::string> todos = {CORVELA_CLI_PATH};
  todos.insert(todos.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : todos) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t acoes;
  posix_spawn_file_actions_init(&acoes);
  const std::string out = saida == "/dev/null" ? saida.string() : saida.string() + ".out";
  const std::string err = saida == "/dev/null" ? saida.string() : saida.string() + ".err";
  // An empty standard input: a command that tried to read would meet end of file instead of
  // waiting.
  posix_spawn_file_actions_addopen(&acoes, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&acoes, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&acoes, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  EXPECT_EQ(posix_spawn(&pid, argv[0], &acoes, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&acoes);
  return pid;
}

// Returns the raw wait status, to be decoded with WIFEXITED and the like; it is not the exit code.
int esperar(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

Execucao cli(const std::vector<std::string>& args) {
  // A new number for each call keeps one run's output files from overwriting another's.
  static int n = 0;
  const fs::path saida = pasta_teste() / ("portao_cli_" + std::to_string(++n));
  // Waits for the end before the two files are read, so they are complete.
  int status = esperar(iniciar(args, saida));
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ler_arquivo(saida.string() + ".out"),
          ler_arquivo(saida.string() + ".err")};
}

// SQLite names its side files after the database plus a suffix. The suffix is taken off first, so
// that the journal of a temporary database is recognised as a temporary too.
bool temporario(const std::string& nome) {
  std::string base = nome;
  for (const char* companheiro : {"-journal", "-wal", "-shm"})
    if (base.ends_with(companheiro)) base.resize(base.size() - std::string_view(companheiro).size());
  return e_arquivo_parcial(base);
}

// Lists the members of a package in order. An incomplete package gets an extra last entry, so a
// caller that expects the manifest at the end fails on it.
std::vector<std::string> membros_do_pacote(const fs::path& pacote) {
  archive* a = archive_read_new();
  archive_read_support_filter_gzip(a);
  archive_read_support_format_tar(a);
  std::vector<std::string> nomes;
  archive_entry* e = nullptr;
  int rc = archive_read_open_filename(a, pacote.c_str(), 65536);
  // The data of each member is skipped but still has to be read through, so a package cut in the
  // middle of a member ends the loop with an error.
  while (rc == ARCHIVE_OK && (rc = archive_read_next_header(a, &e)) == ARCHIVE_OK) {
    nomes.push_back(archive_entry_pathname(e));
    rc = archive_read_data_skip(a);
  }
  archive_read_free(a);
  // End of archive is the one good way out; a file that could not be opened also arrives here,
  // with no members listed.
  if (rc != ARCHIVE_EOF) nomes.push_back("(pacote incompleto)");
  return nomes;
}

// Whatever in `backups` has a final name is whole: a copy that passes
// SQLite's check and has its package, a package that reads to its end with
// the manifest last. Returns the temporaries found beside them.
std::set<std::string> conferir_backups(const fs::path& pasta) {
  std::set<std::string> temporarios;
  for (const auto& e : fs::directory_iterator(pasta)) {
    const std::string nome = e.path().filename().string();
    // Sorted out first, so that unfinished files are not held to the checks for finished ones.
    if (temporario(nome)) {
      temporarios.insert(nome);
    } else if (nome.ends_with(".sqlite")) {
      EXPECT_EQ(Database(e.path(), 0, false).scalar("PRAGMA quick_check").as_text(), "ok") << nome;
      // The package shares the copy's name: x.sqlite needs x.tar.gz. This fails if a kill leaves a
      // copy under its final name with no package.
      EXPECT_TRUE(fs::exists(fs::path(e.path()).replace_extension(".tar.gz"))) << nome;
    } else if (nome.ends_with(".tar.gz")) {
      auto membros = membros_do_pacote(e.path());
      // The guard is needed because front and back are undefined on an empty vector.
      EXPECT_EQ(membros.empty() ? "" : membros.front(), "project.sqlite") << nome;
      EXPECT_EQ(membros.empty() ? "" : membros.back(), "backup_manifest.json") << nome;
    } else {
      // Besides copies, packages and temporaries, only backup_*.json may be in the folder.
      EXPECT_TRUE(nome.ends_with(".json") && nome.starts_with("backup_")) << nome;
    }
  }
  return temporarios;
}

// A project that takes a while to back up: records, and an export that does not compress.
fs::path projeto_grande(const fs::path& base) {
  std::string csv = "comment_id,video_id,texto,autor\n";
  for (int i = 0; i < 20000; ++i)
    csv += "c" + std::to_string(i) + ",v" + std::to_string(i % 7) + ",Comentário número " + std::to_string(i) +
           " sobre o tema,Autor " + std::to_string(i % 50) + "\n";
  escrever_arquivo(base / "corpus.csv", csv);
  EXPECT_EQ(cli({"criar-projeto", base.string(), "Grande"}).status, 0);
  const fs::path projeto = base / "Grande";
  EXPECT_EQ(cli({"importar", projeto.string(), (base / "corpus.csv").string()}).status, 0);
  // The fixed seed gives the same bytes in every run, so the backup has the same work to do.
  std::mt19937 gerador(11);
  // 8 << 20 is 8,388,608 bytes, 8 MiB.
  std::string ruido(8 << 20, '\0');
  for (char& c : ruido) c = static_cast<char>(gerador());
  escrever_arquivo(projeto / "exports" / "ruido.bin", ruido);
  return projeto;
}

// Times one call with the steady clock, which a change of the system time does not disturb. The
// kill points are fractions of the result.
template <class Medir>
std::chrono::steady_clock::duration duracao(Medir&& medir) {
  auto inicio = std::chrono::steady_clock::now();
  medir();
  return std::chrono::steady_clock::now() - inicio;
}

}  // namespace

TEST(PortaoCli, PastasEBasesForjadasRecusadasPorTodoComando) {
  // A wrong member is a file-system error, a foreign database a refusal.
  constexpr int ARQUIVO = 3, RECUSA = 2;
  // Pairs each forged case with the exit status that every command must return for it.
  std::vector<std::pair<CasoForjado, int>> casos;
  for (auto& m : membros_forjados()) casos.emplace_back(std::move(m), ARQUIVO);
  for (auto& b : bases_forjadas()) casos.emplace_back(std::move(b), RECUSA);
  for (const auto& [caso, status] : casos) {
    // Forging alters the project, so every case starts from a new one.
    Cenario c = novo_cenario("cli_forjado");
    escrever_arquivo(c.base / "corpus.csv", "comment_id,texto\nn1,novo\n");
    caso.forjar(c);
    // Taken after the forging and after the CSV is written, so any later difference comes from the
    // commands.
    const auto antes = retrato(c.base);
    for (const std::vector<std::string>& comando : {std::vector<std::string>{"backup", c.alvo.string()},
                                                    {"verificar", c.alvo.string()},
                                                    {"importar", c.alvo.string(), (c.base / "corpus.csv").string()}}) {
      Execucao r = cli(comando);
      EXPECT_EQ(r.status, status) << caso.nome << " / " << comando[0];
      EXPECT_EQ(r.err, caso.mensagem + "\n") << caso.nome << " / " << comando[0];
      // A refusal goes to standard error alone; nothing may reach standard output.
      EXPECT_EQ(r.out, "") << caso.nome << " / " << comando[0];
    }
    EXPECT_EQ(retrato(c.base), antes) << caso.nome;
    // Some forgeries are marked as not fitting in a package; those are tested only as folders.
    if (!caso.cabe_num_pacote) continue;
    empacotar(c.alvo, pasta_teste() / "forjado.tar.gz");
    Execucao r = cli({"restaurar", (pasta_teste() / "forjado.tar.gz").string(), (c.base / "restaurados").string()});
    EXPECT_EQ(r.status, status) << caso.nome;
    EXPECT_EQ(r.err, caso.mensagem + "\n") << caso.nome;
    // is_empty throws when the folder does not exist, so the destination has to be there with
    // nothing in it.
    EXPECT_TRUE(fs::is_empty(c.base / "restaurados")) << caso.nome;
  }
}

TEST(PortaoCli, VerificarConfereCopiasDeFontes) {
  Cenario c = novo_cenario("cli_fonte");
  // The untouched project must pass first; otherwise the failure below would prove nothing about
  // the cut file.
  EXPECT_EQ(cli({"verificar", c.alvo.string()}).status, 0);
  fs::path copia;
  // Keeps the last entry listed; any registered copy will do.
  for (const auto& e : fs::directory_iterator(c.alvo / "sources")) copia = e.path();
  // Halves the copy without touching its name or its record, so only a check of the content can
  // notice.
  fs::resize_file(copia, fs::file_size(copia) / 2);
  Execucao r = cli({"verificar", c.alvo.string()});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.out.find("arquivo | sources/" + copia.filename().string() +
                       " | o conteúdo não confere com o source_hash registrado\n"),
            std::string::npos)
      << r.out;
  // The line for each file goes to standard output and the summary to standard error.
  EXPECT_EQ(r.err, "Há arquivos do projeto que não conferem com o registrado.\n");
}

TEST(PortaoCli, BackupMortoEmQualquerPontoNaoDeixaNadaParcialComCaraDeFinal) {
  const fs::path base = nova_pasta("backup_morto");
  const fs::path projeto = projeto_grande(base);
  const auto tempo = duracao([&] { ASSERT_EQ(cli({"backup", projeto.string()}).status, 0); });

  constexpr int PONTOS = 24;
  std::set<std::string> deixados;
  for (int k = 1; k <= PONTOS; ++k) {
    pid_t pid = iniciar({"backup", projeto.string()});
    // Kills fall from 1/26 to 24/26 of the measured time, normally before the backup ends.
    std::this_thread::sleep_for(tempo * k / (PONTOS + 2));
    kill(pid, SIGKILL);
    esperar(pid);
    // Checked after every kill, since the next backup may clear what this one left. The set
    // gathers the temporaries seen over all rounds.
    for (const auto& t : conferir_backups(projeto / "backups")) deixados.insert(t);
  }
  // The kills fell inside the writing, or the test shows nothing.
  EXPECT_FALSE(deixados.empty());

  // The next backup removes what the killed ones left.
  ASSERT_EQ(cli({"backup", projeto.string()}).status, 0);
  EXPECT_TRUE(conferir_backups(projeto / "backups").empty());

  // And so does verificar, which also finds the project itself intact.
  for (int k = 1; k <= 4; ++k) {
    // These four are killed with no check and no complete backup afterwards, so that what they
    // leave is still there for verificar to remove.
    pid_t pid = iniciar({"backup", projeto.string()});
    std::this_thread::sleep_for(tempo * k / 5);
    kill(pid, SIGKILL);
    esperar(pid);
  }
  Execucao r = cli({"verificar", projeto.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(conferir_backups(projeto / "backups").empty());
  // Walks the whole project, so a temporary outside backups is caught as well.
  for (const auto& e : fs::recursive_directory_iterator(projeto))
    EXPECT_FALSE(temporario(e.path().filename().string())) << e.path();
}

TEST(PortaoCli, RestauracaoMortaNaoDeixaPastaComCaraDeProjeto) {
  const fs::path base = nova_pasta("restauro_morto");
  const fs::path projeto = projeto_grande(base);
  Execucao b = cli({"backup", projeto.string()});
  ASSERT_EQ(b.status, 0) << b.err;
  // The backup command prints the package's path on its first line.
  const std::string pacote = b.out.substr(0, b.out.find('\n'));
  const fs::path destino = base / "restaurados";
  // The timed restore goes to a folder of its own, so destino holds only what the killed runs put
  // there.
  const auto tempo = duracao([&] { ASSERT_EQ(cli({"restaurar", pacote, (base / "medida").string()}).status, 0); });

  constexpr int PONTOS = 12;
  bool parcial_visto = false;
  for (int k = 1; k <= PONTOS; ++k) {
    pid_t pid = iniciar({"restaurar", pacote, destino.string()});
    // From 1/14 to 12/14 of the measured time, so that most kills should find the restore still at
    // work.
    std::this_thread::sleep_for(tempo * k / (PONTOS + 2));
    kill(pid, SIGKILL);
    esperar(pid);
    // An early kill may come before the destination is created.
    if (!fs::exists(destino)) continue;
    for (const auto& e : fs::directory_iterator(destino)) {
      // Only a restore that ran to its end gives a folder its final name.
      if (e_arquivo_parcial(e.path())) {
        parcial_visto = true;
        continue;
      }
      // A folder with a final name has to be a whole project: it opens, its files match their
      // records and every dataset verifies.
      auto store = ProjectStore::open(e.path());
      EXPECT_TRUE(store->conferir_arquivos().empty()) << e.path();
      for (const auto& d : store->datasets()) EXPECT_NO_THROW(store->verificar_dataset(d.get("dataset_id").as_text()));
    }
  }
  // At least one kill must have caught a restore halfway, or the loop above never met the case it
  // is for.
  EXPECT_TRUE(parcial_visto);
  Execucao r = cli({"restaurar", pacote, destino.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  // The completed restore must also have cleared the partial folders of the killed ones.
  for (const auto& e : fs::directory_iterator(destino)) EXPECT_FALSE(e_arquivo_parcial(e.path())) << e.path();
}
