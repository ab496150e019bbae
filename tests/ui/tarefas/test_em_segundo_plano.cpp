// The worker helper: results and failures come back on the UI thread, and
// only to a target that still exists; what a screen lets go of is freed on a
// worker.
#include <QThread>
#include <atomic>
#include <memory>

#include "ambiente_ui.h"
#include "common/errors.h"
#include "tarefas/em_segundo_plano.h"

using namespace corvela;

class TesteEmSegundoPlano : public QObject {
  Q_OBJECT

 private slots:
  void resultado_chega_na_thread_da_interface() {
    QObject alvo;
    QThread* thread_do_trabalho = nullptr;
    QThread* thread_da_entrega = nullptr;
    int recebido = 0;
    executar_em_segundo_plano(
        &alvo,
        [&thread_do_trabalho] {
          thread_do_trabalho = QThread::currentThread();
          return 42;
        },
        [&](int valor) {
          thread_da_entrega = QThread::currentThread();
          recebido = valor;
        },
        [](const QString&) { QFAIL("não deveria falhar"); });
    // The result is delivered through the UI thread's event loop, so the check must keep that loop
    // running while it waits.
    QTRY_COMPARE(recebido, 42);
    QVERIFY(thread_do_trabalho != qApp->thread());
    QCOMPARE(thread_da_entrega, qApp->thread());
  }

  void falha_traz_a_mensagem_do_erro() {
    QObject alvo;
    QString mensagem;
    bool concluiu = false;
    // The explicit int return type is needed: a lambda that only throws would be deduced as void
    // and wouldn't fit the callback that takes an int.
    executar_em_segundo_plano(
        &alvo, []() -> int { throw ValueError("Informe uma chave antes de salvar."); }, [&](int) { concluiu = true; },
        [&](const QString& m) { mensagem = m; });
    QTRY_COMPARE(mensagem, QString::fromUtf8("Informe uma chave antes de salvar."));
    QVERIFY(!concluiu);
  }

  void resultado_de_alvo_destruido_e_descartado() {
    auto* alvo = new QObject;
    std::atomic<bool> liberar{false};
    bool entregue = false;
    executar_em_segundo_plano(
        alvo,
        [&liberar] {
          while (!liberar) QThread::msleep(5);
        },
        [&entregue] { entregue = true; }, [&entregue](const QString&) { entregue = true; });
    // The work is still held back by liberar here, so its result can only arrive after the target
    // is gone.
    delete alvo;
    liberar = true;
    aguardar_trabalhos();
    // With the work finished, the loop runs a little longer so a delivery already queued would
    // show up; without this the flag could stay false merely because nothing had been dispatched.
    QTest::qWait(50);
    QVERIFY(!entregue);
  }

  void tabela_solta_e_liberada_no_trabalhador() {
    std::atomic<QThread*> thread_da_liberacao = nullptr;
    // The deleter records which thread frees the value. The move below gives up the test's only
    // reference, so the last release is left to the helper.
    auto guardado = std::shared_ptr<const int>(new int(7), [&thread_da_liberacao](const int* p) {
      thread_da_liberacao = QThread::currentThread();
      delete p;
    });
    soltar_no_trabalhador(std::move(guardado));
    aguardar_trabalhos();
    QVERIFY(thread_da_liberacao != nullptr);
    QVERIFY(thread_da_liberacao != qApp->thread());
  }
};

CORVELA_UI_TEST_MAIN(TesteEmSegundoPlano)
#include "test_em_segundo_plano.moc"
