#include <gtest/gtest.h>

#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "common/arquivos.h"
#include "common/json_text.h"
#include "common/sqlite.h"
#include "services/project_store/project_store.h"
#include "test_env.h"
#include "youtube_falso_teste.h"

using namespace corvela;
namespace fs = std::filesystem;

namespace {

struct Execucao {
  int status;
  std::string out, err;
};

std::string aspas(const std::string& s) {
  std::string r = "'";
  for (char c : s) r += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return r + "'";
}

Execucao cli(const std::vector<std::string>& args) {
  static int n = 0;
  fs::path pasta = teste::pasta_teste() / ("cli_" + std::to_string(++n));
  fs::create_directories(pasta);
  std::string cmd = aspas(CORVELA_CLI_PATH);
  for (const auto& a : args) cmd += " " + aspas(a);
  cmd += " >" + aspas((pasta / "out").string()) + " 2>" + aspas((pasta / "err").string()) + " </dev/null";
  int bruto = std::system(cmd.c_str());
  return {WEXITSTATUS(bruto), ler_arquivo(pasta / "out"), ler_arquivo(pasta / "err")};
}

std::string linha(const std::string& s) { return s.substr(0, s.find('\n')); }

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
  EXPECT_EQ(projeto, (base / "Estudo_CLI").string());

  r = cli({"importar", projeto, (base / "corpus.csv").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string importado = linha(r.out);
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

  r = cli({"backup", projeto});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string pacote = linha(r.out);
  r = cli({"restaurar", pacote, (base / "restaurados").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  r = cli({"verificar", linha(r.out)});
  EXPECT_EQ(r.status, 0) << r.err;

  {
    auto store = ProjectStore::open(projeto);
    auto datasets = store->datasets();
    ASSERT_EQ(datasets.size(), 4u);  // import, cleaning, classification, sample
    EXPECT_EQ(datasets[0].get("dataset_id").as_text(), importado);
    EXPECT_EQ(datasets[3].get("stage").as_text(), "amostragem");
    EXPECT_EQ(store->contexto_relatorio().get("linhagem").as_list().size(), 3u);
    EXPECT_EQ(store->contexto_relatorio().get("quantidade_decisoes_humanas").as_int(), 5);
  }
  r = cli({"diario", projeto});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string eventos;
  Value diario = ler_json(r.out);
  for (const Value& e : diario.as_list()) eventos += e["event"].as_text() + ";";
  EXPECT_EQ(eventos,
            "Projeto criado;fonte adicionada;criação de nova versão;dicionário salvo;criação de nova versão;"
            "criação de nova versão;análise exploratória;exportação;exportação;exportação;exportação;exportação;"
            "exportação;backup criado;");

  {
    Database db(fs::path(projeto) / "project.sqlite");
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

// The datasets are checked while the whole file is: a damaged file is still
// reported as such, and no dataset is reported as checked.
TEST(Cli, VerificarRelataArquivoDanificadoAntesDosDatasets) {
  fs::path base = teste::nova_pasta("cli");
  std::string projeto = linha(cli({"criar-projeto", base.string(), "Danificado"}).out);
  escrever_arquivo(base / "c.csv", kCorpus);
  ASSERT_EQ(cli({"importar", projeto, (base / "c.csv").string()}).status, 0);
  int64_t pagina = 0, tamanho = 0;
  {
    Database db(fs::path(projeto) / "project.sqlite");
    pagina = db.scalar("SELECT rootpage FROM sqlite_master WHERE name = 'dataset_records'").as_int();
    tamanho = db.scalar("PRAGMA page_size").as_int();
  }
  {
    std::fstream f(fs::path(projeto) / "project.sqlite", std::ios::in | std::ios::out | std::ios::binary);
    f.seekp((pagina - 1) * tamanho);
    std::string lixo(static_cast<size_t>(tamanho), '\xff');
    f.write(lixo.data(), static_cast<std::streamsize>(lixo.size()));
  }
  Execucao r = cli({"verificar", projeto});
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(r.err.starts_with("A integridade SQLite não foi confirmada: ")) << r.err;
  EXPECT_EQ(r.out, "");
}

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
  EXPECT_EQ(r.err, "Formato de exportação não suportado: pdf\n");

  r = cli({"importar", projeto, (base / "falta.csv").string()});
  EXPECT_EQ(r.status, 3) << r.err;
  // A failure of the file system is a file error, told in Portuguese.
  r = cli({"exportar", projeto, "--formato", "csv", "--saida", (base / (std::string(300, 'x') + ".csv")).string()});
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
  EXPECT_NE(r.err.find("--limite"), std::string::npos);
}

TEST(Cli, PaginaEAjuda) {
  fs::path base = teste::nova_pasta("cli");
  std::string projeto = linha(cli({"criar-projeto", base.string(), "P"}).out);
  escrever_arquivo(base / "c.csv", kCorpus);
  ASSERT_EQ(cli({"importar", projeto, (base / "c.csv").string()}).status, 0);
  Execucao r = cli({"pagina", projeto, "--filtro", "video_id=v2", "--limite", "2", "--ordenacao", "texto", "--desc"});
  ASSERT_EQ(r.status, 0) << r.err;
  Value doc = ler_json(r.out);
  EXPECT_EQ(doc["total"].as_int(), 3);
  ASSERT_EQ(doc["registros"].as_list().size(), 2u);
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
  Execucao r = cli({"amostrar", projeto, "--coluna", "video_id", "--tamanho", "1", "--semente", "3"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string amostra = linha(r.out);
  r = cli({"versoes", projeto});
  ASSERT_EQ(r.status, 0) << r.err;
  List versoes = ler_json(r.out).as_list();
  ASSERT_EQ(versoes.size(), 2u);
  EXPECT_EQ(versoes[0]["dataset_id"].as_text(), raiz);
  EXPECT_EQ(versoes[0]["nivel"].as_int(), 0);
  EXPECT_TRUE(versoes[0]["pai"].is_null());
  EXPECT_EQ(versoes[1]["dataset_id"].as_text(), amostra);
  EXPECT_EQ(versoes[1]["nivel"].as_int(), 1);
  EXPECT_EQ(versoes[1]["pai"].as_text(), raiz);
  EXPECT_EQ(versoes[1]["etapa"].as_text(), "amostragem");
  EXPECT_EQ(versoes[1]["registros"].as_int(), 2);
  EXPECT_EQ(versoes[1]["processamento"]["entrada_id"].as_text(), raiz);
  EXPECT_TRUE(versoes[1]["ativo"].as_bool());

  ASSERT_EQ(cli({"ativar", projeto, raiz}).status, 0);
  versoes = ler_json(cli({"versoes", projeto}).out).as_list();
  EXPECT_TRUE(versoes[0]["ativo"].as_bool());
  EXPECT_FALSE(versoes[1]["ativo"].as_bool());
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
  api_.gerar_video(teste::id_video("v1"), 3, 1);
  api_.gerar_video(teste::id_video("v2"), 2);
  fs::path base = teste::nova_pasta("cli");
  std::string projeto = linha(cli({"criar-projeto", base.string(), "Coleta"}).out);

  Execucao r = cli({"coletar", projeto, "--video", teste::id_video("v1")});
  EXPECT_EQ(r.status, 2);  // no key anywhere: refused before any request
  EXPECT_TRUE(api_.pedidos().empty());

  r = com_chave({"coletar", projeto, "--video", teste::id_video("v1"), "--video", teste::id_video("v2"), "--limite",
                 "10", "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  Value doc = ler_json(r.out);
  EXPECT_EQ(doc["registros"].as_int(), 8);  // 3 threads + 3 replies, then 2 threads
  auto store = ProjectStore::open(projeto);
  auto ativo = store->active_dataset();
  ASSERT_TRUE(ativo.has_value());
  EXPECT_EQ(ativo->get("stage").as_text(), "coleta");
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
  Value checkpoint = ler_json(r.out);
  EXPECT_EQ(checkpoint["estado"].as_text(), "concluida");
  auto store = ProjectStore::open(projeto);
  EXPECT_EQ(store->contar_registros(checkpoint["dataset_id"].as_text()), 5);
}

// Ctrl+C during a playlist run stops between videos and tells how to resume.
TEST_F(CliComYoutube, ColetaDePlaylistInterrompidaIndicaComoRetomar) {
  const std::vector<std::string> videos = {teste::id_video("i1"), teste::id_video("i2"), teste::id_video("i3")};
  for (const auto& v : videos) api_.gerar_video(v, 2);
  api_.adicionar_playlist("PLint", videos);
  api_.injetar(teste::FalhaFalsa::atraso("commentThreads", 1500).quando("videoId", videos[1]));
  fs::path base = teste::nova_pasta("cli");
  std::string projeto = linha(cli({"criar-projeto", base.string(), "Interrompida"}).out);

  const fs::path pid = base / "cli.pid";
  std::thread interromper([&] {
    for (int i = 0; i < 500 && api_.pedidos_de("commentThreads").size() < 2; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::string numero = fs::exists(pid) ? ler_arquivo(pid) : "";
    if (!numero.empty()) ::kill(std::stoi(numero), SIGINT);
  });
  setenv("YOUTUBE_API_KEY", teste::FakeYoutube::CHAVE_VALIDA, 1);
  // The shell writes its own pid, then becomes the program.
  std::string cmd = "echo $$ > " + aspas(pid.string()) + "; exec " + aspas(CORVELA_CLI_PATH) + " coletar " +
                    aspas(projeto) + " --playlist PLint 2>" + aspas((base / "err").string()) + " >/dev/null";
  int bruto = std::system(cmd.c_str());
  unsetenv("YOUTUBE_API_KEY");
  interromper.join();

  ASSERT_EQ(WEXITSTATUS(bruto), 0);
  const std::string err = ler_arquivo(base / "err");
  EXPECT_NE(err.find("Coleta cancelada; retome com --retomar "), std::string::npos) << err;
  for (const auto& pedido : api_.pedidos_de("commentThreads")) EXPECT_NE(pedido.parametro("videoId"), videos[2]);
}

TEST_F(CliComYoutube, EnsaioMetodologicoEscreveOsQuinzeArquivos) {
  api_.gerar_video(teste::id_video("e1"), 4, 1);
  fs::path saida = teste::nova_pasta("ensaio");
  Execucao r = com_chave({"ensaio", teste::id_video("e1"), "--saida", saida.string(), "--json"});
  ASSERT_EQ(r.status, 0) << r.err;
  Value doc = ler_json(r.out);
  EXPECT_EQ(doc["arquivos"].as_object().size(), 15u);
  for (const auto& [nome, caminho] : doc["arquivos"].as_object()) EXPECT_TRUE(fs::exists(caminho.as_text())) << nome;
  EXPECT_EQ(r.out.find(teste::FakeYoutube::CHAVE_VALIDA), std::string::npos);
}
