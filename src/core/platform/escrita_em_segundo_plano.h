#pragma once
// Pieces of text handed to a writer that runs on a thread of its own, so that
// producing the next pieces and writing (compressing) the last ones overlap.
// At most a few pieces wait at a time: memory stays bounded whatever the size.
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace corvela {

class EscritaEmSegundoPlano {
 public:
  explicit EscritaEmSegundoPlano(std::function<void(std::string_view)> escrever, size_t pecas_em_espera = 4);
  // Stops the writer; what was still waiting is dropped (a failure is under way).
  ~EscritaEmSegundoPlano();
  EscritaEmSegundoPlano(const EscritaEmSegundoPlano&) = delete;
  EscritaEmSegundoPlano& operator=(const EscritaEmSegundoPlano&) = delete;

  // Waits while the queue is full; rethrows the writer's failure, if any.
  void entregar(std::string_view peca);
  // Waits until every piece is written; rethrows the writer's failure, if any.
  void concluir();

 private:
  void trabalhar();
  void relancar_falha();

  std::function<void(std::string_view)> escrever_;
  size_t limite_;
  std::mutex trava_;
  std::condition_variable mudou_;
  std::deque<std::string> fila_;
  bool fim_ = false;
  std::exception_ptr falha_;
  std::thread escritor_;
};

}  // namespace corvela
