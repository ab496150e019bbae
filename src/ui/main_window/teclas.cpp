// The keys of the main window: Ctrl+1 … Ctrl+9 to the stages in the sidebar's
// order and Ctrl+0 to the overview, F5 to read the screen's dataset again,
// Esc to stop a running stage once the researcher confirms; the arrows and
// Enter in the sidebar.
#include <QKeyEvent>
#include <QPushButton>
#include <QShortcut>

#include "dialogs/dialogos.h"
#include "main_window/corvela_lab_app.h"
#include "modules/modulo_base.h"
#include "modules/telas.h"

namespace corvela {

namespace {

constexpr int ETAPAS_COM_TECLA = 9;

// The versions panel is no stage: the numbers follow the stages alone.
bool e_etapa(const EntradaBarraLateral& entrada) {
  return !entrada.classe.isEmpty() && entrada.classe != QString::fromUtf8("Versoes");
}

// Up and Down move between the sidebar's entries, Enter opens the one with the focus.
class SetasDaBarraLateral : public QObject {
 public:
  SetasDaBarraLateral(QObject* pai, QList<QPushButton*> entradas) : QObject(pai), entradas_(std::move(entradas)) {
    for (QPushButton* b : entradas_) b->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* alvo, QEvent* evento) override {
    if (evento->type() != QEvent::KeyPress) return false;
    const int tecla = static_cast<QKeyEvent*>(evento)->key();
    const auto i = entradas_.indexOf(static_cast<QPushButton*>(alvo));
    if (i < 0) return false;
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
      entradas_[i]->click();
      return true;
    }
    const int passo = tecla == Qt::Key_Down ? 1 : tecla == Qt::Key_Up ? -1 : 0;
    if (passo == 0) return false;
    const auto n = entradas_.size();
    entradas_[(i + passo + n) % n]->setFocus(Qt::TabFocusReason);
    return true;
  }

 private:
  QList<QPushButton*> entradas_;
};

}  // namespace

void CorvelaLabApp::montar_teclas() {
  auto tecla = [this](const QKeySequence& sequencia, std::function<void()> acao) {
    auto* atalho = new QShortcut(sequencia, this);
    atalho->setContext(Qt::WindowShortcut);
    connect(atalho, &QShortcut::activated, this, std::move(acao));
  };
  tecla(QKeySequence(Qt::CTRL | Qt::Key_0), [this] { mostrar(); });
  if (botao_visao_geral_) botao_visao_geral_->setToolTip(QString::fromUtf8("Ctrl+0"));
  int numero = 0;
  for (const auto& entrada : entradas_barra_lateral()) {
    if (!e_etapa(entrada) || numero == ETAPAS_COM_TECLA) continue;
    ++numero;
    const QString classe = entrada.classe;
    tecla(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_0 + numero)), [this, classe] { mostrar(classe); });
    if (QPushButton* b = botao(classe)) b->setToolTip(QString::fromUtf8("Ctrl+%1").arg(numero));
  }
  QList<QPushButton*> entradas{botao_visao_geral_};
  for (const auto& entrada : entradas_barra_lateral())
    if (QPushButton* b = botao(entrada.classe)) entradas.append(b);
  new SetasDaBarraLateral(this, entradas);
  tecla(QKeySequence(Qt::Key_F5), [this] { recarregar_tela_atual(); });
  tecla(QKeySequence(Qt::Key_Escape), [this] { cancelar_operacao_atual(); });
}

void CorvelaLabApp::recarregar_tela_atual() {
  if (ModuloBase* tela = instancia(tela_atual_)) tela->recarregar_dataset();
}

void CorvelaLabApp::cancelar_operacao_atual() {
  ModuloBase* tela = instancia(tela_atual_);
  if (!tela || !tela->operacao_ativa()) return;
  if (dialogos().sim_nao(this, QString::fromUtf8("Cancelar operação"),
                         QString::fromUtf8("Deseja cancelar a operação em andamento nesta tela?")))
    tela->cancelar_operacao();
}

}  // namespace corvela
