// Running a collection from the screen: the route (one call for a list of
// videos, video by video with a checkpoint for a playlist), its progress,
// cancellation, resumption and what the researcher sees at the end.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <algorithm>

#include "common/celula.h"
#include "common/errors.h"
#include "components/estilo.h"
#include "components/identificador_curto.h"
#include "components/navegador_dataset.h"
#include "config/config.h"
#include "dialogs/dialogos.h"
#include "modules/coleta.h"
#include "services/collection/collection_manager.h"
#include "services/stage_actions/acao_exportacao.h"

namespace corvela {

namespace {

// Used in two places: when the limit box is blank and when a resumed checkpoint has a null limit.
constexpr int64_t LIMITE_PADRAO = 100;

// A value that is not an integer, null included, reads as 0, so a count absent from an event or
// checkpoint shows as zero instead of stopping the screen.
int64_t inteiro(const Value& valor) { return valor.is_int() ? valor.as_int() : 0; }

// A value that is not a list gives an empty vector, which lets callers take size() as a count
// without testing the type first.
std::vector<std::string> textos(const Value& lista) {
  std::vector<std::string> itens;
  if (lista.is_list())
    for (const Value& v : lista.as_list()) itens.push_back(_texto(v));
  return itens;
}

}  // namespace

// One ID per line of the box, trimmed, with blank lines dropped. Order and duplicates are kept:
// "a", "", " a " gives {"a", "a"}. The form of an ID is not checked here.
std::vector<std::string> Coleta::ids_informados() const {
  std::vector<std::string> ids;
  for (const QString& linha : ids_videos->toPlainText().split('\n')) {
    const QString id = linha.trimmed();
    if (!id.isEmpty()) ids.push_back(texto_std(id));
  }
  return ids;
}

// A blank box means 100. Text that is not a whole number, such as "abc" or "1.5", or one too large
// for 64 bits, makes toLongLong report failure and raises ValueError; callers must therefore read
// the limit inside a try block.
int64_t Coleta::limite_informado() const {
  const QString texto = limite->text().trimmed();
  if (texto.isEmpty()) return LIMITE_PADRAO;
  bool ok = false;
  const qlonglong valor = texto.toLongLong(&ok);
  if (!ok) throw ValueError("O limite por vídeo deve ser um número inteiro.");
  return valor;
}

// Picks the route in a fixed order: marked rows of the video table first, then the ID box.
// Validation errors and exceptions from the calls below share one exit, falha_ao_iniciar. A
// resumable playlist is offered before anything is launched.
void Coleta::executar() {
  if (recusar_se_ocupada()) return;
  try {
    PedidoColetaVideos pedido;
    pedido.video_ids = ids_informados();
    pedido.limite_por_video = limite_informado();
    pedido.incluir_respostas = incluir_respostas->isChecked();
    // Marked rows win over the ID box: when at least one is checked, the typed IDs are ignored.
    // With none checked, an empty box becomes an error further down.
    if (const std::vector<std::string> marcados = videos_marcados(); !marcados.empty()) {
      coletar_marcados(marcados, pedido.limite_por_video, pedido.incluir_respostas, obter_chave_api());
      return;
    }
    if (pedido.video_ids.empty())
      throw ValueError("Informe pelo menos um ID de vídeo ou interprete uma fonte do YouTube.");
    const std::string chave = obter_chave_api();
    // Forget a checkpoint left by an earlier resumption. iniciar_coleta passes this field to the
    // playlist run, so a stale value would tie a fresh run to the old one; it is set again below
    // only if the researcher agrees to resume.
    checkpoint_id.reset();
    if (playlist_id) {
      const std::vector<Object> existentes = checkpoints_retomaveis(projeto().get(), playlist_id);
      if (!existentes.empty()) {
        // Declining starts nothing at all; it does not begin a second run of the same playlist
        // from zero.
        if (!dialogos().sim_nao(window(), QString::fromUtf8("Retomar coleta existente"),
                                QString::fromUtf8("Há uma coleta desta playlist com resultados preservados.\n\n"
                                                  "Deseja retomar sem repetir vídeos concluídos?")))
          return;
        checkpoint_id = _texto(existentes.front().get("checkpoint_id"));
      }
    }
    iniciar_coleta(
        pedido, chave,
        QString::fromUtf8("Consultando %1 vídeo(s). A janela continua disponível.").arg(pedido.video_ids.size()));
  } catch (const std::exception&) {
    falha_ao_iniciar(mensagem_da_falha(std::current_exception()));
  }
}

// Rebuilds the request from the first checkpoint the project returns and writes it back to the
// screen, so the boxes show what is about to run. Playlist, videos and limit come from the
// checkpoint, but the choice to include replies is taken from the check box as it stands now.
void Coleta::retomar() {
  if (!projeto() || recusar_se_ocupada()) return;
  try {
    const std::vector<Object> retomaveis = checkpoints_retomaveis(projeto().get());
    if (retomaveis.empty()) return;
    const Object& checkpoint = retomaveis.front();
    playlist_id = _texto(checkpoint.get("playlist_id"));
    checkpoint_id = _texto(checkpoint.get("checkpoint_id"));
    PedidoColetaVideos pedido;
    pedido.video_ids = textos(checkpoint.get("videos"));
    preencher_ids(pedido.video_ids, QString::fromUtf8("Retomada selecionada: %1 vídeos já confirmados.")
                                        .arg(textos(checkpoint.get("videos_concluidos")).size()));
    const Value& limite_salvo = checkpoint.get("limite_por_video");
    // The saved limit goes through the box and is read back by limite_informado, so it meets the
    // same parsing as a typed one; a null limit becomes 100.
    limite->setText(limite_salvo.is_null() ? QString::number(LIMITE_PADRAO) : qtexto(_texto(limite_salvo)));
    pedido.limite_por_video = limite_informado();
    pedido.incluir_respostas = incluir_respostas->isChecked();
    iniciar_coleta(pedido, obter_chave_api(),
                   QString::fromUtf8("Retomando coleta; vídeos concluídos serão ignorados."));
  } catch (const std::exception&) {
    falha_ao_iniciar(mensagem_da_falha(std::current_exception()));
  }
}

// Only asks the running stage to stop. The final message comes later from its completion or
// failure handler, which is why the status speaks of a request. The button goes off so the same
// run is not asked twice, and the next collection turns it on again.
void Coleta::cancelar() {
  if (!operacao_ativa()) return;
  cancelar_etapa();
  mostrar_status(QString::fromUtf8("Cancelamento solicitado; concluindo a requisição atual..."), COR_AVISO);
  botao_cancelar->setEnabled(false);
}

// Tells the researcher, after a failure, what can still be resumed. The checkpoints are asked for
// without a playlist, so the first one in the whole project supplies the numbers. Counts use
// Brazilian grouping: 1234 appears as 1.234.
void Coleta::anexar_o_que_ficou_guardado() {
  const std::vector<Object> retomaveis = checkpoints_retomaveis(projeto().get());
  if (retomaveis.empty()) return;
  const Object& ultimo = retomaveis.front();
  const int64_t guardados = inteiro(ultimo.get("comentarios_confirmados"));
  const size_t pendentes = textos(ultimo.get("videos_pendentes")).size();
  // A run that failed on a video keeps what the videos before it gave.
  anexar(QString::fromUtf8("%1 comentários guardados; %2 vídeo(s) por coletar — use Retomar coleta.")
             .arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(static_cast<qlonglong>(guardados)))
             .arg(pendentes));
}

// Returns true after warning the researcher, and the caller must then return at once. It comes
// first in the methods that start work, before any field or checkpoint is changed.
bool Coleta::recusar_se_ocupada() {
  if (!operacao_ativa()) return false;
  dialogos().aviso(window(), QString::fromUtf8("Operação em andamento"),
                   QString::fromUtf8("Aguarde a coleta atual terminar ou cancele-a antes de iniciar outra."));
  return true;
}

// Common options for the stages started from this screen. buscar_videos replaces the title, the
// triggers and the progress mode on its own copy but keeps the failure handler set here.
OpcoesEtapa Coleta::opcoes_da_coleta() {
  OpcoesEtapa opcoes;
  opcoes.titulo = QString::fromUtf8("Coleta não realizada");
  opcoes.gatilhos = {botao_iniciar};
  opcoes.progresso = ModoProgresso::Fracoes;
  opcoes.resumo_falha = QString::fromUtf8("Coleta não concluída");
  // The completion handlers switch the cancel button off themselves; a failed stage does not reach
  // them, so it has to be done here too. The resume button is rebuilt because a failed run may
  // have left a checkpoint behind.
  opcoes.ao_falhar = [this](const QString&) {
    botao_cancelar->setEnabled(false);
    reconstruir_botao_retomar();
    anexar_o_que_ficou_guardado();
  };
  return opcoes;
}

// Launches one of two stages and then sets the screen to its running state. The key, the request
// and the checkpoint are copied into the closures, so editing the boxes during the run does not
// change what is being collected.
void Coleta::iniciar_coleta(const PedidoColetaVideos& pedido, const std::string& chave, const QString& aviso_inicial) {
  const LimitesColeta limites{pedido.limite_por_video, max_videos, max_total};
  // The checkpointed route needs a playlist, more than one ID and an open project. Any other
  // combination goes out as a single call, which receives neither checkpoint_id nor the
  // cancellation token.
  if (playlist_id && pedido.video_ids.size() > 1 && projeto()) {
    // The playlist's videos come from the checkpoint or a fresh listing; the box only chose the route.
    QPointer<QObject> guarda(this);
    // Events are raised while the stage runs, and the screen may be closed by then. The raw
    // pointer is therefore used only inside the callback handed over with the QPointer guard, and
    // the event is copied because the reference may not outlast the call.
    auto ao_evento = [guarda, tela = this](const Object& evento) {
      entregar_se_vivo(guarda, [tela, evento] { tela->progresso_playlist(evento); });
    };
    executar_etapa(
        opcoes_da_coleta(),
        [playlist = *playlist_id, chave, pedido, limites, checkpoint = checkpoint_id,
         ao_evento](const ContextoEtapa& contexto) {
          return coletar_playlist_com_checkpoint(*contexto.projeto, playlist, chave, pedido.limite_por_video,
                                                 pedido.incluir_respostas, limites.max_videos_por_coleta,
                                                 limites.max_comentarios_total, checkpoint, contexto.cancelamento,
                                                 ao_evento);
        },
        [this](const Object& registro) { playlist_concluida(registro); });
  } else {
    // A single collection runs to its end: a cancellation only changes the status.
    executar_etapa(
        opcoes_da_coleta(),
        [chave, pedido, limites](const ContextoEtapa& contexto) {
          // The project goes as a pointer because this route also serves a screen with none open.
          // coleta_concluida then deals with a result that has no dataset id.
          return coletar_videos_e_registrar(contexto.projeto.get(), pedido, chave, limites);
        },
        [this](ResultadoColeta resultado) { coleta_concluida(std::move(resultado)); });
  }
  botao_cancelar->setEnabled(true);
  // A small starting value so the bar is not empty; on the playlist route the first event replaces
  // it with the real fraction.
  definir_progresso(0.05);
  mostrar_status(QString::fromUtf8("Coleta em andamento..."));
  caixa->setPlainText(aviso_inicial);
}

// Receives events from both playlist runs and marked-list runs, so the two collectors must use the
// same keys. With 3 of 12 videos done the bar goes to 0.25.
void Coleta::progresso_playlist(const Object& evento) {
  const int64_t concluidos = inteiro(evento.get("videos_concluidos"));
  const int64_t total = inteiro(evento.get("total_videos"));
  // The casts avoid integer division, which would give 0 until the last video. The divisor is at
  // least 1, so an event with no total gives 0 / 1 instead of dividing by zero.
  definir_progresso(static_cast<double>(concluidos) / static_cast<double>(std::max<int64_t>(1, total)));
  mostrar_status(QString::fromUtf8("Playlist: %1 de %2 vídeos · %3 comentários")
                     .arg(concluidos)
                     .arg(total)
                     .arg(inteiro(evento.get("comentarios"))));
  // The start and the end of a run concern no single video.
  const std::string video = _texto(evento.get("video_atual"));
  if (!video.empty())
    anexar(QString::fromUtf8("Vídeo %1: %2")
               .arg(qtexto(video), qtexto(rotulo_do_estado_de_coleta(_texto(evento.get("estado"))))));
}

// Ends both playlist and marked-list runs. Cancellation and a reached limit arrive here as states
// of the record, not as failures; any other state is shown as completed.
void Coleta::playlist_concluida(const Object& registro) {
  botao_cancelar->setEnabled(false);
  const std::string estado = _texto(registro.get("estado"));
  if (estado == "cancelada") {
    mostrar_status(QString::fromUtf8("Coleta cancelada; resultados preservados"), COR_AVISO);
    anexar(
        QString::fromUtf8("Coleta cancelada com segurança. Use os mesmos dados para continuar depois; vídeos "
                          "concluídos não serão repetidos."));
  } else if (estado == "limite_cota") {
    mostrar_status(QString::fromUtf8("Limite operacional atingido; coleta pode ser retomada"), COR_AVISO);
    anexar(
        QString::fromUtf8("O limite configurado foi atingido. Ajuste o limite ou retome em outra execução; "
                          "resultados preservados."));
  } else {
    sucesso(QString::fromUtf8("Coleta da playlist concluída"));
    anexar(QString::fromUtf8("%1 comentários preservados no dataset %2.")
               .arg(qtexto(_texto(registro.get("comentarios_confirmados"))),
                    id_curto(_texto(registro.get("dataset_id")))));
    caixa->setToolTip(dica_id_completo(qtexto(_texto(registro.get("dataset_id")))));
  }
  // These steps follow all three outcomes, since a cancelled or limited run also leaves results to
  // show and possibly something to resume.
  reconstruir_botao_retomar();
  mostrar_cobertura_do_dataset(_texto(registro.get("dataset_id")));
  navegador_dataset()->atualizar();
}

// Takes the result by value so that the table can be moved on to the CSV path. Coverage comes from
// the result itself, not from the project, and is therefore shown even when no project is open.
void Coleta::coleta_concluida(ResultadoColeta resultado) {
  botao_cancelar->setEnabled(false);
  mostrar_cobertura(resultado.cobertura);
  // No dataset id means nothing was stored in a project, so the table held here is offered as a
  // CSV. The return matters: the table has been moved away and must not be read below.
  if (!resultado.dataset_id) {
    salvar_sem_projeto(std::move(resultado.tabela));
    return;
  }
  caixa->setPlainText(QString::fromUtf8("%1 comentários incorporados ao projeto.\nDataset ativo: %2\n"
                                        "Nenhum CSV intermediário é necessário para continuar.")
                          .arg(resultado.tabela.rows())
                          .arg(id_curto(*resultado.dataset_id)));
  caixa->setToolTip(dica_id_completo(qtexto(*resultado.dataset_id)));
  sucesso(QString::fromUtf8("Coleta concluída"));
  navegador_dataset()->atualizar();
}

// Offers the only way to keep a corpus collected without a project. If the dialog is cancelled,
// the table is destroyed when this method returns, and the text says it was not saved.
void Coleta::salvar_sem_projeto(RecordTable tabela) {
  // Counted now because the table is moved into the worker's closure below, while the final
  // message still needs the number.
  const size_t n = tabela.rows();
  QString caminho = dialogos().salvar_arquivo(window(), QString::fromUtf8("Salvar corpus bruto"),
                                              QStringLiteral("corpus_bruto.csv"), QStringLiteral("CSV (*.csv)"));
  if (caminho.isEmpty()) {
    caixa->setPlainText(QString::fromUtf8("%1 comentários coletados. O corpus não foi salvo.").arg(n));
    sucesso(QString::fromUtf8("Coleta concluída"));
    return;
  }
  // "corpus" becomes "corpus.csv", while "corpus.CSV" is left alone because the test ignores case.
  if (!caminho.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)) caminho += QStringLiteral(".csv");
  // Writing grows with the corpus, so it runs on a worker as well.
  executar_etapa(
      opcoes_da_coleta(),
      [tabela = std::move(tabela), destino = texto_std(caminho)](const ContextoEtapa&) {
        return exportar_e_registrar(nullptr, tabela, std::nullopt, "CSV", destino).arquivo;
      },
      [this, n](const std::filesystem::path& arquivo) {
        caixa->setPlainText(QString::fromUtf8("%1 comentários coletados e salvos em:\n%2")
                                .arg(n)
                                .arg(QString::fromStdString(arquivo.string())));
        sucesso(QString::fromUtf8("Coleta concluída"));
      });
}

// For errors raised before a stage is running, when the handler in opcoes_da_coleta does not
// apply. The status line keeps the message on screen after the dialog is closed.
void Coleta::falha_ao_iniciar(const QString& mensagem) {
  mostrar_status(QString::fromUtf8("⚠ ") + mensagem, COR_AVISO);
  dialogos().erro(window(), QString::fromUtf8("Coleta não realizada"), mensagem);
}

}  // namespace corvela
