/*
 * Creates providers from their names and runs analyses through a main provider with an optional
 * reserve behind it. analyze_text calls the provider that provedor_atual points to; when the main
 * one fails, _ativar_reserva either redirects that pointer or throws, and after a redirect the
 * same text is sent again. fallback_ativado records the switch so that it is not attempted twice,
 * and contadores keeps a tally under each provider name.
 */
#include "services/ai/provider_manager.h"

#include <algorithm>

#include "common/unicode.h"
#include "services/ai/cli_providers.h"

namespace corvela {

// The name is trimmed and lower-cased first, so " Gemini " matches. The two command-line providers
// do not receive api_key, and their timeout is raised to at least 30: 10 becomes 30, 60 stays.
std::unique_ptr<AIProvider> criar_provedor(std::string_view nome, std::string_view api_key, std::string_view model,
                                           int timeout) {
  std::string n = minusculas(aparar(nome));
  auto eh = [&](std::initializer_list<const char*> nomes) {
    return std::find(nomes.begin(), nomes.end(), n) != nomes.end();
  };
  if (eh({"", "nenhum", "sem inteligência artificial", "sem inteligencia artificial"})) return nullptr;
  if (eh({"gemini", "google gemini"})) return std::make_unique<GeminiProvider>(api_key, model, timeout);
  if (eh({"openrouter"})) return std::make_unique<OpenRouterProvider>(api_key, model, timeout);
  if (eh({"codex cli", "codex (cli local)", "codex"}))
    return std::make_unique<CodexCLIProvider>("", model, std::max(30, timeout));
  if (eh({"claude code", "claude code (cli local)", "claude"}))
    return std::make_unique<ClaudeCodeCLIProvider>("", model, std::max(30, timeout));
  throw ValueError("Provedor de IA não reconhecido.");
}

std::string nome_de_exibicao(const AIProvider& provedor) { return provedor.nome_provedor(); }

namespace {

// The listed codes qualify by themselves, whereas "erro_provedor" does so only with the retry flag
// set.
bool elegivel_para_reserva(const AIProviderError& erro) {
  for (const char* codigo : {"timeout", "cota_excedida", "falha_conexao", "limite_requisicoes", "modelo_indisponivel"})
    if (erro.codigo == codigo) return true;
  return erro.codigo == "erro_provedor" && erro.retentavel;
}

}  // namespace

// The base class is built first and reads primary->model before the pointer is moved away.
// provedor_atual is declared after primary_provider, so it takes the address after the move;
// reordering the members would break this. A null primary is tolerated up to the check in the
// body.
AIProviderManager::AIProviderManager(std::unique_ptr<AIProvider> primary, std::unique_ptr<AIProvider> fallback,
                                     std::string_view policy_, DecisorReserva decider, RegistroJornal callback)
    : AIProvider("", primary ? primary->model : "", 60), primary_provider(std::move(primary)),
      fallback_provider(std::move(fallback)), policy(aparar(policy_)), fallback_decider(std::move(decider)),
      event_callback(std::move(callback)), provedor_atual(primary_provider.get()) {
  if (!primary_provider) throw ValueError("Selecione um provedor de IA ou use o modo Manual.");
  if (policy.empty()) policy = POLITICA_PADRAO;
}

// The reserve gets the event now, so that cancelling still reaches it after a later switch.
void AIProviderManager::set_cancel_event(CancelEventPtr evento) {
  AIProvider::set_cancel_event(evento);
  primary_provider->set_cancel_event(evento);
  if (fallback_provider) fallback_provider->set_cancel_event(evento);
}

// A new entry starts with both counters at zero, so the lookup below finds it; campo has to be one
// of those two keys.
void AIProviderManager::_contabilizar(const std::string& nome, const char* campo) {
  if (!contadores.contains(nome)) contadores.set(nome, Object{{"requisicoes", 0}, {"textos", 0}});
  Object& entrada = contadores.find(nome)->as_object();
  entrada.set(campo, entrada.get(campo).as_int() + 1);
}

// Returns normally only when the reserve has taken over; a refusal leaves by an exception before
// provedor_atual changes.
void AIProviderManager::_ativar_reserva(const AIProviderError& erro) {
  auto causa = std::make_exception_ptr(erro);
  if (!fallback_provider)
    throw AIProviderError(
        "O provedor principal atingiu um limite e não há provedor reserva configurado. A análise foi interrompida "
        "e os resultados anteriores foram preservados.",
        "fallback_interrompido", false, causa);
  if (!elegivel_para_reserva(erro)) throw erro;
  std::string politica = minusculas(policy);
  if (politica.starts_with("interromper"))
    throw AIProviderError(
        "O provedor principal ficou temporariamente indisponível. A análise foi interrompida e os resultados "
        "anteriores foram preservados.",
        "fallback_interrompido", false, causa);
  std::string principal = nome_de_exibicao(*primary_provider), reserva = nome_de_exibicao(*fallback_provider);
  // Consent starts as false, so an unknown policy, or "perguntar" without a decider, ends in
  // "fallback_cancelado".
  bool consentimento = false;
  if (politica.starts_with("usar automaticamente"))
    consentimento = true;
  else if (politica.starts_with("perguntar") && fallback_decider)
    consentimento = fallback_decider({erro, principal, reserva, fallback_provider->model});
  if (!consentimento)
    throw AIProviderError(
        "O limite ou a indisponibilidade do provedor principal foi detectado. A análise foi interrompida por falta "
        "de autorização para usar o provedor reserva.",
        "fallback_cancelado", false, causa);

  provedor_atual = fallback_provider.get();
  model = fallback_provider->model;
  fallback_ativado = true;
  Object detalhes{
      {"provedor_principal", principal}, {"provedor_reserva", reserva}, {"modelo_reserva", fallback_provider->model},
      {"motivo", erro.codigo},           {"politica", policy},          {"autorizado", true}};
  (event_callback ? event_callback : jornal_diario_legado())("troca de provedor", detalhes);
}

AIResponse AIProviderManager::analyze_text(std::string_view texto, const List& categorias, const Value& contexto) {
  AIProvider* atual = provedor_atual;
  // Requests are counted before the call and texts after it. If the main provider times out and
  // the reserve answers, the main one gains 1 request and 0 texts, the reserve 1 and 1.
  _contabilizar(nome_de_exibicao(*atual), "requisicoes");
  AIResponse resposta;
  try {
    resposta = atual->analyze_text(texto, categorias, contexto);
    _contabilizar(nome_de_exibicao(*atual), "textos");
  } catch (const AIProviderError& erro) {
    if (atual != primary_provider.get() || fallback_ativado) throw;
    _ativar_reserva(erro);
    // _ativar_reserva has changed provedor_atual, so the local pointer must be read again. A
    // failure of this second call goes to the caller.
    atual = provedor_atual;
    _contabilizar(nome_de_exibicao(*atual), "requisicoes");
    resposta = atual->analyze_text(texto, categorias, contexto);
    _contabilizar(nome_de_exibicao(*atual), "textos");
  }
  if (resposta.provedor.empty()) resposta.provedor = nome_de_exibicao(*atual);
  return resposta;
}

}  // namespace corvela
