// The collection screen against the fake YouTube Data API: choosing a source,
// a list of videos in one call, a playlist video by video with its checkpoint
// (cancel, failure, resume), refused input, and a collection without a project.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "ambiente_ui.h"
#include "capturas.h"
#include "common/celula.h"
#include "components/navegador_dataset.h"
#include "dialogos_roteiro.h"
#include "fake_youtube.h"
#include "main_window/corvela_lab_app.h"
#include "modules/coleta.h"
#include "projetos_teste.h"
#include "services/project_store/project_store.h"
#include "tarefas/em_segundo_plano.h"

using namespace corvela;
using namespace corvela::teste_ui;
using teste::FakeYoutube;
using teste::FalhaFalsa;
using teste::id_video;

namespace {

// Shared by the links typed into the screen and the playlist registered in the fake server. The
// two must agree, or the listing would find nothing.
const std::string PLAYLIST = "PLcoletaDaTela01";

// The form of the link decides which question the screen asks. Without a video it is a playlist
// link, confirmed with Sim or Não; with one it names both the video and the playlist, which leads
// to the question with three answers.
QString link_playlist(const std::string& video = {}) {
  if (video.empty()) return QString::fromStdString("https://www.youtube.com/playlist?list=" + PLAYLIST);
  return QString::fromStdString("https://www.youtube.com/watch?v=" + video + "&list=" + PLAYLIST);
}

// How many pages of comments each video was asked for (one page per collection here).
std::map<std::string, int> pedidos_por_video(const FakeYoutube& api) {
  // A video that was not asked for has no entry, so comparing the whole map with an expected one
  // also proves that no other video was requested.
  std::map<std::string, int> n;
  for (const auto& p : api.pedidos_de("commentThreads")) ++n[p.parametro("videoId")];
  return n;
}

// Numbering starts at 1 while the vector starts at 0: id_video("p2") is the same video as ids[1].
std::vector<std::string> videos(int n) {
  std::vector<std::string> ids;
  for (int i = 1; i <= n; ++i) ids.push_back(id_video("p" + std::to_string(i)));
  return ids;
}

// One id per line with no trailing line break, the exact form in which the screen fills its list
// of videos.
QString linhas(const std::vector<std::string>& ids) {
  QStringList l;
  for (const auto& id : ids) l << QString::fromStdString(id);
  return l.join('\n');
}

// The collection appends its messages to the box, so the last line is the outcome of the run. Text
// ending in a line break would give an empty string here.
QString ultima_linha(const QPlainTextEdit* caixa) { return caixa->toPlainText().split('\n').last(); }

}  // namespace

// Qt Test calls init before and cleanup after each test slot, so every test has its own fake
// server and dialog script, and request counts start from zero. Tests prepare videos and dialog
// answers first, then click, then wait with esperar_fim before reading the screen, the project or
// the list of requests.
class TesteColeta : public QObject {
  Q_OBJECT

  std::unique_ptr<FakeYoutube> api;
  // Holds the answers that the dialogs will take and records the boxes that were opened. Answers
  // must be queued before the click that opens the dialog.
  std::shared_ptr<DialogosRoteiro> roteiro;

  // A playlist of `n` videos with `threads` comment threads each, served by the fake.
  std::vector<std::string> playlist(int n, size_t threads = 3) {
    // The ids come back in playlist order, which is also the order of collection, so tests can
    // name a video by its index. The project should end up with n × threads comments: 12 for 3
    // videos of 4 threads.
    std::vector<std::string> ids = videos(n);
    for (const auto& id : ids) api->gerar_video(id, threads);
    api->adicionar_playlist(PLAYLIST, ids);
    return ids;
  }

  // The playlist-only link answered Sim, and the listing finished.
  void carregar_playlist(Coleta& tela) {
    // The answer is queued before the click because the question opens while the click is being
    // handled. A failed check in this helper ends the helper alone, and the calling test
    // continues.
    tela.url->setText(link_playlist());
    roteiro->respostas_sim_nao.push_back(true);
    tela.botao_interpretar->click();
    QTRY_VERIFY_WITH_TIMEOUT(!tela.operacao_ativa(), 20000);
    QCOMPARE(roteiro->ultima("sim_nao").titulo, QString::fromUtf8("Playlist identificada"));
  }

  // Waits by running the event loop, which also delivers the worker's progress and result to the
  // screen. A plain sleep would leave the operation active.
  static void esperar_fim(Coleta& tela) { QTRY_VERIFY_WITH_TIMEOUT(!tela.operacao_ativa(), 30000); }

 private slots:
  void init() {
    // The server is started and the key set before a test builds its screen, so its first request
    // already finds both. Tests about a missing key remove the variable themselves.
    api = std::make_unique<FakeYoutube>();
    api->iniciar();
    ::setenv("YOUTUBE_API_KEY", FakeYoutube::CHAVE_VALIDA, 1);
    roteiro = DialogosRoteiro::instalar();
  }

  void cleanup() {
    // Background jobs may still be talking to the fake server, so they must end before it is
    // destroyed. The key is removed last, leaving the environment without it for the next test.
    aguardar_trabalhos();
    api.reset();
    ::unsetenv("YOUTUBE_API_KEY");
  }

  void video_e_playlist_respondido_nao_coleta_so_o_video_sem_checkpoint() {
    playlist(3);
    const std::string video = id_video("p2");
    auto projeto = criar_projeto("Coleta de vídeo");
    Coleta tela(nullptr, projeto);
    tela.url->setText(link_playlist(video));

    // Two clicks take these two answers in order. Cancelar must leave the empty list and the first
    // status text untouched; Não then selects the video alone.
    roteiro->respostas_sim_nao_cancelar = {RespostaSimNao::Cancelar, RespostaSimNao::Nao};
    tela.botao_interpretar->click();
    QCOMPARE(tela.ids_videos->toPlainText(), QString());
    QCOMPARE(tela.status_fonte->text(), QString::fromUtf8("A interpretação só ocorre quando você clicar no botão."));
    tela.botao_interpretar->click();
    const Caixa pergunta = roteiro->ultima("sim_nao_cancelar");
    QCOMPARE(pergunta.titulo, QString::fromUtf8("Vídeo e playlist identificados"));
    QCOMPARE(pergunta.texto, QString::fromUtf8("Esta URL contém um vídeo e uma playlist.\n\nSim: analisar toda a "
                                               "playlist.\nNão: analisar somente o vídeo atual.\nCancelar: não "
                                               "alterar a seleção."));
    QCOMPARE(tela.ids_videos->toPlainText(), QString::fromStdString(video));
    QCOMPARE(tela.status_fonte->text(),
             QString::fromUtf8("Somente o vídeo atual foi escolhido: %1.").arg(QString::fromStdString(video)));
    // Without a playlist id the collection is a single call. The later checks follow from that: no
    // playlistItems request, no checkpoint, and one request for the chosen video although the
    // playlist has three.
    QVERIFY(!tela.playlist_id);

    tela.botao_iniciar->click();
    // These checks run before the event loop does, so the start of the run, the swap of the two
    // buttons and the first message must all happen inside the click.
    QVERIFY(tela.operacao_ativa());
    QVERIFY(!tela.botao_iniciar->isEnabled());
    QVERIFY(tela.botao_cancelar->isEnabled());
    QCOMPARE(tela.caixa->toPlainText(), QString::fromUtf8("Consultando 1 vídeo(s). A janela continua disponível."));
    esperar_fim(tela);

    QCOMPARE(roteiro->quantas("erro"), 0);
    QCOMPARE(status_de(tela), QString::fromUtf8("✓ Coleta concluída"));
    QVERIFY(tela.botao_iniciar->isEnabled());
    QVERIFY(!tela.botao_cancelar->isEnabled());
    QVERIFY(api->pedidos_de("playlistItems").empty());
    QCOMPARE(pedidos_por_video(*api), (std::map<std::string, int>{{video, 1}}));
    QVERIFY(projeto->listar_checkpoints_coleta().empty());
    const auto conjuntos = projeto->datasets();
    QCOMPARE(conjuntos.size(), size_t(1));
    const Object& dataset = conjuntos.front();
    QCOMPARE(_texto(dataset.get("dataset_id")), projeto->active_dataset_id());
    QVERIFY(_texto(dataset.get("name")).starts_with("Coleta YouTube "));
    QCOMPARE(_texto(dataset.get("stage")), std::string("coleta"));
    QCOMPARE(_texto(dataset.get("record_count")), std::string("3"));
    // The search text includes the space after the colon, so it depends on how the parameters are
    // serialized as well as on the value.
    QVERIFY(_texto(dataset.get("parameters_json")).find("\"video_ids\": [\"" + video + "\"]") != std::string::npos);
    // The identifier is shortened in the text, whole in the tooltip.
    const QString id = QString::fromStdString(projeto->active_dataset_id());
    QCOMPARE(tela.caixa->toPlainText(),
             QString::fromUtf8("3 comentários incorporados ao projeto.\nDataset ativo: %1…\nNenhum CSV intermediário "
                               "é necessário para continuar.")
                 .arg(id.left(8)));
    QCOMPARE(tela.caixa->toolTip(), QString::fromUtf8("Identificador completo: ") + id);
  }

  void playlist_respondida_sim_coleta_um_dataset_com_checkpoint_concluido() {
    const auto ids = playlist(3, 4);
    auto projeto = criar_projeto("Coleta de playlist");
    Coleta tela(nullptr, projeto);
    // The link points at the first video, yet Sim must select the whole playlist: all three ids
    // appear in the list below.
    tela.url->setText(link_playlist(ids[0]));
    roteiro->respostas_sim_nao_cancelar = {RespostaSimNao::Sim};
    tela.botao_interpretar->click();
    QCOMPARE(status_de(tela), QString::fromUtf8("Consultando playlist em segundo plano..."));
    // Listing the playlist is a background operation too. Starting is blocked until the ids have
    // arrived, since a collection begun earlier would have no videos to work on.
    QVERIFY(!tela.botao_iniciar->isEnabled());
    esperar_fim(tela);
    QCOMPARE(tela.ids_videos->toPlainText(), linhas(ids));
    QCOMPARE(tela.status_fonte->text(),
             QString::fromUtf8("Playlist escolhida: 3 vídeos encontrados. A coleta será retomável por vídeo."));
    QCOMPARE(tela.caixa->toPlainText(), QString::fromUtf8("Playlist %1 interpretada com sucesso.\n3 vídeos carregados.")
                                            .arg(QString::fromStdString(PLAYLIST)));
    QCOMPARE(status_de(tela), QString::fromUtf8("Playlist pronta para coleta"));
    QVERIFY(tela.botao_iniciar->isEnabled());

    tela.botao_iniciar->click();
    esperar_fim(tela);
    QCOMPARE(roteiro->quantas("sim_nao"), 0);  // nothing to resume yet
    QCOMPARE(roteiro->quantas("erro"), 0);
    // The finished checkpoint stays in the project, marked as concluded and pointing to the one
    // dataset that holds the whole playlist. It no longer offers a resume button, as checked at
    // the end.
    const auto checkpoints = projeto->listar_checkpoints_coleta();
    QCOMPARE(checkpoints.size(), size_t(1));
    QCOMPARE(_texto(checkpoints[0].get("estado")), std::string("concluida"));
    const auto conjuntos = projeto->datasets();
    QCOMPARE(conjuntos.size(), size_t(1));
    QCOMPARE(_texto(conjuntos[0].get("name")), "Coleta playlist " + PLAYLIST);
    // Three videos with four threads each.
    QCOMPARE(_texto(conjuntos[0].get("record_count")), std::string("12"));
    QCOMPARE(_texto(checkpoints[0].get("dataset_id")), projeto->active_dataset_id());

    QCOMPARE(status_de(tela), QString::fromUtf8("✓ Coleta da playlist concluída"));
    const QProgressBar* barra = tela.findChild<QProgressBar*>();
    QCOMPARE(barra->value(), barra->maximum());
    const QStringList caixa = tela.caixa->toPlainText().split('\n');
    QCOMPARE(caixa.first(), QString::fromUtf8("Consultando 3 vídeo(s). A janela continua disponível."));
    // Progress is written per video, once when it begins and once when it ends. Tests that must
    // act in the middle of a run wait for the first of these messages.
    QVERIFY(caixa.contains(QString::fromStdString("Vídeo " + ids[1] + ": vídeo em andamento")));
    QVERIFY(caixa.contains(QString::fromStdString("Vídeo " + ids[2] + ": vídeo concluído")));
    const QString id = QString::fromStdString(projeto->active_dataset_id());
    QCOMPARE(caixa.last(), QString::fromUtf8("12 comentários preservados no dataset %1….").arg(id.left(8)));
    QVERIFY(tela.caixa->toolTip().endsWith(id));
    QVERIFY(!tela.botao_retomar);
    // The browser is polled because its total may be filled in after the collection has already
    // reported its end.
    QTRY_COMPARE(tela.findChild<NavegadorDataset*>()->total(), int64_t(12));
  }

  void cancelar_entre_videos_e_retomar_sem_repetir() {
    const auto ids = playlist(4);
    // Video 2 takes long enough for the cancel to arrive while it is collected.
    api->injetar(FalhaFalsa::atraso("commentThreads", 1500).quando("videoId", ids[1]));
    auto projeto = criar_projeto("Coleta cancelada");
    Coleta tela(nullptr, projeto);
    carregar_playlist(tela);
    tela.botao_iniciar->click();
    const QString em_andamento = QString::fromStdString("Vídeo " + ids[1] + ": vídeo em andamento");
    // Waiting for this message places the cancel inside the 1500 ms delay of the second video. By
    // then the first one is confirmed, hence 1 of 4 videos and its 3 comments in the status.
    QTRY_VERIFY_WITH_TIMEOUT(tela.caixa->toPlainText().contains(em_andamento), 20000);
    QCOMPARE(status_de(tela), QString::fromUtf8("Playlist: 1 de 4 vídeos · 3 comentários"));
    // Cancelling is a request, not an interruption: the video in progress is finished and
    // confirmed before the run stops. That is why the button to resume shows 2/4 and not 1/4.
    tela.botao_cancelar->click();
    QVERIFY(!tela.botao_cancelar->isEnabled());
    QCOMPARE(status_de(tela), QString::fromUtf8("Cancelamento solicitado; concluindo a requisição atual..."));
    esperar_fim(tela);

    QCOMPARE(status_de(tela), QString::fromUtf8("Coleta cancelada; resultados preservados"));
    QCOMPARE(ultima_linha(tela.caixa),
             QString::fromUtf8("Coleta cancelada com segurança. Use os mesmos dados para continuar depois; vídeos "
                               "concluídos não serão repetidos."));
    QCOMPARE(_texto(projeto->listar_checkpoints_coleta()[0].get("estado")), std::string("cancelada"));
    QVERIFY(tela.botao_retomar);
    QCOMPARE(texto_visivel(tela.botao_retomar), QString::fromUtf8("Retomar coleta (2/4 vídeos)"));

    // "Iniciar coleta" on the same playlist asks first; Não starts nothing.
    const size_t pedidos_antes = api->pedidos().size();
    // Não must have no effect at all. The number of requests is taken before the click and
    // compared after a short wait, which gives a request started by mistake time to appear.
    roteiro->respostas_sim_nao.push_back(false);
    tela.botao_iniciar->click();
    QCOMPARE(roteiro->ultima("sim_nao").titulo, QString::fromUtf8("Retomar coleta existente"));
    QCOMPARE(roteiro->ultima("sim_nao").texto,
             QString::fromUtf8("Há uma coleta desta playlist com resultados preservados.\n\nDeseja retomar sem "
                               "repetir vídeos concluídos?"));
    QVERIFY(!tela.operacao_ativa());
    QTest::qWait(100);
    QCOMPARE(api->pedidos().size(), pedidos_antes);

    // Both fields are emptied so that the resume has to restore them from the checkpoint. Finding
    // the four ids and the limit of 100 again proves that they do not come from what was left on
    // the screen.
    tela.ids_videos->clear();
    tela.limite->clear();
    tela.botao_retomar->click();
    QCOMPARE(tela.status_fonte->text(), QString::fromUtf8("Retomada selecionada: 2 vídeos já confirmados."));
    QCOMPARE(tela.ids_videos->toPlainText(), linhas(ids));
    QCOMPARE(tela.limite->text(), QString("100"));
    QCOMPARE(tela.caixa->toPlainText(), QString::fromUtf8("Retomando coleta; vídeos concluídos serão ignorados."));
    esperar_fim(tela);

    QCOMPARE(status_de(tela), QString::fromUtf8("✓ Coleta da playlist concluída"));
    // The map covers both runs together. One request per video means the second run asked for the
    // last two and skipped the confirmed ones, and the 4 × 3 comments end in a single dataset.
    QCOMPARE(pedidos_por_video(*api), (std::map<std::string, int>{{ids[0], 1}, {ids[1], 1}, {ids[2], 1}, {ids[3], 1}}));
    QCOMPARE(projeto->datasets().size(), size_t(1));
    QCOMPARE(projeto->contar_registros(), int64_t(12));
    QVERIFY(!tela.botao_retomar);
  }

  void video_que_falha_deixa_erro_e_a_coleta_retoma_nele() {
    const auto ids = playlist(3);
    // The error hits the second video on its first request; the later run gets a normal answer, so
    // the same test can cover both the failure and the recovery.
    api->injetar(FalhaFalsa::http("commentThreads", 500).quando("videoId", ids[1]));
    auto projeto = criar_projeto("Coleta com falha");
    Coleta tela(nullptr, projeto);
    carregar_playlist(tela);
    tela.botao_iniciar->click();
    esperar_fim(tela);

    const Caixa erro = roteiro->ultima("erro");
    QCOMPARE(erro.titulo, QString::fromUtf8("Coleta não realizada"));
    QVERIFY2(erro.texto.contains(QString::fromStdString(ids[1])), qPrintable(erro.texto));
    QCOMPARE(status_de(tela), QString::fromUtf8("⚠ Coleta não concluída"));
    QVERIFY(tela.botao_iniciar->isEnabled());
    QVERIFY(!tela.botao_cancelar->isEnabled());
    // The run stops at the failing video instead of skipping it. One video is confirmed with its 3
    // comments, and two remain: the one that failed and the one that was not tried.
    QCOMPARE(_texto(projeto->listar_checkpoints_coleta()[0].get("estado")), std::string("erro"));
    QVERIFY(tela.botao_retomar);
    QCOMPARE(texto_visivel(tela.botao_retomar), QString::fromUtf8("Retomar coleta (1/3 vídeos)"));
    QCOMPARE(ultima_linha(tela.caixa),
             QString::fromUtf8("3 comentários guardados; 2 vídeo(s) por coletar — use Retomar coleta."));

    // This time the resume goes through the start button and its question, not through the resume
    // button, and must continue the same checkpoint: there is still one at the end.
    roteiro->respostas_sim_nao.push_back(true);
    tela.botao_iniciar->click();
    esperar_fim(tela);
    QCOMPARE(status_de(tela), QString::fromUtf8("✓ Coleta da playlist concluída"));
    // The failed video is asked for again; the confirmed one is not.
    QCOMPARE(pedidos_por_video(*api), (std::map<std::string, int>{{ids[0], 1}, {ids[1], 2}, {ids[2], 1}}));
    QCOMPARE(projeto->contar_registros(), int64_t(9));
    QCOMPARE(projeto->listar_checkpoints_coleta().size(), size_t(1));
  }

  void sem_chave_ou_com_playlist_vazia_nada_e_coletado() {
    // The playlist is known to the server but has no videos, so the last part of the test reaches
    // a successful listing with an empty result, not an unknown playlist.
    api->adicionar_playlist(PLAYLIST, {});
    Coleta tela(nullptr, criar_projeto("Playlist vazia"));
    tela.url->setText(link_playlist());

    ::unsetenv("YOUTUBE_API_KEY");
    roteiro->respostas_sim_nao.push_back(true);
    // The missing key is noticed before any work begins: a warning appears, no operation starts
    // and no playlist is selected.
    tela.botao_interpretar->click();
    QCOMPARE(roteiro->ultima("aviso").titulo, QString::fromUtf8("Chave ausente"));
    QCOMPARE(roteiro->ultima("aviso").texto,
             QString::fromUtf8("Configure a chave da YouTube Data API v3 antes de consultar a playlist."));
    QVERIFY(!tela.operacao_ativa());
    QVERIFY(!tela.playlist_id);

    // A list of videos without a key is refused by the collection before any request.
    tela.ids_videos->setPlainText(QString::fromStdString(id_video("sem")));
    tela.botao_iniciar->click();
    esperar_fim(tela);
    QCOMPARE(roteiro->ultima("erro").titulo, QString::fromUtf8("Coleta não realizada"));
    QCOMPARE(roteiro->ultima("erro").texto,
             QString::fromUtf8("Configure uma chave válida da YouTube Data API v3 no arquivo .env."));
    // Covers both attempts without a key, the playlist listing and the list of videos. It has to
    // come before the key is restored, because the next click does contact the server.
    QVERIFY(api->pedidos().empty());
    // Cleared so that the empty list checked at the end shows that the failed listing filled in
    // nothing, and is not confused with the id typed above.
    tela.ids_videos->clear();

    ::setenv("YOUTUBE_API_KEY", FakeYoutube::CHAVE_VALIDA, 1);
    roteiro->respostas_sim_nao.push_back(true);
    tela.botao_interpretar->click();
    esperar_fim(tela);
    QCOMPARE(roteiro->ultima("erro").titulo, QString::fromUtf8("Coleta não realizada"));
    QCOMPARE(roteiro->ultima("erro").texto, QString::fromUtf8("A playlist não retornou vídeos disponíveis."));
    QCOMPARE(status_de(tela), QString::fromUtf8("⚠ Coleta não concluída"));
    QCOMPARE(tela.ids_videos->toPlainText(), QString());
    QVERIFY(tela.botao_iniciar->isEnabled());
  }

  void entrada_recusada_nao_inicia_nada() {
    api->gerar_video(id_video("ok"), 2);
    // A case with an empty url presses the start button; one with a url presses the button that
    // interprets it. Both ways must end in an error box with no operation running.
    struct Caso {
      const char* url;
      const char* ids;
      const char* limite;
      const char* titulo;
      const char* mensagem;
    };
    // The first case has an id and a limit that is not a number; the second has a valid limit but
    // a list made of blanks and line breaks, which counts as empty; the third is a well-formed
    // address of another site.
    const Caso casos[] = {
        {"", "ok_________", "dez", "Coleta não realizada", "O limite por vídeo deve ser um número inteiro."},
        {"", " \n  \n", "100", "Coleta não realizada",
         "Informe pelo menos um ID de vídeo ou interprete uma fonte do YouTube."},
        {"https://exemplo.com/pagina", "", "100", "Fonte inválida", "A URL informada não parece ser do YouTube."},
    };
    Coleta tela(nullptr, criar_projeto("Entradas recusadas"));
    for (const Caso& c : casos) {
      tela.url->setText(QString::fromUtf8(c.url));
      tela.ids_videos->setPlainText(QString::fromUtf8(c.ids));
      tela.limite->setText(QString::fromUtf8(c.limite));
      if (tela.url->text().isEmpty())
        tela.botao_iniciar->click();
      else
        tela.botao_interpretar->click();
      QCOMPARE(roteiro->ultima("erro").titulo, QString::fromUtf8(c.titulo));
      QCOMPARE(roteiro->ultima("erro").texto, QString::fromUtf8(c.mensagem));
      QVERIFY(!tela.operacao_ativa());
      QVERIFY(tela.botao_iniciar->isEnabled());
    }
    // This is the message of the second case, although the third ran after it: refusing a link
    // shows an error box but leaves the collection's status as it was.
    QCOMPARE(status_de(tela), QString::fromUtf8("⚠ Informe pelo menos um ID de vídeo ou interprete uma fonte do "
                                                "YouTube."));
    QTest::qWait(100);
    QVERIFY(api->pedidos().empty());
  }

  void sem_comentarios_ainda_cria_um_dataset_vazio() {
    const std::string video = id_video("vazio");
    // The video exists with zero threads, so the collection succeeds with nothing to store. It
    // must still create a dataset and make it active, with a count of 0 records.
    api->gerar_video(video, 0);
    auto projeto = criar_projeto("Coleta vazia");
    Coleta tela(nullptr, projeto);
    tela.ids_videos->setPlainText(QString::fromStdString(video));
    tela.botao_iniciar->click();
    esperar_fim(tela);
    QCOMPARE(status_de(tela), QString::fromUtf8("✓ Coleta concluída"));
    QVERIFY(tela.caixa->toPlainText().startsWith(QString::fromUtf8("0 comentários incorporados ao projeto.\n")));
    QCOMPARE(projeto->datasets().size(), size_t(1));
    QVERIFY(!projeto->active_dataset_id().empty());
    QCOMPARE(projeto->contar_registros(), int64_t(0));
  }

  void cancelar_coleta_unica_muda_o_status_mas_ela_termina_e_fica_guardada() {
    const auto ids = videos(2);
    for (const auto& id : ids) api->gerar_video(id, 2);
    // The delay keeps the request pending while the cancel is clicked; with an immediate answer
    // there might be nothing left to cancel.
    api->injetar(FalhaFalsa::atraso("commentThreads", 800));
    auto projeto = criar_projeto("Coleta única");
    Coleta tela(nullptr, projeto);
    tela.ids_videos->setPlainText(linhas(ids));
    tela.botao_iniciar->click();
    // The ids were typed without a playlist, so both videos belong to one call with no stopping
    // point between them. The cancel changes the status, but the call finishes, stores its 2 × 2
    // comments and replaces the status with the one of a completed run.
    tela.botao_cancelar->click();
    QVERIFY(!tela.botao_cancelar->isEnabled());
    QCOMPARE(status_de(tela), QString::fromUtf8("Cancelamento solicitado; concluindo a requisição atual..."));
    QVERIFY(tela.operacao_ativa());
    esperar_fim(tela);
    QCOMPARE(status_de(tela), QString::fromUtf8("✓ Coleta concluída"));
    QCOMPARE(projeto->contar_registros(), int64_t(4));
    QCOMPARE(pedidos_por_video(*api), (std::map<std::string, int>{{ids[0], 1}, {ids[1], 1}}));
  }

  void sem_projeto_a_coleta_e_oferecida_como_csv() {
    const std::string video = id_video("csv");
    api->gerar_video(video, 2);
    const std::filesystem::path pasta = nova_pasta("csv");
    struct Caso {
      QString caminho;  // the save dialog's answer
      QString caixa;
    };
    // The first answer has no extension, and the file must be saved as bruto.csv. The second is an
    // empty path, the answer of a dismissed dialog: the comments are counted but not saved.
    const Caso casos[] = {
        {QString::fromStdString((pasta / "bruto").string()),
         QString::fromUtf8("2 comentários coletados e salvos em:\n%1")
             .arg(QString::fromStdString((pasta / "bruto.csv").string()))},
        {QString(), QString::fromUtf8("2 comentários coletados. O corpus não foi salvo.")},
    };
    // With a null project there is no checkpoint to read, so no resume button is made, and the
    // result is offered to the save dialog instead of being stored.
    Coleta tela(nullptr, nullptr);
    QVERIFY(!tela.botao_retomar);
    for (const Caso& c : casos) {
      roteiro->caminhos.push_back(c.caminho);
      tela.ids_videos->setPlainText(QString::fromStdString(video));
      tela.botao_iniciar->click();
      esperar_fim(tela);
      QCOMPARE(roteiro->ultima("salvar_arquivo").titulo, QString::fromUtf8("Salvar corpus bruto"));
      QCOMPARE(tela.caixa->toPlainText(), c.caixa);
      QCOMPARE(status_de(tela), QString::fromUtf8("✓ Coleta concluída"));
    }
    // Opened in binary mode so that the bytes are compared as they were written, including the
    // mark at the start of the file.
    std::ifstream csv(pasta / "bruto.csv", std::ios::binary);
    const std::string conteudo((std::istreambuf_iterator<char>(csv)), std::istreambuf_iterator<char>());
    // The file starts with the UTF-8 byte order mark, then the header. The literal is split on
    // purpose: c is a hexadecimal digit, so writing comment_id right after \xBF in the same string
    // would make it part of the escape.
    QVERIFY(
        conteudo.starts_with("\xEF\xBB\xBF"
                             "comment_id,video_id,texto,texto_original"));
    QVERIFY(conteudo.find(video) != std::string::npos);
  }

  void botao_de_retomada_conta_os_videos_do_checkpoint_mais_novo() {
    auto projeto = criar_projeto("Retomada");
    List cinco{"a", "b", "c", "d", "e"};
    // The checkpoint is written by hand, without a collection. A run stopped in this state counts
    // as resumable, and the label comes from the sizes of the two lists: 2 concluded of 5. It is
    // saved before the screen is built, which is when the button is created.
    projeto->salvar_checkpoint_coleta(Object{{"playlist_id", PLAYLIST},
                                             {"estado", "limite_cota"},
                                             {"videos", cinco},
                                             {"videos_concluidos", List{"a", "b"}}});
    Coleta tela(nullptr, projeto);
    QVERIFY(tela.botao_retomar);
    QCOMPARE(texto_visivel(tela.botao_retomar), QString::fromUtf8("Retomar coleta (2/5 vídeos)"));
  }

  void tela_fechada_durante_a_coleta_descarta_os_eventos_atrasados() {
    const auto ids = playlist(3);
    // The delay applies to every comment request, so three videos take at least 900 ms and the
    // screen can be deleted while the worker is still busy.
    api->injetar(FalhaFalsa::atraso("commentThreads", 300).sempre());
    auto projeto = criar_projeto("Tela fechada");
    // Allocated with new because the test has to destroy it in the middle of the run.
    auto* tela = new Coleta(nullptr, projeto);
    carregar_playlist(*tela);
    tela->botao_iniciar->click();
    QTRY_VERIFY_WITH_TIMEOUT(tela->caixa->toPlainText().contains(QString::fromUtf8("vídeo em andamento")), 20000);
    // Deleting the screen does not cancel the worker, which keeps the project and goes on to the
    // end of the playlist. Waiting for the job and then running the event loop lets late events be
    // delivered, which must not touch the deleted screen; the concluded checkpoint confirms that
    // the work was completed.
    delete tela;
    aguardar_trabalhos();
    QTest::qWait(200);  // the worker's last events reach an empty queue target
    QCOMPARE(_texto(projeto->listar_checkpoints_coleta()[0].get("estado")), std::string("concluida"));
  }

  void janela_segue_respondendo_durante_uma_playlist_de_vinte_videos() {
    playlist(20, 2);
    api->injetar(FalhaFalsa::atraso("commentThreads", 60).sempre());
    CorvelaLabApp janela(nullptr, criar_projeto("Vinte vídeos"));
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    janela.mostrar("Coleta");
    // The cast is not checked at run time, so the name given here must be the one of the
    // collection screen.
    auto* tela = static_cast<Coleta*>(janela.instancia("Coleta"));
    carregar_playlist(*tela);

    int disparos = 0;
    QTimer relogio;
    // Twenty requests of 60 ms take at least 1200 ms, time for about 120 ticks at this interval.
    // The 30 required at the end leave room for a slow machine, but not for a UI thread that waits
    // for the requests.
    relogio.setInterval(10);
    connect(&relogio, &QTimer::timeout, this, [&disparos] { ++disparos; });
    relogio.start();
    tela->botao_iniciar->click();
    QVERIFY(janela._operacao_ativa());
    // While the collection runs, changing the project and leaving are both refused, with one
    // warning each. The counts of warnings are cumulative: 2 here, then 3 after the refused
    // listing.
    janela.trocar_projeto();
    janela.sair();
    QCOMPARE(roteiro->quantas("aviso"), 2);
    QCOMPARE(roteiro->ultima("aviso").titulo, QString::fromUtf8("Operação em andamento"));
    // A second playlist listing would run beside the collection: the screen refuses it.
    roteiro->respostas_sim_nao.push_back(true);
    tela->botao_interpretar->click();
    QCOMPARE(roteiro->quantas("aviso"), 3);
    QCOMPARE(roteiro->ultima("aviso").texto,
             QString::fromUtf8("Aguarde a coleta atual terminar ou cancele-a antes de iniciar outra."));
    // Progress must still arrive after the three refusals, which shows that they did not disturb
    // the collection in progress. The window is then painted while the operation is active.
    QTRY_VERIFY_WITH_TIMEOUT(status_de(*tela).startsWith(QString::fromUtf8("Playlist: ")), 20000);
    QVERIFY(tela->operacao_ativa());
    QVERIFY(!janela.grab().isNull());
    esperar_fim(*tela);
    relogio.stop();

    QCOMPARE(status_de(*tela), QString::fromUtf8("✓ Coleta da playlist concluída"));
    QCOMPARE(pedidos_por_video(*api).size(), size_t(20));
    // Listed when loaded and again by the new checkpoint; the refused listing asked for nothing.
    QCOMPARE(api->pedidos_de("playlistItems").size(), size_t(2));
    // At least 20 × 60 ms of requests: a free UI thread fires the timer far more than this.
    QVERIFY2(disparos >= 30, qPrintable(QString("disparos: %1").arg(disparos)));
    QVERIFY(!janela._operacao_ativa());
  }

  void busca_marca_dois_de_cinco_videos_coleta_e_mostra_a_cobertura() {
    std::vector<std::string> ids;
    for (int i = 1; i <= 5; ++i) {
      ids.push_back(id_video("s" + std::to_string(i)));
      // Every title contains the searched word, so the search returns all five videos. Two threads
      // with a third argument of 1 give 4 comments per video, the number shown in column 5 of the
      // table.
      api->gerar_video(ids.back(), 2, 1).titulo = "Enchentes em Porto Alegre " + std::to_string(i);
    }
    // The fourth video is found by the search like the others, but its comments cannot be
    // collected. It is one of the two marked below.
    api->video(ids[3]).comentarios_desativados = true;
    auto projeto = criar_projeto("Busca de vídeos");
    CorvelaLabApp janela(nullptr, projeto);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    janela.mostrar("Coleta");
    auto* tela = static_cast<Coleta*>(janela.instancia("Coleta"));
    tela->busca->setText(QString::fromUtf8("Enchentes"));
    tela->botao_buscar_videos->click();
    esperar_fim(*tela);
    QCOMPARE(tela->tabela_videos->rowCount(), 5);
    QCOMPARE(tela->tabela_videos->item(0, 1)->text(), QString::fromUtf8("Enchentes em Porto Alegre 1"));
    QCOMPARE(tela->tabela_videos->item(0, 5)->text(), QString("4"));
    QVERIFY(tela->lista_videos_id);
    // The search result is itself stored as a dataset, with one record per video found, and its id
    // is kept by the screen.
    QCOMPARE(projeto->contar_registros(*tela->lista_videos_id), int64_t(5));

    // The check boxes are in column 0. Rows 1 and 3 stand for ids[1] and ids[3], and the marked
    // videos come back in table order.
    tela->tabela_videos->item(1, 0)->setCheckState(Qt::Checked);
    tela->tabela_videos->item(3, 0)->setCheckState(Qt::Checked);
    QCOMPARE(tela->videos_marcados(), (std::vector<std::string>{ids[1], ids[3]}));
    tela->botao_iniciar->click();
    esperar_fim(*tela);
    QCOMPARE(status_de(*tela), QString::fromUtf8("✓ Coleta da playlist concluída"));
    // Marked videos are collected one by one, as in a playlist. The video with disabled comments
    // is asked for once and does not stop the run, so the 4 comments stored all come from the
    // other one.
    QCOMPARE(pedidos_por_video(*api), (std::map<std::string, int>{{ids[1], 1}, {ids[3], 1}}));
    QCOMPARE(projeto->contar_registros(), int64_t(4));
    QVERIFY(tela->tabela_cobertura->isVisible());
    // Two rows for the marked videos and one for the total. The total is partial because one of
    // the two videos gave no comments.
    QCOMPARE(tela->tabela_cobertura->rowCount(), 3);
    QCOMPARE(tela->tabela_cobertura->item(0, 6)->text(), QString::fromUtf8("completa"));
    QCOMPARE(tela->tabela_cobertura->item(1, 6)->text(), QString::fromUtf8("comentários desativados"));
    QCOMPARE(tela->tabela_cobertura->item(2, 0)->text(), QString::fromUtf8("Total"));
    QCOMPARE(tela->tabela_cobertura->item(2, 6)->text(), QString::fromUtf8("parcial"));

    tela->marcar_todos();
    QCOMPARE(tela->videos_marcados().size(), size_t(5));
    QTRY_VERIFY_WITH_TIMEOUT(janela.rotulo_dataset->text().contains(QString::fromUtf8("Coleta de Vídeos: busca")),
                             5000);
    QScrollBar* rolagem = tela->findChild<QScrollArea*>()->verticalScrollBar();
    const QPalette clara = QApplication::palette();
    // Each position is captured in both palettes. The positions are read again after the palette
    // is applied, so they follow the current scroll range.
    for (bool escura : {false, true}) {
      QApplication::setPalette(escura ? paleta_escura() : clara);
      for (const auto& [nome, posicao] : {std::pair{"janela_coleta_lista_de_videos", rolagem->maximum() / 2},
                                          std::pair{"janela_coleta_cobertura", rolagem->maximum()}}) {
        rolagem->setValue(posicao);
        QTest::qWait(50);
        const auto arquivo = capturar(&janela, std::string(nome) + (escura ? "_escura" : ""));
        conferir_imagem(arquivo, {1280, 800});
        qInfo("captura: %s", arquivo.c_str());
      }
    }
    QApplication::setPalette(clara);
  }

  void captura_depois_de_uma_playlist_e_continuar_para_a_limpeza() {
    playlist(3, 4);
    CorvelaLabApp janela(nullptr, criar_projeto("Comentários sobre clima"));
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    janela.mostrar("Coleta");
    auto* tela = static_cast<Coleta*>(janela.instancia("Coleta"));
    carregar_playlist(*tela);
    tela->botao_iniciar->click();
    esperar_fim(*tela);
    // The browser and the window's label are filled in after the run ends. Waiting for both keeps
    // the pictures from showing the old dataset or an empty table.
    QTRY_COMPARE(tela->findChild<NavegadorDataset*>()->total(), int64_t(12));
    QTRY_VERIFY_WITH_TIMEOUT(janela.rotulo_dataset->text().contains(QString::fromStdString(PLAYLIST)), 5000);
    // The run's status and the new dataset at the top, the fields and the result box at the bottom.
    QScrollBar* rolagem = tela->findChild<QScrollArea*>()->verticalScrollBar();
    const QPalette clara = QApplication::palette();
    for (bool escura : {false, true}) {
      QApplication::setPalette(escura ? paleta_escura() : clara);
      // Gives four pictures, the top and the bottom in each palette. The bottom in dark colours,
      // for example, is named janela_coleta_playlist_campos_escura.
      for (bool fim : {false, true}) {
        rolagem->setValue(fim ? rolagem->maximum() : 0);
        QTest::qWait(50);
        const std::string nome =
            std::string("janela_coleta_playlist") + (fim ? "_campos" : "") + (escura ? "_escura" : "");
        const auto arquivo = capturar(&janela, nome);
        conferir_imagem(arquivo, {1280, 800});
        qInfo("captura: %s", arquivo.c_str());
      }
    }
    // Restores the light palette for the tests that follow, since the setting is shared by the
    // whole application.
    QApplication::setPalette(clara);

    tela->botao_continuar->click();
    QCOMPARE(janela.tela_atual(), QString("Tratamento"));
  }
};

CORVELA_UI_TEST_MAIN(TesteColeta)
#include "test_coleta.moc"
