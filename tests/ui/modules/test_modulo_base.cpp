// The stage-screen base: its layout, success, and how a stage runs on a worker
// (busy screen, progress, cancellation, failure, a screen gone before the end).
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>
#include <atomic>
#include <future>
#include <memory>

#include "ambiente_ui.h"
#include "common/errors.h"
#include "components/estilo.h"
#include "components/navegador_dataset.h"
#include "dialogos_roteiro.h"
#include "modules/modulo_base.h"
#include "projetos_teste.h"
#include "services/stage_actions/importacao.h"

using namespace corvela;
using namespace corvela::teste_ui;

namespace {

// What the test holds of one run: the work reports a quarter, waits until the
// test releases it, then reports again and counts the active dataset, or fails.
struct Controle {
  // A promise can be fulfilled only once, so a Controle serves a single release; a second soltar
  // would throw. A further run needs a new object.
  std::promise<void> liberar;
  // Must stay declared after liberar, since members are initialized in declaration order and this
  // one takes its future from it.
  std::shared_future<void> liberado = liberar.get_future().share();
  // Atomic, like the flag below, because the worker writes it while the test thread may read it.
  std::atomic<int> inicios{0};
  std::atomic<bool> viu_cancelamento{false};
  std::string falha;  // thrown after the release when not empty
  int entregas = 0;   // results that reached the screen

  void soltar() { liberar.set_value(); }
};

// Keeps the thread as well, so that a test can tell that progress is handed over on the interface
// thread and not on the worker.
struct Progresso {
  QString mensagem;
  double fracao;
  QThread* thread;
};

// The smallest stage that can be stopped halfway: its work blocks on the Controle, so a test can
// inspect the busy screen, cancel it or destroy it at a known point and then let the work finish.
class TelaDeTeste : public ModuloBase {
 public:
  explicit TelaDeTeste(std::shared_ptr<ProjectStore> projeto = nullptr)
      : ModuloBase(nullptr, "Etapa de teste", "Descrição da etapa", std::move(projeto)) {
    botao = new QPushButton("Executar");
    connect(botao, &QPushButton::clicked, this, [this] { executar(); });
    layout_conteudo()->addWidget(botao);
  }

  void executar() override {
    OpcoesEtapa opcoes;
    opcoes.titulo = "Etapa de teste";
    // Buttons listed here are disabled while the stage runs and enabled again when it ends, also
    // after a failure.
    opcoes.gatilhos = {botao};
    opcoes.ao_progresso = [this](const QString& mensagem, double fracao) {
      progressos.push_back({mensagem, fracao, QThread::currentThread()});
    };
    // The work holds its own shared copy of the Controle and never touches the screen, because the
    // screen may be deleted while the worker is still waiting. The result function does use the
    // screen, which holds only because the base drops results once the screen is gone.
    executar_etapa(
        std::move(opcoes),
        [controle = controle](const ContextoEtapa& contexto) {
          ++controle->inicios;
          contexto.progresso("Lendo registros", 0.25);
          controle->liberado.wait();
          // Read after the wait, so a cancellation requested before the release is sure to be
          // seen.
          controle->viu_cancelamento = contexto.cancelada();
          contexto.progresso("Contando", 0.9);
          // The exception leaves the worker's function; the base turns its message into the status
          // line and an error box.
          if (!controle->falha.empty()) throw ValueError(controle->falha);
          // The row count becomes the argument of the result function. With no project it is 0.
          return carregar_dataset_ativo(contexto.projeto.get()).rows();
        },
        [this, controle = controle](size_t registros) {
          ++controle->entregas;
          sucesso(QString("%1 registros").arg(registros));
        });
  }

  void cancelar() { cancelar_etapa(); }
  QProgressBar* barra() const { return progresso(); }
  QString texto_status() const { return status()->text(); }
  QString estilo_status() const { return status()->styleSheet(); }

  QPushButton* botao = nullptr;
  // Replacing this pointer affects only later runs, since a started run keeps the copy it
  // captured.
  std::shared_ptr<Controle> controle = std::make_shared<Controle>();
  std::vector<Progresso> progressos;
};

}  // namespace

class TesteModuloBase : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this before each slot, so no slot sees boxes recorded by an earlier one.
  void init() { roteiro = DialogosRoteiro::instalar(); }

  void layout_e_sucesso() {
    TelaDeTeste tela;
    auto* barra = tela.findChild<QProgressBar*>();
    auto* status = tela.findChild<QLabel*>("status");
    QCOMPARE(status->text(), QString::fromUtf8("Pronto para começar"));
    QCOMPARE(barra->value(), barra->minimum());
    // The screen's controls first, then the bar (with "Cancelar", hidden while
    // idle), the status, the browser's toggle and the browser.
    QLayout* conteudo = tela.findChild<QScrollArea*>()->widget()->layout();
    // The first item is itself a layout, the one a screen fills through layout_conteudo().
    QCOMPARE(conteudo->itemAt(0)->layout()->itemAt(0)->widget(), tela.botao);
    QCOMPARE(barra->parentWidget(), conteudo->itemAt(1)->widget());
    auto* cancelar = tela.findChild<QPushButton*>("cancelar_etapa");
    // Sharing a parent means that the bar and the button form one row, so they count as a single
    // item of the layout.
    QCOMPARE(cancelar->parentWidget(), barra->parentWidget());
    QVERIFY(cancelar->isHidden());
    QCOMPARE(conteudo->itemAt(2)->widget(), status);
    // QCOMPARE needs the same type on both sides, hence the casts to QWidget*.
    QCOMPARE(conteudo->itemAt(3)->widget(), static_cast<QWidget*>(tela.alternar_navegador()));
    QCOMPARE(conteudo->itemAt(4)->widget(), static_cast<QWidget*>(tela.findChild<NavegadorDataset*>()));
    QVERIFY(!tela.operacao_ativa());

    tela.sucesso("Amostra criada");
    QCOMPARE(status->text(), QString::fromUtf8("✓ Amostra criada"));
    QCOMPARE(barra->value(), barra->maximum());
  }

  void durante_a_etapa_a_tela_fica_ocupada_e_recebe_o_progresso() {
    TelaDeTeste tela(projeto_com_registros("Etapa", 7));
    tela.botao->click();
    QVERIFY(tela.operacao_ativa());
    QVERIFY(!tela.botao->isEnabled());
    // With minimum and maximum both 0, a QProgressBar shows its moving busy indicator.
    QCOMPARE(tela.barra()->maximum(), 0);  // busy until a fraction arrives

    // Exactly one report can arrive here, because the work is blocked until soltar.
    QTRY_COMPARE(tela.progressos.size(), size_t(1));
    QCOMPARE(tela.progressos[0].mensagem, QString("Lendo registros"));
    QCOMPARE(tela.progressos[0].thread, qApp->thread());
    // Compares the ratio, so the test does not depend on the bar's scale: with a maximum of 1000,
    // a quarter is 250.
    QCOMPARE(double(tela.barra()->value()) / tela.barra()->maximum(), 0.25);
    tela.executar();  // a second start while one runs is ignored
    QVERIFY(tela.operacao_ativa());

    tela.controle->soltar();
    QTRY_VERIFY(!tela.operacao_ativa());
    // Still 1, although executar was called twice.
    QCOMPARE(tela.controle->inicios.load(), 1);
    QCOMPARE(tela.controle->entregas, 1);
    QVERIFY(tela.botao->isEnabled());
    QCOMPARE(tela.progressos.size(), size_t(2));
    QCOMPARE(tela.texto_status(), QString::fromUtf8("✓ 7 registros"));
    QCOMPARE(tela.barra()->value(), tela.barra()->maximum());
    QCOMPARE(roteiro->caixas.size(), size_t(0));
  }

  void cancelamento_chega_ao_trabalho_e_a_etapa_seguinte_comeca_limpa() {
    TelaDeTeste tela;
    tela.botao->click();
    // Cancelling comes before the release; the other way round, the work could finish without
    // seeing the request.
    tela.cancelar();
    tela.controle->soltar();
    QTRY_VERIFY(!tela.operacao_ativa());
    QVERIFY(tela.controle->viu_cancelamento);

    // The old Controle is already released and its flag is still true, so reusing it would neither
    // hold the work nor show that the new run starts uncancelled.
    tela.controle = std::make_shared<Controle>();
    tela.botao->click();
    tela.controle->soltar();
    QTRY_VERIFY(!tela.operacao_ativa());
    QVERIFY(!tela.controle->viu_cancelamento);
    QCOMPARE(tela.texto_status(), QString::fromUtf8("✓ 0 registros"));
  }

  void falha_aparece_no_status_e_na_caixa_com_o_titulo_da_etapa() {
    TelaDeTeste tela;
    // Set before the click, since the worker reads this plain string without a lock.
    tela.controle->falha = "Coluna texto ausente.";
    tela.botao->click();
    tela.controle->soltar();
    QTRY_VERIFY(!tela.operacao_ativa());
    QVERIFY(tela.botao->isEnabled());
    QCOMPARE(tela.controle->entregas, 0);
    QCOMPARE(roteiro->quantas("erro"), 1);
    QCOMPARE(roteiro->ultima("erro").titulo, QString("Etapa de teste"));
    QCOMPARE(roteiro->ultima("erro").texto, QString("Coluna texto ausente."));
    QCOMPARE(tela.texto_status(), QString::fromUtf8("⚠ Coluna texto ausente."));
    QVERIFY(tela.estilo_status().contains(COR_AVISO));
    QVERIFY(tela.barra()->maximum() > 0);  // no longer busy
  }

  void resultado_depois_da_tela_destruida_e_descartado() {
    auto* tela = new TelaDeTeste;
    // The copy must be taken before the delete, because the screen's own pointer goes with it.
    const std::shared_ptr<Controle> controle = tela->controle;
    tela->botao->click();
    delete tela;
    controle->soltar();
    // Waits for the worker to finish, so that whatever it posted is already queued when the events
    // are processed below. Without this the checks could pass simply because nothing had arrived
    // yet.
    aguardar_trabalhos();
    // The progress and the result the worker posted are handled now, without a screen.
    QCoreApplication::processEvents();
    // The work did start, so the missing delivery comes from the discarded result and not from a
    // stage that never ran.
    QCOMPARE(controle->inicios.load(), 1);
    QCOMPARE(controle->entregas, 0);
    QCOMPARE(roteiro->caixas.size(), size_t(0));
  }

 private:
  std::shared_ptr<DialogosRoteiro> roteiro;
};

CORVELA_UI_TEST_MAIN(TesteModuloBase)
#include "test_modulo_base.moc"
