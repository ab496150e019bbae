// The file commands of the main window: save, backup, restore, switch, quit.
#include <QCloseEvent>
#include <QPointer>

#include "common/errors.h"
#include "components/estilo.h"
#include "dialogs/configuracao_api.h"
#include "dialogs/configuracao_ia.h"
#include "dialogs/dialogos.h"
#include "main_window/corvela_lab_app.h"
#include "main_window/progresso_backup.h"
#include "services/project_store/project_store.h"
#include "tarefas/em_segundo_plano.h"

namespace corvela {

namespace {

const char* const OPERACAO_EM_ANDAMENTO = "Operação em andamento";

QString caminho_q(const std::filesystem::path& caminho) { return QString::fromStdString(caminho.string()); }

}  // namespace

// The event is refused in every case, so the frame's close button only asks: the window stays open
// unless ao_fechar_ does something about it.
void CorvelaLabApp::closeEvent(QCloseEvent* evento) {
  evento->ignore();
  if (ao_fechar_) ao_fechar_();
}

void CorvelaLabApp::abrir_configuracao_api() { ConfiguracaoAPI::abrir(this); }

void CorvelaLabApp::abrir_configuracao_ia() {
  // The settings dialog keeps this callback, so the window is held by a pointer that turns null if
  // it is destroyed first; a late change is then dropped.
  QPointer<CorvelaLabApp> janela(this);
  ConfiguracaoIAModal::abrir(this, projeto, [janela](const Object& configuracao) {
    if (janela) janela->_configuracao_ia_atualizada(configuracao);
  });
}

void CorvelaLabApp::salvar() {
  try {
    projeto->salvar_estado();
  } catch (const std::exception& e) {
    dialogos().erro(this, QString::fromUtf8("Alterações não salvas"), QString::fromUtf8(e.what()));
    // Returning here keeps the success message from following a failed save.
    return;
  }
  dialogos().info(this, QString::fromUtf8("Alterações salvas"),
                  QString::fromUtf8("O estado do projeto foi salvo automaticamente no SQLite."));
}

// Raises the flag that makes salvar_como() and restaurar_backup() return at once, so one such job
// runs at a time. Each call has to be matched by one encerrar_backup().
ProgressoBackup* CorvelaLabApp::iniciar_backup(const QString& titulo, const QString& texto) {
  backup_em_andamento_ = true;
  auto* painel = new ProgressoBackup(this, titulo, texto);
  painel->show();
  progresso_backup_ = painel;
  return painel;
}

// Success, failure and a finished discard all have to arrive here; a path that missed it would
// leave both backup commands refused for the rest of the session.
void CorvelaLabApp::encerrar_backup() {
  backup_em_andamento_ = false;
  if (progresso_backup_) progresso_backup_->concluir();
}

// Removes what a cancelled job had already produced. The panel and the busy flag stay until the
// removal ends, so no new backup or restore starts while files are being deleted. The caller's
// message says nothing was kept, so it appears only when the removal succeeded; otherwise the
// error is shown.
void CorvelaLabApp::descartar_no_trabalhador(std::function<void()> descarte, const QString& titulo,
                                             const QString& texto) {
  executar_em_segundo_plano(
      this, std::move(descarte),
      [this, titulo, texto] {
        encerrar_backup();
        dialogos().info(this, titulo, texto);
      },
      [this](const QString& mensagem) {
        encerrar_backup();
        dialogos().erro(this, QString::fromUtf8("Cancelamento incompleto"), mensagem);
      });
}

void CorvelaLabApp::salvar_como() {
  if (backup_em_andamento_) return;
  // The copy and the archive grow with the project: they run on a worker,
  // which stops between blocks once cancelled and then leaves nothing.
  ProgressoBackup* painel =
      iniciar_backup(QString::fromUtf8("Criar backup"), QString::fromUtf8("Criando o backup do projeto…"));
  // The result handlers copy this pointer and so can read the cancel state without going through
  // the panel.
  CancelEventPtr cancelamento = painel->cancelamento();
  executar_em_segundo_plano(
      this,
      [projeto = projeto, acompanhamento = painel->acompanhamento()] {
        return projeto->criar_backup("manual", 10, acompanhamento);
      },
      [this, cancelamento](std::filesystem::path caminho) {
        // Read here, not on the worker: a click after the last check, before the result, counts too.
        if (cancelamento->is_set()) {
          // The archive is complete by now, so cancelling means deleting it. The busy state is not
          // ended here because descartar_no_trabalhador() does that when the deletion finishes.
          descartar_no_trabalhador([projeto = projeto, caminho] { projeto->descartar_backup(caminho); },
                                   QString::fromUtf8("Backup cancelado"),
                                   QString::fromUtf8("O backup foi cancelado; nenhum arquivo dele foi guardado."));
          return;
        }
        encerrar_backup();
        dialogos().info(this, QString::fromUtf8("Backup criado"),
                        QString::fromUtf8("Backup salvo em:\n%1").arg(caminho_q(caminho)));
      },
      [this, cancelamento](const QString& mensagem) {
        encerrar_backup();
        // A worker stopped by the user also arrives as a failure. The cancel state separates the
        // two: a requested stop gets a plain notice, anything else an error with its message.
        if (cancelamento->is_set())
          dialogos().info(this, QString::fromUtf8("Backup cancelado"),
                          QString::fromUtf8("O backup foi cancelado; nenhum arquivo dele foi guardado."));
        else
          dialogos().erro(this, QString::fromUtf8("Backup não criado"), mensagem);
      });
}

void CorvelaLabApp::restaurar_backup() {
  if (backup_em_andamento_) return;
  const QString pacote = dialogos().abrir_arquivo(this, QString::fromUtf8("Selecione o pacote de backup"),
                                                  QString::fromUtf8("Backup Corvela Lab (*.tar.gz)"));
  // Both questions come before iniciar_backup(), so leaving either one empty returns with no panel
  // open and no flag to lower.
  if (pacote.isEmpty()) return;
  const QString destino = dialogos().escolher_pasta(this, QString::fromUtf8("Escolha a pasta-pai da restauração"));
  if (destino.isEmpty()) return;
  ProgressoBackup* painel = iniciar_backup(QString::fromUtf8("Restaurar backup"),
                                           QString::fromUtf8("Extraindo e validando o pacote de backup…"));
  CancelEventPtr cancelamento = painel->cancelamento();
  executar_em_segundo_plano(
      this,
      [pacote = texto_std(pacote), destino = texto_std(destino), acompanhamento = painel->acompanhamento()] {
        return ProjectStore::restaurar_backup(pacote, destino, acompanhamento);
      },
      [this, cancelamento, destino = texto_std(destino)](std::filesystem::path pasta) {
        // As with the backup, a click made after the worker's last check still counts, and the
        // restored folder is then removed instead of announced.
        if (cancelamento->is_set()) {
          descartar_no_trabalhador(
              [pasta, destino] {
                // An empty path means there is no folder to remove; the discard then does nothing
                // and the cancellation notice still follows.
                if (!pasta.empty()) ProjectStore::descartar_restauracao(pasta, destino);
              },
              QString::fromUtf8("Restauração cancelada"),
              QString::fromUtf8("A restauração foi cancelada; nenhuma pasta foi criada."));
          return;
        }
        // The restored copy is not opened: the current project stays in use, and the message tells
        // the user how to reach the copy.
        encerrar_backup();
        dialogos().info(this, QString::fromUtf8("Backup restaurado"),
                        QString::fromUtf8("Cópia validada em:\n%1\n\nUse Arquivo > Abrir para trabalhar com a cópia.")
                            .arg(caminho_q(pasta)));
      },
      [this](const QString& mensagem) {
        encerrar_backup();
        dialogos().erro(this, QString::fromUtf8("Backup não restaurado"), mensagem);
      });
}

void CorvelaLabApp::trocar_projeto() {
  // Checked before the question, so the user is not asked to confirm something that would then be
  // refused.
  if (_operacao_ativa()) {
    dialogos().aviso(this, QString::fromUtf8(OPERACAO_EM_ANDAMENTO),
                     QString::fromUtf8("Aguarde a operação atual terminar ou cancele-a antes de trocar de projeto."));
    return;
  }
  if (!dialogos().sim_nao(this, QString::fromUtf8("Trocar projeto"),
                          QString::fromUtf8("Deseja fechar este projeto e voltar ao Gerenciador de Projetos?")))
    return;
  try {
    projeto->salvar_estado();
  } catch (const std::exception&) {
  }
  // Leaving the project is the callback's work. Unlike sair(), this method neither closes the
  // store nor deletes the window.
  if (on_close) on_close();
}

void CorvelaLabApp::sair() {
  if (_operacao_ativa()) {
    dialogos().aviso(this, QString::fromUtf8(OPERACAO_EM_ANDAMENTO),
                     QString::fromUtf8("Aguarde a operação atual terminar ou cancele-a antes de sair."));
    return;
  }
  if (!dialogos().ok_cancelar(this, QString::fromUtf8("Sair"),
                              QString::fromUtf8("Deseja realmente sair do Corvela Lab?")))
    return;
  try {
    projeto->salvar_estado();
  } catch (const std::exception&) {
  }
  // The order matters: background jobs such as the backup use projeto, so the wait comes before
  // close(), which would otherwise take the store away from a running job.
  encerrar();
  aguardar_trabalhos();
  projeto->close();
  hide();
  // Read while the window still has its parent. deleteLater() only queues the destruction, so the
  // rest of the method runs on a live object; without a parent, only this window is deleted.
  QPointer<QWidget> pai(parentWidget());
  deleteLater();
  // Destroying the launcher ends the program.
  if (pai) pai->deleteLater();
}

}  // namespace corvela
