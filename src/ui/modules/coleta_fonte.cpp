// What the collection screen collects: a pasted link read as a video, a
// playlist (listed on a worker) or, when it names both, the researcher's choice.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>

#include "common/celula.h"
#include "common/errors.h"
#include "components/estilo.h"
#include "config/config.h"
#include "dialogs/dialogos.h"
#include "modules/coleta.h"
#include "services/collection/youtube.h"

namespace corvela {

namespace {
// Identifiers put into the box are information: a blue that reads on light and dark palettes alike.
constexpr const char* ESTILO_INFORMACAO = "color: #3a86e0;";
}  // namespace

// Turns the link into a selection without starting a collection. An invalid link, a refusal or a
// cancelled dialog returns before the playlist or the identifier box is touched.
void Coleta::interpretar_fonte() {
  IdentificadoresYoutube fonte;
  try {
    fonte = interpretar_url_youtube(texto_std(url->text()));
  } catch (const ValueError& e) {
    dialogos().erro(window(), QString::fromUtf8("Fonte inválida"), qtexto(e.what()));
    return;
  }
  if (fonte.video_id && fonte.playlist_id) {
    const RespostaSimNao resposta = dialogos().sim_nao_cancelar(
        window(), QString::fromUtf8("Vídeo e playlist identificados"),
        QString::fromUtf8("Esta URL contém um vídeo e uma playlist.\n\nSim: analisar toda a playlist.\n"
                          "Não: analisar somente o vídeo atual.\nCancelar: não alterar a seleção."));
    // Cancelar matches neither test, so control reaches the return with the selection unchanged.
    if (resposta == RespostaSimNao::Sim) carregar_playlist(*fonte.playlist_id);
    if (resposta == RespostaSimNao::Nao)
      escolher_video(*fonte.video_id, QString::fromUtf8("Somente o vídeo atual foi escolhido: %1."));
    return;
  }
  if (fonte.playlist_id) {
    if (dialogos().sim_nao(window(), QString::fromUtf8("Playlist identificada"),
                           QString::fromUtf8("A URL contém uma playlist. Deseja carregar os vídeos dessa playlist?")))
      carregar_playlist(*fonte.playlist_id);
    return;
  }
  // Reached only when there is no playlist, so this dereference relies on the parser having
  // returned at least one identifier for a link it accepted.
  escolher_video(*fonte.video_id, QString::fromUtf8("Vídeo identificado: %1."));
}

// Clearing playlist_id matters for the next start: if it stayed set and the researcher typed a
// second identifier, iniciar_coleta would collect the old playlist and not the two videos.
// mensagem must contain %1 for the identifier.
void Coleta::escolher_video(const std::string& video, const QString& mensagem) {
  playlist_id.reset();
  preencher_ids({video}, mensagem.arg(qtexto(video)));
}

// Replaces the whole content of the box, one identifier per line, which is the form ids_informados
// reads back. Choosing a video, loading a playlist and resuming all come through here.
void Coleta::preencher_ids(const std::vector<std::string>& ids, const QString& mensagem) {
  QStringList linhas;
  for (const std::string& id : ids) linhas << qtexto(id);
  ids_videos->setPlainText(linhas.join('\n'));
  // Out of the muted role, whose colour is the text colour half transparent.
  status_fonte->setForegroundRole(QPalette::WindowText);
  status_fonte->setStyleSheet(ESTILO_INFORMACAO);
  status_fonte->setText(mensagem);
}

void Coleta::carregar_playlist(const std::string& playlist) {
  if (recusar_se_ocupada()) return;
  const std::string chave = obter_chave_api();
  if (chave.empty()) {
    dialogos().aviso(window(), QString::fromUtf8("Chave ausente"),
                     QString::fromUtf8("Configure a chave da YouTube Data API v3 antes de consultar a playlist."));
    return;
  }
  // Set only after the busy and key checks, so a refused request keeps the earlier choice and a
  // running collection is not affected.
  playlist_id = playlist;
  // The lambdas hold copies of the playlist, key and ceiling: the parameter is a reference into a
  // local of interpretar_fonte, which returns while the worker may still be running.
  executar_etapa(
      opcoes_da_coleta(),
      [playlist, chave, maximo = max_videos](const ContextoEtapa&) {
        std::vector<Object> entradas = listar_videos_playlist(playlist, chave, 30.0, maximo);
        // An empty listing is turned into a failure, so playlist_carregada does not run and the
        // identifiers already in the box stay.
        if (entradas.empty()) throw ValueError("A playlist não retornou vídeos disponíveis.");
        return entradas;
      },
      [this, playlist](const std::vector<Object>& entradas) { playlist_carregada(playlist, entradas); });
  mostrar_status(QString::fromUtf8("Consultando playlist em segundo plano..."));
}

// Completion step of the listing. It only fills the box and reports the count; the collection
// waits for the start button, and with more than one identifier and an open project it then takes
// the checkpoint route.
void Coleta::playlist_carregada(const std::string& playlist, const std::vector<Object>& entradas) {
  std::vector<std::string> ids;
  for (const Object& entrada : entradas) ids.push_back(_texto(entrada.get("video_id")));
  preencher_ids(ids, QString::fromUtf8("Playlist escolhida: %1 vídeos encontrados. A coleta será retomável por vídeo.")
                         .arg(ids.size()));
  caixa->setPlainText(QString::fromUtf8("Playlist %1 interpretada com sucesso.\n%2 vídeos carregados.")
                          .arg(qtexto(playlist))
                          .arg(ids.size()));
  mostrar_status(QString::fromUtf8("Playlist pronta para coleta"), COR_SUCESSO);
}

}  // namespace corvela
