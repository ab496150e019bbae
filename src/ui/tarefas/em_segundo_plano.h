#pragma once
// Long work runs on a worker thread; its result, or its failure message, comes
// back on the UI thread to a target that still exists. A result that arrives
// after its target is gone is dropped. The work never touches a widget.
#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace corvela {

// The user's message of a failure: the text of our errors, a generic text otherwise.
QString mensagem_da_falha(std::exception_ptr falha);
// Starts `tarefa` on a worker of the shared pool (never queued behind another).
void iniciar_no_trabalhador(std::function<void()> tarefa);
// Blocks until every worker started here has finished (before a project is closed).
void aguardar_trabalhos();

// Lets go of what a screen held, on a worker: freeing the last reference to a
// million-row table takes a fifth of a second, a pause the window would show.
template <class T>
void soltar_no_trabalhador(std::shared_ptr<T> antigo) {
  if (antigo) iniciar_no_trabalhador([antigo = std::move(antigo)]() mutable { antigo.reset(); });
}

// Runs `entrega` on the UI thread if `alvo` still exists then; callable from any thread.
inline void entregar_se_vivo(QPointer<QObject> alvo, std::function<void()> entrega) {
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [alvo, entrega = std::move(entrega)] {
        if (alvo) entrega();
      },
      Qt::QueuedConnection);
}

// `ao_concluir(resultado)` (or `ao_concluir()` for work without a result) and
// `ao_falhar(mensagem)` run on the UI thread, only while `alvo` lives.
template <class Trabalho, class AoConcluir, class AoFalhar>
void executar_em_segundo_plano(QObject* alvo, Trabalho trabalho, AoConcluir ao_concluir, AoFalhar ao_falhar) {
  QPointer<QObject> guarda(alvo);
  iniciar_no_trabalhador([guarda, trabalho = std::move(trabalho), ao_concluir = std::move(ao_concluir),
                          ao_falhar = std::move(ao_falhar)]() mutable {
    using Resultado = std::invoke_result_t<Trabalho&>;
    try {
      if constexpr (std::is_void_v<Resultado>) {
        trabalho();
        entregar_se_vivo(guarda, [ao_concluir] { ao_concluir(); });
      } else {
        auto resultado = std::make_shared<Resultado>(trabalho());
        entregar_se_vivo(guarda, [ao_concluir, resultado] { ao_concluir(std::move(*resultado)); });
      }
    } catch (...) {
      QString mensagem = mensagem_da_falha(std::current_exception());
      entregar_se_vivo(guarda, [ao_falhar, mensagem] { ao_falhar(mensagem); });
    }
  });
}

}  // namespace corvela
