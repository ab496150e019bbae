#pragma once
// A small HTTP server on 127.0.0.1 with its own thread: it records each
// request's target and answers every request with a fixed status and body.
#include <QString>
#include <QStringList>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace corvela::teste_ui {

class ServidorFalso {
 public:
  ServidorFalso(int status, std::string corpo);
  ~ServidorFalso();
  // "http://127.0.0.1:<porta>"
  QString base() const;
  // Request targets received so far ("/youtube/v3/i18nLanguages?part=...").
  QStringList pedidos() const;

 private:
  void servir();
  int socket_ = -1;
  int porta_ = 0;
  int status_;
  std::string corpo_;
  std::atomic<bool> parar_{false};
  mutable std::mutex trava_;
  QStringList pedidos_;
  std::thread thread_;
};

}  // namespace corvela::teste_ui
