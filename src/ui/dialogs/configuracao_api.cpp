/*
 * Lets the user enter, save and test the YouTube API key. The field is in one of two states,
 * tracked by _mascara_exibida: it shows the mask of the saved key, or it holds what the user
 * typed. valor_atual hides that difference, and both saving and testing start from it. Saving
 * checks the format, stores the key and returns to the mask, while testing runs through
 * executar_em_segundo_plano and reports in the result box.
 */
#include "dialogs/configuracao_api.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/errors.h"
#include "common/unicode.h"
#include "components/caixa_resultado.h"
#include "components/estilo.h"
#include "components/nome_acessivel.h"
#include "config/config.h"
#include "dialogs/ajuda_api.h"
#include "dialogs/dialogos.h"
#include "dialogs/formato_chave.h"
#include "dialogs/janela_modal.h"
#include "services/collection/youtube.h"
#include "tarefas/em_segundo_plano.h"

namespace corvela {

namespace {

const char* const TITULO = "Configuração da YouTube Data API v3";

bool comeca_com(const std::string& texto, std::string_view prefixo) { return texto.starts_with(prefixo); }
bool termina_com(const std::string& texto, std::string_view sufixo) { return texto.ends_with(sufixo); }

}  // namespace

ConfiguracaoAPI::ConfiguracaoAPI(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QString::fromUtf8(TITULO));
  resize(700, 430);
  setMinimumSize(620, 390);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(rotulo_titulo(QString::fromUtf8(TITULO), 16));
  auto* explicacao = new QLabel(
      QString::fromUtf8("Informe sua chave da YouTube Data API v3 para permitir a coleta de comentários públicos do "
                        "YouTube. A chave normalmente começa com %1.")
          .arg(QString::fromUtf8(PREFIXO_CHAVE_API)));
  explicacao->setWordWrap(true);
  layout->addWidget(explicacao);
  auto* aviso = new QLabel(
      QString::fromUtf8("⚠ Cada usuário deve usar sua própria chave, pois a API possui limite diário de uso."));
  aviso->setWordWrap(true);
  aviso->setStyleSheet(QString("color: %1; font-weight: bold;").arg(COR_AVISO));
  layout->addWidget(aviso);

  auto* rotulo_chave = new QLabel(QString::fromUtf8("Chave da API"));
  layout->addWidget(rotulo_chave);
  campo_ = new QLineEdit;
  nomear_pelo_rotulo(campo_, rotulo_chave);
  campo_->setObjectName("campo_chave");
  campo_->setEchoMode(QLineEdit::Password);
  campo_->setPlaceholderText(QString::fromUtf8("Cole aqui sua chave da API"));
  // The filter sees the field's focus events before the field does, which is how the mask gets
  // removed.
  campo_->installEventFilter(this);
  layout->addWidget(campo_);

  auto* botoes = new QHBoxLayout;
  botao_salvar_ = new QPushButton(QString::fromUtf8("&Salvar chave"));
  botao_testar_ = new QPushButton(QString::fromUtf8("&Testar chave"));
  auto* ajuda = new QPushButton(QString::fromUtf8("&Como criar uma chave API?"));
  connect(botao_salvar_, &QPushButton::clicked, this, &ConfiguracaoAPI::salvar);
  connect(botao_testar_, &QPushButton::clicked, this, &ConfiguracaoAPI::testar);
  connect(ajuda, &QPushButton::clicked, this, [this] { abrir_ajuda_api(this); });
  botoes->addWidget(botao_salvar_);
  botoes->addWidget(botao_testar_);
  botoes->addWidget(ajuda);
  botoes->addStretch();
  layout->addLayout(botoes);

  resultado_ = caixa_resultado(this);
  resultado_->setPlainText(
      QString::fromUtf8("A chave é mantida apenas no arquivo externo de credenciais configurado."));
  layout->addStretch();

  // The mask is shown only for a key that exists. Otherwise the field stays in password mode with
  // its placeholder, and valor_atual reads the typed text.
  _chave_existente = obter_chave_api();
  if (!_chave_existente.empty()) exibir_mascara();
  botao_salvar_->setFocus();
}

ConfiguracaoAPI* ConfiguracaoAPI::abrir(QWidget* parent) {
  auto* janela = new ConfiguracaoAPI(parent);
  // The focus starts on a button: entering the key field would clear the masked key.
  abrir_como_modal(janela, janela->botao_salvar_);
  return janela;
}

// Puts the field in the masked state. _chave_existente must already hold the key to show, since
// from here on valor_atual returns that key and ignores the field.
void ConfiguracaoAPI::exibir_mascara() {
  // Normal echo makes the mask readable; password mode would turn all of it into dots.
  campo_->setEchoMode(QLineEdit::Normal);
  campo_->setText(qtexto(mascarar_chave_api(_chave_existente)));
  _mascara_exibida = true;
}

// Clearing happens once per mask, because the flag is reset here. Leaving the field empty does not
// bring the mask back: valor_atual then gives an empty text and saving warns of a missing key,
// until a new save shows a mask again.
bool ConfiguracaoAPI::eventFilter(QObject* objeto, QEvent* evento) {
  if (objeto == campo_ && evento->type() == QEvent::FocusIn && _mascara_exibida) {
    // Entering the field makes room for a new key; the saved one is never shown.
    campo_->clear();
    campo_->setEchoMode(QLineEdit::Password);
    _mascara_exibida = false;
  }
  // The event is passed on, so the field still receives its focus normally.
  return QDialog::eventFilter(objeto, evento);
}

std::string ConfiguracaoAPI::valor_atual() const {
  // The field holds only the mask at this point. Reading it would save or test the masked text in
  // place of the key.
  if (_mascara_exibida) return _chave_existente;
  return aparar(texto_std(campo_->text()));
}

// Shows a warning and returns false at the first rule broken, so the user sees one message at a
// time. The comparisons are exact, including case.
bool ConfiguracaoAPI::formato_aceito(const std::string& valor) {
  auto recusar = [this](const char* titulo, const QString& texto) {
    dialogos().aviso(this, QString::fromUtf8(titulo), texto);
    return false;
  };
  if (valor.empty()) return recusar("Chave ausente", QString::fromUtf8("Informe uma chave antes de salvar."));
  // The two OAuth forms are tested before the general prefix rule. Such values would normally fail
  // that rule too, and the user would get the vague message instead of the one naming the mistake.
  if (comeca_com(valor, PREFIXO_CODIGO_OAUTH))
    return recusar("Formato incorreto", QString::fromUtf8("Isso parece ser um código OAuth, não uma chave de API."));
  if (termina_com(valor, SUFIXO_CLIENT_ID_OAUTH))
    return recusar("Formato incorreto", QString::fromUtf8("Isso parece ser um Client ID OAuth, não uma chave de API."));
  if (!comeca_com(valor, PREFIXO_CHAVE_API))
    return recusar("Formato incorreto", QString::fromUtf8("A chave da YouTube Data API v3 normalmente começa com %1. "
                                                          "Verifique o valor informado.")
                                            .arg(QString::fromUtf8(PREFIXO_CHAVE_API)));
  return true;
}

// Saves the value in the field, or the existing key again when the mask is showing.
void ConfiguracaoAPI::salvar() {
  const std::string valor = valor_atual();
  if (!formato_aceito(valor)) return;
  try {
    auto caminho = salvar_chave_api(valor);
    // This runs only after the write succeeded; when salvar_chave_api throws an Error, the old key
    // and the field stay as they were. The assignment has to come before exibir_mascara, which
    // builds the mask from it.
    _chave_existente = valor;
    exibir_mascara();
    resultado_->setPlainText(QString::fromUtf8("Chave salva localmente em:\n%1\nEla não foi incluída no código-fonte.")
                                 .arg(QString::fromStdString(caminho.string())));
  } catch (const Error& e) {
    dialogos().erro(this, QString::fromUtf8("Chave não salva"), QString::fromUtf8(e.what()));
  }
}

// Tests whatever valor_atual gives, so a typed key can be tried before it is saved. Nothing is
// stored by testing.
void ConfiguracaoAPI::testar() {
  const std::string chave = valor_atual();
  // Stays disabled until an answer arrives, which keeps a second test from starting meanwhile.
  // Both callbacks must enable it again, or the button would remain dead after one of the
  // outcomes.
  botao_testar_->setEnabled(false);
  resultado_->setPlainText(QString::fromUtf8("Testando a chave..."));
  // The pair holds whether the key was accepted and the message for the user. The message goes to
  // the result box in both cases, and a refusal also opens a warning.
  auto concluir = [this](std::pair<bool, std::string> resposta) {
    botao_testar_->setEnabled(true);
    const QString mensagem = qtexto(resposta.second);
    resultado_->setPlainText(mensagem);
    if (!resposta.first) dialogos().aviso(this, QString::fromUtf8("Conexão não validada"), mensagem);
  };
  // Handles a test that ended without an answer pair; the text goes to the same two places as a
  // refusal.
  auto falhar = [this](const QString& mensagem) {
    botao_testar_->setEnabled(true);
    resultado_->setPlainText(mensagem);
    dialogos().aviso(this, QString::fromUtf8("Conexão não validada"), mensagem);
  };
  // The key is captured by value, so editing the field during the test does not change what is
  // tested.
  executar_em_segundo_plano(
      this, [chave] { return testar_chave_api(chave); }, concluir, falhar);
}

}  // namespace corvela
