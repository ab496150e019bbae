/*
 * Answers the Dialogos interface with Qt's message boxes and file choosers, and holds the set of
 * dialogs in use. Callers reach that set through dialogos(), which reads one shared pointer that
 * instalar_dialogos() can replace. The yes/no style questions go through perguntar(), which
 * relabels the buttons and returns the one pressed.
 */
#include "dialogs/dialogos_qt.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

#include "dialogs/previa_csv.h"

namespace corvela {

namespace {

// The static is created on first use, so the Qt dialogs are there even if nothing was installed
// and whatever the start-up order of other statics.
std::shared_ptr<Dialogos>& instalados() {
  static std::shared_ptr<Dialogos> atuais = std::make_shared<DialogosQt>();
  return atuais;
}

// A box whose buttons read in Portuguese whatever the desktop's language.
QMessageBox::StandardButton perguntar(QWidget* pai, const QString& titulo, const QString& texto,
                                      QMessageBox::StandardButtons botoes) {
  QMessageBox caixa(QMessageBox::Question, titulo, texto, botoes, pai);
  const std::pair<QMessageBox::StandardButton, const char*> nomes[] = {
      {QMessageBox::Yes, "Sim"}, {QMessageBox::No, "Não"}, {QMessageBox::Cancel, "Cancelar"}, {QMessageBox::Ok, "OK"}};
  // button() returns null for a button that was not requested, so one table serves every
  // combination.
  for (const auto& [botao, nome] : nomes)
    if (auto* b = caixa.button(botao)) b->setText(QString::fromUtf8(nome));
  return static_cast<QMessageBox::StandardButton>(caixa.exec());
}

}  // namespace

// The reference lasts only as long as the installed set. Ask again for each use instead of keeping
// it across instalar_dialogos().
Dialogos& dialogos() { return *instalados(); }

void instalar_dialogos(std::shared_ptr<Dialogos> novos) {
  instalados() = novos ? std::move(novos) : std::make_shared<DialogosQt>();
}

// This and the next two block until the box is closed; they differ in the icon Qt shows.
void DialogosQt::info(QWidget* pai, const QString& titulo, const QString& texto) {
  QMessageBox::information(pai, titulo, texto);
}

void DialogosQt::aviso(QWidget* pai, const QString& titulo, const QString& texto) {
  QMessageBox::warning(pai, titulo, texto);
}

void DialogosQt::erro(QWidget* pai, const QString& titulo, const QString& texto) {
  QMessageBox::critical(pai, titulo, texto);
}

bool DialogosQt::sim_nao(QWidget* pai, const QString& titulo, const QString& texto) {
  return perguntar(pai, titulo, texto, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

RespostaSimNao DialogosQt::sim_nao_cancelar(QWidget* pai, const QString& titulo, const QString& texto) {
  switch (perguntar(pai, titulo, texto, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
      return RespostaSimNao::Sim;
    case QMessageBox::No:
      return RespostaSimNao::Nao;
    // Whatever is neither yes nor no, such as Esc, cancels.
    default:
      return RespostaSimNao::Cancelar;
  }
}

bool DialogosQt::ok_cancelar(QWidget* pai, const QString& titulo, const QString& texto) {
  return perguntar(pai, titulo, texto, QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

int DialogosQt::escolher(QWidget* pai, const QString& titulo, const QString& texto, const QStringList& botoes) {
  QMessageBox caixa(QMessageBox::Question, titulo, texto, QMessageBox::NoButton, pai);
  QList<QAbstractButton*> criados;
  // All the buttons share one role, so the answer is found by position: `criados` keeps the order
  // of `botoes`.
  for (const QString& nome : botoes) criados.append(caixa.addButton(nome, QMessageBox::AcceptRole));
  if (!criados.isEmpty()) caixa.setEscapeButton(criados.last());
  caixa.exec();
  const auto escolhido = criados.indexOf(caixa.clickedButton());
  // With three buttons, a click on the second returns 1; a box closed with no known button returns
  // 2, the last. An empty `botoes` returns -1.
  return static_cast<int>(escolhido < 0 ? criados.size() - 1 : escolhido);
}

QString DialogosQt::abrir_arquivo(QWidget* pai, const QString& titulo, const QString& filtro) {
  return QFileDialog::getOpenFileName(pai, titulo, {}, filtro);
}

QString DialogosQt::salvar_arquivo(QWidget* pai, const QString& titulo, const QString& sugestao,
                                   const QString& filtro) {
  return QFileDialog::getSaveFileName(pai, titulo, sugestao, filtro);
}

QString DialogosQt::escolher_pasta(QWidget* pai, const QString& titulo, const QString& inicial) {
  return QFileDialog::getExistingDirectory(pai, titulo, inicial);
}

std::optional<OpcoesLeituraCsv> DialogosQt::previa_csv(QWidget* pai, const QString& arquivo) {
  PreviaCsv previa(pai, std::filesystem::path(arquivo.toStdString()));
  // exec() blocks until the preview closes, and the choice is read while `previa` still exists.
  if (previa.exec() != QDialog::Accepted) return std::nullopt;
  return previa.escolha();
}

}  // namespace corvela
