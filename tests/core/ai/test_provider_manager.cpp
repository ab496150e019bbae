/*
 * Checks how AIProviderManager moves from a primary provider to a reserve when an analysis fails,
 * and which provider criar_provedor builds for a given name. Scripted providers stand in for the
 * network: each step in their queue decides one call. On an eligible failure the policy text, and
 * a consent callback where the policy asks, decide whether the reserve takes over. Once made, the
 * switch lasts for the manager's life and is journalled once, through the callback or, without
 * one, in the diario.
 */
#include <gtest/gtest.h>

#include "apoio_ia.h"
#include "mensagem_de_erro.h"
#include "provedor_roteirizado.h"
#include "services/ai/cli_providers.h"
#include "services/ai/provider_manager.h"
#include "services/diario_metodologico/diario_metodologico.h"

namespace corvela {
namespace {

using teste::Passo;
using teste::ProvedorRoteirizado;

// The callback returned by registro keeps a pointer to this object, so it has to stay alive and in
// place as long as a manager may call it. The tests declare it before the manager for that reason.
struct Eventos {
  std::vector<std::pair<std::string, Object>> lista;
  RegistroJornal registro() {
    return [this](const std::string& e, const Object& d) { lista.emplace_back(e, d); };
  }
};

// Steps are used up one per call: an empty step succeeds and one with a code fails with it. With
// no steps left the provider simply answers.
std::unique_ptr<ProvedorRoteirizado> provedor(const std::string& nome, const std::string& modelo,
                                              std::deque<Passo> passos = {}) {
  return std::make_unique<ProvedorRoteirizado>(nome, modelo, std::move(passos));
}

AIProviderError falha_ao_analisar(AIProvider& p) {
  return teste::falha_de([&] { p.analyze_text("t", {}, Value()); });
}

// An exception_ptr can be inspected only by rethrowing it. A missing cause gives an empty string,
// and a cause of another type would escape and fail the test.
std::string codigo_da_causa(const AIProviderError& e) {
  try {
    if (e.causa) std::rethrow_exception(e.causa);
  } catch (const AIProviderError& causa) {
    return causa.codigo;
  }
  return "";
}

// Of five calls, the first two succeed on the primary. The third fails there and is answered by
// the reserve within the same call, and the last two go straight to the reserve.
TEST(GerenteDeProvedores, TrocaAutomaticaUmaVezEContadores) {
  Eventos eventos;
  // The raw pointer lets the test read the call count after ownership has passed to the manager;
  // it is valid only while g exists.
  auto* principal = provedor("Principal", "m1", {{}, {}, {"limite_requisicoes", true}}).release();
  auto* reserva = provedor("Reserva", "m2").release();
  AIProviderManager g(std::unique_ptr<AIProvider>(principal), std::unique_ptr<AIProvider>(reserva),
                      "Usar automaticamente o provedor reserva", {}, eventos.registro());
  EXPECT_EQ(g.model, "m1");
  std::vector<std::string> quem;
  for (int i = 0; i < 5; ++i) quem.push_back(g.analyze_text("t", {}, Value()).provedor);
  EXPECT_EQ(quem, (std::vector<std::string>{"Principal", "Principal", "Reserva", "Reserva", "Reserva"}));
  EXPECT_TRUE(g.fallback_ativado);
  EXPECT_EQ(g.model, "m2");
  EXPECT_EQ(g.nome_provedor(), "Reserva");
  EXPECT_EQ(principal->chamadas, 3);
  // requisicoes counts attempts, textos only answers. The primary has 3 and 2 because its third
  // attempt failed; the reserve has 3 and 3.
  EXPECT_EQ(g.contadores, (Object{{"Principal", Object{{"requisicoes", 3}, {"textos", 2}}},
                                  {"Reserva", Object{{"requisicoes", 3}, {"textos", 3}}}}));
  ASSERT_EQ(eventos.lista.size(), 1u);
  EXPECT_EQ(eventos.lista[0].first, "troca de provedor");
  EXPECT_EQ(eventos.lista[0].second, (Object{{"provedor_principal", "Principal"},
                                             {"provedor_reserva", "Reserva"},
                                             {"modelo_reserva", "m2"},
                                             {"motivo", "limite_requisicoes"},
                                             {"politica", "Usar automaticamente o provedor reserva"},
                                             {"autorizado", true}}));
}

// Policies match without regard to case, and an empty or unknown one behaves like the policy that
// asks. Some failures are not eligible for a switch and come through unchanged under the policies
// tried here: json_invalido, chave_invalida and a non-retryable erro_provedor.
TEST(GerenteDeProvedores, PoliticasFalhasElegiveisECausa) {
  struct Caso {
    std::string politica;
    Passo falha;
    std::string codigo;  // what the manager raises; "" means the reserve answered
  } casos[] = {
      {"Interromper a análise", {"timeout", true}, "fallback_interrompido"},
      {"Interromper a análise", {"json_invalido"}, "json_invalido"},
      {"INTERROMPER A ANÁLISE", {"cota_excedida"}, "fallback_interrompido"},
      {"USAR AUTOMATICAMENTE o provedor reserva", {"modelo_indisponivel", true}, ""},
      {"Usar automaticamente o provedor reserva", {"erro_provedor", false}, "erro_provedor"},
      {"Usar automaticamente o provedor reserva", {"erro_provedor", true}, ""},
      {"Usar automaticamente o provedor reserva", {"chave_invalida"}, "chave_invalida"},
      {"Perguntar antes de usar o provedor reserva", {"falha_conexao", true}, "fallback_cancelado"},
      {"", {"falha_conexao", true}, "fallback_cancelado"},
      {"Outra política", {"falha_conexao", true}, "fallback_cancelado"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.politica + " " + c.falha.codigo);
    Eventos eventos;
    // No consent callback is passed, so a policy that needs to ask gets no approval and ends in
    // fallback_cancelado.
    AIProviderManager g(provedor("P", "m1", {c.falha}), provedor("R", "m2"), c.politica, {}, eventos.registro());
    if (c.codigo.empty()) {
      EXPECT_EQ(g.analyze_text("t", {}, Value()).provedor, "R");
      EXPECT_EQ(eventos.lista.size(), 1u);
      continue;
    }
    AIProviderError e = falha_ao_analisar(g);
    EXPECT_EQ(e.codigo, c.codigo);
    EXPECT_TRUE(eventos.lista.empty());
    // The manager's own errors are not retryable, even when the original was; the original stays
    // reachable as the cause.
    if (c.codigo.starts_with("fallback_")) {
      EXPECT_FALSE(e.retentavel);
      EXPECT_EQ(codigo_da_causa(e), c.falha.codigo);
    } else {
      // An ineligible failure leaves the primary in charge. Its only step is spent, so the second
      // call succeeds on P.
      EXPECT_EQ(g.analyze_text("t", {}, Value()).provedor, "P");
    }
  }
  // Without a reserve, json_invalido is wrapped as fallback_interrompido, although the table above
  // shows it passing through when a reserve exists.
  AIProviderManager sem_reserva(provedor("P", "m1", {{"json_invalido"}}));
  AIProviderError e = falha_ao_analisar(sem_reserva);
  EXPECT_EQ(e.codigo, "fallback_interrompido");
  EXPECT_NE(std::string(e.what()).find("não há provedor reserva configurado"), std::string::npos);
}

TEST(GerenteDeProvedores, ConsentimentoPerguntadoUmaVez) {
  int perguntas = 0;
  Object pergunta;
  auto decisor = [&](const PedidoReserva& p) {
    ++perguntas;
    pergunta = Object{{"erro", p.erro.codigo},
                      {"provedor_principal", p.provedor_principal},
                      {"provedor_reserva", p.provedor_reserva},
                      {"modelo_reserva", p.modelo_reserva}};
    return true;
  };
  Eventos eventos;
  // The reserve answers once and then times out. That second failure reaches the caller as it is,
  // with no new question and no second event, since there is nothing further to switch to.
  AIProviderManager g(provedor("P", "m1", {{"timeout", true}}), provedor("R", "m2", {{}, {"timeout", true}}),
                      "Perguntar antes de usar o provedor reserva", decisor, eventos.registro());
  EXPECT_EQ(g.analyze_text("t", {}, Value()).provedor, "R");
  EXPECT_EQ(
      pergunta,
      (Object{{"erro", "timeout"}, {"provedor_principal", "P"}, {"provedor_reserva", "R"}, {"modelo_reserva", "m2"}}));
  AIProviderError e = falha_ao_analisar(g);
  EXPECT_EQ(e.codigo, "timeout");
  EXPECT_EQ(perguntas, 1);
  EXPECT_EQ(eventos.lista.size(), 1u);

  // A refusal is not journalled: the recorder shared with the first manager still holds one event.
  AIProviderManager recusado(
      provedor("P", "m1", {{"timeout", true}}), provedor("R", "m2"), "Perguntar antes de usar o provedor reserva",
      [](const PedidoReserva&) { return false; }, eventos.registro());
  EXPECT_EQ(falha_ao_analisar(recusado).codigo, "fallback_cancelado");
  EXPECT_EQ(eventos.lista.size(), 1u);
}

TEST(GerenteDeProvedores, TrocaSemCallbackVaiAoDiarioLegado) {
  // The diario may already hold events from elsewhere, so the test measures growth and not an
  // absolute count.
  size_t antes = diario::ler_eventos().size();
  AIProviderManager g(provedor("P", "m1", {{"cota_excedida"}}), provedor("R", "m2"),
                      "Usar automaticamente o provedor reserva");
  g.analyze_text("t", {}, Value());
  std::vector<Object> eventos = diario::ler_eventos();
  ASSERT_EQ(eventos.size(), antes + 1);
  EXPECT_EQ(eventos.back().get("evento").as_text(), "troca de provedor");
  EXPECT_EQ(eventos.back().get("dados")["motivo"].as_text(), "cota_excedida");
}

TEST(FabricaDeProvedores, NomesEHorarios) {
  // Spaces, capitals and accents make no difference to the names that mean "no AI". They give a
  // null pointer, which callers have to expect.
  for (const char* nome : {"", "  Nenhum ", "Sem inteligência artificial", "sem inteligencia artificial"})
    EXPECT_EQ(criar_provedor(nome, "k", "m"), nullptr) << nome;
  auto openrouter = criar_provedor("  OpenRouter ", " k ", " m ");
  ASSERT_TRUE(dynamic_cast<OpenRouterProvider*>(openrouter.get()));
  EXPECT_EQ(openrouter->timeout, 60);
  EXPECT_EQ(openrouter->api_key, "k");
  EXPECT_TRUE(dynamic_cast<GeminiProvider*>(criar_provedor("Google Gemini", "k", "m", 15).get()));
  EXPECT_EQ(criar_provedor("gemini", "k", "m", 15)->timeout, 15);
  auto codex = criar_provedor("Codex", "k", "gpt", 10);
  ASSERT_TRUE(dynamic_cast<CodexCLIProvider*>(codex.get()));
  // Command-line providers have a floor on the time limit: 10 is raised to 30, while the 300 given
  // to Claude below is kept. The key is dropped as well, since the local program is not given one.
  EXPECT_EQ(codex->timeout, 30);
  EXPECT_EQ(codex->api_key, "");
  EXPECT_EQ(codex->model, "gpt");
  EXPECT_TRUE(dynamic_cast<CodexCLIProvider*>(criar_provedor("codex (cli local)", "", "").get()));
  auto claude = criar_provedor("Claude Code", "", "", 300);
  ASSERT_TRUE(dynamic_cast<ClaudeCodeCLIProvider*>(claude.get()));
  EXPECT_EQ(claude->timeout, 300);
  EXPECT_TRUE(dynamic_cast<ClaudeCodeCLIProvider*>(criar_provedor("CLAUDE", "", "").get()));
  // An unknown name throws instead of returning null, so a typing mistake is not taken for a
  // choice to work without AI.
  EXPECT_EQ(teste::mensagem_de_erro<ValueError>([&] { criar_provedor("ChatBot", "k", "m"); }),
            "Provedor de IA não reconhecido.");
}

}  // namespace
}  // namespace corvela
