/*
 * Builds the AI provider for a run from the request and the configuration, and stores the finished
 * batch as a derived dataset. Setup checks the request, reads keys, settles the model and may join
 * a main and a reserve provider under one manager. Storing first rejects cancelled or wholly
 * failed batches. The request links the two halves: setup writes the chosen model into it, and
 * storing records that model.
 */
#include "services/stage_actions/acao_ia.h"

#include <algorithm>
#include <charconv>

#include "common/celula.h"
#include "common/errors.h"
#include "common/unicode.h"
#include "services/ai/ai_security.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/gravacao_etapa.h"
#include "services/stage_actions/importacao.h"

namespace corvela {

bool eh_provedor_cli(std::string_view provedor) { return provedor == "Codex" || provedor == "Claude Code"; }

// An unlisted provider has no configuration key and gives an empty model.
std::string modelo_da_rota(const Object& configuracao, std::string_view provedor) {
  const char* chave = provedor == "Google Gemini" ? "modelo_gemini"
                      : provedor == "OpenRouter"  ? "modelo_openrouter"
                      : provedor == "Codex"       ? "modelo_codex"
                      : provedor == "Claude Code" ? "modelo_claude"
                                                  : nullptr;
  return chave ? aparar(_texto(configuracao.get(chave))) : std::string();
}

int limite_de_tempo(const Object& configuracao, std::string_view provedor) {
  if (!eh_provedor_cli(provedor)) return 60;
  std::string texto = _texto(configuracao.get("timeout_cli"));
  int segundos = 120;
  // from_chars leaves the default of 120 in place when the text does not start with a number or
  // the number overflows. So "abc" gives 120, "300" gives 300 and "10" is raised to 30 below.
  if (!texto.empty()) std::from_chars(texto.data(), texto.data() + texto.size(), segundos);
  return std::max(30, segundos);
}

namespace {

// Text starting with "Atualize" is treated as a placeholder, not as a model name.
bool modelo_ausente(const std::string& modelo) { return modelo.empty() || modelo.starts_with("Atualize"); }

std::unique_ptr<AIProvider> montar_reserva(const std::string& principal, const Object& configuracao) {
  std::string reserva = _texto(configuracao.get("provedor_reserva"));
  // A null result means no reserve is wanted; a reserve that is chosen but incomplete throws
  // instead, so the run does not start without it unnoticed.
  if (reserva.empty() || reserva == "Nenhum") return nullptr;
  if (reserva == principal) throw ValueError("O provedor reserva deve ser diferente do provedor principal.");
  std::string chave;
  std::string modelo = modelo_da_rota(configuracao, reserva);
  // Command-line providers need neither a key nor a model here, so both may be passed on empty.
  if (!eh_provedor_cli(reserva)) {
    chave = obter_chave_ia(reserva);
    if (chave.empty()) throw ValueError("A chave do provedor reserva " + reserva + " não está configurada.");
    if (modelo.empty()) throw ValueError("O modelo do provedor reserva " + reserva + " não está configurado.");
  }
  return criar_provedor(reserva, chave, modelo, limite_de_tempo(configuracao, reserva));
}

}  // namespace

std::unique_ptr<AIProvider> montar_provedor_da_execucao(PedidoAnaliseIA& pedido, const Object& configuracao,
                                                        DecisorReserva decisor, RegistroJornal jornal) {
  // Manual mode leaves before any key is read; callers must accept a null provider.
  if (pedido.modo == "Manual") return nullptr;
  if (pedido.provedor == "Sem inteligência artificial") throw ValueError("Escolha um provedor ou use o modo Manual.");
  std::string chave;
  if (!eh_provedor_cli(pedido.provedor)) {
    chave = obter_chave_ia(pedido.provedor);
    if (chave.empty()) throw ValueError("Configure a chave de IA antes de iniciar.");
  }
  // Changes the caller's request, so the model recorded later is the one used. OpenRouter is left
  // out of this fallback and must bring its model in the request, or the next check throws.
  if (pedido.provedor != "OpenRouter" && modelo_ausente(pedido.modelo))
    pedido.modelo = modelo_da_rota(configuracao, pedido.provedor);
  if (!eh_provedor_cli(pedido.provedor) && modelo_ausente(pedido.modelo))
    throw ValueError("Selecione um modelo retornado pelo provedor ou digite seu identificador.");
  auto principal =
      criar_provedor(pedido.provedor, chave, pedido.modelo, limite_de_tempo(configuracao, pedido.provedor));
  auto reserva = montar_reserva(pedido.provedor, configuracao);
  if (pedido.categorias.empty())
    throw ValueError("Cadastre ao menos uma categoria antes de usar os modos Assistido ou Automático.");
  // Without a reserve the plain provider is returned, and decisor and jornal are not used.
  if (!reserva) return principal;
  std::string politica = _texto(configuracao.get("politica_fallback"));
  return std::make_unique<AIProviderManager>(std::move(principal), std::move(reserva),
                                             politica.empty() ? POLITICA_PADRAO : politica, std::move(decisor),
                                             std::move(jornal));
}

std::string descrever_falhas(const BatchResult& resultado) {
  std::string motivos;
  // Joins each code with its count, in the form "a: 2; b: 1".
  for (const auto& [codigo, quantos] : resultado.falhas_por_codigo)
    motivos += (motivos.empty() ? "" : "; ") + codigo + ": " + _texto(quantos);
  return motivos;
}

void exigir_texto_analisado(const BatchResult& resultado) {
  // One success is enough to go on, and an empty batch with no failures passes too; only 0
  // successes with at least 1 failure throws.
  if (resultado.sucessos > 0 || resultado.falhas == 0) return;
  throw RuntimeError("Nenhum texto foi analisado com sucesso (" + std::to_string(resultado.falhas) +
                     " falha(s): " + descrever_falhas(resultado) + "). Nada foi armazenado.");
}

std::optional<std::string> armazenar_resultado_ia(ProjectStore* store, const std::optional<std::string>& fonte_id,
                                                  const BatchResult& resultado, const PedidoAnaliseIA& pedido) {
  if (resultado.cancelado) return std::nullopt;
  // Checked before the project test, so a wholly failed batch throws even when there is nowhere to
  // store it.
  exigir_texto_analisado(resultado);
  if (!store || !fonte_id) return std::nullopt;
  Object parametros{
      {"modo", pedido.modo}, {"provedor", pedido.provedor}, {"modelo", pedido.modelo}, {"coluna_texto", pedido.coluna}};
  // Opened before the dataset is created and concluded only after its analyses are registered, so
  // both writes belong to the same step.
  GravacaoDaEtapa gravacao(store);
  auto id = criar_derivado(store, resultado.dataframe, "Análise contextual por IA", "análise por IA", parametros, "",
                           fonte_id);
  if (id) store->registrar_analises_ia(*id, resultado.dataframe);
  gravacao.concluir();
  return id;
}

}  // namespace corvela
