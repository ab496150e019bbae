/*
 * Builds the page shared by the stage screens and keeps the state of the one stage a screen may
 * run. executar_etapa calls iniciar_etapa, which marks the screen busy and makes the worker's
 * context; reports return through mostrar_progresso_etapa. Either ending, a result or
 * falhar_etapa, passes through encerrar_etapa before its handler runs. The busy flag, options,
 * triggers and cancel event therefore belong to a single run and are set and cleared together.
 */
#include "modules/modulo_base.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "components/aviso_somente_leitura.h"
#include "components/estilo.h"
#include "components/navegador_dataset.h"
#include "components/rolagem_da_pagina.h"
#include "components/ver_conversa.h"
#include "dialogs/dialogos.h"
#include "main_window/corvela_lab_app.h"
#include "services/project_store/project_store.h"

namespace corvela {

namespace {
// The bar counts in integers, so fractions are scaled: 0.25 becomes 250 of 1000.
constexpr int PASSOS_PROGRESSO = 1000;
// Stores the collapsed state, the opposite of the `aberto` used in the methods below.
constexpr const char* CHAVE_NAVEGADOR_RECOLHIDO = "telas/navegador_recolhido";
}  // namespace

Acompanhamento ContextoEtapa::acompanhamento() const {
  // Copied into the returned callback, which can then outlive this context.
  auto relatar = progresso;
  return {cancelamento,
          [relatar](size_t feitas, size_t total, const std::string& passo) {
            // A fixed locale keeps the thousands separator a point whatever the system's language
            // is.
            const QLocale local(QLocale::Portuguese, QLocale::Brazil);
            const QString texto =
                QString::fromUtf8("%1: %2 de %3 registros")
                    .arg(qtexto(passo), local.toString(qulonglong(feitas)), local.toString(qulonglong(total)));
            // 50 of 200 rows reports 0.25. A total of zero reports 1.0, which avoids the division
            // and shows empty work as done.
            relatar(texto_std(texto), total ? double(feitas) / double(total) : 1.0);
          },
          {}};
}

ModuloBase::ModuloBase(QWidget* parent, const QString& titulo, const QString& descricao,
                       std::shared_ptr<ProjectStore> projeto)
    : QFrame(parent), projeto_(std::move(projeto)) {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(rotulo_titulo(titulo, 20));
  auto* descricao_ = rotulo_discreto(descricao);
  descricao_->setWordWrap(true);
  descricao_->setMaximumWidth(760);
  layout->addWidget(descricao_);
  if (projeto_ && projeto_->demo_read_only())
    layout->addWidget(new AvisoSomenteLeitura(nullptr, [this] { pedir_copia_editavel(this); }));

  conteudo_ = new QScrollArea;
  conteudo_->setWidgetResizable(true);
  conteudo_->setFrameShape(QFrame::NoFrame);
  conteudo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* interno = new QWidget;
  auto* coluna = new QVBoxLayout(interno);
  // A nested column that holds the place of the subclass's controls: they are added after this
  // constructor ends and still land above the progress row.
  layout_conteudo_ = new QVBoxLayout;
  layout_conteudo_->setContentsMargins(0, 0, 0, 0);
  coluna->addLayout(layout_conteudo_);
  conteudo_->setWidget(interno);
  rolagem_da_pagina_ = new RolagemDaPagina(conteudo_);
  layout->addWidget(conteudo_, 1);

  progresso_ = new QProgressBar;
  progresso_->setRange(0, PASSOS_PROGRESSO);
  progresso_->setValue(0);
  progresso_->setTextVisible(false);
  status_ = new QLabel(QString::fromUtf8(STATUS_INICIAL));
  status_->setObjectName("status");
  status_->setWordWrap(true);
  // Must exist before montar_alternancia_navegador, which sets its visibility at once; likewise
  // the bar above must exist before montar_linha_progresso.
  navegador_dataset_ = new NavegadorDataset(interno, projeto_);
  oferecer_ver_conversa(navegador_dataset_, projeto_);
  // The screen's own controls come first and the browser last, so that the
  // main action is in view on a laptop's screen without scrolling.
  coluna->addWidget(montar_linha_progresso());
  coluna->addWidget(status_);
  coluna->addWidget(montar_alternancia_navegador());
  coluna->addWidget(navegador_dataset_);
}

QWidget* ModuloBase::montar_linha_progresso() {
  auto* linha = new QWidget;
  auto* layout = new QHBoxLayout(linha);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(progresso_, 1);
  botao_cancelar_ = new QPushButton(QString::fromUtf8("Cancelar"));
  botao_cancelar_->setObjectName("cancelar_etapa");
  botao_cancelar_->setVisible(false);
  // The button is the researcher's explicit choice: no confirmation, unlike Esc.
  connect(botao_cancelar_, &QPushButton::clicked, this, &ModuloBase::cancelar_operacao);
  layout->addWidget(botao_cancelar_);
  return linha;
}

QToolButton* ModuloBase::montar_alternancia_navegador() {
  alternar_navegador_ = new QToolButton;
  alternar_navegador_->setObjectName("alternar_navegador");
  alternar_navegador_->setText(QString::fromUtf8("&Dados do dataset"));
  alternar_navegador_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  alternar_navegador_->setAutoRaise(true);
  alternar_navegador_->setCheckable(true);
  // With no stored choice the default is not collapsed, so the browser starts open.
  const bool aberto = !QSettings().value(CHAVE_NAVEGADOR_RECOLHIDO, false).toBool();
  alternar_navegador_->setChecked(aberto);
  alternar_navegador_->setArrowType(aberto ? Qt::DownArrow : Qt::RightArrow);
  navegador_dataset_->setVisible(aberto);
  // Connected after the initial setChecked, so restoring the choice does not write it back to the
  // settings.
  connect(alternar_navegador_, &QToolButton::toggled, this, &ModuloBase::mostrar_navegador);
  return alternar_navegador_;
}

void ModuloBase::mostrar_navegador(bool aberto) {
  // When called from code this may emit `toggled` and re-enter the method once; the nested call
  // finds the state already set and emits nothing, so it ends there.
  alternar_navegador_->setChecked(aberto);
  alternar_navegador_->setArrowType(aberto ? Qt::DownArrow : Qt::RightArrow);
  navegador_dataset_->setVisible(aberto);
  // One choice for every screen, kept for the next session.
  QSettings().setValue(CHAVE_NAVEGADOR_RECOLHIDO, !aberto);
}

void ModuloBase::showEvent(QShowEvent* evento) {
  QFrame::showEvent(evento);
  // Tables a screen built after its constructor are followed too.
  rolagem_da_pagina_->acompanhar_caixas();
}

void ModuloBase::atualizar_configuracao_ia(const Object&) {}

void ModuloBase::atualizar_dataset_ativo(const std::string&) {}

void ModuloBase::recarregar_dataset() { navegador_dataset_->atualizar(); }

void ModuloBase::cancelar_operacao() {
  // The stage stays active after the request: only the work's own ending, by result or failure,
  // returns the screen to idle.
  if (!operacao_ativa_) return;
  cancelar_etapa();
  botao_cancelar_->setEnabled(false);
  status_->setStyleSheet(QString("color: %1;").arg(COR_AVISO));
  status_->setText(QString::fromUtf8("Cancelamento solicitado; a etapa para no próximo ponto seguro."));
}

void ModuloBase::sucesso(const QString& texto) {
  definir_progresso(1);
  status_->setStyleSheet(QString("color: %1;").arg(COR_SUCESSO));
  status_->setText(QString::fromUtf8("✓ ") + texto);
}

void ModuloBase::definir_progresso(double fracao) {
  // Restoring the range also takes the bar out of busy mode, where it is 0 to 0. The clamp turns a
  // fraction of 1.7 into a full bar.
  progresso_->setRange(0, PASSOS_PROGRESSO);
  progresso_->setValue(static_cast<int>(std::clamp(fracao, 0.0, 1.0) * PASSOS_PROGRESSO));
}

void ModuloBase::cancelar_etapa() {
  // The event exists only during a stage, so a call while idle does nothing.
  if (cancelamento_) cancelamento_->set();
}

ContextoEtapa ModuloBase::iniciar_etapa(OpcoesEtapa opcoes) {
  operacao_ativa_ = true;
  gatilhos_.clear();
  // Kept as guarded pointers, because a trigger may be deleted while the stage runs. The entries
  // themselves must not be null.
  for (QWidget* gatilho : opcoes.gatilhos) {
    gatilho->setEnabled(false);
    gatilhos_.append(gatilho);
  }
  // Qt shows a range of 0 to 0 as a moving busy bar; the first reported fraction restores the
  // normal range.
  if (opcoes.progresso == ModoProgresso::Ocupado)
    progresso_->setRange(0, 0);
  else
    definir_progresso(0);
  botao_cancelar_->setEnabled(true);
  botao_cancelar_->setVisible(opcoes.cancelavel);
  etapa_ = std::move(opcoes);
  // A new event for each run, so a stop asked of an earlier stage cannot reach this one.
  cancelamento_ = novo_cancel_event();

  // The reporter outlives nothing it touches: it reaches the screen only through the guard.
  QPointer<QObject> tela(this);
  // The inner lambda owns its converted text, since the referenced message belongs to the worker's
  // call.
  auto relatar = [tela, this](const std::string& mensagem, double fracao) {
    entregar_se_vivo(tela, [this, texto = qtexto(mensagem), fracao] { mostrar_progresso_etapa(texto, fracao); });
  };
  return {projeto_, cancelamento_, std::move(relatar)};
}

OpcoesEtapa ModuloBase::encerrar_etapa() {
  operacao_ativa_ = false;
  for (const QPointer<QWidget>& gatilho : std::as_const(gatilhos_))
    if (gatilho) gatilho->setEnabled(true);
  gatilhos_.clear();
  // A bar still busy would keep moving after the end.
  if (progresso_->maximum() == 0) definir_progresso(0);
  botao_cancelar_->setVisible(false);
  cancelamento_.reset();
  // Hands the options to the caller while emptying etapa_, which also lets go of the callbacks. As
  // the screen is idle by then, a result handler may start another stage.
  return std::exchange(etapa_, {});
}

void ModuloBase::mostrar_progresso_etapa(const QString& mensagem, double fracao) {
  definir_progresso(fracao);
  // A screen with its own callback writes its own text. Otherwise only a cancellable stage updates
  // the status, and not after a stop was asked, so the cancellation notice stays. Once a stage has
  // ended, etapa_ is empty, so the null event is not dereferenced.
  if (etapa_.ao_progresso)
    etapa_.ao_progresso(mensagem, fracao);
  else if (etapa_.cancelavel && !cancelamento_->is_set()) {
    status_->setStyleSheet(QString());
    status_->setText(mensagem);
  }
}

void ModuloBase::falhar_etapa(const QString& mensagem) {
  // Whatever ended a work that stores only at its end once the researcher asked it to stop, it stored nothing.
  const bool cancelada = etapa_.cancelavel && cancelamento_ && cancelamento_->is_set();
  // `cancelada` has to be worked out before this call, which clears both the options and the event
  // it depends on.
  const OpcoesEtapa etapa = encerrar_etapa();
  // Runs for a cancelled stage too, before the two endings part.
  if (etapa.ao_falhar) etapa.ao_falhar(mensagem);
  if (cancelada) {
    definir_progresso(0);
    status_->setStyleSheet(QString("color: %1;").arg(COR_AVISO));
    status_->setText(QString::fromUtf8(MSG_OPERACAO_CANCELADA));
    return;
  }
  status_->setStyleSheet(QString("color: %1;").arg(COR_AVISO));
  // The status line prefers the short summary, while the box below carries the full message. A
  // cancelled stage has already returned and opens no box.
  status_->setText(QString::fromUtf8("⚠ ") + (etapa.resumo_falha.isEmpty() ? mensagem : etapa.resumo_falha));
  dialogos().erro(window(), etapa.titulo, mensagem);
}

}  // namespace corvela
