// The dialog's connection tests: remote services with the key as typed, and the
// local assistants with the time limit of the form, cancellable.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>
#include <optional>

#include "components/estilo.h"
#include "dialogs/configuracao_ia.h"
#include "dialogs/dialogos.h"
#include "services/ai/provider_manager.h"
#include "tarefas/em_segundo_plano.h"

namespace corvela {

namespace {

QString u(const char* texto) { return QString::fromUtf8(texto); }

// Empty counts as 120; a whole number is brought into 30..900; anything else is refused.
std::optional<int> ler_tempo_limite(const QString& texto) {
  const QString aparado = texto.trimmed();
  if (aparado.isEmpty()) return 120;
  bool ok = false;
  const qlonglong valor = aparado.toLongLong(&ok);
  if (!ok) return std::nullopt;
  // "10" gives 30, "5000" gives 900, and "abc" or "45.5" was already refused above. Clamping
  // before the cast keeps a large number from being cut to a wrong int.
  return static_cast<int>(std::clamp<qlonglong>(valor, 30, 900));
}

// Runs on the worker and turns exceptions into a failed result, so a refused key and a provider
// error both reach the user as a message. Only AIProviderError shows its own text; other
// exceptions get a general sentence.
ResultadoConexao testar_remoto(const std::string& provedor, const std::string& chave) {
  try {
    return criar_provedor(provedor, chave, "", 60)->test_connection();
  } catch (const AIProviderError& e) {
    return {false, e.what()};
  } catch (...) {
    return {false, "Não foi possível testar o " + provedor + "."};
  }
}

ResultadoConexao testar_local(const std::string& provedor, const std::string& modelo, int tempo,
                              const CancelEventPtr& cancelamento) {
  try {
    auto instancia = criar_provedor(provedor, "", modelo, tempo);
    // The event has to be attached before test_connection, because the whole test runs inside that
    // call.
    instancia->set_cancel_event(cancelamento);
    return instancia->test_connection();
  } catch (const std::exception& e) {
    return {false, "Não foi possível testar o " + provedor + ": " + e.what()};
  }
}

}  // namespace

// Tests the key as the form holds it, without saving it first, so a new key can be tried before it
// is kept.
void ConfiguracaoIAModal::_testar(const std::string& provedor) {
  const std::string chave = _valor_chave(provedor);
  if (chave.empty()) {
    resultado->setPlainText(qtexto("Chave " + provedor + " não configurada."));
    return;
  }
  resultado->setPlainText(qtexto("Testando " + provedor + "; a janela continua disponível."));
  // Shared by the success and error callbacks. The dialog may have been closed meanwhile, so
  // fechado_ is checked before any widget is used.
  auto concluir = [this](ResultadoConexao resposta) {
    if (fechado_) return;
    const QString mensagem = qtexto(resposta.second);
    resultado->setPlainText(mensagem);
    if (!resposta.first) dialogos().aviso(this, u("Conexão não validada"), mensagem);
  };
  try {
    executar_em_segundo_plano(
        this, [provedor, chave] { return testar_remoto(provedor, chave); }, concluir,
        [concluir](const QString& mensagem) {
          concluir({false, texto_std(mensagem)});
        });
  } catch (const std::exception& e) {
    // Reached only when the task could not be started; a failure during the test arrives through
    // the callbacks instead.
    dialogos().aviso(this, u("Teste não iniciado"),
                     qtexto("Não foi possível iniciar o teste de " + provedor + ".\n\n" + e.what()));
  }
}

QLabel* ConfiguracaoIAModal::status_cli(const std::string& provedor) const {
  // Any name other than "Codex" selects the Claude label, and _testar_cli chooses its check box
  // and model field by the same rule.
  return provedor == "Codex" ? status_codex : status_claude;
}

void ConfiguracaoIAModal::_testar_cli(const std::string& provedor) {
  // An unusable time limit stops here, before the label, the cancel button or the event is
  // changed.
  const std::optional<int> tempo = ler_tempo_limite(timeout->text());
  if (!tempo) {
    dialogos().aviso(this, u("Tempo limite inválido"), u("Informe um número entre 30 e 900 segundos."));
    return;
  }
  QLabel* rotulo = status_cli(provedor);
  rotulo->setStyleSheet(QString("color: %1;").arg(palette().color(QPalette::Link).name()));
  rotulo->setText(qtexto(provedor + ": testando..."));
  // The event is reused from test to test. Without this, a cancellation asked for earlier would
  // still be set when the new test starts.
  cancelamento_local_->clear();
  cancelar_teste->setEnabled(true);
  const bool padrao = provedor == "Codex" ? padrao_codex->isChecked() : padrao_claude->isChecked();
  const QComboBox* campo = provedor == "Codex" ? modelo_codex : modelo_claude;
  // An empty model stands for the ticked default box, the same convention salvar uses. It is read
  // here because the worker must not touch widgets.
  const std::string modelo = padrao ? std::string() : texto_std(campo->currentText().trimmed());
  auto concluir = [this, provedor](ResultadoConexao resposta) {
    if (!fechado_) _concluir_teste_cli(provedor, resposta.first, resposta.second);
  };
  executar_em_segundo_plano(
      this,
      [provedor, modelo, tempo = *tempo, cancelamento = cancelamento_local_] {
        return testar_local(provedor, modelo, tempo, cancelamento);
      },
      concluir,
      [concluir](const QString& mensagem) {
        concluir({false, texto_std(mensagem)});
      });
}

// Both outcomes end here, a cancelled test included once its result comes back. The message is
// appended, so results of earlier tests stay readable, whereas _testar replaces the text.
void ConfiguracaoIAModal::_concluir_teste_cli(const std::string& provedor, bool sucesso, const std::string& mensagem) {
  cancelar_teste->setEnabled(false);
  QLabel* rotulo = status_cli(provedor);
  rotulo->setStyleSheet(QString("color: %1;").arg(sucesso ? COR_SUCESSO : COR_AVISO));
  rotulo->setText(qtexto(provedor + ": " + (sucesso ? "válido" : "não validado")));
  resultado->appendPlainText(qtexto(mensagem));
  if (!sucesso) dialogos().aviso(this, u("Conexão local não validada"), qtexto(mensagem));
}

// Only asks for the stop and does not wait. The label goes on reading "testando..." until the
// result reaches _concluir_teste_cli; disabling the button prevents a second request.
void ConfiguracaoIAModal::_cancelar_teste() {
  cancelamento_local_->set();
  cancelar_teste->setEnabled(false);
  resultado->appendPlainText(u("Cancelamento do teste local solicitado."));
}

}  // namespace corvela
