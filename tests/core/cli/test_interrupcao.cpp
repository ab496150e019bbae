// A stage stopped at any moment (the process killed) leaves either its whole
// result or nothing: never a version without the records that explain it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <set>
#include <thread>

#include "cli_filho.h"
#include "common/arquivos.h"
#include "common/sqlite.h"
#include "test_env.h"

using namespace corvela;
namespace fs = std::filesystem;

namespace {

using teste::esperar_cli;
using teste::iniciar_cli;

// Builds a corpus whose length sets how long a command runs, which gives the kills time to land.
// Each text holds an e-mail address and a link for the cleaning stage to work on; no cell contains
// a comma or a quote, so nothing needs escaping.
std::string corpus_csv(int linhas) {
  std::string csv = "comment_id,video_id,texto,autor\n";
  for (int i = 0; i < linhas; ++i)
    csv += "c" + std::to_string(i) + ",v" + std::to_string(i % 7) + ",Comentário " + std::to_string(i) +
           " escreva para pessoa" + std::to_string(i) + "@exemplo.org ou veja https://exemplo.org/" +
           std::to_string(i) + ",Autor " + std::to_string(i % 50) + "\n";
  return csv;
}

}  // namespace

TEST(Interrupcao, LimpezaMortaEmQualquerPontoNaoDeixaVersaoSemDecisoes) {
  fs::path base = teste::nova_pasta("interrupcao");
  escrever_arquivo(base / "corpus.csv", corpus_csv(4000));
  ASSERT_EQ(esperar_cli(iniciar_cli({"criar-projeto", base.string(), "Interrompido"})), 0);
  fs::path projeto = base / "Interrompido";
  ASSERT_EQ(esperar_cli(iniciar_cli({"importar", projeto.string(), (base / "corpus.csv").string()})), 0);

  // This undisturbed run gives the time scale for the kills and leaves one finished version, so
  // the query below has at least one row to check.
  auto inicio = std::chrono::steady_clock::now();
  ASSERT_EQ(esperar_cli(iniciar_cli({"limpar", projeto.string()})), 0);
  auto duracao = std::chrono::steady_clock::now() - inicio;

  // Kill points spread over a whole run, denser in its second half, where
  // the version and its records are written.
  constexpr int PONTOS = 40;
  for (int k = 1; k <= PONTOS; ++k) {
    pid_t pid = iniciar_cli({"limpar", projeto.string()});
    // Points 1 to 10 fall at 5% to 50% of the measured time, points 11 to 40 at 60% to about 132%.
    // The last ones go past the end because a run may be slower than the measured one.
    std::this_thread::sleep_for(k <= PONTOS / 4 ? duracao * k / (PONTOS / 4) / 2 : duracao * (k + PONTOS / 3) / PONTOS);
    kill(pid, SIGKILL);
    // Reaps the child before the next one starts, so two runs never work on the project at once.
    esperar_cli(pid);
  }

  Database db(projeto / "project.sqlite");
  // One row for each parent dataset: its id, how many cleaned versions came from it, and its own
  // record count.
  Statement versoes = db.prepare(
      "SELECT l.parent_dataset_id, COUNT(*), (SELECT record_count FROM datasets WHERE dataset_id = "
      "l.parent_dataset_id) FROM dataset_lineage l JOIN datasets d ON d.dataset_id = l.child_dataset_id "
      "WHERE d.stage = 'limpeza e anonimização' GROUP BY l.parent_dataset_id");
  int64_t total_versoes = 0;
  while (versoes.step()) {
    std::string pai = versoes.column_text(0);
    int64_t filhos = versoes.column_int(1), linhas = versoes.column_int(2);
    total_versoes += filhos;
    Statement decisoes =
        db.prepare("SELECT COUNT(*) FROM human_decisions WHERE dataset_id = ? AND decision = 'confirmada'");
    decisoes.bind(1, pai);
    ASSERT_TRUE(decisoes.step());
    // Decisions are stored under the parent, one for each record and version: three versions of
    // 4000 records need 12000. Fewer means a version without its records, more means records
    // without their version.
    EXPECT_EQ(decisoes.column_int(0), filhos * linhas) << "versões de " << pai << " sem todas as suas decisões";
  }
  EXPECT_GE(total_versoes, 1);
  EXPECT_EQ(esperar_cli(iniciar_cli({"verificar", projeto.string()})), 0);
}

TEST(Interrupcao, CopiasDeImportacoesMortasSaoRemovidasSemTocarAsRegistradas) {
  fs::path base = teste::nova_pasta("importacoes");
  escrever_arquivo(base / "corpus.csv", corpus_csv(20000));
  ASSERT_EQ(esperar_cli(iniciar_cli({"criar-projeto", base.string(), "Copias"})), 0);
  fs::path projeto = base / "Copias";
  auto inicio = std::chrono::steady_clock::now();
  ASSERT_EQ(esperar_cli(iniciar_cli({"importar", projeto.string(), (base / "corpus.csv").string()})), 0);
  auto duracao = std::chrono::steady_clock::now() - inicio;
  // A file of the researcher's own in sources/ is never a copy to sweep.
  escrever_arquivo(projeto / "sources" / "notas.txt", "minhas notas");

  int mortas = 0;
  // Kills fall at 20% to 90% of the measured import.
  for (int k = 2; k <= 9; ++k) {
    pid_t pid = iniciar_cli({"importar", projeto.string(), (base / "corpus.csv").string()});
    std::this_thread::sleep_for(duracao * k / 10);
    kill(pid, SIGKILL);
    // Counts the imports that the signal really ended; one that finished first is not counted.
    mortas += WIFSIGNALED(esperar_cli(pid));
  }
  ASSERT_GT(mortas, 0);
  // Must come before the folder is listed: no import follows the last killed one, so a copy it
  // left can only be removed here.
  EXPECT_EQ(esperar_cli(iniciar_cli({"verificar", projeto.string()})), 0);

  Database db(projeto / "project.sqlite");
  std::set<std::string> registrados;
  // Sources with an empty path have no file to look for.
  Statement s = db.prepare("SELECT path FROM sources WHERE path <> ''");
  while (s.step()) registrados.insert(fs::path(s.column_text(0)).filename().string());
  std::set<std::string> presentes;
  for (const auto& e : fs::directory_iterator(projeto / "sources")) presentes.insert(e.path().filename().string());
  registrados.insert("notas.txt");
  // Equality checks both directions: a leftover copy fails, and so does a registered copy that was
  // swept away.
  EXPECT_EQ(presentes, registrados);
}
