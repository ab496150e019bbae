/*
 * Runs playlist collection against a fake YouTube API and checks the checkpoint it returns, the
 * rows and checkpoint the project keeps, and the progress events sent on the way. Each test loads
 * the fake with playlist() and then collects, mostly through coletar(), which appends the events
 * to eventos_. The requests recorded by the fake show which videos were really fetched, so tests
 * that resume a checkpoint clear them first; otherwise the first run's requests would count too.
 * Stops by limit or cancellation return a checkpoint, while an API failure throws and leaves the
 * checkpoint id in the last event.
 */
#include <gtest/gtest.h>

#include "common/errors.h"
#include "mensagem_de_erro.h"
#include "services/collection/collection_manager.h"
#include "services/corpus_colunas.h"
#include "services/project_store/project_store.h"
#include "youtube_falso_teste.h"

namespace corvela {
namespace {

using teste::FakeYoutube;
using teste::FalhaFalsa;
using teste::id_video;

const std::string CHAVE = FakeYoutube::CHAVE_VALIDA;
const std::string PLAYLIST = "PLcolecaoDeTeste01";

// Builds a List so that a whole checkpoint field is compared at once, with its order.
List textos(std::initializer_list<std::string> itens) { return List(itens.begin(), itens.end()); }

class PlaylistCheckpointTest : public teste::ComYoutubeFalso {
 protected:
  void SetUp() override {
    ComYoutubeFalso::SetUp();
    projeto_ = ProjectStore::create(teste::nova_pasta("proj") / "coleta", "Coleta de teste");
  }

  // A playlist of three videos with these numbers of threads (no replies).
  void playlist(size_t a, size_t b, size_t c) {
    api_.gerar_video(V1, a);
    api_.gerar_video(V2, b);
    api_.gerar_video(V3, c);
    // V1 is listed twice on purpose: the tests expect V1, V2, V3, so a repeated video is collected
    // once, at its first position.
    api_.adicionar_playlist(PLAYLIST, {V1, V2, V1, V3});
  }

  // Only the limits, the checkpoint and the cancel event vary between tests; replies are always
  // asked for here. The callback writes to this fixture's eventos_, so runs within one test add to
  // the same list.
  Object coletar(int64_t limite, int64_t max_total = 10000, std::optional<std::string> checkpoint = std::nullopt,
                 CancelEventPtr cancelar = nullptr) {
    return coletar_playlist_com_checkpoint(*projeto_, PLAYLIST, CHAVE, limite, true, 50, max_total, checkpoint,
                                           cancelar, [this](const Object& e) { eventos_.push_back(e); });
  }

  // Videos in the order their comments were asked for, with consecutive pages of one video merged:
  // requests for V1, V1, V2 give {V1, V2}. A video asked for again after another one would appear
  // twice, so a needless return to it shows up in the comparison.
  std::vector<std::string> videos_pedidos() const {
    std::vector<std::string> v;
    for (const auto& p : api_.pedidos_de("commentThreads"))
      if (v.empty() || v.back() != p.parametro("videoId")) v.push_back(p.parametro("videoId"));
    return v;
  }

  std::vector<std::string> estados_eventos() const {
    std::vector<std::string> e;
    for (const auto& ev : eventos_) e.push_back(ev.get("estado").as_text());
    return e;
  }

  const std::string V1 = id_video("v1"), V2 = id_video("v2"), V3 = id_video("v3");
  std::unique_ptr<ProjectStore> projeto_;
  // Never cleared by coletar(): a test that compares the full sequence of a second run has to
  // clear it first.
  std::vector<Object> eventos_;
};

TEST_F(PlaylistCheckpointTest, ColetaCompletaGuardaCadaVideoEOCheckpoint) {
  playlist(0, 5, 7);
  std::vector<size_t> datasets_por_video;
  // The blanks around the playlist id must be trimmed before use; the checkpoint is expected to
  // hold the bare id.
  Object cp = coletar_playlist_com_checkpoint(*projeto_, "  " + PLAYLIST + " ", CHAVE, 10, false, 50, 10000,
                                              std::nullopt, nullptr, [&](const Object& e) {
                                                eventos_.push_back(e);
                                                // The datasets are counted inside the callback,
                                                // which shows what the project already holds at the
                                                // moment a video is announced as done, not just at
                                                // the end.
                                                if (e.get("estado") == Value("video_concluido"))
                                                  datasets_por_video.push_back(projeto_->datasets().size());
                                              });

  EXPECT_EQ(cp.get("estado"), Value("concluida"));
  EXPECT_EQ(cp.get("source"), Value("YouTube Data API v3"));
  EXPECT_EQ(cp.get("playlist_id"), Value(PLAYLIST));
  EXPECT_EQ(cp.get("videos"), Value(textos({V1, V2, V3})));
  EXPECT_EQ(cp.get("videos_concluidos"), Value(textos({V1, V2, V3})));
  EXPECT_EQ(cp.get("videos_pendentes"), Value(List{}));
  // A video without comments is marked "todas" like the others, so a resume has no reason to ask
  // for it again.
  EXPECT_EQ(cp.get("paginas_concluidas"), Value(Object{{V1, "todas"}, {V2, "todas"}, {V3, "todas"}}));
  EXPECT_EQ(cp.get("comentarios_confirmados"), Value(12));
  EXPECT_EQ(cp.get("limite_por_video"), Value(10));
  EXPECT_EQ(cp.get("incluir_respostas"), Value(false));
  EXPECT_EQ(cp.get("erros"), Value(List{}));
  EXPECT_FALSE(cp.get("checkpoint_id").as_text().empty());

  // The first video had no comments: the dataset is born with the second.
  EXPECT_EQ(datasets_por_video, (std::vector<size_t>{0, 1, 1}));
  std::string dataset_id = cp.get("dataset_id").as_text();
  EXPECT_EQ(projeto_->active_dataset_id(), dataset_id);
  EXPECT_EQ(projeto_->contar_registros(dataset_id), 12);
  RecordTable dados = projeto_->carregar_dataset(dataset_id);
  auto colunas = dados.column_names();
  // Only the leading columns are compared, so the dataset may carry more columns after the corpus
  // ones.
  EXPECT_EQ(std::vector<std::string>(colunas.begin(), colunas.begin() + COLUNAS_CORPUS.size()), COLUNAS_CORPUS);
  // V1 gave no rows and V2 gave rows 0 to 4, so row 5 is the first comment of V3.
  EXPECT_EQ(dados.at(5, "comment_id"), Value(V3 + "-c0"));
  auto ativo = projeto_->active_dataset();
  ASSERT_TRUE(ativo);
  EXPECT_EQ(ativo->get("name"), Value("Coleta playlist " + PLAYLIST));
  EXPECT_EQ(ativo->get("stage"), Value("coleta"));

  // Read back from the project, because the returned object alone would not prove that the final
  // state was saved.
  auto salvo = projeto_->obter_checkpoint_coleta(cp.get("checkpoint_id").as_text());
  ASSERT_TRUE(salvo);
  EXPECT_EQ(salvo->get("estado"), Value("concluida"));
  EXPECT_EQ(salvo->get("comentarios_confirmados"), Value(12));

  EXPECT_EQ(estados_eventos(),
            (std::vector<std::string>{"iniciada", "video_em_andamento", "video_concluido", "video_em_andamento",
                                      "video_concluido", "video_em_andamento", "video_concluido", "concluida"}));
  // Index 4 is V2's "video_concluido": "iniciada" is 0, V1 takes 1 and 2, V2 takes 3 and 4. In an
  // event videos_concluidos is a count, while in the checkpoint it is the list of ids.
  const Object& meio = eventos_[4];
  EXPECT_EQ(meio.get("checkpoint_id"), cp.get("checkpoint_id"));
  EXPECT_EQ(meio.get("video_atual"), Value(V2));
  EXPECT_EQ(meio.get("videos_concluidos"), Value(2));
  EXPECT_EQ(meio.get("total_videos"), Value(3));
  EXPECT_EQ(meio.get("comentarios"), Value(5));
  EXPECT_EQ(meio.get("erro"), Value(""));
  EXPECT_EQ(eventos_.front().get("video_atual"), Value(""));
}

// The stop is decided before a video starts, from the per-video limit: after V1, 100 + 100 fits in
// 250; after V2, 200 + 100 does not, so V3 is left pending and 200 comments stay confirmed.
TEST_F(PlaylistCheckpointTest, LimiteOperacionalParaAntesDoVideoSeguinte) {
  playlist(100, 100, 100);
  Object cp = coletar(100, 250);
  EXPECT_EQ(cp.get("estado"), Value("limite_cota"));
  EXPECT_EQ(cp.get("comentarios_confirmados"), Value(200));
  EXPECT_EQ(cp.get("videos_pendentes"), Value(textos({V3})));
  ASSERT_EQ(cp.get("erros").as_list().size(), 1u);
  const Value& erro = cp.get("erros").as_list()[0];
  EXPECT_EQ(erro["mensagem"], Value("Limite operacional de 250 comentários atingido antes do vídeo seguinte."));
  EXPECT_TRUE(erro["data"].is_text());
  // This stop belongs to no video, so the error has no video_id; an API failure in a video does
  // record one.
  EXPECT_FALSE(erro.as_object().contains("video_id"));
  EXPECT_EQ(videos_pedidos(), (std::vector<std::string>{V1, V2}));
  EXPECT_EQ(eventos_.back().get("estado"), Value("limite_cota"));
  // The last event names the video that was about to start, although nothing was asked for it.
  EXPECT_EQ(eventos_.back().get("video_atual"), Value(V3));
}

// The playlist holds only 15 comments, but the check uses the limit of 100 per video, not the real
// count: 0 + 100 is over 50. Nothing is fetched and no dataset is created.
TEST_F(PlaylistCheckpointTest, LimiteMenorQueOPorVideoParaAntesDoPrimeiro) {
  playlist(5, 5, 5);
  Object cp = coletar(100, 50);
  EXPECT_EQ(cp.get("estado"), Value("limite_cota"));
  EXPECT_EQ(cp.get("videos_pendentes"), Value(textos({V1, V2, V3})));
  EXPECT_TRUE(api_.pedidos_de("commentThreads").empty());
  EXPECT_TRUE(projeto_->datasets().empty());
}

TEST_F(PlaylistCheckpointTest, CancelarDuranteOSegundoERetomarColetaSoOTerceiro) {
  playlist(3, 4, 5);
  auto cancelar = novo_cancel_event();
  Object cp = coletar_playlist_com_checkpoint(*projeto_, PLAYLIST, CHAVE, 100, true, 50, 10000, std::nullopt, cancelar,
                                              [&](const Object& e) {
                                                eventos_.push_back(e);
                                                // Set by the first event that names V2, before its
                                                // comments are stored. V2 is still finished, so the
                                                // checkpoint ends on a whole video: 3 + 4 = 7
                                                // comments, with V3 pending.
                                                if (e.get("video_atual") == Value(V2)) cancelar->set();
                                              });
  EXPECT_EQ(cp.get("estado"), Value("cancelada"));
  EXPECT_EQ(cp.get("videos_concluidos"), Value(textos({V1, V2})));
  EXPECT_EQ(cp.get("videos_pendentes"), Value(textos({V3})));
  EXPECT_EQ(cp.get("comentarios_confirmados"), Value(7));
  EXPECT_EQ(eventos_.back().get("estado"), Value("cancelada"));
  EXPECT_EQ(eventos_.back().get("video_atual"), Value(V3));
  std::string dataset_id = cp.get("dataset_id").as_text();
  EXPECT_EQ(projeto_->contar_registros(dataset_id), 7);

  api_.limpar_pedidos();
  // A new cancel event is needed because the first one is already set. The limit of 20 differs
  // from the first run's 100 to show that a resume ignores it.
  Object retomado = coletar(20, 10000, cp.get("checkpoint_id").as_text(), novo_cancel_event());
  EXPECT_EQ(retomado.get("estado"), Value("concluida"));
  EXPECT_EQ(retomado.get("checkpoint_id"), cp.get("checkpoint_id"));
  EXPECT_EQ(retomado.get("dataset_id"), Value(dataset_id));
  EXPECT_EQ(retomado.get("comentarios_confirmados"), Value(12));
  EXPECT_EQ(retomado.get("limite_por_video"), Value(100));  // the first run's settings are kept
  EXPECT_EQ(retomado.get("incluir_respostas"), Value(true));
  EXPECT_EQ(videos_pedidos(), (std::vector<std::string>{V3}));
  // The list of videos comes from the checkpoint, so the playlist is not read again.
  EXPECT_TRUE(api_.pedidos_de("playlistItems").empty());
  EXPECT_EQ(projeto_->contar_registros(dataset_id), 12);
  // The resume adds V3's 5 rows to the dataset that had 7, instead of creating a second one.
  EXPECT_EQ(projeto_->datasets().size(), 1u);
}

TEST_F(PlaylistCheckpointTest, FalhaNoSegundoVideoGuardaOPrimeiroERetomaNoSegundo) {
  playlist(3, 4, 5);
  // The failure is tied to V2, so V1 is collected normally and its 3 rows must survive the
  // exception.
  api_.injetar(FalhaFalsa::http("commentThreads", 403, "quotaExceeded").quando("videoId", V2));
  const std::string mensagem = teste::mensagem_de_erro<RuntimeError>([&] { coletar(100); });
  // The playlist, the metadata and two comment pages (1 unit each) were asked for.
  EXPECT_TRUE(
      mensagem.starts_with("A cota diária da YouTube Data API se esgotou durante coletar comentários do vídeo " + V2 +
                           ". Unidades gastas nesta execução: 4. A cota renova à meia-noite do horário "
                           "do Pacífico ("))
      << mensagem;
  EXPECT_TRUE(mensagem.ends_with(", horário local); a coleta pode ser retomada pelo checkpoint.")) << mensagem;
  ASSERT_FALSE(eventos_.empty());
  // The failed state is announced before the exception leaves the call. As the call returns
  // nothing, this event is where the checkpoint id can be taken from.
  EXPECT_EQ(eventos_.back().get("estado"), Value("limite_cota"));
  EXPECT_EQ(eventos_.back().get("erro"), Value(mensagem));
  std::string checkpoint_id = eventos_.back().get("checkpoint_id").as_text();
  auto cp = projeto_->obter_checkpoint_coleta(checkpoint_id);
  ASSERT_TRUE(cp);
  EXPECT_EQ(cp->get("estado"), Value("limite_cota"));
  EXPECT_EQ(cp->get("unidades_gastas"), Value(4));
  EXPECT_EQ(cp->get("videos_concluidos"), Value(textos({V1})));
  // V2 stays pending along with V3: a video that failed is collected again from the resume, not
  // skipped.
  EXPECT_EQ(cp->get("videos_pendentes"), Value(textos({V2, V3})));
  ASSERT_EQ(cp->get("erros").as_list().size(), 1u);
  EXPECT_EQ(cp->get("erros").as_list()[0]["video_id"], Value(V2));
  EXPECT_EQ(cp->get("erros").as_list()[0]["mensagem"], Value(mensagem));
  std::string dataset_id = cp->get("dataset_id").as_text();
  EXPECT_EQ(projeto_->contar_registros(dataset_id), 3);

  api_.limpar_pedidos();
  // Works only because the injected failure was spent in the first run; V2 is asked for again and
  // must now answer.
  Object retomado = coletar(100, 10000, checkpoint_id);
  EXPECT_EQ(retomado.get("estado"), Value("concluida"));
  EXPECT_EQ(videos_pedidos(), (std::vector<std::string>{V2, V3}));
  EXPECT_EQ(retomado.get("videos_concluidos"), Value(textos({V1, V2, V3})));
  // A successful resume keeps the error of the earlier run as a record, so "concluida" does not
  // imply an empty list of errors.
  EXPECT_EQ(retomado.get("erros").as_list().size(), 1u);
  EXPECT_EQ(projeto_->contar_registros(dataset_id), 12);
}

TEST_F(PlaylistCheckpointTest, CheckpointConcluidoRetomaSemColetar) {
  playlist(2, 2, 2);
  Object cp = coletar(10);
  api_.limpar_pedidos();
  // The comparison below covers the full sequence of events, so those of the first run have to go.
  eventos_.clear();
  Object de_novo = coletar(10, 10000, cp.get("checkpoint_id").as_text());
  EXPECT_EQ(de_novo.get("estado"), Value("concluida"));
  EXPECT_EQ(de_novo.get("comentarios_confirmados"), Value(6));
  // Not even the playlist is read: with no pending video, the run goes straight from "iniciada" to
  // "concluida".
  EXPECT_TRUE(api_.pedidos().empty());
  EXPECT_EQ(estados_eventos(), (std::vector<std::string>{"iniciada", "concluida"}));
}

TEST_F(PlaylistCheckpointTest, RecusasAntesDeQualquerMudanca) {
  playlist(2, 2, 2);
  api_.adicionar_playlist("PLoutraPlaylist01", {V1});
  Object outro = coletar_playlist_com_checkpoint(*projeto_, "PLoutraPlaylist01", CHAVE, 10);
  std::string id = outro.get("checkpoint_id").as_text();
  // The time of the last change is kept so that the refusals below can be shown to have left the
  // checkpoint untouched.
  Value carimbo = projeto_->obter_checkpoint_coleta(id)->get("atualizado_em");
  api_.limpar_pedidos();

  EXPECT_EQ(teste::mensagem_de_erro<ValueError>([&] { coletar(10, 10000, id); }),
            "O checkpoint selecionado pertence a outra playlist.");
  EXPECT_EQ(teste::mensagem_de_erro<ValueError>([&] { coletar_playlist_com_checkpoint(*projeto_, "   ", CHAVE, 10); }),
            "Informe o identificador da playlist.");
  EXPECT_EQ(projeto_->obter_checkpoint_coleta(id)->get("atualizado_em"), carimbo);
  EXPECT_TRUE(api_.pedidos().empty());

  // A listing failure leaves nothing behind.
  api_.injetar(FalhaFalsa::http("playlistItems", 500));
  EXPECT_THROW(coletar(10), RuntimeError);
  // The one checkpoint is that of the other playlist: none is created until the list of videos has
  // been read.
  EXPECT_EQ(projeto_->listar_checkpoints_coleta().size(), 1u);

  // An unknown checkpoint counts as absent: a new collection starts.
  Object novo = coletar(10, 10000, "nao-existe");
  EXPECT_EQ(novo.get("estado"), Value("concluida"));
  // The unknown id is not adopted; the new collection gets an id of its own, which makes two
  // checkpoints with the earlier one.
  EXPECT_NE(novo.get("checkpoint_id"), Value("nao-existe"));
  EXPECT_EQ(projeto_->listar_checkpoints_coleta().size(), 2u);
}

}  // namespace
}  // namespace corvela
