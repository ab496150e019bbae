// Qt's own texts in Brazilian Portuguese: the file dialog and the standard buttons.
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>

#include "ambiente_ui.h"
#include "components/traducao.h"

using namespace corvela;

// Installs the translation on the running application, then reads the locale and the buttons of a
// file dialog created afterwards.
class TesteTraducao : public QObject {
  Q_OBJECT

 private slots:
  void dialogos_do_qt_em_portugues() {
    QVERIFY(instalar_traducao_qt(*QCoreApplication::instance()));
    QCOMPARE(QLocale().name(), QString("pt_BR"));
    QCOMPARE(QLocale().toString(1440), QString("1.440"));

    QFileDialog dialogo;
    // A native dialog has no Qt button box to look into.
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setAcceptMode(QFileDialog::AcceptOpen);
    auto* botoes = dialogo.findChild<QDialogButtonBox*>();
    QVERIFY(botoes);
    // The "&" marks the keyboard mnemonic and is removed before comparing.
    QCOMPARE(botoes->button(QDialogButtonBox::Open)->text().remove('&'), QString("Abrir"));
    QCOMPARE(botoes->button(QDialogButtonBox::Cancel)->text().remove('&'), QString("Cancelar"));
    // Changing the mode swaps Open for Save in the same box.
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    QCOMPARE(botoes->button(QDialogButtonBox::Save)->text().remove('&'), QString("Salvar"));
  }
};

CORVELA_UI_TEST_MAIN(TesteTraducao)
#include "test_traducao.moc"
