/*
 * Runs the HTTP client against a local server and checks what arrives on both sides. The handlers
 * echo parts of the request back, so a test can judge the request from the response alone. A
 * status such as 404 or 500 comes back as an ordinary response, while a transport failure is
 * thrown as HttpFalha and goes through one shared check.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "platform/http_client.h"
#include "servidor_local.h"

namespace corvela {
namespace {

using teste::ServidorLocal;

// Names are compared exactly. The server sets X-Nome and the tests ask for x-nome, so the client
// must deliver header names in lower case. A missing header and an empty one both give "".
std::string cabecalho(const HttpResposta& r, const std::string& nome) {
  for (const auto& [n, v] : r.cabecalhos)
    if (n == nome) return v;
  return "";
}

class HttpClienteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& s = local_.servidor();
    s.Get("/eco", [](const httplib::Request& req, httplib::Response& res) {
      // The target is the query as it was sent, still encoded, while get_param_value returns it
      // decoded; the test compares both forms.
      res.set_header("X-Consulta", req.target);
      res.set_header("X-Nome", req.get_param_value("nome"));
      res.set_header("X-Pedido", req.get_header_value("X-Pedido"));
      res.set_content("ok", "text/plain");
    });
    s.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      res.status = std::stoi(req.matches[1]);
      res.set_content("corpo " + std::string(req.matches[1]), "text/plain");
    });
    s.Post("/envio", [](const httplib::Request& req, httplib::Response& res) {
      res.status = 201;
      res.set_content(req.get_header_value("Content-Type") + "|" + req.body, "text/plain");
    });
    s.Get("/lento", [this](const httplib::Request&, httplib::Response& res) {
      // Sleeping in 30 steps of 50 ms gives the 1.5 s delay but lets the handler leave early once
      // the flag is set.
      for (int i = 0; i < 30 && !encerrando_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      res.set_content("tarde", "text/plain");
    });
    local_.iniciar();
  }
  void TearDown() override {
    // Set before stopping the server, so a slow handler still running ends at its next step.
    encerrando_ = true;
    local_.parar();
  }

  ServidorLocal local_;
  // Atomic because TearDown writes it while a handler may be reading it on a server thread.
  std::atomic<bool> encerrando_{false};
};

TEST_F(HttpClienteTest, GetCodificaParametrosEnviaCabecalhosELeResposta) {
  HttpResposta r =
      http_get(local_.base() + "/eco", {{"nome", "ação & c=1/2?"}, {"key", "a+b"}}, {{"X-Pedido", "valor"}});
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.corpo, "ok");
  EXPECT_EQ(cabecalho(r, "x-nome"), "ação & c=1/2?");
  // A space becomes %20, and a literal plus becomes %2B because a bare plus in a query can be
  // decoded as a space.
  EXPECT_EQ(cabecalho(r, "x-consulta"), "/eco?nome=a%C3%A7%C3%A3o%20%26%20c%3D1%2F2%3F&key=a%2Bb");
  EXPECT_EQ(cabecalho(r, "x-pedido"), "valor");
  EXPECT_EQ(cabecalho(r, "content-type"), "text/plain");
}

TEST_F(HttpClienteTest, StatusDeErroNaoEhFalhaDeTransporte) {
  for (int status : {200, 204, 400, 401, 403, 404, 500, 503}) {
    HttpResposta r = http_get(local_.base() + "/status/" + std::to_string(status));
    EXPECT_EQ(r.status, status);
    // HTTP allows no body with 204, so only its status is compared.
    if (status != 204) {
      EXPECT_EQ(r.corpo, "corpo " + std::to_string(status));
    }
  }
}

TEST_F(HttpClienteTest, PostEnviaCorpoComoEstaECabecalhos) {
  std::string corpo = R"({"texto": "olá", "n": 1})";
  HttpResposta r = http_post(local_.base() + "/envio", corpo, {{"Content-Type", "application/json"}});
  EXPECT_EQ(r.status, 201);
  EXPECT_EQ(r.corpo, "application/json|" + corpo);
}

// Passes only if the request throws HttpFalha with this type and timeout flag. The message must
// also leave out the key value and the host, which the callers put in their URLs or parameters.
void esperar_falha(const std::function<void()>& pedido, const std::string& tipo, bool tempo_esgotado) {
  try {
    pedido();
    ADD_FAILURE() << "esperava HttpFalha " << tipo;
  } catch (const HttpFalha& f) {
    EXPECT_EQ(f.tipo, tipo);
    EXPECT_EQ(f.tempo_esgotado, tempo_esgotado);
    std::string msg = f.what();
    EXPECT_EQ(msg, "Falha de comunicação: " + tipo);
    EXPECT_EQ(msg.find("SEGREDO"), std::string::npos);
    EXPECT_EQ(msg.find("127.0.0.1"), std::string::npos);
  }
}

TEST_F(HttpClienteTest, TempoEsgotadoRespeitaOLimiteDoPedido) {
  // The handler answers after 1.5 s; a limit of 0.3 s must cut it short.
  esperar_falha([&] { http_get(local_.base() + "/lento", {{"key", "SEGREDO"}}, {}, 0.3); }, "tempo esgotado", true);
}

// The three cases fail at different stages: a free port has nobody listening, the .invalid domain
// is reserved and does not resolve, and the ftp scheme is refused as an address.
TEST(HttpClienteFalhas, TiposDeFalhaDeTransporteEmPortugues) {
  std::string porta = std::to_string(teste::porta_livre());
  esperar_falha(
      [&] {
        http_get("http://127.0.0.1:" + porta + "/x", {{"key", "SEGREDO"}}, {}, 5);
      },
      "conexão recusada", false);
  esperar_falha(
      [&] {
        http_get("http://nome-que-nao-existe.invalid/x", {{"key", "SEGREDO"}}, {}, 5);
      },
      "nome não resolvido", false);
  esperar_falha([&] { http_get("ftp://127.0.0.1:" + porta + "/x?key=SEGREDO", {}, {}, 5); }, "endereço inválido",
                false);
}

// The port accepts the TCP connection, so the failure comes from the handshake and not from a
// refused connection.
TEST_F(HttpClienteTest, HttpsContraServidorSemTlsEhFalhaDeTls) {
  std::string url = "https://127.0.0.1:" + std::to_string(local_.porta()) + "/eco";
  esperar_falha([&] { http_get(url, {{"key", "SEGREDO"}}, {}, 5); }, "falha de TLS", false);
}

}  // namespace
}  // namespace corvela
