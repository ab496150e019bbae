/*
 * Runs the methodological test end to end against a fake YouTube API, then checks the files it
 * leaves on disk, the progress steps, the requests sent and the error texts. The fixture gives a
 * test its own program root, whose config.yaml sets limits and dictionary, and its own output
 * folder. A test that needs other settings calls configurar before executar, registers its video
 * in api_, runs, and reads the results back. The helper that finds the run folder expects exactly
 * one, so the test that runs twice takes its paths from the returned list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>

#include "common/arquivos.h"
#include "common/celula.h"
#include "common/errors.h"
#include "common/json_text.h"
#include "config/config.h"
#include "mensagem_de_erro.h"
#include "platform/csv.h"
#include "services/auditoria/auditoria.h"
#include "services/teste_metodologico/teste_metodologico.h"
#include "youtube_falso_teste.h"

namespace fs = std::filesystem;

namespace corvela {
namespace {

using teste::FakeYoutube;
using teste::FalhaFalsa;
using teste::id_video;

// The key a run sends unless a case supplies another. Tests also search the log, the output files
// and an error message for this exact text to show that it does not leak.
const std::string CHAVE = FakeYoutube::CHAVE_VALIDA;

// The two categories share no term, so a comment falls into both only when it holds words from
// each, as "Outro absurdo na escola" does. Capitals and accents in the first name must come
// through to the output tables unchanged.
const char* const DICIONARIO =
    "categorias:\n"
    "  - nome: Discurso de ÓDIO explícito\n"
    "    descricao: Ataques a grupos\n"
    "    termos: [absurdo]\n"
    "  - nome: Educação\n"
    "    descricao: Escola e ensino\n"
    "    termos: [educação, escola]\n";

// Cells are compared as text, so a number reads "2" and an empty cell reads "".
std::vector<std::string> coluna(const RecordTable& t, const std::string& nome) {
  std::vector<std::string> v;
  for (const Value& c : t.column(nome).cells) v.push_back(_texto(c));
  return v;
}

// A final line break adds no empty entry: "a\nb\n" and "a\nb" both give {a, b}. A test that cares
// about the closing line break has to check it separately.
std::vector<std::string> linhas(const std::string& texto) {
  std::vector<std::string> v;
  size_t inicio = 0, fim;
  while ((fim = texto.find('\n', inicio)) != std::string::npos) {
    v.push_back(texto.substr(inicio, fim - inicio));
    inicio = fim + 1;
  }
  if (inicio < texto.size()) v.push_back(texto.substr(inicio));
  return v;
}

// Directory iteration has no guaranteed order, so the names are sorted to be comparable with a
// fixed list. Expected lists must be in byte order too.
std::vector<std::string> arquivos_da_pasta(const fs::path& pasta) {
  std::vector<std::string> nomes;
  for (const auto& e : fs::directory_iterator(pasta)) nomes.push_back(e.path().filename().string());
  std::sort(nomes.begin(), nomes.end());
  return nomes;
}

class EnsaioTest : public teste::ComYoutubeFalso {
 protected:
  void SetUp() override {
    ComYoutubeFalso::SetUp();
    // An empty config.yaml makes the run use its defaults. Tests that call configurar again get a
    // new root, which replaces this one.
    configurar("");
    saida_ = teste::nova_pasta("saida");
  }

  // A private program root holding this config.yaml (and the dictionary beside it).
  void configurar(const std::string& yaml) {
    fs::path raiz = teste::nova_pasta("raiz");
    escrever_arquivo(raiz / "config.yaml", yaml);
    escrever_arquivo(raiz / "dicionario.yaml", DICIONARIO);
    // The root is switched only after both files exist, so that a reader of the new root finds
    // them.
    _fixar_raiz(raiz);
  }

  ArquivosTeste executar(const std::string& video, const ProgressoTeste& progresso = {}) {
    return executar_teste_metodologico(video, CHAVE, progresso, saida_);
  }

  // The key is optional so that a case can run with none at all, which differs from passing a
  // blank one.
  std::string falha_de(const std::string& video, const std::optional<std::string>& chave = CHAVE) {
    return teste::mensagem_de_erro([&] { executar_teste_metodologico(video, chave, {}, saida_); });
  }

  // The only run folder under the output root.
  fs::path pasta_da_execucao() {
    std::vector<fs::path> pastas;
    for (const auto& e : fs::directory_iterator(saida_)) pastas.push_back(e.path());
    // A fatal assertion needs a function returning void, so this one is non-fatal, and the empty
    // path below keeps front() from being called on an empty vector.
    EXPECT_EQ(pastas.size(), 1u);
    return pastas.empty() ? fs::path() : pastas.front();
  }

  // Three threads: Ana writes twice, one reply travels outside its thread.
  std::string video_padrao() {
    const std::string V = id_video("e1");
    teste::VideoFalso v(V);
    teste::ThreadFalsa a;
    a.principal = {"ta", "Que absurdo, veja https://exemplo.com/x"};
    a.principal.autor = "Ana";
    a.principal.curtidas = 4;
    a.respostas = {{"ta.1", "A educação pública importa"}, {"ta.2", "Concordo"}};
    a.respostas[0].autor = "Bruno";
    a.respostas[1].autor = "Ana";
    // Only ta.1 comes with the thread; ta.2 has to be fetched by a separate request for replies.
    a.respostas_inline = 1;
    teste::ThreadFalsa b;
    b.principal = {"tb", "Texto neutro"};
    // A name made only of blanks counts as no author: the anonymised table must show an empty cell
    // here, not a pseudonym.
    b.principal.autor = "   ";
    teste::ThreadFalsa c;
    c.principal = {"tc", "Outro absurdo na escola"};
    c.principal.autor = "Ana";
    v.threads = {a, b, c};
    api_.adicionar_video(v);
    return V;
  }

  fs::path saida_;
};

TEST_F(EnsaioTest, ExecucaoCompletaEscreveOsQuinzeArquivos) {
  configurar("ensaio_metodologico:\n  dicionario_tematico: dicionario.yaml\n");
  const std::string V = video_padrao();
  std::vector<std::pair<std::string, double>> passos;
  // The blanks around the id are deliberate: the run has to trim them, since the metadata table
  // and the manifest are later compared with the bare id.
  ArquivosTeste arquivos = executar("  " + V + " ", [&](const std::string& m, double f) { passos.emplace_back(m, f); });

  const std::vector<std::string> nomes = {"metadados_video.csv",
                                          "comentarios_brutos.csv",
                                          "comentarios_brutos.json",
                                          "comentarios_limpos.csv",
                                          "comentarios_anonimizados.csv",
                                          "comentarios_classificados.csv",
                                          "frequencia_termos.csv",
                                          "frequencia_categorias.csv",
                                          "amostra_teste.csv",
                                          "corpus_iramuteq.txt",
                                          "corpus_qda_miner.csv",
                                          "matriz_rastreabilidade.xlsx",
                                          "relatorio_metodologico_teste.docx",
                                          "log_teste.txt",
                                          "manifesto_execucao.json"};
  // Fatal, because the loop below uses one index for both lists.
  ASSERT_EQ(arquivos.size(), nomes.size());
  const fs::path pasta = pasta_da_execucao();
  // Finding the prefix at position 0 is a starts-with test. What follows the prefix in the folder
  // name is the run id.
  EXPECT_EQ(pasta.filename().string().rfind("ensaio_metodologico_", 0), 0u);
  for (size_t i = 0; i < nomes.size(); ++i) {
    EXPECT_EQ(arquivos[i].first, nomes[i]);
    EXPECT_EQ(arquivos[i].second, pasta / nomes[i]);
    EXPECT_TRUE(fs::is_regular_file(arquivos[i].second)) << nomes[i];
    if (nomes[i].ends_with(".csv")) {
      // These three bytes are the UTF-8 byte order mark, by which spreadsheet programs recognise
      // the encoding of a CSV file.
      EXPECT_EQ(ler_arquivo(arquivos[i].second).substr(0, 3), "\xEF\xBB\xBF") << nomes[i];
    }
  }
  // Counting the folder as well shows that the run leaves no file beyond those it returns.
  EXPECT_EQ(arquivos_da_pasta(pasta).size(), 15u);

  const std::vector<std::pair<std::string, double>> esperados = {
      {"Validando chave da API", 0.05}, {"Coletando metadados", 0.12},
      {"Coletando comentários", 0.25},  {"Limpando textos", 0.35},
      {"Anonimizando autores", 0.45},   {"Aplicando dicionário temático informado", 0.55},
      {"Gerando amostra", 0.68},        {"Exportando arquivos", 0.78},
      {"Gerando relatório", 0.92},      {"Teste metodológico concluído", 1.0}};
  // The fractions are compared as exact doubles, so the run must report these very values and not
  // sums that round differently.
  EXPECT_EQ(passos, esperados);

  RecordTable meta = ler_csv(pasta / "metadados_video.csv");
  EXPECT_EQ(meta.column_names(),
            (std::vector<std::string>{"video_id", "titulo", "canal", "channel_id", "data_publicacao", "descricao",
                                      "duracao", "categoria_id", "tags", "visualizacoes", "curtidas", "comentarios_api",
                                      "status", "miniatura_url"}));
  ASSERT_EQ(meta.rows(), 1u);
  EXPECT_EQ(_texto(meta.at(0, "video_id")), V);
  EXPECT_EQ(_texto(meta.at(0, "tags")), "pesquisa; teste");
  // Three main comments and two replies make 5.
  EXPECT_EQ(_texto(meta.at(0, "comentarios_api")), "5");
  EXPECT_EQ(_texto(meta.at(0, "status")), "public");
  EXPECT_EQ(_texto(meta.at(0, "miniatura_url")), "https://img.invalid/" + V + "/hq.jpg");
  auto videos = api_.pedidos_de("videos");
  // The metadata must cost a single request, with its four parts asked for together.
  ASSERT_EQ(videos.size(), 1u);
  EXPECT_EQ(videos[0].parametro("part"), "snippet,statistics,contentDetails,status");

  RecordTable brutos = ler_csv(pasta / "comentarios_brutos.csv");
  EXPECT_EQ(brutos.column_names(), (std::vector<std::string>{"comment_id", "video_id", "texto", "texto_original",
                                                             "data_publicacao", "data_atualizacao", "autor",
                                                             "autor_channel_id", "curtidas", "respostas", "tipo"}));
  // Replies directly follow their main comment, whether they came inside the thread or were
  // fetched separately.
  EXPECT_EQ(coluna(brutos, "comment_id"), (std::vector<std::string>{"ta", "ta.1", "ta.2", "tb", "tc"}));
  EXPECT_EQ(coluna(brutos, "tipo"),
            (std::vector<std::string>{"principal", "resposta", "resposta", "principal", "principal"}));
  // The reply count belongs to main comments: ta has 2, tb and tc have 0, and the two replies have
  // an empty cell, which is not the same as 0.
  EXPECT_EQ(coluna(brutos, "respostas"), (std::vector<std::string>{"2", "", "", "0", "0"}));
  Value json = ler_json(ler_arquivo(pasta / "comentarios_brutos.json"));
  ASSERT_EQ(json.as_list().size(), 5u);
  EXPECT_EQ(json.as_list()[1]["autor"], Value("Bruno"));
  // Checks the raw text, because parsing would hide the layout: two spaces of indentation per
  // level and comment_id as the first member.
  EXPECT_NE(ler_arquivo(pasta / "comentarios_brutos.json").find("\n  {\n    \"comment_id\": \"ta\""),
            std::string::npos);

  RecordTable limpos = ler_csv(pasta / "comentarios_limpos.csv");
  EXPECT_EQ(limpos.column_names()[2], "texto_limpo");
  EXPECT_EQ(limpos.column_names()[3], "texto_original");
  // Cleaning removes the link from texto_limpo only; the original text stays beside it untouched.
  EXPECT_EQ(_texto(limpos.at(0, "texto_original")), "Que absurdo, veja https://exemplo.com/x");
  EXPECT_EQ(_texto(limpos.at(0, "texto_limpo")).find("https://"), std::string::npos);

  RecordTable anon = ler_csv(pasta / "comentarios_anonimizados.csv");
  EXPECT_EQ(anon.column_names(), (std::vector<std::string>{"id_texto", "texto_limpo", "autor_anonimizado"}));
  EXPECT_EQ(coluna(anon, "id_texto"), (std::vector<std::string>{"registro_000001", "registro_000002", "registro_000003",
                                                                "registro_000004", "registro_000005"}));
  // Pseudonyms are numbered by first appearance and stay the same per author: Ana is 1 in rows 0,
  // 2 and 4, Bruno is 2, and the blank author of row 3 uses up no number.
  EXPECT_EQ(coluna(anon, "autor_anonimizado"),
            (std::vector<std::string>{"AUTOR_0001", "AUTOR_0002", "AUTOR_0001", "", "AUTOR_0001"}));

  RecordTable cls = ler_csv(pasta / "comentarios_classificados.csv");
  for (const char* c : {"categorias_lexicais", "termos_encontrados", "categorias_detectadas", "termos_detectados"})
    EXPECT_TRUE(cls.has_column(c)) << c;
  // Rows 0 and 4 contain "absurdo", a term of the first category. Row 1 matches "educação" and is
  // classified too, yet is not marked for reading, so a match alone does not set the flag.
  EXPECT_EQ(coluna(cls, "exige_leitura_qualitativa"),
            (std::vector<std::string>{"True", "False", "False", "False", "True"}));
  EXPECT_EQ(coluna(cls, "categorias_detectadas")[4], "Discurso de ÓDIO explícito; Educação");

  RecordTable termos = ler_csv(pasta / "frequencia_termos.csv");
  EXPECT_EQ(termos.column_names(), (std::vector<std::string>{"termo", "frequencia"}));
  // "absurdo" occurs in ta and tc, hence 2, and comes first as the most frequent term; "educação"
  // and "escola" occur once each.
  EXPECT_EQ(coluna(termos, "termo")[0], "absurdo");
  EXPECT_EQ(coluna(termos, "frequencia")[0], "2");
  RecordTable cats = ler_csv(pasta / "frequencia_categorias.csv");
  EXPECT_EQ(coluna(cats, "categoria"), (std::vector<std::string>{"Discurso de ÓDIO explícito", "Educação"}));
  // A comment counts once in each category it matches: ta and tc give 2 for the first, ta.1 and tc
  // give 2 for the second. The sum is therefore 4 although only three comments matched.
  EXPECT_EQ(coluna(cats, "frequencia"), (std::vector<std::string>{"2", "2"}));

  RecordTable amostra = ler_csv(pasta / "amostra_teste.csv");
  EXPECT_TRUE(amostra.has_column("estrato_teste"));
  EXPECT_EQ(amostra.rows(), 5u);  // every stratum is smaller than the limit

  // substr(20) drops the 20 characters of "ensaio_metodologico_" and leaves the run id. The log
  // holds the nine working steps and three summary lines, but not the closing progress message.
  EXPECT_EQ(
      linhas(ler_arquivo(pasta / "log_teste.txt")),
      (std::vector<std::string>{"Validando chave da API", "Coletando metadados", "Coletando comentários",
                                "Limpando textos", "Anonimizando autores", "Aplicando dicionário temático informado",
                                "Gerando amostra", "Exportando arquivos", "Gerando relatório",
                                "run_id=" + pasta.filename().string().substr(20), "principais=3", "respostas=2"}));
  EXPECT_TRUE(ler_arquivo(pasta / "log_teste.txt").ends_with("\n"));

  Value manifesto = ler_json(ler_arquivo(pasta / "manifesto_execucao.json"));
  std::vector<std::string> membros;
  for (const auto& [nome, _] : manifesto.as_object()) membros.push_back(nome);
  EXPECT_EQ(membros, (std::vector<std::string>{"run_id", "video_id", "inicio_utc", "principais", "respostas",
                                               "arquivos", "observacao_privacidade"}));
  EXPECT_EQ(manifesto["video_id"], Value(V));
  EXPECT_EQ(manifesto["principais"], Value(3));
  EXPECT_EQ(manifesto["respostas"], Value(2));
  EXPECT_EQ(manifesto["arquivos"].as_list().size(), 9u);
  // The start time must carry an explicit UTC offset, as the member name promises.
  EXPECT_TRUE(manifesto["inicio_utc"].as_text().ends_with("+00:00"));

  const std::string log = ler_arquivo(obter_logger().arquivo());
  EXPECT_NE(log.find("| teste metodológico | vídeo=" + V + ", run_id=" + manifesto["run_id"].as_text() +
                     ", principais=3, respostas=2"),
            std::string::npos);
  // The key went out with the requests of this run, so neither the log nor an output file may
  // contain it.
  EXPECT_EQ(log.find(CHAVE), std::string::npos);
  for (const auto& [nome, caminho] : arquivos) EXPECT_EQ(ler_arquivo(caminho).find(CHAVE), std::string::npos) << nome;
}

TEST_F(EnsaioTest, VideoSemComentariosFalhaDepoisDosMetadados) {
  const std::string V = id_video("vazio");
  api_.adicionar_video(teste::VideoFalso(V));
  EXPECT_EQ(falha_de(V), "Nenhum comentário encontrado ou os comentários estão desativados.");
  // The metadata is written before comments are fetched, and a failed run keeps its folder with
  // whatever was already written.
  EXPECT_EQ(arquivos_da_pasta(pasta_da_execucao()), (std::vector<std::string>{"metadados_video.csv"}));
}

TEST_F(EnsaioTest, LimiteDePrincipaisPedePaginasDeCemEDepoisOResto) {
  // With 260 threads available, the limit of 150 is what ends the collection: the first page asks
  // for 100, the second for the remaining 150 - 100 = 50. With replies turned off, the request
  // also leaves them out of "part".
  configurar("ensaio_metodologico:\n  max_comentarios: 150\n  coletar_respostas: false\n");
  const std::string V = id_video("muitos");
  api_.gerar_video(V, 260, 2);
  executar(V);
  std::vector<std::string> tamanhos, partes;
  for (const auto& p : api_.pedidos_de("commentThreads")) {
    tamanhos.push_back(p.parametro("maxResults"));
    partes.push_back(p.parametro("part"));
    EXPECT_EQ(p.parametro("textFormat"), "plainText");
  }
  EXPECT_EQ(tamanhos, (std::vector<std::string>{"100", "50"}));
  EXPECT_EQ(partes, (std::vector<std::string>{"snippet", "snippet"}));
  RecordTable brutos = ler_csv(pasta_da_execucao() / "comentarios_brutos.csv");
  EXPECT_EQ(brutos.rows(), 150u);
  EXPECT_EQ(coluna(brutos, "tipo"), std::vector<std::string>(150, "principal"));
}

TEST_F(EnsaioTest, LimiteDeRespostasValeParaOVideoInteiro) {
  // The video holds 6 x 3 = 18 replies but the allowance is 7 for the whole video, not per thread.
  // It is spent in thread order as 3 + 3 + 1, which leaves nothing for threads four to six.
  configurar("ensaio_metodologico:\n  max_respostas: 7\n");
  const std::string V = id_video("respostas");
  teste::VideoFalso& v = api_.gerar_video(V, 6, 3);
  // Changes the video already registered in the fake, through references, so it must happen before
  // the run. Each thread now carries one of its three replies, and the other two need a request.
  for (auto& t : v.threads) t.respostas_inline = 1;
  executar(V);
  RecordTable brutos = ler_csv(pasta_da_execucao() / "comentarios_brutos.csv");
  std::vector<std::string> tipos = coluna(brutos, "tipo");
  EXPECT_EQ(std::count(tipos.begin(), tipos.end(), "principal"), 6);
  EXPECT_EQ(std::count(tipos.begin(), tipos.end(), "resposta"), 7);
  // Replies of the first threads come complete, the third is cut, the rest get none.
  EXPECT_EQ(tipos, (std::vector<std::string>{"principal", "resposta", "resposta", "resposta", "principal", "resposta",
                                             "resposta", "resposta", "principal", "resposta", "principal", "principal",
                                             "principal"}));
  // Missing replies are fetched for the first three threads only: none once the allowance is spent.
  std::set<std::string> buscadas;
  for (const auto& p : api_.pedidos_de("comments")) buscadas.insert(p.parametro("parentId"));
  const std::vector<std::string> ids = coluna(brutos, "comment_id");
  // Positions 0, 4 and 8 are the main comments of the first three threads, each of the first two
  // being followed by three replies. The third thread is still queried although only one reply of
  // the allowance is left.
  EXPECT_EQ(buscadas, (std::set<std::string>{ids[0], ids[4], ids[8]}));
}

TEST_F(EnsaioTest, SemDicionarioTudoFicaNaoClassificadoEAmostraTemTrintaLinhas) {
  const std::string V = id_video("semdic");
  api_.gerar_video(V, 40, 0);
  std::vector<std::string> mensagens;
  ArquivosTeste primeiro = executar(V, [&](const std::string& m, double) { mensagens.push_back(m); });
  ArquivosTeste segundo = executar(V);
  // Two runs on the same video must not share a folder, or the second would overwrite the first.
  EXPECT_NE(primeiro[0].second.parent_path(), segundo[0].second.parent_path());
  // Index 5 is the dictionary step, the only progress message that depends on whether a dictionary
  // is configured.
  EXPECT_EQ(mensagens[5], "Registrando corpus sem dicionário pré-carregado");

  const fs::path pasta = primeiro[0].second.parent_path();
  RecordTable cls = ler_csv(pasta / "comentarios_classificados.csv");
  EXPECT_EQ(coluna(cls, "categorias_detectadas"), std::vector<std::string>(40, "não classificado"));
  EXPECT_EQ(coluna(cls, "exige_leitura_qualitativa"), std::vector<std::string>(40, "False"));
  // With no matches the tables still exist and hold just the byte order mark and the header, so a
  // reader finds the expected columns and zero rows.
  EXPECT_EQ(ler_arquivo(pasta / "frequencia_categorias.csv"),
            "\xEF\xBB\xBF"
            "categoria,frequencia\n");
  EXPECT_EQ(ler_arquivo(pasta / "frequencia_termos.csv"),
            "\xEF\xBB\xBF"
            "termo,frequencia\n");
  // 40 comments exceed the default sample limit and are cut to 30, whereas the five of the
  // complete run were all kept.
  EXPECT_EQ(ler_csv(pasta / "amostra_teste.csv").rows(), 30u);
}

TEST_F(EnsaioTest, EntradasRecusadasAntesDeEscreverQualquerCoisa) {
  const std::string chave_ausente = "Chave da YouTube Data API v3 ausente. Configure-a em Configurações da API.";
  ::unsetenv("YOUTUBE_API_KEY");
  // The variable was cleared first, so that a key set on the machine running the tests cannot
  // stand in for the missing one. Blank keys and the placeholder texts, with or without
  // surrounding spaces, count as missing. The first case has a valid key, so only its blank video
  // id can cause the refusal.
  const struct {
    std::string video;
    std::optional<std::string> chave;
    std::string mensagem;
  } casos[] = {
      {"  ", CHAVE, "Informe o ID do vídeo antes de iniciar o ensaio metodológico."},
      {"abc", std::string("   "), chave_ausente},
      {"abc", std::string(" insira_sua_chave_aqui "), chave_ausente},
      {"abc", std::string("coloque_sua_chave_aqui"), chave_ausente},
      {"abc", std::nullopt, chave_ausente},
  };
  for (const auto& c : casos) EXPECT_EQ(falha_de(c.video, c.chave), c.mensagem) << c.video;
  EXPECT_TRUE(fs::is_empty(saida_));
  // Refusals must come before the first request, so they cost no API quota.
  EXPECT_TRUE(api_.pedidos().empty());
}

TEST_F(EnsaioTest, DicionarioAusenteFalhaDepoisDaTabelaAnonimizada) {
  configurar("ensaio_metodologico:\n  dicionario_tematico: nao_existe.yaml\n");
  const std::string V = id_video("semarq");
  api_.gerar_video(V, 3, 0);
  EXPECT_EQ(falha_de(V), "O dicionário informado para o ensaio não foi encontrado.");
  // The dictionary is only needed once the authors are anonymised, so the five earlier files
  // remain. The list is in sorted order, not in the order of writing.
  EXPECT_EQ(arquivos_da_pasta(pasta_da_execucao()),
            (std::vector<std::string>{"comentarios_anonimizados.csv", "comentarios_brutos.csv",
                                      "comentarios_brutos.json", "comentarios_limpos.csv", "metadados_video.csv"}));
}

TEST_F(EnsaioTest, RecusasDaApiViramMensagensSemAChave) {
  const std::string V = id_video("falhas");
  api_.gerar_video(V, 3, 0);
  // Each case breaks one endpoint, and the message names the step that uses it. The last case is
  // an error inside a successful response, whose own text is passed on unchanged.
  const struct {
    FalhaFalsa falha;
    std::string mensagem;
  } casos[] = {
      {FalhaFalsa::http("i18nLanguages", 403, "keyInvalid"),
       "A API recusou a solicitação durante a validação da chave. Verifique a chave, as permissões e a cota diária."},
      {FalhaFalsa::http("videos", 404), "O vídeo não foi encontrado ou não está disponível para esta conta."},
      {FalhaFalsa::http("commentThreads", 500), "A API retornou HTTP 500 durante a coleta de comentários."},
      {FalhaFalsa::nao_json("videos", 200), "A API devolveu uma resposta inválida durante a coleta de metadados."},
      {FalhaFalsa::erro_em_sucesso("commentThreads", "Cota simulada."), "Cota simulada."},
  };
  for (const auto& c : casos) {
    // Faults from the previous case must go first: a leftover refusal of the key would stop each
    // later run at validation, before it reached the endpoint under test.
    api_.limpar_falhas();
    api_.injetar(c.falha);
    EXPECT_EQ(falha_de(V), c.mensagem);
  }
  // The fault on the comments is still in place here, but metadata is fetched earlier, so an
  // unknown video fails first and with the same text as an HTTP 404.
  EXPECT_EQ(falha_de(id_video("outro")), "O vídeo não foi encontrado ou não está disponível para esta conta.");

  ::setenv("CORVELALAB_YOUTUBE_API_BASE", "http://127.0.0.1:1", 1);
  const std::string sem_conexao = falha_de(V);
  // Only the start is fixed, since the rest describes the network failure. That detail could quote
  // the requested URL, so the next checks make sure that neither the key nor the host shows up in
  // it.
  EXPECT_EQ(sem_conexao.rfind("Falha de conexão durante a validação da chave: ", 0), 0u) << sem_conexao;
  EXPECT_EQ(sem_conexao.find(CHAVE), std::string::npos);
  EXPECT_EQ(sem_conexao.find("127.0.0.1"), std::string::npos);
  // Nothing may have been logged yet when this test runs alone.
  if (std::filesystem::exists(obter_logger().arquivo())) {
    EXPECT_EQ(ler_arquivo(obter_logger().arquivo()).find(CHAVE), std::string::npos);
  }
}

}  // namespace
}  // namespace corvela
