#pragma once
// A provider whose answers are scripted per call: an answer object, or a
// failure with its code and retry flag. Used where the behaviour under test is
// the caller's (fallback, batch), not the provider's.
#include <deque>
#include <string>

#include "common/json_text.h"
#include "fake_ai.h"
#include "services/ai/ai_providers.h"

namespace corvela::teste {

struct Passo {
  std::string codigo;  // empty: answer
  bool retentavel = false;
  std::string resposta = resposta_analise_json();
};

class ProvedorRoteirizado : public AIProvider {
 public:
  ProvedorRoteirizado(std::string nome, std::string modelo, std::deque<Passo> passos = {})
      : AIProvider("chave", modelo, 60), nome_(std::move(nome)), passos_(std::move(passos)) {}
  std::string nome_provedor() const override { return nome_; }
  ResultadoConexao test_connection() override { return {true, nome_}; }
  std::vector<Object> list_models() override { return {Object{{"id", model}}}; }
  AIResponse generate(const std::string& prompt, const Value&) override {
    ++chamadas;
    ultimo_prompt = prompt;
    Passo p = passos_.empty() ? Passo{} : passos_.front();
    if (!passos_.empty()) passos_.pop_front();
    if (!p.codigo.empty()) throw AIProviderError("falha roteirizada", p.codigo, p.retentavel);
    AIResponse r;
    r.parsed = validar_resposta_estruturada(p.resposta);
    r.model = model;
    r.usage = Object{{"input_tokens", 3}, {"output_tokens", 2}, {"total_tokens", 5}};
    return r;
  }
  int chamadas = 0;
  std::string ultimo_prompt;

 private:
  std::string nome_;
  std::deque<Passo> passos_;
};

}  // namespace corvela::teste
