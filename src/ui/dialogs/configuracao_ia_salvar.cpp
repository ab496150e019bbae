// Saving the dialog: keys first (never into the project), then the route.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <algorithm>

#include "common/errors.h"
#include "components/estilo.h"
#include "dialogs/configuracao_ia.h"
#include "dialogs/dialogos.h"
#include "services/ai/ai_security.h"

namespace corvela {

namespace {

QString u(const char* texto) { return QString::fromUtf8(texto); }

std::string aparado(const QComboBox* campo) { return texto_std(campo->currentText().trimmed()); }

}  // namespace

// A key that was to be kept on disk and could not be is reported, not silently dropped.
void ConfiguracaoIAModal::_gravar_chaves() {
  for (const char* provedor : {"Google Gemini", "OpenRouter"}) {
    // While the mask is shown this yields the stored key, so an untouched field never sends its
    // masked text as a key.
    const std::string chave = _valor_chave(provedor);
    // Entering a masked field empties it, so an empty field means that no new key was typed, and
    // nothing is recorded for that provider.
    if (chave.empty()) continue;
    auto [sucesso, mensagem] = definir_chave_ia(provedor, chave, salvar_chaves->isChecked());
    if (!sucesso) dialogos().aviso(this, u("Chave mantida somente nesta sessão"), qtexto(mensagem));
  }
}

// The keys are handed over before the route is checked, so they are kept even when the route is
// then refused. On a refusal the dialog stays open, alterado_ keeps its value and on_saved is not
// called.
void ConfiguracaoIAModal::salvar() {
  _gravar_chaves();
  const QString titulo = u("Configuração não salva");
  const Value& salvo = configuracao_inicial_.get("provedor_principal");
  const std::vector<std::string> disponiveis = provedores_disponiveis();
  // If the saved principal is missing from the available providers, saving needs an explicit
  // choice; otherwise the combo box's text could replace the saved provider unnoticed. With no
  // saved text the check does not apply.
  if (salvo.is_text() && std::find(disponiveis.begin(), disponiveis.end(), salvo.as_text()) == disponiveis.end() &&
      !principal_escolhido_) {
    dialogos().erro(this, titulo,
                    u("O provedor principal salvo não está disponível neste computador. Instale o aplicativo ou "
                      "escolha explicitamente outra opção antes de salvar."));
    return;
  }
  ParametrosConfiguracaoIA parametros;
  parametros.modelo_gemini = aparado(modelo_gemini);
  parametros.modelo_openrouter = aparado(modelo_openrouter);
  parametros.politica_fallback = texto_std(politica->currentText());
  parametros.provedor_principal = texto_std(principal->currentText());
  parametros.provedor_reserva = texto_std(reserva->currentText());
  // A ticked default box sends an empty model, whatever text its combo box still holds.
  parametros.modelo_codex = padrao_codex->isChecked() ? std::string() : aparado(modelo_codex);
  parametros.modelo_claude = padrao_claude->isChecked() ? std::string() : aparado(modelo_claude);
  parametros.timeout_cli = texto_std(timeout->text().trimmed());
  parametros.modo_analise = texto_std(modo->currentText());
  Object configuracao;
  try {
    std::unique_ptr<PreferenciasDoProjeto> preferencias;
    // Without a project the pointer stays null, and both calls below receive that null.
    if (projeto) preferencias = std::make_unique<PreferenciasDoProjeto>(*projeto);
    definir_configuracao_ia(parametros, preferencias.get());
    // Read back after the write, so on_saved gets the configuration as it now stands rather than
    // the raw form fields.
    configuracao = obter_configuracao_ia(preferencias.get());
  } catch (const std::exception& e) {
    dialogos().erro(this, titulo, QString::fromUtf8(e.what()));
    return;
  }
  alterado_ = false;
  status->setStyleSheet(QString("color: %1;").arg(COR_SUCESSO));
  status->setText(u("Configuração salva."));
  resultado->setPlainText(
      u("Configuração salva no projeto ativo.\nA rota principal, a reserva, a política e o modo "
        "foram registrados. Nenhuma credencial foi incluída em relatórios ou no SQLite."));
  if (on_saved) on_saved(configuracao);
  // The short wait lets the success message be seen before the dialog closes. With `this` as
  // context, the timer does nothing if the dialog is destroyed first.
  QTimer::singleShot(350, this, [this] { accept(); });
}

}  // namespace corvela
