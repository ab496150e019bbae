#include "fake_ai.h"

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace corvela::teste {

// Gives an empty string for an absent header, so absent and empty look the same to the caller.
std::string PedidoRecebido::cabecalho(const std::string& nome) const {
  auto it = cabecalhos.find(nome);
  return it == cabecalhos.end() ? "" : it->second;
}

// `categoria` is pasted in without escaping, so it must hold no quote or backslash.
std::string resposta_analise_json(const std::string& categoria) {
  return R"({"categoria_principal": ")" + categoria +
         R"(", "categorias_secundarias": ["Humor", "Crítica"], "justificativa": "Tom positivo.", )"
         R"("evidencias_textuais": ["muito bom"], "grau_confianca": 0.8, "observacoes_interpretativas": "", )"
         R"("ironia_provavel": false, "sarcasmo_provavel": false, "girias_expressoes_idiomaticas": [], )"
         R"("possiveis_referencias_culturais": [], "problemas_de_traducao": "", "requer_validacao_humana": true})";
}

List categorias_da_resposta() {
  return List{Object{{"nome", "Elogio"}}, Object{{"nome", "Humor"}}, Object{{"nome", "Crítica"}}};
}

// Returns once the server is listening, or after about one second (500 waits of 2 ms) if it is
// not.
void ServicoIAFalso::iniciar() {
  local_.iniciar();
  // A server stopped before it started listening would never stop.
  for (int i = 0; i < 500 && !local_.servidor().is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

void ServicoIAFalso::enfileirar(const std::string& rota, RespostaFalsa resposta) {
  std::lock_guard lock(trava_);
  filas_[rota].push_back(std::move(resposta));
}

std::vector<PedidoRecebido> ServicoIAFalso::pedidos() const {
  std::lock_guard lock(trava_);
  return pedidos_;
}

void ServicoIAFalso::servir(const std::string& rota, const httplib::Request& pedido, httplib::Response& resposta,
                            const RespostaFalsa& padrao) {
  RespostaFalsa r = padrao;
  {
    // The lock covers the log and the queue but not the delay below, so a slow answer does not
    // block `pedidos` or other requests.
    std::lock_guard lock(trava_);
    std::string query;
    // Rebuilt from the parsed parameters: a=1 and b=2 give "a=1&b=2".
    for (const auto& [nome, valor] : pedido.params) query += (query.empty() ? "" : "&") + nome + "=" + valor;
    pedidos_.push_back({pedido.method, pedido.path, query, pedido.body, pedido.headers});
    // A route with nothing queued gets an empty queue here and keeps the default answer.
    auto& fila = filas_[rota];
    if (!fila.empty()) {
      r = fila.front();
      fila.pop_front();
    }
  }
  if (r.atraso_s > 0) std::this_thread::sleep_for(std::chrono::duration<double>(r.atraso_s));
  resposta.status = r.status;
  resposta.set_content(r.corpo, "application/json");
}

std::string OpenRouterFalso::corpo_chat(const std::string& conteudo, const std::string& usage,
                                        const std::string& extra) {
  std::string texto;
  for (char c : conteudo) {
    // The content travels as a JSON string inside JSON, so its quotes and backslashes need a
    // backslash: {"a":1} becomes {\"a\":1}.
    if (c == '"' || c == '\\') texto += '\\';
    texto += c;
  }
  // `extra` holds whole JSON members without a trailing comma; the comma is added here, and an
  // empty `extra` adds nothing.
  std::string corpo = R"({"id": "gen-1", )" + (extra.empty() ? "" : extra + ", ") +
                      R"("choices": [{"index": 0, "message": {"role": "assistant", "content": ")" + texto + R"("}}])";
  if (!usage.empty()) corpo += R"(, "usage": )" + usage;
  return corpo + "}";
}

OpenRouterFalso::OpenRouterFalso() {
  auto& s = local_.servidor();
  s.Get("/api/v1/models", [this](const httplib::Request& q, httplib::Response& r) {
    servir(
        "models", q, r,
        {200,
         R"({"data": [{"id": "deepseek/deepseek-v4-flash-0731", "name": "DeepSeek V4 Flash", )"
         R"("pricing": {"prompt": "0.0000001", "completion": "0.0000004"}, "supported_parameters": ["response_format"]}, )"
         R"({"id": "outro/modelo:free", "name": "Outro", "pricing": {"prompt": "0", "completion": "0"}}]})"});
  });
  s.Post("/api/v1/chat/completions", [this](const httplib::Request& q, httplib::Response& r) {
    servir("chat", q, r, {200, corpo_chat(resposta_analise_json())});
  });
  // Comes last, so the routes are registered before the server takes requests.
  iniciar();
}

std::string GeminiFalso::corpo_gerar(const std::string& texto, const std::string& uso) {
  std::string escapado;
  for (char c : texto) {
    if (c == '"' || c == '\\') escapado += '\\';
    escapado += c;
  }
  std::string corpo = R"({"candidates": [{"content": {"role": "model", "parts": [{"text": ")" + escapado +
                      R"("}]}, "finishReason": "STOP"}])";
  if (!uso.empty()) corpo += R"(, "usageMetadata": )" + uso;
  return corpo + "}";
}

std::string GeminiFalso::corpo_erro(int codigo, const std::string& status, const std::string& mensagem) {
  return R"({"error": {"code": )" + std::to_string(codigo) + R"(, "message": ")" + mensagem + R"(", "status": ")" +
         status + R"("}})";
}

GeminiFalso::GeminiFalso() {
  auto& s = local_.servidor();
  s.Get("/v1beta/models", [this](const httplib::Request& q, httplib::Response& r) {
    servir(
        "models", q, r,
        {200,
         R"({"models": [{"name": "models/gemini-falso-flash", "supportedGenerationMethods": ["generateContent", "countTokens"]}, )"
         R"({"name": "models/embedding-falso", "supportedGenerationMethods": ["embedContent"]}, )"
         R"({"name": "models/sem-acoes"}]})"});
  });
  // The model name may be any single path segment and is not checked; the logged path shows which
  // one was asked for.
  s.Post(R"(/v1beta/models/([^/]+):generateContent)", [this](const httplib::Request& q, httplib::Response& r) {
    servir("gerar", q, r, {200, corpo_gerar(resposta_analise_json())});
  });
  iniciar();
}

std::filesystem::path escrever_executavel(const std::filesystem::path& pasta, const std::string& nome,
                                          const std::string& corpo) {
  std::filesystem::create_directories(pasta);
  std::filesystem::path caminho = pasta / nome;
  {
    // The inner scope closes the file before the path is returned, because Linux refuses to run a
    // script still open for writing.
    std::ofstream out(caminho, std::ios::trunc);
    out << "#!/bin/sh\n" << corpo << "\n";
  }
  // A stream creates files without execute permission, so it is added here.
  chmod(caminho.c_str(), 0755);
  return caminho;
}

}  // namespace corvela::teste
