#pragma once
// The factory of providers by display name, and the manager that puts a
// principal and a reserve provider behind the one provider contract: it
// switches to the reserve once per run, for temporary failures or usage limits
// only, as the fallback policy allows.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "services/ai/ai_providers.h"
#include "services/ai/jornal_ia.h"

namespace corvela {

inline constexpr const char* POLITICA_PADRAO = "Perguntar antes de usar o provedor reserva";

// Null for "no AI" names; throws ValueError "Provedor de IA não reconhecido.".
std::unique_ptr<AIProvider> criar_provedor(std::string_view nome, std::string_view api_key, std::string_view model,
                                           int timeout = 60);

// What the researcher is asked before the reserve is used.
struct PedidoReserva {
  const AIProviderError& erro;
  std::string provedor_principal;
  std::string provedor_reserva;
  std::string modelo_reserva;
};
using DecisorReserva = std::function<bool(const PedidoReserva&)>;

// The display name of any provider.
std::string nome_de_exibicao(const AIProvider& provedor);

class AIProviderManager : public AIProvider {
 public:
  // `event_callback` empty: the switch is journalled in the legacy diary.
  AIProviderManager(std::unique_ptr<AIProvider> primary_provider, std::unique_ptr<AIProvider> fallback_provider = {},
                    std::string_view policy = POLITICA_PADRAO, DecisorReserva fallback_decider = {},
                    RegistroJornal event_callback = {});

  std::string nome_provedor() const override { return nome_de_exibicao(*provedor_atual); }
  bool requer_chave() const override { return false; }
  bool requer_modelo() const override { return false; }

  void set_cancel_event(CancelEventPtr evento) override;
  ResultadoConexao test_connection() override { return primary_provider->test_connection(); }
  std::vector<Object> list_models() override { return provedor_atual->list_models(); }
  AIResponse generate(const std::string& prompt, const Value& schema) override {
    return provedor_atual->generate(prompt, schema);
  }
  AIResponse analyze_text(std::string_view texto, const List& categorias, const Value& contexto) override;

  std::unique_ptr<AIProvider> primary_provider;
  std::unique_ptr<AIProvider> fallback_provider;
  std::string policy;
  DecisorReserva fallback_decider;
  RegistroJornal event_callback;
  AIProvider* provedor_atual;
  bool fallback_ativado = false;
  // {provider name: {"requisicoes": n, "textos": n}}, in order of first use.
  Object contadores;

 private:
  void _contabilizar(const std::string& nome, const char* campo);
  void _ativar_reserva(const AIProviderError& erro);
};

}  // namespace corvela
