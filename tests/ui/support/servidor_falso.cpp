/*
 * Serves canned HTTP answers to the code under test from one background thread, one connection at
 * a time. The constructor opens the listening socket and then starts the thread, which stores each
 * request's target under a lock before it answers. The destructor stops the loop and waits for the
 * thread before closing the socket.
 */
#include "servidor_falso.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace corvela::teste_ui {

ServidorFalso::ServidorFalso(int status, std::string corpo) : status_(status), corpo_(std::move(corpo)) {
  socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in endereco{};
  endereco.sin_family = AF_INET;
  endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(socket_, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco);
  ::listen(socket_, 8);
  // Port 0 was left in the address, so the system picked a free one at bind; getsockname reads it
  // back for base().
  socklen_t tamanho = sizeof endereco;
  ::getsockname(socket_, reinterpret_cast<sockaddr*>(&endereco), &tamanho);
  porta_ = ntohs(endereco.sin_port);
  thread_ = std::thread([this] { servir(); });
}

ServidorFalso::~ServidorFalso() {
  parar_ = true;
  thread_.join();
  ::close(socket_);
}

QString ServidorFalso::base() const { return QString("http://127.0.0.1:%1").arg(porta_); }

QStringList ServidorFalso::pedidos() const {
  std::lock_guard trava(trava_);
  return pedidos_;
}

void ServidorFalso::servir() {
  while (!parar_) {
    pollfd espera{socket_, POLLIN, 0};
    // The 50 ms limit lets the loop look at parar_ again when no client connects; otherwise the
    // destructor's join would keep waiting.
    if (::poll(&espera, 1, 50) <= 0) continue;
    const int conexao = ::accept(socket_, nullptr, nullptr);
    if (conexao < 0) continue;
    std::string recebido;
    char bloco[4096];
    while (recebido.find("\r\n\r\n") == std::string::npos) {
      const ssize_t n = ::recv(conexao, bloco, sizeof bloco, 0);
      if (n <= 0) break;
      recebido.append(bloco, static_cast<size_t>(n));
    }
    // "GET /a?b=1 HTTP/1.1" gives inicio 4 and fim 10, so the six characters "/a?b=1" are stored.
    const size_t inicio = recebido.find(' ') + 1;
    const size_t fim = recebido.find(' ', inicio);
    {
      std::lock_guard trava(trava_);
      pedidos_ << QString::fromStdString(recebido.substr(inicio, fim - inicio));
    }
    const std::string resposta = "HTTP/1.1 " + std::to_string(status_) +
                                 " X\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
                                 std::to_string(corpo_.size()) + "\r\n\r\n" + corpo_;
    ::send(conexao, resposta.data(), resposta.size(), MSG_NOSIGNAL);
    ::close(conexao);
  }
}

}  // namespace corvela::teste_ui
