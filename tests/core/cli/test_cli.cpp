/*
 * Runs the command-line program as a user would, checks exit status, output and error text, and
 * then opens the project with ProjectStore or Database to confirm what was stored. A typical test
 * makes a new folder, creates a project there and passes its path, printed on the first output
 * line, to the commands that follow. State moves between commands only through the project on
 * disk, so their order matters: a step works on what the earlier ones left. The YouTube tests add
 * a fake service and supply the key through the environment.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "cli_execucao.h"
#include "common/arquivos.h"
#include "common/json_text.h"
#include "common/sqlite.h"
#include "fake_ai.h"
#include "leitura_qda.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/acao_relatorio.h"
#include "test_env.h"
#include "youtube_falso_teste.h"

using namespace corvela;
namespace fs = std::filesystem;

namespace {

using teste::aspas;
using teste::cli;
using teste::Execucao;

// Commands print their main result, a path or an identifier, on the first line and details after
// it. Without a line break, find gives npos and the whole text is returned.
std::string linha(const std::string& s) { return s.substr(0, s.find('\n')); }

// Later counts depend on these rows. "ciclovia" is in c1 and c3, "ônibus" in c2 and c4,
// "iluminação" in c3, and c5 has no theme; v1 has two comments and v2 three. Changing a row means
// recomputing the expectations that use it.
const char* kCorpus =
    "comment_id,video_id,texto,autor,curtidas\n"
    "c1,v1,\"Adorei a ciclovia nova, veja https://exemplo.org\",Ana,3\n"
    "c2,v1,Escreva para ana@exemplo.org sobre o ônibus,Bruno,\n"
    "c3,v2,A ciclovia precisa de iluminação,Ana,1\n"
    "c4,v2,O ônibus atrasou de novo @carla,Carla,0\n"
    "c5,v2,Texto sem tema algum,Davi,2\n";

}  // namespace

TEST(Cli, PipelineCompletoDeixaLinhagemDiarioEArquivos) {
  fs::path base = teste::nova_pasta("cli");
  escrever_arquivo(base / "corpus.csv", kCorpus);
  escrever_arquivo(base / "dicionario.csv", "categoria,termo\nmobilidade,ciclovia\nmobilidade,ônibus\n");

  Execucao r = cli({"criar-projeto", base.string(), "Estudo CLI", "--pesquisador", "Equipe"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string projeto = linha(r.out);
  // The folder name comes from the title, with the space turned into an underscore.
  EXPECT_EQ(projeto, (base / "Estudo_CLI").string());

  r = cli({"importar", projeto, (base / "corpus.csv").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  // The identifier of the imported version is kept because the end of the test damages exactly
  // that version.
  std::string importado = linha(r.out);
  // The order is part of the test: classification needs the saved dictionary, and sampling uses
  // categorias_lexicais, a column the imported file does not have. The fixed seed makes the draw
  // repeatable.
  for (const auto& passo : std::vector<std::vector<std::string>>{
           {"limpar", projeto},
           {"dicionario", projeto, (base / "dicionario.csv").string(), "--nome", "Mobilidade"},
           {"classificar", projeto},
           {"amostrar", projeto, "--coluna", "categorias_lexicais", "--tamanho", "1", "--semente", "42"}}) {
    r = cli(passo);
    ASSERT_EQ(r.status, 0) << passo[0] << ": " << r.err;
  }
  r = cli({"explorar", projeto, "--coluna", "texto", "--stopwords", "a,de,o"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(linha(r.out)));
  // Only the analysed column is read: a column the dataset lacks is named as such.
  r = cli({"explorar", projeto, "--coluna", "nada"});
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("A coluna de texto 'nada' não existe no corpus."), std::string::npos) << r.err;
  for (const char* formato : {"iramuteq", "qda", "csv", "excel", "json"}) {
    r = cli(
        {"exportar", projeto, "--formato", formato, "--saida", (base / ("saida_" + std::string(formato))).string()});
    ASSERT_EQ(r.status, 0) << formato << ": " << r.err;
  }
  r = cli({"relatorio", projeto, "--saida", (base / "relatorio.docx").string(), "--titulo", "Mobilidade"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_GT(fs::file_size(base / "relatorio.docx"), 1000u);
  r = cli({"relatorio", projeto, "--saida", (base / "relatorio.md").string(), "--formato", "md"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string md = ler_arquivo(base / "relatorio.md");
  EXPECT_TRUE(md.starts_with("# Relatório metodológico — Corvela Lab\n")) << md;
  EXPECT_NE(md.find("\n## Linhagem dos datasets\n"), std::string::npos) << md;
  r = cli({"relatorio", projeto, "--saida", (base / "relatorio.pdf").string(), "--formato", "pdf"});
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.err.find("Formato de relatório não suportado: pdf. Use docx ou md."), std::string::npos) << r.err;
  // The refused format leaves no file behind and, as the event list below shows, no journal entry
  // either.
  EXPECT_FALSE(fs::exists(base / "relatorio.pdf"));

  // The round trip feeds each command the path printed by the one before: the package goes to
  // restaurar, and the restored project goes to verificar.
  r = cli({"backup", projeto});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string pacote = linha(r.out);
  r = cli({"restaurar", pacote, (base / "restaurados").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  r = cli({"verificar", linha(r.out)});
  EXPECT_EQ(r.status, 0) << r.err;

  {
    // The enclosing block closes the store before the program opens the same project again.
    auto store = ProjectStore::open(projeto);
    auto datasets = store->datasets();
    ASSERT_EQ(datasets.size(), 4u);  // import, cleaning, classification, sample
    EXPECT_EQ(datasets[0].get("dataset_id").as_text(), importado);
    EXPECT_EQ(datasets[3].get("stage").as_text(), "amostragem");
    // Four datasets give three links, one for each version derived from another.
    EXPECT_EQ(store->contexto_relatorio().get("linhagem").as_list().size(), 3u);
    EXPECT_EQ(store->contexto_relatorio().get("quantidade_decisoes_humanas").as_int(), 5);
  }
  r = cli({"diario", projeto});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string eventos;
  Value diario = ler_json(r.out);
  // Joining the names into one string lets a single comparison pin both the events and their
  // order.
  for (const Value& e : diario.as_list()) eventos += e["event"].as_text() + ";";
  // The seven exports are the five data formats plus the two reports. The refused PDF and the
  // exploration of a missing column add nothing.
  EXPECT_EQ(eventos,
            "Projeto criado;fonte adicionada;criação de nova versão;dicionário salvo;criação de nova versão;"
            "criação de nova versão;análise exploratória;exportação;exportação;exportação;exportação;exportação;"
            "exportação;exportação;backup criado;");

  {
    Database db(fs::path(projeto) / "project.sqlite");
    // Edits one word of the first record directly in the database, behind the store's back. The
    // file remains a sound SQLite database, so only a check of the dataset's content can notice,
    // and verificar has to name the version concerned.
    db.prepare(
          "UPDATE dataset_records SET payload_json = replace(payload_json, 'ciclovia', 'ciclov1a') "
          "WHERE dataset_id = ? AND row_order = 0")
        .bind(1, importado)
        .run();
  }
  r = cli({"verificar", projeto});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.out.find(importado), std::string::npos);
}

TEST(Cli, LimpezaPseudonimizaAutorECanalAntesDaExportacao) {
  fs::path base = teste::nova_pasta("cli");
  // Ana Souza appears twice, with the same channel, and the first text also mentions @ana.
  escrever_arquivo(base / "c.csv",
                   "comment_id,texto,autor,autor_channel_id\nc1,oi @ana,Ana Souza,UCana\nc2,tudo bem,Bia,UCbia\n"
                   "c3,de novo,Ana Souza,UCana\n");
  std::string projeto = linha(cli({"criar-projeto", base.string(), "Anonimo"}).out);
  ASSERT_EQ(cli({"importar", projeto, (base / "c.csv").string()}).status, 0);
  Execucao r = cli({"limpar", projeto});
  ASSERT_EQ(r.status, 0) << r.err;
  r = cli({"exportar", projeto, "--formato", "csv", "--saida", (base / "saida.csv").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string exportado = ler_arquivo(base / "saida.csv");
  // The search is case-sensitive and covers the whole file, so a real name or channel left in a
  // column would be found.
  for (const char* real : {"Ana Souza", "Bia", "UCana", "UCbia"})
    EXPECT_EQ(exportado.find(real), std::string::npos) << real << "\n" << exportado;
  // Shows that the identities were replaced and not merely dropped with their columns.
  EXPECT_NE(exportado.find("anon_"), std::string::npos);
}

// An AI run whose every answer breaks the researcher's category list is a
// failure with its exit code, and stores no version.
TEST(Cli, IaSemRespostaValidaFalhaSemNovaVersao) {
  fs::path base = teste::nova_pasta("cli");
  escrever_arquivo(base / "c.csv", kCorpus);
  escrever_arquivo(base / "categorias.json", R"([{"nome": "Elogio"}])");
  std::string projeto = linha(cli({"criar-projeto", base.string(), "IA"}).out);
  ASSERT_EQ(cli({"importar", projeto, (base / "c.csv").string()}).status, 0);
  const fs::path resposta = base / "resposta.json";
  teste::escrever_executavel(base, "codex",
                             "if [ \"$1\" = --version ]; then echo 'codex 1.0'; exit 0; fi\ncat > /dev/null\ncat '" +
                                 resposta.string() + "'\n");
  // The value is copied into a string because the pointer from getenv may stop being valid once
  // setenv changes the variable.
  const std::string caminho_anterior = std::getenv("PATH");
  setenv("PATH", (base.string() + ":" + caminho_anterior).c_str(), 1);
  const std::vector<std::string> ia = {"ia",         projeto, "--modo",       "Automático",
                                       "--provedor", "Codex", "--categorias", (base / "categorias.json").string()};
  // "Inventada" is not in the category list, which holds only "Elogio", so all five comments fail
  // with the same code and the count in the message is 5.
  escrever_arquivo(resposta, teste::resposta_analise_json("Inventada"));
  Execucao r = cli(ia);
  EXPECT_EQ(r.status, 5);
  EXPECT_EQ(r.err,
            "Nenhum texto foi analisado com sucesso (5 falha(s): categoria_invalida: 5). Nada foi armazenado.\n");
  // Opens a new connection for each count, so it sees what the program has committed by then.
  auto datasets = [&] {
    return Database(fs::path(projeto) / "project.sqlite").scalar("SELECT COUNT(*) FROM datasets");
  };
  EXPECT_EQ(datasets(), Value(1));

  std::string valida = teste::resposta_analise_json();
  // The standard answer also names Humor and Crítica, which the one-item list lacks, so they are
  // emptied to make it valid. If that literal ever changes in the helper, find returns npos and
  // replace throws, which makes the mismatch visible.
  valida.replace(valida.find(R"(["Humor", "Crítica"])"), std::string(R"(["Humor", "Crítica"])").size(), "[]");
  escrever_arquivo(resposta, valida);
  r = cli(ia);
  setenv("PATH", caminho_anterior.c_str(), 1);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(datasets(), Value(2));
}

TEST(Cli, DicionarioDeOutroProgramaEEstudoParaProgramasQualitativos) {
  fs::path base = teste::nova_pasta("cli_qda");
  escrever_arquivo(base / "corpus.csv", kCorpus);
  // In this format the lines between the percent signs number the categories, and each term below
  // is followed by a tab and a category number. That gives two categories and three terms, one of
  // them ending in a wildcard.
  escrever_arquivo(base / "temas.dic", "%\n1\tmobilidade\n2\tluz\n%\nciclov*\t1\nônibus\t1\niluminação\t2\n");
  Execucao r = cli({"criar-projeto", base.string(), "Estudo QDA"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string projeto = linha(r.out);
  ASSERT_EQ(cli({"importar", projeto, (base / "corpus.csv").string()}).status, 0);

  r = cli({"dicionario", projeto, (base / "temas.dic").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\nFormato: LIWC (.dic); 2 categorias, 3 termos, 1 com curinga"), std::string::npos) << r.out;
  ASSERT_EQ(cli({"classificar", projeto}).status, 0);

  r = cli({"exportar", projeto, "--formato", "qdpx", "--saida", (base / "estudo.qdpx").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  // ciclovia twice, ônibus twice, iluminação once.
  EXPECT_NE(r.out.find("5 fontes, 3 códigos, 5 trechos, 5 codificações, 1 usuário."), std::string::npos) << r.out;
  // The helper returns the schema errors as text, so an empty string means that the document is
  // valid.
  EXPECT_EQ(teste::erros_do_esquema(teste::documento_do_pacote(base / "estudo.qdpx")), "");

  // The format name is given in capitals to show that case does not matter.
  r = cli({"exportar", projeto, "--formato", "QDC", "--saida", (base / "codigos.qdc").string(), "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ler_json(r.out).as_object().get("codigos").as_int(), 3);
  // The codebook has an entry named after the dictionary itself, beside the codes for its themes.
  EXPECT_NE(ler_arquivo(base / "codigos.qdc").find("name=\"Dicionário: Dicionário temático v1\""), std::string::npos);
}

// The datasets are checked while the whole file is: a damaged file is still
// reported as such, and no dataset is reported as checked.
TEST(Cli, VerificarRelataArquivoDanificadoAntesDosDatasets) {
  fs::path base = teste::nova_pasta("cli");
  std::string projeto = linha(cli({"criar-projeto", base.string(), "Danificado"}).out);
  escrever_arquivo(base / "c.csv", kCorpus);
  ASSERT_EQ(cli({"importar", projeto, (base / "c.csv").string()}).status, 0);
  int64_t pagina = 0, tamanho = 0;
  {
    // Reads the table's location and closes the database before the file is changed underneath it.
    Database db(fs::path(projeto) / "project.sqlite");
    pagina = db.scalar("SELECT rootpage FROM sqlite_master WHERE name = 'dataset_records'").as_int();
    tamanho = db.scalar("PRAGMA page_size").as_int();
  }
  {
    // Opening for both reading and writing keeps the existing content; output mode alone would
    // truncate the file.
    std::fstream f(fs::path(projeto) / "project.sqlite", std::ios::in | std::ios::out | std::ios::binary);
    // SQLite numbers pages from 1, so page 3 of 4096 bytes would start at byte 8192. A user
    // table's root is not page 1, which leaves the file header intact and the database can still
    // be opened.
    f.seekp((pagina - 1) * tamanho);
    // A page filled with 0xFF is not a valid table page, so the integrity check has something to
    // find.
    std::string lixo(static_cast<size_t>(tamanho), '\xff');
    f.write(lixo.data(), static_cast<std::streamsize>(lixo.size()));
  }
  Execucao r = cli({"verificar", projeto});
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(r.err.starts_with("A integridade SQLite não foi confirmada: ")) << r.err;
  EXPECT_EQ(r.out, "");
}

// Pins the exit codes that scripts can rely on: 2 for a request that cannot be accepted, 3 for a
// file error, 4 for a change to the read-only demonstration.
TEST(Cli, CodigosDeSaidaEMensagens) {
  fs::path base = teste::nova_pasta("cli");
  Execucao r = cli({"info", (base / "nada").string()});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "Projeto não encontrado: a pasta não possui project.sqlite.\n");

  std::string projeto = linha(cli({"criar-projeto", base.string(), "P"}).out);
  escrever_arquivo(base / "c.csv", kCorpus);
  ASSERT_EQ(cli({"importar", projeto, (base / "c.csv").string()}).status, 0);
  r = cli({"exportar", projeto, "--formato", "PDF", "--saida", (base / "x.pdf").string()});
  EXPECT_EQ(r.status, 2);
  // The message shows the format in lower case although it was typed as "PDF", because the name is
  // normalised before it is looked up.
  EXPECT_EQ(r.err, "Formato de exportação não suportado: pdf\n");

  r = cli({"importar", projeto, (base / "falta.csv").string()});
  EXPECT_EQ(r.status, 3) << r.err;
  // A failure of the file system is a file error, told in Portuguese.
  r = cli({"exportar", projeto, "--formato", "csv", "--saida", (base / (std::string(300, 'x') + ".csv")).string()});
  // The file name has 304 characters, beyond the usual limit of 255 bytes for one name, so the
  // system refuses to create it.
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_NE(r.err.find("nome do arquivo é longo demais"), std::string::npos) << r.err;

  fs::path demo = base / "demo";
  r = cli({"demo", "--destino", demo.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  r = cli({"limpar", linha(r.out)});
  EXPECT_EQ(r.status, 4);
  EXPECT_EQ(r.err, "A demonstração original é somente leitura. Crie uma cópia editável para alterar os dados.\n");

  r = cli({"comando-inexistente"});
  EXPECT_EQ(r.status, 2);
  r = cli({"pagina", projeto, "--limite", "dois"});
  EXPECT_EQ(r.status, 2);
  // A value that is not a number is rejected with the option's name in the message, so the user
  // can tell which argument to correct.
  EXPECT_NE(r.err.find("--limite"), std::string::npos);
}

// CSV and QDA tables are protected from spreadsheet formulas unless the
// researcher turns it off; the switches mean nothing for the other formats.
TEST(Cli, ExportarProtegeContraFormulasPorPadrao) {
  fs::path base = teste::nova_pasta("cli");
  std::string projeto = linha(cli({"criar-projeto", base.string(), "P"}).out);
  escrever_arquivo(base / "c.csv", "texto\n\"=HYPERLINK(\"\"http://x\"\")\"\n....\n");
  ASSERT_EQ(cli({"importar", projeto, (base / "c.csv").string()}).status, 0);
  // The stored records carry their identifiers around the text.
  const std::string protegido = ",\"'=HYPERLINK(\"\"http://x\"\")\",";
  const std::string livre = ",\"=HYPERLINK(\"\"http://x\"\")\",";
  struct Caso {
    std::vector<std::string> opcoes;
    const char* formato;
    // Points at one of the two strings above. The address doubles as the expected state of the
    // switch: pointing at protegido means that the JSON result must report protection as on.
    const std::string* conteudo;
  } casos[] = {
      {{}, "csv", &protegido},
      {{"--proteger-formulas"}, "qda", &protegido},
      {{"--sem-proteger-formulas"}, "csv", &livre},
      {{"--sem-proteger-formulas"}, "qda", &livre},
  };
  int n = 0;
  for (const auto& c : casos) {
    // Each case writes to its own numbered file, so it cannot pass by reading the output of the
    // one before.
    fs::path saida = base / ("saida" + std::to_string(n++) + ".csv");
    std::vector<std::string> args = {"exportar", projeto, "--formato", c.formato, "--saida", saida.string(), "--json"};
    args.insert(args.end(), c.opcoes.begin(), c.opcoes.end());
    Execucao r = cli(args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(ler_arquivo(saida).find(*c.conteudo), std::string::npos) << c.formato << ": " << ler_arquivo(saida);
    EXPECT_EQ(ler_json(r.out)["proteger_formulas"].as_bool(), c.conteudo == &protegido);
  }
  // Contradictory switches are refused instead of letting the last one win. The file checks below
  // confirm that neither refused command wrote anything.
  Execucao r = cli({"exportar", projeto, "--formato", "csv", "--saida", (base / "x.csv").string(),
                    "--proteger-formulas", "--sem-proteger-formulas"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "Use --proteger-formulas ou --sem-proteger-formulas, não os dois.\n");
  r = cli(
      {"exportar", projeto, "--formato", "excel", "--saida", (base / "x.xlsx").string(), "--sem-proteger-formulas"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "A proteção contra fórmulas de planilha vale só para os formatos csv e qda.\n");
  EXPECT_FALSE(fs::exists(base / "x.csv"));
  EXPECT_FALSE(fs::exists(base / "x.xlsx"));

  // The comment made of dots has no word to analyse, so it is left out. The command still succeeds
  // and tells the user how many were dropped.
  r = cli({"exportar", projeto, "--formato", "iramuteq", "--saida", (base / "i.txt").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("1 comentário(s) sem letras nem números (só pontuação, símbolos ou emoji) ficaram fora do "
                       "corpus Iramuteq."),
            std::string::npos)
      << r.out;
  r = cli({"exportar", "--help"});
  EXPECT_NE(r.out.find("--sem-proteger-formulas"), std::string::npos);
}

TEST(Cli, PaginaEAjuda) {
  fs::path base = teste::nova_pasta("cli");
  std::string projeto = linha(cli({"criar-projeto", base.string(), "P"}).out);
  escrever_arquivo(base / "c.csv", kCorpus);
  ASSERT_EQ(cli({"importar", projeto, (base / "c.csv").string()}).status, 0);
  Execucao r = cli({"pagina", projeto, "--filtro", "video_id=v2", "--limite", "2", "--ordenacao", "texto", "--desc"});
  ASSERT_EQ(r.status, 0) << r.err;
  Value doc = ler_json(r.out);
  // The total counts the matches before the limit: v2 has three comments, and the page holds two.
  EXPECT_EQ(doc["total"].as_int(), 3);
  ASSERT_EQ(doc["registros"].as_list().size(), 2u);
  // Descending order by text puts "Texto sem tema algum" before the texts starting with O and A.
  EXPECT_EQ(doc["registros"].as_list()[0]["comment_id"].as_text(), "c5");
  r = cli({"pagina", projeto, "--busca", "ÔNIBUS"});
  EXPECT_EQ(ler_json(r.out)["total"].as_int(), 0);  // LIKE folds ASCII letters only

  r = cli({"amostrar", "--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("--semente S"), std::string::npos);
  r = cli({"--help"});
  EXPECT_NE(r.out.find("coletar"), std::string::npos);
}

// "versoes" lists the lineage tree as the versions panel shows it; "ativar"
// changes which version it marks.
TEST(Cli, VersoesEAtivar) {
  fs::path base = teste::nova_pasta("cli");
  std::string projeto = linha(cli({"criar-projeto", base.string(), "P"}).out);
  escrever_arquivo(base / "c.csv", kCorpus);
  const std::string raiz = linha(cli({"importar", projeto, (base / "c.csv").string()}).out);
  // The sample size applies to each distinct value of the column: with two videos and a size of 1,
  // the new version has two records.
  Execucao r = cli({"amostrar", projeto, "--coluna", "video_id", "--tamanho", "1", "--semente", "3"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string amostra = linha(r.out);
  r = cli({"versoes", projeto});
  ASSERT_EQ(r.status, 0) << r.err;
  List versoes = ler_json(r.out).as_list();
  ASSERT_EQ(versoes.size(), 2u);
  EXPECT_EQ(versoes[0]["dataset_id"].as_text(), raiz);
  EXPECT_EQ(versoes[0]["nivel"].as_int(), 0);
  // The imported version is the root of the tree, so it has level 0 and no parent.
  EXPECT_TRUE(versoes[0]["pai"].is_null());
  EXPECT_EQ(versoes[1]["dataset_id"].as_text(), amostra);
  EXPECT_EQ(versoes[1]["nivel"].as_int(), 1);
  EXPECT_EQ(versoes[1]["pai"].as_text(), raiz);
  EXPECT_EQ(versoes[1]["etapa"].as_text(), "amostragem");
  EXPECT_EQ(versoes[1]["registros"].as_int(), 2);
  EXPECT_EQ(versoes[1]["processamento"]["entrada_id"].as_text(), raiz);
  // A new version becomes the active one when it is created, which is why ativar has something to
  // undo below.
  EXPECT_TRUE(versoes[1]["ativo"].as_bool());

  ASSERT_EQ(cli({"ativar", projeto, raiz}).status, 0);
  versoes = ler_json(cli({"versoes", projeto}).out).as_list();
  EXPECT_TRUE(versoes[0]["ativo"].as_bool());
  EXPECT_FALSE(versoes[1]["ativo"].as_bool());
  // An unknown identifier is refused with status 2.
  r = cli({"ativar", projeto, "inexistente"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "Dataset não encontrado.\n");
}

// The commands that call the YouTube Data API, against its fake.
class CliComYoutube : public teste::ComYoutubeFalso {
 protected:
  // Runs the command with the fake's key in the environment, and only then.
  Execucao com_chave(const std::vector<std::string>& args) {
    setenv("YOUTUBE_API_KEY", teste::FakeYoutube::CHAVE_VALIDA, 1);
    Execucao r = cli(args);
    unsetenv("YOUTUBE_API_KEY");
    return r;
  }
};

TEST_F(CliComYoutube, ColetaDeVideosComAChaveDoAmbiente) {
  // The numbers are threads and replies per thread, so this video has 3 comments with 1 reply
  // each, 6 records in all.
  api_.gerar_video(teste::id_video("v1"), 3, 1);
  api_.gerar_video(teste::id_video("v2"), 2);
  fs::path base = teste::nova_pasta("cli");
  std::string projeto = linha(cli({"criar-projeto", base.string(), "Coleta"}).out);

  Execucao r = cli({"coletar", projeto, "--video", teste::id_video("v1")});
  EXPECT_EQ(r.status, 2);  // no key anywhere: refused before any request
  EXPECT_TRUE(api_.pedidos().empty());

  // Both videos go into one dataset, and the limit of 10 is above what either of them offers.
  r = com_chave({"coletar", projeto, "--video", teste::id_video("v1"), "--video", teste::id_video("v2"), "--limite",
                 "10", "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  Value doc = ler_json(r.out);
  EXPECT_EQ(doc["registros"].as_int(), 8);  // 3 threads + 3 replies, then 2 threads
  auto store = ProjectStore::open(projeto);
  auto ativo = store->active_dataset();
  ASSERT_TRUE(ativo.has_value());
  EXPECT_EQ(ativo->get("stage").as_text(), "coleta");
  // The new collection has to be the active dataset, since commands such as limpar take no dataset
  // argument.
  EXPECT_EQ(ativo->get("dataset_id").as_text(), doc["dataset_id"].as_text());
  EXPECT_TRUE(ativo->get("name").as_text().starts_with("Coleta YouTube "));
}

TEST_F(CliComYoutube, ColetaDePlaylistComCheckpoint) {
  api_.gerar_video(teste::id_video("p1"), 2);
  api_.gerar_video(teste::id_video("p2"), 3);
  api_.adicionar_playlist("PLcli", {teste::id_video("p1"), teste::id_video("p2")});
  fs::path base = teste::nova_pasta("cli");
  std::string projeto = linha(cli({"criar-projeto", base.string(), "Playlist"}).out);
  Execucao r = com_chave({"coletar", projeto, "--playlist", "PLcli", "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  // For a playlist, the JSON output is the run's checkpoint, which carries both the state and the
  // identifier of the resulting dataset.
  Value checkpoint = ler_json(r.out);
  EXPECT_EQ(checkpoint["estado"].as_text(), "concluida");
  auto store = ProjectStore::open(projeto);
  // The dataset joins the playlist's two videos: 2 comments from the first and 3 from the second.
  EXPECT_EQ(store->contar_registros(checkpoint["dataset_id"].as_text()), 5);
}

// Ctrl+C during a playlist run stops between videos and tells how to resume.
TEST_F(CliComYoutube, ColetaDePlaylistInterrompidaIndicaComoRetomar) {
  const std::vector<std::string> videos = {teste::id_video("i1"), teste::id_video("i2"), teste::id_video("i3")};
  for (const auto& v : videos) api_.gerar_video(v, 2);
  api_.adicionar_playlist("PLint", videos);
  // The 1500 ms delay holds the program on the second video, giving the signal time to arrive
  // before the third is reached.
  api_.injetar(teste::FalhaFalsa::atraso("commentThreads", 1500).quando("videoId", videos[1]));
  fs::path base = teste::nova_pasta("cli");
  std::string projeto = linha(cli({"criar-projeto", base.string(), "Interrompida"}).out);

  const fs::path pid = base / "cli.pid";
  // The signal comes from another thread because std::system blocks this one. It waits up to 500
  // times 20 ms, about 10 seconds, for the second comment request; the first shows that a video
  // was already under way.
  std::thread interromper([&] {
    for (int i = 0; i < 500 && api_.pedidos_de("commentThreads").size() < 2; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // If the program did not start there may be no pid to read, and the empty string avoids a
    // failed conversion and a signal to the wrong process.
    const std::string numero = fs::exists(pid) ? ler_arquivo(pid) : "";
    if (!numero.empty()) ::kill(std::stoi(numero), SIGINT);
  });
  setenv("YOUTUBE_API_KEY", teste::FakeYoutube::CHAVE_VALIDA, 1);
  // The shell writes its own pid, then becomes the program.
  std::string cmd = "echo $$ > " + aspas(pid.string()) + "; exec " + aspas(CORVELA_CLI_PATH) + " coletar " +
                    aspas(projeto) + " --playlist PLint 2>" + aspas((base / "err").string()) + " >/dev/null";
  int bruto = std::system(cmd.c_str());
  unsetenv("YOUTUBE_API_KEY");
  // The thread has to be joined before the ASSERT below, which may return early: destroying a
  // thread that is still joinable ends the whole process.
  interromper.join();

  // An interruption counts as an orderly stop, so the exit status is 0; std::system returns a wait
  // status, from which the macro extracts it.
  ASSERT_EQ(WEXITSTATUS(bruto), 0);
  const std::string err = ler_arquivo(base / "err");
  EXPECT_NE(err.find("Coleta cancelada; retome com --retomar "), std::string::npos) << err;
  // The third video must not have been requested: the run stops at the boundary between videos and
  // leaves the rest for the resumed run.
  for (const auto& pedido : api_.pedidos_de("commentThreads")) EXPECT_NE(pedido.parametro("videoId"), videos[2]);
}

TEST_F(CliComYoutube, EnsaioMetodologicoEscreveOsQuinzeArquivos) {
  api_.gerar_video(teste::id_video("e1"), 4, 1);
  fs::path saida = teste::nova_pasta("ensaio");
  // The rehearsal takes a video and an output folder, and needs no project.
  Execucao r = com_chave({"ensaio", teste::id_video("e1"), "--saida", saida.string(), "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  Value doc = ler_json(r.out);
  EXPECT_EQ(doc["arquivos"].as_object().size(), 15u);
  for (const auto& [nome, caminho] : doc["arquivos"].as_object()) EXPECT_TRUE(fs::exists(caminho.as_text())) << nome;
  // The output is meant to be shared or stored, so the key from the environment must not show up
  // in it.
  EXPECT_EQ(r.out.find(teste::FakeYoutube::CHAVE_VALIDA), std::string::npos);
}

// From a search to the comments of two of its videos, and how complete each one is.
TEST_F(CliComYoutube, ListaDeVideosColetaECobertura) {
  const std::string A = teste::id_video("la"), B = teste::id_video("lb"), C = teste::id_video("lc");
  // Three comments with two replies each make 9 items for the first video; the other two videos
  // have 2 comments each and no replies.
  api_.gerar_video(A, 3, 2).titulo = "Chuvas no Sul, parte 1";
  api_.gerar_video(B, 2).titulo = "Chuvas no Sul, parte 2";
  api_.gerar_video(C, 2).titulo = "Chuvas no Sul, parte 3";
  api_.video(B).comentarios_desativados = true;
  // Noon on the last day of the range used below, so the search has to treat the end date as
  // included.
  for (const auto& v : {A, B, C}) api_.video(v).publicado = "2024-05-03T12:00:00Z";
  fs::path base = teste::nova_pasta("cli");
  std::string projeto = linha(cli({"criar-projeto", base.string(), "Lista"}).out);

  Execucao r = com_chave({"videos", projeto, "--busca", "Chuvas", "--de", "2024-05-02", "--ate", "2024-05-03"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Two days of first pages, three more pages to reach 200 videos, four metadata batches.
  EXPECT_NE(r.err.find("Cota estimada: até 504 unidades."), std::string::npos) << r.err;
  std::string lista = linha(r.out);
  auto store = ProjectStore::open(projeto);
  auto ds = store->active_dataset();
  ASSERT_TRUE(ds);
  EXPECT_EQ(ds->get("stage").as_text(), "videos");
  EXPECT_EQ(store->contar_registros(lista), 3);
  Value parametros = ler_json(ds->get("parameters_json").as_text());
  EXPECT_EQ(parametros["busca"], Value("Chuvas"));
  EXPECT_EQ(parametros["unidades_gastas"], Value(201));  // two days of search, one metadata call
  // Releases the project before the program is run on it again.
  store.reset();

  // The filter picks one video by its exact title, comma included. The list is named explicitly
  // because a finished collection replaces it as the active dataset.
  r = com_chave({"coletar", projeto, "--de-dataset", lista, "--filtro", "titulo=Chuvas no Sul, parte 3", "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ler_json(r.out)["videos"], Value(List{C}));
  r = com_chave({"coletar", projeto, "--de-dataset", lista, "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  Value checkpoint = ler_json(r.out);
  EXPECT_EQ(checkpoint["estado"].as_text(), "concluida");
  // A video with comments turned off does not fail the run: the state is still concluida, and the
  // reason is recorded against that video.
  EXPECT_EQ(checkpoint["desfechos_videos"][B], Value("comentários desativados"));

  r = cli({"cobertura", projeto, "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  Value cobertura = ler_json(r.out);
  ASSERT_EQ(cobertura.as_list().size(), 3u);
  const Value& a = cobertura.as_list()[0];
  EXPECT_EQ(a["video_id"], Value(A));
  // Expected items count replies too: 3 comments plus 3 × 2 replies is 9. The collected figure
  // beside it counts comments alone, and replies have their own pair.
  EXPECT_EQ(a["esperados"], Value(9));
  EXPECT_EQ(a["coletados"], Value(3));
  EXPECT_EQ(a["respostas_esperadas"], Value(6));
  EXPECT_EQ(a["respostas_coletadas"], Value(6));
  EXPECT_EQ(a["situacao"], Value("completa"));
  EXPECT_EQ(cobertura.as_list()[1]["situacao"], Value("comentários desativados"));
  r = cli({"cobertura", projeto});
  EXPECT_NE(r.out.find("coleta parcial."), std::string::npos) << r.out;

  // A cleaned version reports the coverage of the collection it comes from, in the methods report too.
  ASSERT_EQ(cli({"limpar", projeto}).status, 0);
  auto depois = ProjectStore::open(projeto);
  std::string secao;
  // Looks the section up by its title, so the test does not depend on its position in the report.
  for (const SecaoRelatorio& s : secoes_relatorio(depois.get(), "Estudo", "", ""))
    if (s.titulo == "Cobertura da coleta") secao = relatorio_em_markdown({s});
  // Expected: 9 + 2 + 2 = 13 across the three videos. Collected: 3 + 2 = 5 comments and 6 replies,
  // because the second video refused its 2. That gap makes the whole partial although the first
  // video is complete.
  EXPECT_NE(secao.find("Ao todo, 5 comentários e 6 respostas de 13 esperados em 3 vídeo(s); coleta parcial."),
            std::string::npos)
      << secao;
}

// A spreadsheet saved in a Brazilian locale imports as its columns, and the
// source records how it was read so that a re-import reads it the same way.
TEST(Cli, ImportaCsvDePlanilhaBrasileiraEGuardaALeitura) {
  fs::path base = teste::nova_pasta("cli");
  // The byte E3 is "ã" in Windows-1252 and, followed by a plain letter, is not valid UTF-8, which
  // is what lets the encoding be detected. In C++ a hex escape runs on through letters a to f, so
  // text edited after \xE3 must not start with one.
  escrever_arquivo(base / "planilha.csv", "Texto;autor\nOpini\xE3o sobre a ciclovia;Jo\xE3o\nSem tema;Ana\n");
  std::string projeto = linha(cli({"criar-projeto", base.string(), "Planilha"}).out);
  Execucao r = cli({"importar", projeto, (base / "planilha.csv").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  // The reading summary goes to the error stream, which leaves the first output line free for the
  // dataset identifier.
  EXPECT_NE(r.err.find("Separador: ponto e vírgula (detectado) · codificação: Windows-1252 (detectada) · 2 colunas"),
            std::string::npos)
      << r.err;
  {
    auto store = ProjectStore::open(projeto);
    RecordTable t = store->carregar_dataset();
    // Values are stored as UTF-8 whatever the encoding of the source file.
    EXPECT_EQ(t.at(0, "Texto"), Value("Opinião sobre a ciclovia"));
    EXPECT_EQ(t.at(0, "autor"), Value("João"));
    Database db(store->database_path());
    Value mapping = ler_json(db.scalar("SELECT mapping_json FROM sources").as_text());
    // The detected separator and encoding are kept with the source, in the same form the options
    // describe them.
    EXPECT_EQ(mapping["leitura"]["separador"], Value(";"));
    EXPECT_EQ(mapping["leitura"]["codificacao"], Value("Windows-1252"));
  }
  r = cli({"importar", projeto, (base / "planilha.csv").string(), "--separador", ",", "--codificacao", "utf-8"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("O CSV não está em UTF-8 (linha 2)."), std::string::npos) << r.err;
  r = cli({"importar", projeto, (base / "planilha.csv").string(), "--separador", ":"});
  EXPECT_EQ(r.status, 2);
}

// The exploratory analysis leaves out Portuguese function words unless told
// otherwise, and its result says which list it used.
TEST(Cli, ExplorarUsaAListaPadraoDeStopwordsERegistraAEscolha) {
  fs::path base = teste::nova_pasta("cli");
  escrever_arquivo(base / "corpus.csv", kCorpus);
  std::string projeto = linha(cli({"criar-projeto", base.string(), "Stopwords"}).out);
  ASSERT_EQ(cli({"importar", projeto, (base / "corpus.csv").string()}).status, 0);
  // Runs the analysis and returns the parameters saved in its result file, whose path is the first
  // output line. It uses EXPECT because ASSERT needs a function that returns nothing.
  auto parametros = [&](const std::vector<std::string>& extra) {
    std::vector<std::string> args = {"explorar", projeto, "--coluna", "texto"};
    args.insert(args.end(), extra.begin(), extra.end());
    Execucao r = cli(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return ler_json(ler_arquivo(linha(r.out)))["parametros"];
  };
  Value padrao = parametros({});
  EXPECT_EQ(padrao["origem_stopwords"], Value("lista padrão pt-BR"));
  const List& lista = padrao["stopwords"].as_list();
  // Checks one typical word instead of the whole list, so the list can grow without breaking the
  // test.
  EXPECT_NE(std::find(lista.begin(), lista.end(), Value("de")), lista.end());
  Value nenhuma = parametros({"--sem-stopwords"});
  EXPECT_EQ(nenhuma["origem_stopwords"], Value("nenhuma"));
  EXPECT_TRUE(nenhuma["stopwords"].as_list().empty());
  // A list given by the researcher replaces the default; it is not added to it.
  EXPECT_EQ(parametros({"--stopwords", "ciclovia"})["stopwords"], Value(List{"ciclovia"}));
  // Giving a list and asking for none contradict each other, so the command is refused.
  EXPECT_EQ(cli({"explorar", projeto, "--coluna", "texto", "--stopwords", "a", "--sem-stopwords"}).status, 2);
}
