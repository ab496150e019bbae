/*
 * Runs comment collection, reply paging, playlist listing and the key check against a local fake
 * of the YouTube API, which the fixture offers as api_. Tests load videos, playlists or faults
 * into api_, call the production function, then compare the returned rows or the exception text
 * with what was expected. The requests api_ recorded are checked as well, because page sizes,
 * tokens and the absence of calls are part of the contract. The code under test finds its server
 * through CORVELALAB_YOUTUBE_API_BASE, which some tests redirect on purpose. Several tests also
 * read the operations log back to see that the key never reaches it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include <cstdlib>

#include "common/arquivos.h"
#include "common/errors.h"
#include "mensagem_de_erro.h"
#include "services/auditoria/auditoria.h"
#include "services/collection/youtube.h"
#include "servidor_local.h"
#include "youtube_falso_teste.h"

namespace corvela {
namespace {

using teste::FakeYoutube;
using teste::FalhaFalsa;
using teste::id_video;

const std::string CHAVE = FakeYoutube::CHAVE_VALIDA;

// A log that cannot be read becomes empty text, so a test that expects an entry fails on its own
// assertion and not on a stray exception.
std::string log_de_operacoes() {
  try {
    return ler_arquivo(obter_logger().arquivo());
  } catch (const std::exception&) {
    return "";
  }
}

using teste::mensagem_de_erro;
using ColetaTest = teste::ComYoutubeFalso;

// Thread ta has two replies and tb has none, so the four rows must come out as ta, ta.1, ta.2, tb:
// a thread, then its replies, then the next thread.
TEST_F(ColetaTest, LinhasNaOrdemDaColetaComAsColunasDoCorpus) {
  const std::string V = id_video("v1");
  teste::VideoFalso v(V);
  teste::ThreadFalsa a;
  a.principal = {"ta", "Olá <mundo> & ação"};
  a.principal.autor = "Ana";
  a.principal.canal_autor = "UCana";
  a.principal.curtidas = 3;
  a.respostas = {{"ta.1", "resposta um"}, {"ta.2", "só display"}};
  a.respostas[1].canal_autor = "";
  // This reply carries no original text, so the collector has to fall back on the display text.
  // Row 2 below expects that text in both texto and texto_original.
  a.respostas[1].sem_texto_original = true;
  teste::ThreadFalsa b;
  b.principal = {"tb", "segundo"};
  v.threads = {a, b};
  api_.adicionar_video(v);

  RecordTable t = coletar_comentarios({V}, 10, CHAVE);

  ASSERT_EQ(t.column_names(), COLUNAS_CORPUS);
  ASSERT_EQ(t.rows(), 4u);
  const std::vector<std::string> ids = {"ta", "ta.1", "ta.2", "tb"};
  const std::vector<std::string> tipos = {"principal", "resposta", "resposta", "principal"};
  const std::vector<std::string> pais = {"", "ta", "ta", ""};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(t.at(i, "comment_id"), Value(ids[i]));
    EXPECT_EQ(t.at(i, "tipo"), Value(tipos[i]));
    EXPECT_EQ(t.at(i, "comentario_pai"), Value(pais[i]));
    EXPECT_EQ(t.at(i, "video_id"), Value(V));
    // Holds for ta.2 too, whose original text is missing: both columns receive the same fallback.
    EXPECT_EQ(t.at(i, "texto"), t.at(i, "texto_original"));
  }
  EXPECT_EQ(t.at(0, "texto"), Value("Olá <mundo> & ação"));
  EXPECT_EQ(t.at(0, "autor"), Value("Ana"));
  EXPECT_EQ(t.at(0, "autor_channel_id"), Value("UCana"));
  EXPECT_EQ(t.at(0, "curtidas"), Value(3));
  EXPECT_EQ(t.at(0, "respostas"), Value(2));
  EXPECT_EQ(t.at(0, "data_publicacao"), Value("2024-01-02T03:04:05Z"));
  // A reply row leaves the reply count as empty text, while a thread without replies (row 3) holds
  // the number 0. Code that reads this column has to tell the two apart.
  EXPECT_EQ(t.at(1, "respostas"), Value(""));
  EXPECT_EQ(t.at(2, "texto"), Value("só display"));
  EXPECT_EQ(t.at(2, "autor_channel_id"), Value(""));
  EXPECT_EQ(t.at(3, "respostas"), Value(0));

  auto pedidos = api_.pedidos_de("commentThreads");
  ASSERT_EQ(pedidos.size(), 1u);
  EXPECT_EQ(pedidos[0].parametro("part"), "snippet,replies");
  EXPECT_EQ(pedidos[0].parametro("videoId"), V);
  // The limit of 10 fits in a single page, so it is sent as the page size itself.
  EXPECT_EQ(pedidos[0].parametro("maxResults"), "10");
  EXPECT_EQ(pedidos[0].parametro("textFormat"), "plainText");
  EXPECT_EQ(pedidos[0].parametro("key"), CHAVE);
  EXPECT_FALSE(pedidos[0].tem("pageToken"));
  // Both replies of ta arrived inside the thread answer, so no separate reply request may be spent
  // on them.
  EXPECT_TRUE(api_.pedidos_de("comments").empty());

  // The log records counts and settings only. The key, the comment text and the server address
  // must all stay out of it.
  std::string log = log_de_operacoes();
  EXPECT_NE(log.find("| INFO | coleta | início: vídeos=1, limite=10, respostas=True"), std::string::npos);
  EXPECT_NE(log.find("| INFO | coleta | fim: registros=4"), std::string::npos);
  EXPECT_EQ(log.find(CHAVE), std::string::npos);
  EXPECT_EQ(log.find("mundo"), std::string::npos);
  EXPECT_EQ(log.find("127.0.0.1"), std::string::npos);
}

// Each case breaks one argument and expects the exact message. The check after the loop proves
// that the refusals happen before any quota is spent.
TEST_F(ColetaTest, GuardasRecusamAntesDeQualquerPedido) {
  const std::string V1 = id_video("a"), V2 = id_video("b"), V3 = id_video("c");
  struct Caso {
    std::vector<std::string> videos;
    int64_t limite;
    // No key at all, a blank one and the two placeholder texts give the same message. The spaces
    // around one placeholder show that the key is trimmed before it is compared.
    std::optional<std::string> chave;
    // max_videos bounds the number of videos and max_total bounds videos times limit. Three videos
    // at 4000 make an estimate of 12000, over 10000, and are refused although three is well under
    // 50. The INT64_MAX case shows that the largest possible limit is refused in the same way.
    int64_t max_videos, max_total;
    std::string mensagem;
  };
  const std::string CHAVE_MSG = "Configure uma chave válida da YouTube Data API v3 no arquivo .env.";
  const Caso casos[] = {
      {{V1}, 10, std::nullopt, 50, 10000, CHAVE_MSG},
      {{V1}, 10, "   ", 50, 10000, CHAVE_MSG},
      {{V1}, 10, " insira_sua_chave_aqui ", 50, 10000, CHAVE_MSG},
      {{V1}, 10, "coloque_sua_chave_aqui", 50, 10000, CHAVE_MSG},
      {{" ", ""}, 10, CHAVE, 50, 10000, "Informe pelo menos um ID de vídeo."},
      {{V1}, 0, CHAVE, 50, 10000, "O limite por vídeo deve ser maior que zero."},
      {{V1}, 10, CHAVE, 0, 10000, "Os limites de coleta precisam ser maiores que zero."},
      {{V1}, 10, CHAVE, 50, 0, "Os limites de coleta precisam ser maiores que zero."},
      {{V1, V2, V3}, 10, CHAVE, 2, 10000, "A coleta foi limitada a 2 vídeos por execução para proteger a cota diária."},
      {{V1, V2, V3},
       4000,
       CHAVE,
       50,
       10000,
       "A coleta foi limitada a 10000 comentários estimados por execução. Reduza o limite por vídeo ou a quantidade "
       "de vídeos."},
      {{V1},
       INT64_MAX,
       CHAVE,
       50,
       10000,
       "A coleta foi limitada a 10000 comentários estimados por execução. Reduza o limite por vídeo ou a quantidade "
       "de vídeos."},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(mensagem_de_erro<ValueError>(
                  [&] { coletar_comentarios(c.videos, c.limite, c.chave, true, 30, c.max_videos, c.max_total); }),
              c.mensagem);
  }
  EXPECT_TRUE(api_.pedidos().empty());
}

// The three entries reduce to one video once trimmed, stripped of blanks and freed of duplicates.
// That must happen before the limits are applied: counted raw, they would exceed max_videos = 1.
// The estimate is 1 x 5 = 5, equal to max_total, so reaching a limit exactly is allowed.
TEST_F(ColetaTest, ListaDeVideosNormalizadaEEstimativaNoLimiteAceita) {
  const std::string V = id_video("v1");
  api_.gerar_video(V, 3);
  RecordTable t = coletar_comentarios({" " + V + " ", V, ""}, 5, CHAVE, false, 30, 1, 5);
  EXPECT_EQ(t.rows(), 3u);
  auto pedidos = api_.pedidos_de("commentThreads");
  ASSERT_EQ(pedidos.size(), 1u);
  EXPECT_EQ(pedidos[0].parametro("videoId"), V);
  // With replies turned off, the request leaves out the replies part.
  EXPECT_EQ(pedidos[0].parametro("part"), "snippet");
}

// The first video has 250 comments and a limit of 230, so its pages ask for 100, 100 and then the
// 30 still missing. The second has only 40 and ends after one request, which gives 230 + 40 = 270
// rows.
TEST_F(ColetaTest, PaginasEncolhemAoQueAindaFaltaESeguemOToken) {
  const std::string V1 = id_video("v1"), V2 = id_video("v2");
  api_.gerar_video(V1, 250);
  api_.gerar_video(V2, 40);
  RecordTable t = coletar_comentarios({V1, V2}, 230, CHAVE, false);
  ASSERT_EQ(t.rows(), 270u);
  // Rows 229 and 230 are the seam between the videos: the last comment allowed for the first, then
  // the first comment of the second.
  EXPECT_EQ(t.at(229, "comment_id"), Value(V1 + "-c229"));
  EXPECT_EQ(t.at(230, "comment_id"), Value(V2 + "-c0"));

  auto pedidos = api_.pedidos_de("commentThreads");
  ASSERT_EQ(pedidos.size(), 4u);
  EXPECT_EQ(pedidos[0].parametro("maxResults"), "100");
  EXPECT_EQ(pedidos[1].parametro("maxResults"), "100");
  EXPECT_EQ(pedidos[1].parametro("pageToken"), "pag100");
  EXPECT_EQ(pedidos[2].parametro("maxResults"), "30");
  EXPECT_EQ(pedidos[2].parametro("pageToken"), "pag200");
  EXPECT_EQ(pedidos[3].parametro("videoId"), V2);
  // The page token belongs to one video, so it must not be carried over to the next.
  EXPECT_FALSE(pedidos[3].tem("pageToken"));
}

// Threads and replies draw on one shared limit per video. With a limit of 1 the thread itself uses
// it up and none of its five replies is taken.
TEST_F(ColetaTest, RespostasContamNoMesmoLimiteDoVideo) {
  const std::string V = id_video("v1");
  api_.gerar_video(V, 3, 5);

  RecordTable so_principal = coletar_comentarios({V}, 1, CHAVE);
  ASSERT_EQ(so_principal.rows(), 1u);
  EXPECT_EQ(so_principal.at(0, "tipo"), Value("principal"));

  // Thread 1 and 3 of its replies fill the limit: thread 2 of the same page is not taken.
  RecordTable cheia = coletar_comentarios({V}, 4, CHAVE);
  ASSERT_EQ(cheia.rows(), 4u);
  EXPECT_EQ(cheia.at(3, "comment_id"), Value(V + "-c0.r2"));
  // Covers both collections above: the replies that came inside the thread answer were enough to
  // reach the limit.
  EXPECT_TRUE(api_.pedidos_de("comments").empty());
}

// Two threads with seven replies each give 2 x (1 + 7) = 16 rows. Any reply taken both from the
// thread answer and from the reply list would raise that number.
TEST_F(ColetaTest, RespostasAlemDasInlineSaoBuscadasSemRepetir) {
  const std::string V = id_video("v1");
  api_.gerar_video(V, 2, 7);
  RecordTable t = coletar_comentarios({V}, 100, CHAVE);
  ASSERT_EQ(t.rows(), 16u);
  for (size_t r = 0; r < 7; ++r) EXPECT_EQ(t.at(1 + r, "comment_id"), Value(V + "-c0.r" + std::to_string(r)));
  EXPECT_EQ(t.at(8, "comment_id"), Value(V + "-c1"));

  // One request for each thread. The reply list starts again from the first reply, so the page
  // asks for all 7, including those already received, and the known ones are dropped by ID.
  auto pedidos = api_.pedidos_de("comments");
  ASSERT_EQ(pedidos.size(), 2u);
  EXPECT_EQ(pedidos[0].parametro("parentId"), V + "-c0");
  EXPECT_EQ(pedidos[0].parametro("maxResults"), "7");
  EXPECT_EQ(pedidos[0].parametro("part"), "snippet");
  EXPECT_EQ(pedidos[0].parametro("textFormat"), "plainText");
}

// An empty result must still carry the full header, so code that looks columns up by name works on
// it without a special case.
TEST_F(ColetaTest, ColetaVaziaMantemAsOnzeColunas) {
  const std::string V = id_video("v1");
  api_.gerar_video(V, 0);
  RecordTable t = coletar_comentarios({V}, 10, CHAVE);
  EXPECT_EQ(t.rows(), 0u);
  EXPECT_EQ(t.column_names(), COLUNAS_CORPUS);
}

// The reason in the error body decides the message, not the status alone: 403 means quota for
// quotaExceeded and rateLimitExceeded, but authorisation for accessNotConfigured, which shares its
// message with a 400 keyInvalid. An answer that is not JSON has no reason to read, so only its
// status is reported.
TEST_F(ColetaTest, FalhasDaApiViramMensagensSemChaveNemEndereco) {
  const std::string V = id_video("v1");
  api_.gerar_video(V, 150);
  const std::string ctx = "coletar comentários do vídeo " + V;
  const std::string chave =
      "A API não autorizou " + ctx + ". Verifique a chave, a API habilitada e as permissões do projeto.";
  struct Caso {
    FalhaFalsa falha;
    std::string mensagem;
  };
  const Caso casos[] = {
      {FalhaFalsa::http("commentThreads", 403, "quotaExceeded"),
       "A cota diária da YouTube Data API se esgotou durante " + ctx + "."},
      {FalhaFalsa::http("commentThreads", 403, "rateLimitExceeded"),
       "A cota diária da YouTube Data API se esgotou durante " + ctx + "."},
      {FalhaFalsa::http("commentThreads", 400, "keyInvalid"), chave},
      {FalhaFalsa::http("commentThreads", 403, "accessNotConfigured"), chave},
      {FalhaFalsa::http("commentThreads", 500).no(2),
       "Não foi possível " + ctx + ". A API respondeu com status HTTP 500."},
      {FalhaFalsa::nao_json("commentThreads", 502),
       "Não foi possível " + ctx + ". A API respondeu com status HTTP 502."},
      {FalhaFalsa::atraso("commentThreads", 1500),
       "Falha de comunicação ao coletar o vídeo " + V + ". Verifique a internet e tente novamente."},
  };
  for (const auto& c : casos) {
    // The server is shared by all the cases, so an earlier fault is cleared before the next one is
    // set.
    api_.limpar_falhas();
    api_.injetar(c.falha);
    // The timeout of 0.4 is short so that the delayed answer ends as a communication failure. The
    // other cases are answered without that delay.
    std::string msg = mensagem_de_erro<RuntimeError>([&] { coletar_comentarios({V}, 150, CHAVE, true, 0.4); });
    EXPECT_EQ(msg, c.mensagem);
    // The key travels as a request parameter, so an error text that quoted the request would
    // expose it.
    EXPECT_EQ(msg.find(CHAVE), std::string::npos);
  }
  EXPECT_EQ(log_de_operacoes().find(CHAVE), std::string::npos);
}

// A video that has nothing to give is an outcome of that video; the others are collected.
TEST_F(ColetaTest, VideoSemComentariosNaoParaAColeta) {
  const std::string V = id_video("v1"), V2 = id_video("v2");
  api_.gerar_video(V, 3);
  api_.gerar_video(V2, 2);
  struct Caso {
    // Kept as a function so that a case changes the server only when its turn comes, after the
    // reset in the loop.
    std::function<void()> preparar;
    std::string situacao;
  };
  const Caso casos[] = {
      {[&] { api_.video(V2).comentarios_desativados = true; }, "comentários desativados"},
      {[&] { api_.video(V2).privado = true; }, "vídeo indisponível"},
      {[&] { api_.injetar(FalhaFalsa::http("commentThreads", 404, "videoNotFound").quando("videoId", V2)); },
       "vídeo indisponível"},
      {[&] { api_.injetar(FalhaFalsa::erro_em_sucesso("commentThreads").quando("videoId", V2)); },
       "vídeo indisponível"},
  };
  for (const auto& c : casos) {
    // Undoes what the previous case did to V2. Without this reset the disabled comments of the
    // first case would still be in force in the later ones.
    api_.limpar_falhas();
    api_.video(V2).comentarios_desativados = false;
    api_.video(V2).privado = false;
    c.preparar();
    // V2 goes first on purpose: if its failure stopped the run, the three comments of V would be
    // missing from the table.
    ColetaDeVideos coleta = coletar_videos({V2, V}, 10, CHAVE);
    EXPECT_EQ(coleta.tabela.rows(), 3u) << c.situacao;
    // Only the video that gave nothing has an entry; V was collected normally and must not appear
    // in the map.
    EXPECT_EQ(coleta.situacoes, (std::map<std::string, std::string>{{V2, c.situacao}}));
  }
}

// The API may repeat a thread on its next page; the corpus holds it once.
TEST_F(ColetaTest, ThreadRepetidaEntrePaginasEntraUmaVez) {
  const std::string V = id_video("v1");
  auto& video = api_.gerar_video(V, 120);
  // Puts a copy of thread 99 at index 100. The first page of 100 ends with the original and the
  // second opens with the copy, so 121 entries must give 120 rows.
  video.threads.insert(video.threads.begin() + 100, video.threads[99]);
  RecordTable t = coletar_comentarios({V}, 500, CHAVE, false);
  EXPECT_EQ(t.rows(), 120u);
}

TEST_F(ColetaTest, RespostasPaginadas) {
  const std::string V = id_video("v1");
  api_.gerar_video(V, 1, 250);
  const std::string pai = V + "-c0";

  // A limit of zero returns at once and sends nothing.
  EXPECT_TRUE(_listar_respostas_paginadas(pai, CHAVE, 0).empty());
  EXPECT_TRUE(api_.pedidos().empty());

  // The last argument lists replies already held. They are skipped without counting towards the
  // limit, so 150 new ones run from .r2 to .r151.
  auto respostas = _listar_respostas_paginadas(pai, CHAVE, 150, 30, {pai + ".r0", pai + ".r1"});
  ASSERT_EQ(respostas.size(), 150u);
  EXPECT_EQ(respostas.front()["id"], Value(pai + ".r2"));
  EXPECT_EQ(respostas.back()["id"], Value(pai + ".r151"));
  EXPECT_TRUE(respostas.front()["snippet"]["textOriginal"].is_text());
  auto pedidos = api_.pedidos_de("comments");
  ASSERT_EQ(pedidos.size(), 2u);
  EXPECT_EQ(pedidos[0].parametro("maxResults"), "100");
  // The first page of 100 includes the two known replies and yields 98 new ones, so the second
  // asks for 150 - 98 = 52.
  EXPECT_EQ(pedidos[1].parametro("maxResults"), "52");
  EXPECT_EQ(pedidos[1].parametro("pageToken"), "pag100");

  const std::string ctx = "coletar respostas do comentário " + pai;
  // An error body under HTTP 200 must raise an exception here. When whole videos are collected,
  // the same kind of answer is only recorded as an unavailable video.
  api_.injetar(FalhaFalsa::erro_em_sucesso("comments"));
  EXPECT_EQ(mensagem_de_erro<RuntimeError>([&] { _listar_respostas_paginadas(pai, CHAVE, 5); }),
            "Não foi possível " + ctx + ". A API respondeu com status HTTP 200.");
  api_.injetar(FalhaFalsa::http("comments", 403, "forbidden"));
  EXPECT_EQ(mensagem_de_erro<RuntimeError>([&] { _listar_respostas_paginadas(pai, CHAVE, 5); }),
            "A API não autorizou " + ctx + ". Verifique a chave, a API habilitada e as permissões do projeto.");
  api_.injetar(FalhaFalsa::atraso("comments", 1500));
  EXPECT_EQ(mensagem_de_erro<RuntimeError>([&] { _listar_respostas_paginadas(pai, CHAVE, 5, 0.3); }),
            "Falha de comunicação ao coletar respostas do comentário " + pai + ".");
}

// Adds nothing to the fixture; it only gives the playlist tests a suite name of their own in
// GoogleTest.
class PlaylistTest : public ColetaTest {};

TEST_F(PlaylistTest, EntradasDistintasNaOrdemAteOLimite) {
  const std::string A = id_video("a"), B = id_video("b"), C = id_video("c");
  teste::VideoFalso primeiro(A);
  primeiro.titulo = "Primeiro";
  api_.adicionar_video(primeiro);
  // The repeated A and the empty ID are dropped, which leaves A, B and C.
  api_.adicionar_playlist("PLteste0001", {A, B, A, "", C});
  auto entradas = listar_videos_playlist("PLteste0001", CHAVE);
  ASSERT_EQ(entradas.size(), 3u);
  EXPECT_EQ(entradas[0].get("video_id"), Value(A));
  EXPECT_EQ(entradas[0].get("titulo"), Value("Primeiro"));
  EXPECT_EQ(entradas[0].get("posicao"), Value(0));
  EXPECT_EQ(entradas[0].get("data_inclusao"), Value("2024-02-01T12:00:00Z"));
  EXPECT_EQ(entradas[0].get("data_publicacao_video"), Value("2023-12-01T10:00:00Z"));
  EXPECT_EQ(entradas[2].get("video_id"), Value(C));
  // The position is the place in the playlist, not in the result: C is the third entry returned
  // but keeps index 4.
  EXPECT_EQ(entradas[2].get("posicao"), Value(4));

  std::vector<std::string> longa;
  for (int i = 0; i < 120; ++i) longa.push_back(id_video("x" + std::to_string(i)));
  api_.adicionar_playlist("PLlonga0001", longa);
  // Forgets the earlier requests so that the counts below belong to one call.
  api_.limpar_pedidos();
  // A limit of 3 still asks for a page of 50, so the cut to three entries is made on the answer.
  EXPECT_EQ(listar_videos_playlist("PLlonga0001", CHAVE, 30, 3).size(), 3u);
  ASSERT_EQ(api_.pedidos().size(), 1u);
  EXPECT_EQ(api_.pedidos()[0].parametro("maxResults"), "50");
  EXPECT_EQ(api_.pedidos()[0].parametro("part"), "snippet,contentDetails");

  api_.limpar_pedidos();
  // 120 videos at 50 a page take three requests, the last one starting at offset 100. The limit of
  // 500 is never reached.
  EXPECT_EQ(listar_videos_playlist("PLlonga0001", CHAVE, 30, 500).size(), 120u);
  auto pedidos = api_.pedidos();
  ASSERT_EQ(pedidos.size(), 3u);
  EXPECT_EQ(pedidos[2].parametro("pageToken"), "pag100");
}

// A blank playlist, an empty key and a limit of zero are refused before any request. The later
// cases do reach the network and raise RuntimeError instead of ValueError.
TEST_F(PlaylistTest, RecusasEFalhas) {
  api_.adicionar_playlist("PLteste0001", {id_video("a")});
  EXPECT_EQ(mensagem_de_erro<ValueError>([&] { listar_videos_playlist(" ", CHAVE); }),
            "Informe a playlist e configure a chave da YouTube Data API v3.");
  EXPECT_EQ(mensagem_de_erro<ValueError>([&] { listar_videos_playlist("PLteste0001", ""); }),
            "Informe a playlist e configure a chave da YouTube Data API v3.");
  EXPECT_EQ(mensagem_de_erro<ValueError>([&] { listar_videos_playlist("PLteste0001", CHAVE, 30, 0); }),
            "O limite de vídeos da playlist deve ser maior que zero.");
  EXPECT_TRUE(api_.pedidos().empty());

  EXPECT_EQ(mensagem_de_erro<RuntimeError>([&] { listar_videos_playlist("PLnaoexiste", CHAVE); }),
            "O recurso solicitado não foi encontrado durante consultar a playlist.");
  // With an error body under HTTP 200, the detail sent by the API is passed on in the message.
  api_.injetar(FalhaFalsa::erro_em_sucesso("playlistItems", "Detalhe da API"));
  EXPECT_EQ(mensagem_de_erro<RuntimeError>([&] { listar_videos_playlist("PLteste0001", CHAVE); }),
            "A API recusou a consulta da playlist: Detalhe da API");
  api_.injetar(FalhaFalsa::atraso("playlistItems", 1500));
  EXPECT_EQ(mensagem_de_erro<RuntimeError>([&] { listar_videos_playlist("PLteste0001", CHAVE, 0.3); }),
            "Falha de comunicação ao consultar a playlist: tempo esgotado.");
  // Points the client at a port where nothing is expected to listen, which gives a refused
  // connection. It stays last in the test because calls after it no longer reach the fake server.
  setenv("CORVELALAB_YOUTUBE_API_BASE", ("http://127.0.0.1:" + std::to_string(teste::porta_livre())).c_str(), 1);
  EXPECT_EQ(mensagem_de_erro<RuntimeError>([&] { listar_videos_playlist("PLteste0001", CHAVE); }),
            "Falha de comunicação ao consultar a playlist: conexão recusada.");
}

// The key check reports through a pair of success flag and message. Any exception would fail the
// test, since no call here is wrapped to catch one.
TEST_F(ColetaTest, TesteDaChaveNuncaLancaENuncaRegistraAChave) {
  // Nineteen characters are too few: such a key is turned down by its length, without a request.
  EXPECT_EQ(testar_chave_api(std::string(19, 'k')), std::make_pair(false, std::string("Chave ausente ou incompleta.")));
  EXPECT_EQ(testar_chave_api(std::nullopt).first, false);
  EXPECT_TRUE(api_.pedidos().empty());

  // Spaces around a pasted key are removed before it is sent; the recorded request below shows the
  // bare key.
  auto ok = testar_chave_api("  " + CHAVE + "  ");
  EXPECT_EQ(
      ok, std::make_pair(true, std::string("Chave válida. Conexão realizada com sucesso com a YouTube Data API v3.")));
  ASSERT_EQ(api_.pedidos().size(), 1u);
  EXPECT_EQ(api_.pedidos()[0].recurso, "i18nLanguages");
  EXPECT_EQ(api_.pedidos()[0].parametro("key"), CHAVE);
  EXPECT_EQ(api_.pedidos()[0].parametro("hl"), "pt-BR");
  EXPECT_EQ(api_.pedidos()[0].parametro("part"), "snippet");

  const std::string OUTRA = "outra-chave-qualquer-123";
  EXPECT_EQ(testar_chave_api(OUTRA).second, "Chave inválida ou não autorizada pela YouTube Data API v3.");
  // A quota error still counts as a failed test, but its message tells the user that the key
  // itself may be right.
  api_.injetar(FalhaFalsa::http("i18nLanguages", 403, "quotaExceeded"));
  EXPECT_EQ(testar_chave_api(CHAVE).second,
            "Cota diária excedida. A chave pode estar correta, mas o projeto atingiu o limite de uso.");
  // Without a JSON body there is no reason to inspect, so the 401 status alone must lead to the
  // invalid key message.
  api_.injetar(FalhaFalsa::nao_json("i18nLanguages", 401));
  EXPECT_EQ(testar_chave_api(CHAVE).second, "Chave inválida ou não autorizada pela YouTube Data API v3.");
  setenv("CORVELALAB_YOUTUBE_API_BASE", ("http://127.0.0.1:" + std::to_string(teste::porta_livre())).c_str(), 1);
  EXPECT_EQ(testar_chave_api(CHAVE),
            std::make_pair(false, std::string("Falha de conexão. Verifique sua internet e tente novamente.")));
  // An address that cannot be used at all must also come back as false and not as an exception.
  setenv("CORVELALAB_YOUTUBE_API_BASE", "nada://", 1);
  EXPECT_FALSE(testar_chave_api(CHAVE).first);

  std::string log = log_de_operacoes();
  EXPECT_NE(log.find("| api | chave testada com sucesso"), std::string::npos);
  // This entry comes from the unknown key, as the injected refusals used 403 and 401. Refused keys
  // have to stay out of the log just like the valid one.
  EXPECT_NE(log.find("| api | teste recusado: HTTP 400"), std::string::npos);
  EXPECT_NE(log.find("| api | teste recusado: HTTP 403"), std::string::npos);
  EXPECT_NE(log.find("| api | falha de conexão: conexão recusada"), std::string::npos);
  EXPECT_EQ(log.find(CHAVE), std::string::npos);
  EXPECT_EQ(log.find(OUTRA), std::string::npos);
}

TEST_F(ColetaTest, EnderecoDaApiEDadosDoVideo) {
  // The final slash must be removed from the base, otherwise joining it with a path that starts
  // with a slash would double it.
  setenv("CORVELALAB_YOUTUBE_API_BASE", (api_.base() + "/").c_str(), 1);
  EXPECT_EQ(youtube_api_base(), api_.base());
  const std::string V = id_video("v1");
  api_.gerar_video(V, 2, 1);
  RespostaYoutube r = consultar_video(V, CHAVE);
  EXPECT_EQ(r.status, 200);
  const Value& item = r.corpo["items"].as_list().at(0);
  EXPECT_EQ(item["snippet"]["title"], Value("Vídeo de teste"));
  // Two threads with one reply each make 4 comments. The count arrives as text, not as a number,
  // so a caller has to convert it.
  EXPECT_EQ(item["statistics"]["commentCount"], Value("4"));
  EXPECT_EQ(item["contentDetails"]["duration"], Value("PT5M"));
  EXPECT_EQ(api_.pedidos()[0].parametro("part"), "snippet,statistics,contentDetails,status");

  // Without the variable the client falls back to the public Google address.
  unsetenv("CORVELALAB_YOUTUBE_API_BASE");
  EXPECT_EQ(youtube_api_base(), "https://www.googleapis.com");
}

}  // namespace
}  // namespace corvela
