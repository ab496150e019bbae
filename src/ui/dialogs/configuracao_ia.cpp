/*
 * Builds the window for the AI route and tracks whether the researcher has edited it. The
 * constructor loads the saved settings and stored keys first, the montar_* steps then fill one
 * scrolled column from them, and ligar_alteracoes() connects the change signals last, so filling
 * the fields does not count as an edit. The provider buttons hand a provider name to the test and
 * listing methods. Closing the window sets both the closed flag and the cancel event of the local
 * tests.
 */
#include "dialogs/configuracao_ia.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include "components/caixa_resultado.h"
#include "components/estilo.h"
#include "dialogs/janela_modal.h"
#include "services/ai/ai_security.h"
#include "services/project_store/project_store.h"

namespace corvela {

namespace {

const char* const TITULO = "Configuração da inteligência artificial";
// Listed in a model field that has no saved model; campo_modelo() keeps it out of the editable
// text.
const char* const DICA_MODELO = "Digite o identificador do modelo";

// The literals hold accented letters as UTF-8 bytes, so they are decoded explicitly before
// reaching a widget.
QString u(const char* texto) { return QString::fromUtf8(texto); }

// A label above its field; the field is named after it for screen readers.
QLabel* rotulo_de(const QString& texto, QWidget* campo) {
  auto* rotulo = new QLabel(texto);
  rotulo->setBuddy(campo);
  rotulo->setWordWrap(true);
  campo->setAccessibleName(texto);
  // An editable choice types into a field of its own, which screen readers reach too.
  if (auto* lista = qobject_cast<QComboBox*>(campo); lista && lista->lineEdit())
    lista->lineEdit()->setAccessibleName(texto);
  return rotulo;
}

void secao(QVBoxLayout* layout, const char* titulo, const char* nota) {
  layout->addSpacing(8);
  layout->addWidget(rotulo_titulo(u(titulo), 11));
  auto* texto = rotulo_discreto(u(nota));
  texto->setWordWrap(true);
  layout->addWidget(texto);
}

// Matches the saved text against the item captions exactly, case included. With items A, B, C, a
// saved "B" selects index 1; a saved "b" or empty text gives -1 and selects `recurso` instead. If
// `recurso` is not an item either, nothing is selected.
QComboBox* escolha(const std::vector<std::string>& itens, const std::string& inicial, const std::string& recurso) {
  auto* combo = new QComboBox;
  for (const std::string& item : itens) combo->addItem(qtexto(item));
  int indice = combo->findText(qtexto(inicial));
  combo->setCurrentIndex(indice >= 0 ? indice : combo->findText(qtexto(recurso)));
  return combo;
}

// A value of another type reads as empty text, so a number stored under "timeout_cli" ends up as
// the default rather than being converted.
std::string texto_de(const Object& configuracao, const char* chave) {
  const Value& valor = configuracao.get(chave);
  return valor.is_text() ? valor.as_text() : std::string();
}

// The button is created without a parent; it gets one once the row is part of a layout installed
// on a widget.
QPushButton* botao(QHBoxLayout* linha, const char* texto) {
  auto* b = new QPushButton(u(texto));
  // Enter in a field must not start a test or a listing.
  b->setAutoDefault(false);
  linha->addWidget(b);
  return b;
}

}  // namespace

ConfiguracaoIAModal::ConfiguracaoIAModal(QWidget* parent, std::shared_ptr<ProjectStore> projeto_, AoSalvar ao_salvar)
    : QDialog(parent), projeto(std::move(projeto_)), on_saved(std::move(ao_salvar)) {
  setWindowTitle(u(TITULO));
  // 980×900 where the screen allows it; the scroll area holds what a smaller screen cannot.
  const QSize tela = screen() ? screen()->availableGeometry().size() : QSize(980, 900);
  // boundedTo() takes the smaller of each dimension: on an 800×600 desktop the minimum becomes
  // 780×600 and the starting size 800×600, so the minimum can never force the window beyond the
  // screen.
  setMinimumSize(QSize(780, 640).boundedTo(tela));
  resize(QSize(980, 900).boundedTo(tela));

  std::unique_ptr<PreferenciasDoProjeto> preferencias;
  if (projeto) preferencias = std::make_unique<PreferenciasDoProjeto>(*projeto);
  // Without a project a null pointer is passed. The preferences object lives only until the
  // constructor ends; later steps read the settings from configuracao_inicial_.
  configuracao_inicial_ = obter_configuracao_ia(preferencias.get());
  // Both keys must be loaded before the sections are built: campo_chave() looks at `armazenada`
  // once, to decide whether the field starts masked or empty.
  gemini_.armazenada = obter_chave_ia("Google Gemini");
  openrouter_.armazenada = obter_chave_ia("OpenRouter");

  auto* conteudo = new QWidget;
  auto* layout = new QVBoxLayout(conteudo);
  layout->addWidget(rotulo_titulo(u(TITULO), 16));
  auto* explicacao = new QLabel(
      u("Escolha explicitamente o provedor principal e, se desejar, um provedor reserva. APIs são serviços externos; "
        "Codex e Claude Code são aplicativos instalados que reutilizam a autenticação local."));
  explicacao->setWordWrap(true);
  layout->addWidget(explicacao);
  montar_rota(layout);
  montar_gemini(layout);
  montar_openrouter(layout);
  montar_locais(layout);
  montar_preferencias(layout);

  auto* rolagem = new QScrollArea;
  // Lets the content follow the window's width, so the wrapped labels reflow instead of needing a
  // horizontal scroll bar.
  rolagem->setWidgetResizable(true);
  rolagem->setFrameShape(QFrame::NoFrame);
  rolagem->setWidget(conteudo);
  auto* externo = new QVBoxLayout(this);
  externo->setContentsMargins(0, 0, 0, 0);
  externo->addWidget(rolagem, 1);
  // montar_preferencias() creates this row, so it has to run before the outer layout is assembled.
  // The row also gives its buttons their parent here.
  externo->addLayout(botoes_);
  // Comes last because it connects to widgets from all the sections, and because setting their
  // initial values earlier would otherwise mark the dialog as altered.
  ligar_alteracoes();
}

// Covers a dialog destroyed without going through done(), for example together with its parent, so
// a local test is still told to stop.
ConfiguracaoIAModal::~ConfiguracaoIAModal() { cancelamento_local_->set(); }

ConfiguracaoIAModal* ConfiguracaoIAModal::abrir(QWidget* parent, std::shared_ptr<ProjectStore> projeto,
                                                AoSalvar on_saved) {
  auto* janela = new ConfiguracaoIAModal(parent, std::move(projeto), std::move(on_saved));
  // The focus starts on the first choice: entering a key field would clear its masked key.
  abrir_como_modal(janela, janela->principal);
  return janela;
}

void ConfiguracaoIAModal::montar_rota(QVBoxLayout* layout) {
  const std::vector<std::string> disponiveis = provedores_disponiveis();
  principal = escolha(disponiveis, texto_de(configuracao_inicial_, "provedor_principal"), PROVEDORES[0]);
  std::vector<std::string> reservas{"Nenhum"};
  // The reserve list is "Nenhum" plus all the available providers but the first: A, B, C gives
  // "Nenhum", B, C. The provider list must hold at least one entry for begin() + 1 to be valid.
  reservas.insert(reservas.end(), disponiveis.begin() + 1, disponiveis.end());
  reserva = escolha(reservas, texto_de(configuracao_inicial_, "provedor_reserva"), "Nenhum");
  auto* grade = new QGridLayout;
  grade->addWidget(rotulo_de(u("Provedor principal"), principal), 0, 0);
  grade->addWidget(principal, 1, 0);
  grade->addWidget(rotulo_de(u("Provedor reserva"), reserva), 0, 1);
  grade->addWidget(reserva, 1, 1);
  layout->addLayout(grade);
  auto* nota = rotulo_discreto(
      u("A reserva nunca é escolhida silenciosamente; a política abaixo controla a autorização da troca."));
  nota->setWordWrap(true);
  layout->addWidget(nota);
}

QComboBox* ConfiguracaoIAModal::campo_modelo(const std::string& salvo) {
  auto* campo = new QComboBox;
  campo->setEditable(true);
  campo->addItem(salvo.empty() ? u(DICA_MODELO) : qtexto(salvo));
  // Adding the first item to an empty combo box also copies it into the edit line. Setting the
  // text afterwards leaves the line empty when no model is saved; otherwise the hint would be read
  // as a model identifier.
  campo->setEditText(qtexto(salvo));
  return campo;
}

void ConfiguracaoIAModal::montar_gemini(QVBoxLayout* layout) {
  secao(layout, "PROVEDOR POR API — GOOGLE GEMINI", "Serviço externo opcional; exige chave própria do pesquisador.");
  // The field is tied to its slot, so _valor_chave() can return the stored key while the mask is
  // displayed and the typed text once it is gone.
  chave_gemini = campo_chave(gemini_, "gemini");
  layout->addWidget(rotulo_de(u("Chave API principal"), chave_gemini));
  layout->addWidget(chave_gemini);
  modelo_gemini = campo_modelo(texto_de(configuracao_inicial_, "modelo_gemini"));
  layout->addWidget(rotulo_de(u("Modelo Gemini"), modelo_gemini));
  layout->addWidget(modelo_gemini);
  auto* linha = new QHBoxLayout;
  // The letter after & is the button's Alt shortcut. The dialog already uses G, A, R, O, E, X, L,
  // T, S and C; a new button needs another letter, or the shortcut becomes ambiguous.
  connect(botao(linha, "Testar conexão &Gemini"), &QPushButton::clicked, this, [this] { _testar("Google Gemini"); });
  connect(botao(linha, "&Atualizar modelos Gemini"), &QPushButton::clicked, this,
          [this] { _atualizar_modelos("Google Gemini"); });
  linha->addStretch();
  layout->addLayout(linha);
}

void ConfiguracaoIAModal::montar_openrouter(QVBoxLayout* layout) {
  secao(layout, "PROVEDOR POR API — OPENROUTER",
        "Serviço externo opcional; pode ser principal ou reserva conforme a escolha acima.");
  chave_openrouter = campo_chave(openrouter_, "openrouter");
  layout->addWidget(rotulo_de(u("Chave API do provedor, opcional"), chave_openrouter));
  layout->addWidget(chave_openrouter);
  modelo_openrouter = campo_modelo(texto_de(configuracao_inicial_, "modelo_openrouter"));
  layout->addWidget(rotulo_de(u("Modelo OpenRouter"), modelo_openrouter));
  layout->addWidget(modelo_openrouter);
  auto* linha = new QHBoxLayout;
  // The name must be spelled exactly so: _valor_chave() compares it with "OpenRouter" and uses the
  // Gemini slot for anything else.
  connect(botao(linha, "Testar conexão &reserva"), &QPushButton::clicked, this, [this] { _testar("OpenRouter"); });
  connect(botao(linha, "Atualizar modelos &OpenRouter"), &QPushButton::clicked, this,
          [this] { _atualizar_modelos("OpenRouter"); });
  connect(botao(linha, "&Explorar modelos"), &QPushButton::clicked, this, [this] { explorar_modelos(); });
  linha->addStretch();
  layout->addLayout(linha);
}

void ConfiguracaoIAModal::montar_locais(QVBoxLayout* layout) {
  secao(layout, "APLICATIVOS LOCAIS INSTALADOS",
        "Codex CLI e Claude Code não recebem chaves do aplicativo. O Corvela Lab somente verifica o executável e usa a "
        "autenticação local já configurada pelo pesquisador.");
  // Builds one assistant's model field and its "use the default" box. The last two parameters are
  // references to the member pointers, which are assigned here.
  auto montar = [&](const char* rotulo, const char* chave, const char* caixa, QComboBox*& campo, QCheckBox*& padrao) {
    campo = campo_modelo(texto_de(configuracao_inicial_, chave));
    layout->addWidget(rotulo_de(u(rotulo), campo));
    layout->addWidget(campo);
    padrao = new QCheckBox(u(caixa));
    // An empty model means the assistant's own default: a saved "" ticks the box and disables the
    // field, while a saved "abc" leaves the box clear and the field open. This runs before the
    // connection below, so it does not trigger the handler.
    padrao->setChecked(campo->currentText().isEmpty());
    campo->setEnabled(!padrao->isChecked());
    layout->addWidget(padrao);
    // `campo` is captured by value, which copies the pointer; a reference capture would outlive
    // the parameters of this lambda. Ticking the box erases the typed model, and clearing it again
    // does not bring the model back.
    connect(padrao, &QCheckBox::toggled, this, [campo](bool marcado) {
      if (marcado) campo->setEditText({});
      campo->setEnabled(!marcado);
    });
  };
  montar("Modelo Codex (opcional) — vazio = usar modelo padrão", "modelo_codex", "Usar modelo padrão do Codex CLI",
         modelo_codex, padrao_codex);
  montar("Modelo Claude Code (opcional) — vazio = usar modelo padrão", "modelo_claude",
         "Usar modelo padrão do Claude Code", modelo_claude, padrao_claude);
  auto* linha = new QHBoxLayout;
  connect(botao(linha, "Testar Code&x CLI"), &QPushButton::clicked, this, [this] { _testar_cli("Codex"); });
  connect(botao(linha, "Testar C&laude Code"), &QPushButton::clicked, this, [this] { _testar_cli("Claude Code"); });
  cancelar_teste = botao(linha, "Cancelar &teste");
  // No local test is running when the window opens, so there is nothing to cancel yet.
  cancelar_teste->setEnabled(false);
  connect(cancelar_teste, &QPushButton::clicked, this, &ConfiguracaoIAModal::_cancelar_teste);
  linha->addStretch();
  layout->addLayout(linha);
  auto* estados = new QHBoxLayout;
  status_codex = rotulo_discreto(u("Codex: não verificado"));
  status_claude = rotulo_discreto(u("Claude: não verificado"));
  estados->addWidget(status_codex);
  estados->addSpacing(24);
  estados->addWidget(status_claude);
  estados->addStretch();
  layout->addLayout(estados);
}

void ConfiguracaoIAModal::montar_preferencias(QVBoxLayout* layout) {
  layout->addSpacing(8);
  // The saved policy is matched by its full caption. Rewording an option here makes a previously
  // saved text unmatched, and the selection then falls back to asking first.
  politica =
      escolha({"Perguntar antes de usar o provedor reserva", "Usar automaticamente o provedor reserva",
               "Interromper a análise"},
              texto_de(configuracao_inicial_, "politica_fallback"), "Perguntar antes de usar o provedor reserva");
  layout->addWidget(rotulo_de(u("Quando o provedor principal atingir limite ou ficar indisponível:"), politica));
  layout->addWidget(politica);
  auto* nota =
      rotulo_discreto(u("A troca automática pode reduzir o controle metodológico; selecione um modelo "
                        "específico para preservar a reprodutibilidade."));
  nota->setWordWrap(true);
  layout->addWidget(nota);
  modo = escolha(MODOS, texto_de(configuracao_inicial_, "modo_analise"), "Manual");
  layout->addWidget(rotulo_de(u("Modo de análise padrão para novas execuções:"), modo));
  layout->addWidget(modo);
  salvar_chaves =
      new QCheckBox(u("Salvar as chaves no arquivo externo restrito e no cofre seguro do sistema (opcional)"));
  layout->addWidget(salvar_chaves);
  const std::string tempo = texto_de(configuracao_inicial_, "timeout_cli");
  // A missing or empty setting shows as 120 seconds. A saved text is shown as it stands, with no
  // range check at this point.
  timeout = new QLineEdit(qtexto(tempo.empty() ? "120" : tempo));
  timeout->setMaximumWidth(100);
  layout->addWidget(rotulo_de(u("Tempo limite dos aplicativos locais (segundos)"), timeout));
  layout->addWidget(timeout);

  // Outside the scroll area: "Salvar configuração" stays in view on a short screen.
  botoes_ = new QHBoxLayout;
  botoes_->setContentsMargins(9, 6, 9, 9);
  connect(botao(botoes_, "&Salvar configuração"), &QPushButton::clicked, this, &ConfiguracaoIAModal::salvar);
  botoes_->addStretch();
  connect(botao(botoes_, "&Cancelar"), &QPushButton::clicked, this, &QDialog::reject);
  status = rotulo_discreto(u("Configuração carregada do projeto ativo."));
  status->setObjectName("status");
  layout->addWidget(status);
  // `layout` was installed on the scrolled content widget, so parentWidget() is that widget and
  // not the dialog.
  resultado = caixa_resultado(layout->parentWidget());
  resultado->setReadOnly(true);
  resultado->setAccessibleName(u("Resultado"));
  resultado->setPlainText(
      u("O provedor reserva é opcional. Nenhuma chave será incluída em logs, relatórios ou exportações."));
  layout->addStretch();
}

void ConfiguracaoIAModal::ligar_alteracoes() {
  // activated fires only when a person picks an item, not on setCurrentIndex(). The extra flag
  // therefore tells a deliberate choice of provider from the one escolha() preselected.
  connect(principal, &QComboBox::activated, this, [this] {
    principal_escolhido_ = true;
    marcar_alterado();
  });
  for (QComboBox* lista : {reserva, politica, modo})
    connect(lista, &QComboBox::activated, this, &ConfiguracaoIAModal::marcar_alterado);
  // editTextChanged also fires for changes made by code. Ticking a default box that clears a
  // model, or replacing the text from elsewhere in the dialog, counts as an alteration too.
  for (QComboBox* campo : {modelo_gemini, modelo_openrouter, modelo_codex, modelo_claude})
    connect(campo, &QComboBox::editTextChanged, this, &ConfiguracaoIAModal::marcar_alterado);
  for (QCheckBox* caixa : {padrao_codex, padrao_claude})
    connect(caixa, &QCheckBox::toggled, this, &ConfiguracaoIAModal::marcar_alterado);
  // textEdited reports typing only; a setText() call on this field would not mark the dialog as
  // altered.
  connect(timeout, &QLineEdit::textEdited, this, &ConfiguracaoIAModal::marcar_alterado);
}

void ConfiguracaoIAModal::marcar_alterado() {
  alterado_ = true;
  status->setStyleSheet(QString("color: %1;").arg(COR_AVISO));
  status->setText(u("Alterações não salvas."));
}

// accept(), reject() and the window's close box all lead here in QDialog. The flag and the event
// are set before the base call, so they are already in place when the finished signal goes out.
void ConfiguracaoIAModal::done(int resultado_dialogo) {
  // Closing, by any road, stops a running local test and drops late results.
  fechado_ = true;
  cancelamento_local_->set();
  QDialog::done(resultado_dialogo);
}

}  // namespace corvela
