/*
 * Checks the steps around choosing videos: splitting a date window into days, reading channel
 * addresses and durations, estimating quota, listing videos and judging how complete a collection
 * is. The pure functions are called directly, while the ListaDeVideosTest cases run against the
 * fake API and also inspect its recorded requests. There a PedidoVideos goes into listar_videos,
 * which finds the ids by search or channel, asks for their metadata in batches, returns one row
 * per video found and reports the missing ones through parametros.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "common/celula.h"
#include "common/errors.h"
#include "services/collection/cobertura.h"
#include "services/collection/cota_youtube.h"
#include "services/collection/videos.h"
#include "services/collection/youtube.h"
#include "youtube_falso_teste.h"

namespace corvela {
namespace {

using teste::FakeYoutube;
using teste::id_video;

const std::string CHAVE = FakeYoutube::CHAVE_VALIDA;

// Each day runs from its own midnight to the next one, so one day's end equals the next day's
// start and the window has no gap. Both dates are included, so equal dates give one day; reversed
// dates or another date format are refused.
TEST(JanelaDeDias, UmaSeriePorDiaUtcComLimitesExatos) {
  auto dias = dias_da_janela("2024-02-28", "2024-03-01");
  ASSERT_EQ(dias.size(), 3u);  // leap day included
  EXPECT_EQ(dias[0].depois, "2024-02-28T00:00:00Z");
  EXPECT_EQ(dias[0].antes, "2024-02-29T00:00:00Z");
  EXPECT_EQ(dias[2].depois, "2024-03-01T00:00:00Z");
  EXPECT_EQ(dias[2].antes, "2024-03-02T00:00:00Z");
  EXPECT_EQ(dias_da_janela("2024-05-05", "2024-05-05").size(), 1u);
  EXPECT_THROW(dias_da_janela("2024-05-06", "2024-05-05"), ValueError);
  EXPECT_THROW(dias_da_janela("05/05/2024", "2024-05-05"), ValueError);
}

TEST(Canal, HandleEnderecoEIdentificador) {
  using Par = std::pair<std::string, std::string>;
  // Each pair holds the name of the API parameter and its value. A bare name or a /c/ address is
  // taken as a handle and gains the "@", what follows the name in an address is dropped, and an id
  // that starts with UC is looked up by id.
  const std::pair<const char*, Par> casos[] = {
      {"@ciencia", {"forHandle", "@ciencia"}},
      {"ciencia", {"forHandle", "@ciencia"}},
      {"https://www.youtube.com/@ciencia/videos", {"forHandle", "@ciencia"}},
      {"youtube.com/@ciencia?si=x", {"forHandle", "@ciencia"}},
      {"https://www.youtube.com/channel/UCabcdefghijklmnopqrstuv", {"id", "UCabcdefghijklmnopqrstuv"}},
      {"UCabcdefghijklmnopqrstuv", {"id", "UCabcdefghijklmnopqrstuv"}},
      {"https://www.youtube.com/c/CienciaViva", {"forHandle", "@CienciaViva"}},
  };
  for (const auto& [entrada, esperado] : casos) EXPECT_EQ(consulta_de_canal(entrada), esperado) << entrada;
  EXPECT_THROW(consulta_de_canal("  "), ValueError);
}

// PT1H2M3S is 3600 + 120 + 3 = 3723 and P1DT1M is 86400 + 60 = 86460. Zero is a valid duration,
// while empty or malformed text gives no value, so callers must keep the two apart.
TEST(Duracao, IsoOitoMilEUmSeiscentos) {
  EXPECT_EQ(segundos_de_duracao("PT1H2M3S"), 3723);
  EXPECT_EQ(segundos_de_duracao("PT45S"), 45);
  EXPECT_EQ(segundos_de_duracao("P1DT1M"), 86460);
  EXPECT_EQ(segundos_de_duracao("P0D"), 0);
  EXPECT_EQ(segundos_de_duracao(""), std::nullopt);
  EXPECT_EQ(segundos_de_duracao("PT5X"), std::nullopt);
}

TEST(Cota, EstimativaPorOrigemERecusaAcimaDoLimite) {
  PedidoVideos busca;
  busca.origem = OrigemVideos::Busca;
  busca.busca = "eleições";
  busca.de = "2024-01-01";
  busca.ate = "2024-01-10";
  busca.max = 100;
  // Ten days' first pages, one more page for the second 50, two metadata batches.
  EXPECT_EQ(estimar_cota_videos(busca), 100 * 11 + 2);
  PedidoVideos ids;
  ids.ids.assign(120, "x");
  // Known ids need no search: 120 ids make three batches of up to 50, at one unit each.
  EXPECT_EQ(estimar_cota_videos(ids), 3);
  // 2024 has 366 days, so the first pages alone cost 36600 units and the request is refused. An
  // estimate of exactly 10000 still passes.
  busca.ate = "2024-12-31";
  EXPECT_THROW(exigir_cota_suficiente(estimar_cota_videos(busca)), ValueError);
  EXPECT_NO_THROW(exigir_cota_suficiente(10000));
}

class ListaDeVideosTest : public teste::ComYoutubeFalso {};

TEST_F(ListaDeVideosTest, BuscaDivididaPorDiaSegueAsPaginas) {
  // Day one holds 55 matching videos (two pages of 50), day two 1, day three none.
  for (int i = 0; i < 55; ++i) {
    auto& v = api_.gerar_video(id_video("a" + std::to_string(i)), 0);
    v.titulo = "Debate sobre clima " + std::to_string(i);
    // The minute is padded to two digits, since "10:5:00" would not be a valid time; the 55 videos
    // fall between 10:00 and 10:54 of day one.
    v.publicado = "2024-03-01T10:" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ":00Z";
  }
  auto& outro = api_.gerar_video(id_video("b"), 0);
  outro.titulo = "Debate sobre clima, segundo dia";
  outro.publicado = "2024-03-02T00:00:00Z";  // the first instant of day two, not of day one
  // Its title lacks the searched word, so it must not reach the table.
  api_.gerar_video(id_video("c"), 0).titulo = "Receita de bolo";

  PedidoVideos p;
  p.origem = OrigemVideos::Busca;
  p.busca = "clima";
  p.de = "2024-03-01";
  p.ate = "2024-03-03";
  Object parametros;
  RecordTable t = listar_videos(p, CHAVE, parametros);
  ASSERT_EQ(t.rows(), 56u);
  EXPECT_EQ(t.column_names(), COLUNAS_VIDEOS());
  // The rows follow the days: day one fills rows 0 to 54 and the video of day two comes at 55.
  EXPECT_EQ(_texto(t.at(55, "video_id")), id_video("b"));
  auto buscas = api_.pedidos_de("search");
  // Two pages for day one and one each for days two and three; an empty day still costs a search.
  ASSERT_EQ(buscas.size(), 4u);
  EXPECT_EQ(buscas[0].parametro("publishedAfter"), "2024-03-01T00:00:00Z");
  EXPECT_EQ(buscas[0].parametro("publishedBefore"), "2024-03-02T00:00:00Z");
  // The second page repeats the window of the first and adds the page token; without the same
  // dates it would belong to another search.
  EXPECT_EQ(buscas[1].parametro("publishedAfter"), "2024-03-01T00:00:00Z");
  EXPECT_FALSE(buscas[1].parametro("pageToken").empty());
  EXPECT_EQ(buscas[3].parametro("publishedAfter"), "2024-03-03T00:00:00Z");
  EXPECT_EQ(buscas[0].parametro("type"), "video");
  EXPECT_EQ(buscas[0].parametro("q"), "clima");
}

TEST_F(ListaDeVideosTest, MaxParaABuscaEMetadadosEmLotesDeCinquenta) {
  for (int i = 0; i < 120; ++i)
    api_.gerar_video(id_video("m" + std::to_string(i)), 0).titulo = "Aula " + std::to_string(i);
  PedidoVideos p;
  p.origem = OrigemVideos::Busca;
  p.busca = "Aula";
  p.max = 110;
  Object parametros;
  RecordTable t = listar_videos(p, CHAVE, parametros);
  // The second and third pages could bring more than asked for: the 120 matches must be cut at
  // exactly 110.
  EXPECT_EQ(t.rows(), 110u);
  auto lotes = api_.pedidos_de("videos");
  ASSERT_EQ(lotes.size(), 3u);
  const std::string primeiro = lotes[0].parametro("id"), ultimo = lotes[2].parametro("id");
  // Ids are joined by commas, so 49 commas mean 50 ids. The 110 videos make batches of 50, 50 and
  // 10, the last with 9 commas.
  EXPECT_EQ(std::count(primeiro.begin(), primeiro.end(), ','), 49);
  EXPECT_EQ(std::count(ultimo.begin(), ultimo.end(), ','), 9);
}

TEST_F(ListaDeVideosTest, EnviosDoCanalEMetadadosComoAApiDa) {
  auto& v = api_.gerar_video(id_video("k1"), 2, 1);
  v.titulo = "Primeiro";
  v.duracao = "PT1M30S";
  v.tags = {"clima", "ciência"};
  api_.gerar_video(id_video("k2"), 0).privado = true;
  // The uploads are an ordinary playlist, tied to the channel below by its id: the listing goes
  // from the handle to the channel, then to this playlist and its videos.
  api_.adicionar_playlist("UUenvios", {id_video("k1"), id_video("k2")});
  api_.adicionar_canal({"UCabcdefghijklmnopqrstuv", "@ciencia", "UUenvios"});

  PedidoVideos p;
  p.origem = OrigemVideos::Canal;
  p.canal = "https://www.youtube.com/@ciencia";
  Object parametros;
  RecordTable t = listar_videos(p, CHAVE, parametros);
  ASSERT_EQ(t.rows(), 1u);  // the private video is not returned by videos.list
  // A video that the playlist names but the metadata lacks is reported here instead of vanishing
  // from the result.
  EXPECT_EQ(parametros.get("videos_nao_encontrados"), Value(List{id_video("k2")}));
  EXPECT_EQ(t.at(0, "titulo"), Value("Primeiro"));
  EXPECT_EQ(t.at(0, "duracao_s"), Value(90));
  EXPECT_EQ(t.at(0, "comentarios"), Value(4));  // threads and replies, as the API counts
  EXPECT_EQ(t.at(0, "visualizacoes"), Value(1000));
  EXPECT_EQ(t.at(0, "tags"), Value("clima; ciência"));
  EXPECT_EQ(t.at(0, "url"), Value("https://www.youtube.com/watch?v=" + id_video("k1")));
  // The address given in the request reaches the API as a plain handle.
  EXPECT_EQ(api_.pedidos_de("channels").at(0).parametro("forHandle"), "@ciencia");
  p.canal = "@ninguem";
  EXPECT_THROW(listar_videos(p, CHAVE, parametros), ValueError);
}

TEST_F(ListaDeVideosTest, ItemDePlaylistSemContentDetailsUsaResourceId) {
  api_.gerar_video(id_video("r1"), 0);
  api_.adicionar_playlist("PLsemdetalhes", {id_video("r1")});
  // Leaves the playlist items without contentDetails, so the video id has to come from the other
  // place that carries it.
  api_.omitir_detalhes_da_playlist("PLsemdetalhes");
  auto entradas = listar_videos_playlist("PLsemdetalhes", CHAVE);
  ASSERT_EQ(entradas.size(), 1u);
  EXPECT_EQ(entradas[0].get("video_id"), Value(id_video("r1")));
}

// Builds the smallest table that coverage needs. Only a "principal" row keeps its number of
// replies; on other rows the number given is dropped and the cell is left empty.
RecordTable comentarios(std::initializer_list<std::tuple<std::string, std::string, int64_t>> linhas) {
  RecordTable t(std::vector<std::string>{"video_id", "tipo", "respostas"});
  for (const auto& [video, tipo, respostas] : linhas)
    t.append_row(std::vector<Value>{Value(video), Value(tipo), tipo == "principal" ? Value(respostas) : Value("")});
  return t;
}

// The counts decide "completa" or "parcial" only when no reason is given for the video. Video a
// has 1 comment and 2 replies of 3 expected; b has 2 of 40; c expects 0 and has 0, which is
// complete; d and e take the text passed for them.
TEST(Cobertura, SituacoesPorVideoENuncaCompletaComUmParcial) {
  RecordTable t = comentarios(
      {{"a", "principal", 2}, {"a", "resposta", 0}, {"a", "resposta", 0}, {"b", "principal", 5}, {"b", "resposta", 0}});
  std::map<std::string, EsperadoVideo> esperados = {
      {"a", {"A", 3}}, {"b", {"B", 40}}, {"c", {"C", 0}}, {"d", {"D", 12}}, {"e", {"E", 9}}};
  auto linhas = calcular_cobertura(t, {"a", "b", "c", "d", "e", "f"}, esperados,
                                   {{"d", "comentários desativados"}, {"e", "interrompida"}});
  std::vector<std::string> situacoes;
  for (const auto& l : linhas) situacoes.push_back(l.situacao);
  EXPECT_EQ(situacoes, (std::vector<std::string>{"completa", "parcial", "completa", "comentários desativados",
                                                 "interrompida", "parcial"}));
  // Video b has one main comment and one reply, and coletados is 1: replies are counted apart, in
  // respostas_coletadas.
  EXPECT_EQ(linhas[1].coletados, 1);
  EXPECT_EQ(linhas[1].respostas_esperadas, 5);
  EXPECT_EQ(linhas[1].respostas_coletadas, 1);
  EXPECT_EQ(linhas[5].esperados, std::nullopt);  // never seen by videos.list: unknown, not complete
  // The worst video decides for the whole collection: e makes it "interrompida" even with complete
  // videos beside it.
  EXPECT_EQ(situacao_da_coleta(linhas), "interrompida");
  // Leaves a, b and c, where b is partial; erasing b afterwards leaves only complete ones.
  linhas.erase(linhas.begin() + 3, linhas.end());
  EXPECT_EQ(situacao_da_coleta(linhas), "parcial");
  linhas.erase(linhas.begin() + 1);
  EXPECT_EQ(situacao_da_coleta(linhas), "completa");
  // 98 of 100 is complete, 97 is not.
  RecordTable quase(std::vector<std::string>{"video_id", "tipo", "respostas"});
  for (int i = 0; i < 98; ++i) quase.append_row(std::vector<Value>{Value("g"), Value("principal"), Value(0)});
  EXPECT_EQ(calcular_cobertura(quase, {"g"}, {{"g", {"G", 100}}}, {})[0].situacao, "completa");
  // 98 of 101 is about 97.03%, just under what counts as complete.
  EXPECT_EQ(calcular_cobertura(quase, {"g"}, {{"g", {"G", 101}}}, {})[0].situacao, "parcial");
}

}  // namespace
}  // namespace corvela
