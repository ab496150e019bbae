#pragma once
// The AI analysis stage outside its screen: the run's provider built from the
// choices and the project's preferences (with the configured reserve), and the
// completed result stored as a derived dataset with its AI analysis records.
#include <memory>
#include <optional>
#include <string>

#include "common/value.h"
#include "services/ai/ai_batch.h"
#include "services/ai/provider_manager.h"

namespace corvela {

class ProjectStore;

struct PedidoAnaliseIA {
  std::string modo = "Manual";
  std::string provedor = "Sem inteligência artificial";
  std::string modelo;
  std::string coluna = "texto";
  List categorias;
};

bool eh_provedor_cli(std::string_view provedor);
// The configured model of a provider's route ("" when none).
std::string modelo_da_rota(const Object& configuracao, std::string_view provedor);

// Seconds a provider may take: 60 for a remote one; for a local assistant the
// larger of 30 and the configured `timeout_cli` (120 when absent).
int limite_de_tempo(const Object& configuracao, std::string_view provedor);

// The provider of a run (null in Manual mode): checks in the screen's order,
// each refusal a ValueError with the screen's message. `pedido.modelo` gets the
// route's model where the screen puts it in the field.
std::unique_ptr<AIProvider> montar_provedor_da_execucao(PedidoAnaliseIA& pedido, const Object& configuracao,
                                                        DecisorReserva decisor, RegistroJornal jornal);

// The failed texts by code, "codigo: n; ..." ("" without failures).
std::string descrever_falhas(const BatchResult& resultado);

// RuntimeError when texts were sent and every one failed: such a run is a
// failure, never a new version of the corpus.
void exigir_texto_analisado(const BatchResult& resultado);

// Stores a completed, not cancelled run derived from `fonte_id`, named
// "Análise contextual por IA", and records its AI analyses. Absent when
// nothing was stored; refused as `exigir_texto_analisado` says.
std::optional<std::string> armazenar_resultado_ia(ProjectStore* store, const std::optional<std::string>& fonte_id,
                                                  const BatchResult& resultado, const PedidoAnaliseIA& pedido);

}  // namespace corvela
