#pragma once
// The live OpenRouter model listing made uniform: prices per million tokens, a
// cost class, structured-output and router flags, a search text; plus the
// filters, favourites-first ordering and the initial choice of the model browser.
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/value.h"

namespace corvela {

struct RecomendacaoModelo {
  const char* id;
  const char* grupo;
  const char* descricao;
};

extern const std::vector<RecomendacaoModelo> RECOMENDACOES_MODELOS;
extern const std::vector<std::string> FILTROS_MODELOS;

// A record with the fields id, name, description, canonical_slug, context_length,
// input/output_price_per_1m, input/output_price, input/output_price_display,
// modalities, supported_parameters, supports_structured, gratuito, pago,
// custo_referencia, roteador_dinamico, empresa, familia, recomendado,
// grupo_recomendado, descricao_recomendacao and search_text, in that order.
Object normalizar_modelo(const Object& item);
// Items that are objects with a non-blank "id", normalised and sorted.
std::vector<Object> normalizar_modelos(const List& itens);

std::string classificar_custo(std::optional<double> preco_entrada, std::optional<double> preco_saida);
std::string formatar_preco(std::optional<double> preco);

std::vector<Object> filtrar_modelos(const std::vector<Object>& modelos, std::string_view busca = "",
                                    std::string_view filtro = "Todos");
std::vector<Object> ordenar_com_favoritos(const std::vector<Object>& modelos, const std::set<std::string>& favoritos);
std::string escolher_modelo_inicial(const std::vector<Object>& modelos, std::string_view anterior = "",
                                    std::string_view provedor = "OpenRouter");
std::vector<Object> modelos_recomendados_disponiveis(const std::vector<Object>& modelos);

}  // namespace corvela
