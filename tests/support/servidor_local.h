#pragma once
// A cpp-httplib server on 127.0.0.1 at a free port, serving on its own thread
// until the object is destroyed. Tests register their handlers before iniciar().
#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

namespace corvela::teste {

class ServidorLocal {
 public:
  ServidorLocal() = default;
  ~ServidorLocal() { parar(); }
  ServidorLocal(const ServidorLocal&) = delete;
  ServidorLocal& operator=(const ServidorLocal&) = delete;

  httplib::Server& servidor() { return servidor_; }

  // Binds (so connections queue at once) and starts accepting on a thread.
  void iniciar() {
    porta_ = servidor_.bind_to_any_port("127.0.0.1");
    linha_ = std::thread([this] { servidor_.listen_after_bind(); });
    // stop() is a no-op until the accept loop runs: wait for it.
    while (!servidor_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void parar() {
    if (!linha_.joinable()) return;
    servidor_.stop();
    linha_.join();
  }
  int porta() const { return porta_; }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(porta_); }

 private:
  httplib::Server servidor_;
  std::thread linha_;
  int porta_ = 0;
};

// A port on 127.0.0.1 where nothing listens (bound once, then released).
int porta_livre();

}  // namespace corvela::teste
