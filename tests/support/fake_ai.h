#pragma once
// Fake OpenRouter and Gemini services on 127.0.0.1 speaking their public wire
// formats. Each route answers a valid analysis by default; tests queue other
// answers (statuses, bodies, delays, malformed JSON) and read back every
// request received. Also: fake local assistants written as shell scripts.
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "common/value.h"
#include "servidor_local.h"

namespace corvela::teste {

struct RespostaFalsa {
  int status = 200;
  std::string corpo;
  double atraso_s = 0;
};

struct PedidoRecebido {
  std::string metodo;
  std::string caminho;  // without the query
  std::string query;    // as received
  std::string corpo;
  httplib::Headers cabecalhos;
  std::string cabecalho(const std::string& nome) const;
};

// A valid analysis answer as compact JSON; `categoria` fills categoria_principal.
std::string resposta_analise_json(const std::string& categoria = "Elogio");
// The researcher's categories that the default answer keeps to: Elogio, Humor, Crítica.
List categorias_da_resposta();

class ServicoIAFalso {
 public:
  virtual ~ServicoIAFalso() = default;
  // The next answers of a route, used once each, in order.
  void enfileirar(const std::string& rota, RespostaFalsa resposta);
  std::vector<PedidoRecebido> pedidos() const;
  std::string endereco() const { return local_.base(); }

 protected:
  void iniciar();
  void servir(const std::string& rota, const httplib::Request& pedido, httplib::Response& resposta,
              const RespostaFalsa& padrao);
  ServidorLocal local_;

 private:
  mutable std::mutex trava_;
  std::map<std::string, std::deque<RespostaFalsa>> filas_;
  std::vector<PedidoRecebido> pedidos_;
};

// Routes "models" (GET /api/v1/models) and "chat" (POST /api/v1/chat/completions).
class OpenRouterFalso : public ServicoIAFalso {
 public:
  OpenRouterFalso();
  ~OpenRouterFalso() override { local_.parar(); }
  std::string base() const { return endereco() + "/api/v1"; }
  // A chat-completions body whose first choice holds `conteudo`.
  static std::string corpo_chat(
      const std::string& conteudo,
      const std::string& usage = R"({"prompt_tokens": 10, "completion_tokens": 5, "total_tokens": 15})",
      const std::string& extra = R"("provider": "Backend Falso", "model": "modelo/falso")");
};

// Routes "models" (GET /v1beta/models) and "gerar" (POST /v1beta/models/{m}:generateContent).
class GeminiFalso : public ServicoIAFalso {
 public:
  GeminiFalso();
  ~GeminiFalso() override { local_.parar(); }
  std::string base() const { return endereco() + "/v1beta"; }
  static std::string corpo_gerar(
      const std::string& texto,
      const std::string& uso = R"({"promptTokenCount": 7, "candidatesTokenCount": 3, "totalTokenCount": 10})");
  static std::string corpo_erro(int codigo, const std::string& status, const std::string& mensagem);
};

// Writes an executable /bin/sh script `nome` into `pasta`.
std::filesystem::path escrever_executavel(const std::filesystem::path& pasta, const std::string& nome,
                                          const std::string& corpo);

}  // namespace corvela::teste
