// The provider side of the AI analysis screen: the saved preferences, the
// provider change rules, the configuration summary and the model listing.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "common/celula.h"
#include "components/estilo.h"
#include "dialogs/dialogos.h"
#include "main_window/corvela_lab_app.h"
#include "modules/analise_ia.h"
#include "services/ai/ai_security.h"
#include "services/ai/provider_manager.h"
#include "services/project_store/project_store.h"

namespace corvela {

namespace {

// Compared with the combo box text and searched for in it, so it must match the entry supplied by
// provedores_disponiveis exactly.
constexpr const char* SEM_IA = "Sem inteligência artificial";
constexpr const char* COR_INFO = "#1f6fb2";

QString valor_ou(const Object& configuracao, const char* chave, const char* padrao) {
  const std::string valor = _texto(configuracao.get(chave));
  return qtexto(valor.empty() ? padrao : valor);
}

// The providers whose models are listed automatically after a change; local assistants are not
// among them.
bool remoto(const QString& nome) { return nome == "Google Gemini" || nome == "OpenRouter"; }

// Replaces the list with a single entry. In the editable model box this also overwrites the typed
// text, so callers that need another text must set it afterwards.
void oferecer(QComboBox* lista, const QString& item) {
  lista->clear();
  lista->addItem(item);
}

}  // namespace

// A configuration passed in wins, then the open project's preferences, then the general ones. The
// widgets are then brought into line with it, ending with the notice about a missing provider.
void AnaliseIA::atualizar_configuracao_ia(const Object& configuracao) {
  if (!configuracao.empty()) {
    configuracao_ia_ = configuracao;
  } else if (projeto()) {
    PreferenciasDoProjeto preferencias(*projeto());
    configuracao_ia_ = obter_configuracao_ia(&preferencias);
  } else {
    configuracao_ia_ = obter_configuracao_ia();
  }
  const QString salvo = valor_ou(configuracao_ia_, "provedor_principal", "");
  const auto disponiveis = provedores_disponiveis();
  {
    // Clearing and refilling would announce passing selections as if the user had made them.
    // Signals stay blocked for this block only, and mudar_provedor is called explicitly further
    // down.
    const QSignalBlocker bloqueio(provedor);
    provedor->clear();
    for (const std::string& nome : disponiveis) provedor->addItem(qtexto(nome));
    // True only for a real provider that was saved but is not offered now; an empty value and the
    // choice of no AI do not count.
    provedor_salvo_indisponivel_ =
        !salvo.isEmpty() && salvo != SEM_IA &&
        std::find(disponiveis.begin(), disponiveis.end(), texto_std(salvo)) == disponiveis.end();
    const int indice = provedor->findText(salvo);
    // A provider that is not offered falls back to no AI, never to another provider.
    provedor->setCurrentIndex(indice >= 0 ? indice : provedor->findText(SEM_IA));
  }
  const int indice_modo = modo->findText(valor_ou(configuracao_ia_, "modo_analise", "Manual"));
  // An unknown saved mode leaves the current selection alone.
  if (indice_modo >= 0) modo->setCurrentIndex(indice_modo);
  atualizar_resumo();
  // With no previous provider, mudar_provedor treats this as a first load: it does not discard the
  // model field as a user's switch would, and starts no automatic listing.
  ultimo_provedor_.clear();
  mudar_provedor();
  // Must come after mudar_provedor, which writes its own status and would cover the warning.
  avisar_provedor_indisponivel();
}

void AnaliseIA::atualizar_resumo() {
  const Object& c = configuracao_ia_;
  // An empty model name is shown as the default model, including when no reserve is configured.
  auto modelo_de = [&c](const char* chave_provedor) {
    const std::string m = modelo_da_rota(c, _texto(c.get(chave_provedor)));
    return m.empty() ? QString::fromUtf8("modelo padrão") : qtexto(m);
  };
  rotulo_configuracao->setText(
      QString::fromUtf8("Configuração atual — principal: %1 (%2) · reserva: %3 (%4) · política: %5 · modo: %6")
          .arg(valor_ou(c, "provedor_principal", SEM_IA), modelo_de("provedor_principal"),
               valor_ou(c, "provedor_reserva", "Nenhum"), modelo_de("provedor_reserva"),
               valor_ou(c, "politica_fallback", "não definida"), valor_ou(c, "modo_analise", "Manual")));
}

// A null colour clears the style sheet, so a neutral message does not inherit the colour of an
// earlier warning.
void AnaliseIA::mostrar_status(const QString& texto, const char* cor) {
  status()->setStyleSheet(cor ? QString("color: %1;").arg(cor) : QString());
  status()->setText(texto);
}

void AnaliseIA::avisar_provedor_indisponivel() {
  if (!provedor_salvo_indisponivel_) return;
  mostrar_status(QString::fromUtf8("A configuração salva indica %1, mas o aplicativo não foi localizado. Nenhuma troca "
                                   "foi feita silenciosamente; selecione outra rota ou instale o aplicativo.")
                     .arg(valor_ou(configuracao_ia_, "provedor_principal", "")),
                 COR_AVISO);
}

// Brings the model field, refresh button, status and reserve label into line with the selected
// provider. There are three outcomes: no AI, local assistant and remote provider; the first two
// return early.
void AnaliseIA::mudar_provedor() {
  const QString atual = provedor->currentText();
  const bool mesmo = atual == ultimo_provedor_;
  const bool havia_anterior = !ultimo_provedor_.isEmpty();
  // On a real switch the old provider's model is dropped, since its identifier need not exist at
  // the new one.
  if (havia_anterior && !mesmo) {
    oferecer(modelo, QString::fromUtf8("Digite o identificador do modelo"));
    modelo->setEditText({});
  }
  ultimo_provedor_ = atual;
  const QString configurado = qtexto(modelo_da_rota(configuracao_ia_, texto_std(atual)));
  if (!configurado.isEmpty() && !mesmo) modelo->setEditText(configurado);
  if (atual == SEM_IA || atual.isEmpty()) {
    oferecer(modelo, QString::fromUtf8("Não se aplica"));
    modelo->setEditText({});
    botao_atualizar_modelos->setEnabled(false);
    mostrar_status(QString::fromUtf8("IA desativada: modo Manual não envia textos."), nullptr);
    rotulo_reserva->setText(QString::fromUtf8("Reserva: não utilizada no modo Manual"));
    return;
  }
  botao_atualizar_modelos->setEnabled(true);
  if (eh_provedor_cli(texto_std(atual))) {
    // Without a configured model the placeholder itself stays in the field; preparar_execucao
    // later turns it into an empty model name.
    oferecer(modelo, configurado.isEmpty() ? QString::fromUtf8("Usar modelo padrão") : configurado);
    mostrar_status(QString::fromUtf8("%1 selecionado. Campo vazio usa o modelo padrão do aplicativo local.").arg(atual),
                   COR_INFO);
    rotulo_reserva->setText(QString::fromUtf8("Reserva: rota explicitamente configurada"));
    return;
  }
  // Saved before oferecer overwrites the field. After a switch to a provider with no configured
  // model this is empty, so the field stays blank and the hint appears only in the list.
  const QString texto_modelo = modelo->currentText();
  oferecer(modelo, configurado.isEmpty() ? QString::fromUtf8("Digite o identificador do modelo") : configurado);
  // An item offered is not a model chosen: the field keeps what it showed.
  modelo->setEditText(configurado.isEmpty() ? texto_modelo : configurado);
  mostrar_status(QString::fromUtf8("IA selecionada: %1. Escolha um modelo explicitamente.").arg(atual), COR_INFO);
  const QString reserva = valor_ou(configuracao_ia_, "provedor_reserva", "Nenhum");
  rotulo_reserva->setText(reserva == "Nenhum"
                              ? QString::fromUtf8("Reserva: não configurada")
                              : QString::fromUtf8("Reserva %1: explicitamente configurada").arg(reserva));
  // Skipped on the first load, so opening the screen sends no request by itself. A key must exist
  // too, otherwise atualizar_modelos would interrupt the selection with a warning box.
  if (havia_anterior && remoto(atual) && !obter_chave_ia(texto_std(atual)).empty()) {
    // The short delay lets the selection settle: if another provider is chosen within 20 ms, the
    // comparison drops this request. Passing this as context cancels the timer if the screen is
    // destroyed.
    QTimer::singleShot(20, this, [this, atual] {
      if (provedor->currentText() == atual) atualizar_modelos();
    });
  }
}

void AnaliseIA::abrir_configuracao() {
  // The cast gives null when the screen sits in another kind of window, and the request then does
  // nothing.
  if (auto* janela = qobject_cast<CorvelaLabApp*>(window())) janela->abrir_configuracao_ia();
}

}  // namespace corvela
