#include "tarefas/em_segundo_plano.h"

#include <QThreadPool>

#include "common/errors.h"
#include "common/mensagem_de_falha.h"

namespace corvela {

namespace {

QThreadPool& pool() {
  // Each long operation gets its own thread: a collection must not wait for an AI batch.
  static QThreadPool* p = [] {
    auto* novo = new QThreadPool;
    novo->setMaxThreadCount(64);
    return novo;
  }();
  return *p;
}

}  // namespace

QString mensagem_da_falha(std::exception_ptr falha) {
  try {
    std::rethrow_exception(falha);
  } catch (const std::exception& e) {
    return QString::fromUtf8(mensagem_de_falha(e));
  } catch (...) {
    return QString::fromUtf8("Falha inesperada na operação.");
  }
}

void iniciar_no_trabalhador(std::function<void()> tarefa) { pool().start(std::move(tarefa)); }

void aguardar_trabalhos() { pool().waitForDone(); }

}  // namespace corvela
