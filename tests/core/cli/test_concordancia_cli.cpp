// The three reading commands end to end: their JSON lines, the table written
// to a file with the row's other columns, the journal and export records,
// and the refusals with their exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "cli_execucao.h"
#include "common/arquivos.h"
#include "common/hashing.h"
#include "common/json_text.h"
#include "common/sqlite.h"
#include "services/project_store/project_store.h"
#include "test_env.h"

using namespace corvela;
namespace fs = std::filesystem;

namespace {

using teste::cli;
using teste::Execucao;

// Video A: x 4, z 2, f 4 (10 tokens); video B: x 2, y 6, z 4, g 8 (20 tokens).
struct Projeto {
  fs::path pasta;
  // Kept so that the tests can match journal and export records to the dataset that was read.
  std::string dataset_id;
};

// Builds a fresh project for each test. The store is local and closes on return, before a command
// opens the folder.
Projeto projeto() {
  auto store = ProjectStore::create(teste::nova_pasta("projeto"), "Leitura");
  RecordTable t(std::vector<std::string>{"comment_id", "video_id", "texto", "autor"});
  t.append_row(std::vector<Value>{"c1", "A", "x x x x z", "Ana"});
  t.append_row(std::vector<Value>{"c2", "A", "z f f f f", "Bia"});
  t.append_row(std::vector<Value>{"c3", "B", "x x y y y y y y z z", "Ana"});
  t.append_row(std::vector<Value>{"c4", "B", "z z g g g g g g g g", "Caio"});
  OpcoesImportacao opcoes;
  opcoes.stage = "coleta";
  const std::string id = store->importar_dataframe(t, "comentarios", opcoes);
  return {store->root(), id};
}

// Returns the keys in the order the object yields them. Comparing the result with a vector
// therefore checks the order of the columns as well as their names.
std::vector<std::string> chaves(const Value& objeto) {
  std::vector<std::string> out;
  for (const auto& [k, v] : objeto.as_object()) out.push_back(k);
  return out;
}

}  // namespace

TEST(CliLeitura, TresComandosEmJson) {
  const Projeto p = projeto();
  // The pattern matches the four f of comment c2, and the limit keeps the first two of them.
  Execucao r = cli({"kwic", p.pasta.string(), "--termo", "f*", "--janela", "1", "--limite", "2", "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  Value linhas = ler_json(r.out);
  ASSERT_EQ(linhas.as_list().size(), 2u);
  EXPECT_EQ(chaves(linhas.as_list()[0]),
            (std::vector<std::string>{"record_id", "video_id", "esquerda", "termo", "direita"}));
  // The first hit in \"z f f f f\" has z on its left and another f on its right, one word each
  // side because the window is 1.
  EXPECT_EQ(linhas.as_list()[0]["esquerda"], Value("z"));
  EXPECT_EQ(linhas.as_list()[0]["direita"], Value("f"));
  EXPECT_EQ(linhas.as_list()[1]["video_id"], Value("A"));

  // A minimum frequency of 1 keeps words that co-occur only once; the default might drop them in
  // so small a corpus.
  r = cli({"colocacoes", p.pasta.string(), "--termo", "y", "--janela", "1", "--min-freq", "1", "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  const Value colocados = ler_json(r.out);
  ASSERT_FALSE(colocados.as_list().empty());
  EXPECT_EQ(chaves(colocados.as_list()[0]),
            (std::vector<std::string>{"palavra", "freq_coocorrencia", "freq_corpus", "ll", "pmi", "t", "dice"}));
  // No row may carry a null or a text in place of the measure.
  for (const Value& c : colocados.as_list()) EXPECT_TRUE(c["pmi"].is_number()) << json_armazenado(c);

  // No reference value is given, so group A is compared with the rest of the corpus, here video B.
  r = cli({"palavras-chave", p.pasta.string(), "--grupo", "video_id", "--alvo", "A", "--min-freq", "1", "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The first row is the strongest keyword. The word z could not be it: its rate is 0.2 in both
  // videos (2 of 10 and 4 of 20).
  const Value chave = ler_json(r.out).as_list().at(0);
  EXPECT_EQ(chaves(chave), (std::vector<std::string>{"palavra", "freq_alvo", "freq_referencia", "g2", "sinal",
                                                     "log_ratio", "pct_diff", "p"}));
  // f, absent from the reference: G² = 10.100235, log ratio 4 (see the core tests).
  EXPECT_EQ(chave["palavra"], Value("f"));
  // Plus marks a word used more in the target: f is 4 of 10 tokens in A and none of 20 in B.
  EXPECT_EQ(chave["sinal"], Value("+"));
  // All four cells of the table count, the words other than f included: 2 * (4 ln(4/1.3333) + 6
  // ln(6/8.6667) + 20 ln(20/17.3333)) = 10.1002. The cell with zero adds nothing.
  EXPECT_NEAR(chave["g2"].as_number(), 10.100235, 1e-6);
  // A zero in the reference counts as 0.5, which keeps the ratio finite: (4/10) / (0.5/20) = 16,
  // and log2 of 16 is 4.
  EXPECT_NEAR(chave["log_ratio"].as_number(), 4.0, 1e-12);

  // Each run is journalled with its parameters for the dataset it read.
  auto store = ProjectStore::open(p.pasta);
  std::vector<std::string> eventos;
  for (const Object& e : store->eventos()) {
    const std::string nome = e.get("event").as_text();
    // The journal also holds events from other operations, which are passed over.
    if (nome != "concordância" && nome != "colocações" && nome != "palavras-chave") continue;
    eventos.push_back(nome);
    EXPECT_EQ(e.get("dataset_id"), Value(p.dataset_id));
  }
  // One event for each run, in the order the commands ran.
  EXPECT_EQ(eventos, (std::vector<std::string>{"concordância", "colocações", "palavras-chave"}));
  const Object ultimo = store->eventos().back();
  EXPECT_EQ(ultimo.get("details")["parametros"]["alvo"], Value("A"));
  // An omitted reference is recorded as null, so the journal tells it apart from a chosen value.
  EXPECT_TRUE(ultimo.get("details")["parametros"]["referencia"].is_null());
}

TEST(CliLeitura, ArquivoComAsOutrasColunasEExportacaoRegistrada) {
  const Projeto p = projeto();
  const fs::path destino = teste::nova_pasta("saida") / "kwic.csv";
  Execucao r = cli({"kwic", p.pasta.string(), "--termo", "g", "--janela", "2", "--saida", destino.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  // With an output file the table is not printed; standard output carries just the path.
  EXPECT_EQ(r.out, destino.string() + "\n");
  const std::string csv = ler_arquivo(destino);
  // The file opens with the UTF-8 byte order mark. The concordance columns come first and the
  // row's remaining ones follow, without repeating video_id.
  EXPECT_EQ(csv.substr(0, csv.find('\n')),
            "\xEF\xBB\xBFrecord_id,video_id,esquerda,termo,direita,comment_id,texto,autor,source_record_id");
  // The first g of c4 has \"z z\" before it and \"g g\" after it. The fragment starts and ends at
  // a comma, leaving the two record ids unchecked.
  EXPECT_NE(csv.find(",B,z z,g,g g,c4,z z g g g g g g g g,Caio,"), std::string::npos) << csv;

  Database db(p.pasta / "project.sqlite");
  Statement s = db.prepare("SELECT dataset_id, format, file_hash, parameters_json FROM exports");
  ASSERT_TRUE(s.step());
  EXPECT_EQ(s.column_text(0), p.dataset_id);
  EXPECT_EQ(s.column_text(1), "CSV");
  // The stored hash must be that of the file as it lies on disk, so it has to cover the finished
  // file.
  EXPECT_EQ(s.column_text(2), hash_arquivo(destino));
  const Value parametros = ler_json(s.column_text(3));
  EXPECT_EQ(parametros["analise"], Value("concordância"));
  EXPECT_EQ(parametros["parametros"]["termo"], Value("g"));
  // One line for each hit: g occurs eight times, all in c4.
  EXPECT_EQ(parametros["linhas"], Value(int64_t{8}));

  // The extension alone selects the workbook format; only a plausible size is checked.
  r = cli({"palavras-chave", p.pasta.string(), "--grupo", "video_id", "--alvo", "B", "--saida",
           (destino.parent_path() / "chave.xlsx").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_GT(fs::file_size(destino.parent_path() / "chave.xlsx"), 1000u);
}

TEST(CliLeitura, Recusas) {
  const Projeto p = projeto();
  const std::string pasta = p.pasta.string();
  // The message is compared whole, so standard error must hold that one line and nothing more.
  struct Caso {
    std::vector<std::string> args;
    std::string mensagem;
  };
  // Each case has one thing wrong or missing, so the message can only come from that argument.
  const std::vector<Caso> casos = {
      {{"kwic", pasta}, "Informe o termo da busca."},
      {{"kwic", pasta, "--termo", "x", "--janela", "oito"}, "Janela (palavras) deve ser um número inteiro."},
      {{"kwic", pasta, "--termo", "x", "--ordenar", "meio"}, "Valor inválido em Ordenar por: meio."},
      {{"kwic", pasta, "--termo", "x", "--dataset", "nenhum"}, "O dataset informado não existe neste projeto."},
      {{"kwic", pasta, "--termo", "x", "--saida", (p.pasta.parent_path() / "k.txt").string()},
       "Exporte a tabela para um arquivo .csv ou .xlsx."},
      {{"colocacoes", pasta, "--termo", "x", "--medida", "chi2"}, "Valor inválido em Ordenar por: chi2."},
      {{"palavras-chave", pasta, "--grupo", "video_id"}, "Informe o valor-alvo."},
      {{"palavras-chave", pasta, "--alvo", "A"}, "Informe a coluna de grupo."},
  };
  for (const auto& c : casos) {
    const Execucao r = cli(c.args);
    EXPECT_EQ(r.status, 2) << c.args[0] << " " << c.mensagem;
    EXPECT_EQ(r.err, c.mensagem + "\n");
  }
}
