/*
 * Turns one OpenRouter model record into the plain text of its details. The fixed lines come first
 * and appear for each model, with a wording for missing values, so the layout stays the same from
 * one model to the next. Recommendation, price status, dynamic router and structured output notes
 * follow only when the record calls for them. The small helpers decide what counts as missing,
 * while the general text fields come from texto_do_modelo.
 */
#include "dialogs/detalhes_modelo_openrouter.h"

#include <optional>

#include "common/celula.h"
#include "dialogs/tabela_modelos_openrouter.h"
#include "services/ai/openrouter_models.h"

namespace corvela {

namespace {

const char* const INDISPONIVEL = "Informação indisponível";

// Zero is kept as a real price; an empty result means that the record holds no number, which
// formatar_preco can then tell apart from free.
std::optional<double> preco(const Value& valor) {
  if (valor.is_number()) return valor.as_number();
  return std::nullopt;
}

// Null, zero and empty text all count as unknown, so the line never reads "0 tokens".
std::string contexto(const Value& valor) {
  const bool ausente =
      valor.is_null() || (valor.is_number() && valor.as_number() == 0) || (valor.is_text() && valor.as_text().empty());
  return ausente ? INDISPONIVEL : _texto(valor) + " tokens";
}

std::string modalidades(const Value& valor) {
  std::string texto;
  if (valor.is_list())
    for (const Value& item : valor.as_list()) texto += (texto.empty() ? "" : ", ") + _texto(item);
  // An empty list and a value that is not a list end alike, with the unavailable wording.
  return texto.empty() ? INDISPONIVEL : texto;
}

}  // namespace

std::string detalhes_do_modelo(const Object& modelo) {
  const bool estruturada = modelo.get("supports_structured").truthy();
  const std::string custo = texto_do_modelo(modelo, "custo_referencia");
  std::string texto = "Nome: " + texto_do_modelo(modelo, "name") + "\nID exato: " + texto_do_modelo(modelo, "id") +
                      "\nContexto máximo: " + contexto(modelo.get("context_length")) +
                      "\nEntrada: " + formatar_preco(preco(modelo.get("input_price_per_1m"))) +
                      "\nSaída: " + formatar_preco(preco(modelo.get("output_price_per_1m"))) +
                      "\nSaída estruturada: " + (estruturada ? "Sim" : "Não confirmada") +
                      "\nModalidades: " + modalidades(modelo.get("modalities")) +
                      "\nCusto de referência: " + (custo.empty() ? "Custo indisponível" : custo) +
                      " — indicador de preço, não de qualidade.";
  if (modelo.get("recomendado").truthy())
    texto += "\nRecomendado para: " + texto_do_modelo(modelo, "grupo_recomendado") + "\n" +
             texto_do_modelo(modelo, "descricao_recomendacao");
  // Three outcomes: a boolean true in `gratuito` gives the free line, otherwise a truthy `pago`
  // gives the paid line, and with neither no price status is claimed.
  const Value& gratuito = modelo.get("gratuito");
  if (gratuito.is_bool() && gratuito.as_bool())
    texto += "\nPreço informado pela API: gratuito neste momento. A disponibilidade pode mudar.";
  else if (modelo.get("pago").truthy())
    texto += "\nPreço informado pela API: pago.";
  if (modelo.get("roteador_dinamico").truthy())
    texto +=
        "\nTipo: Modelo ou roteador dinâmico.\nEste modo pode utilizar modelos diferentes entre execuções. Para maior "
        "reprodutibilidade, selecione um modelo específico.";
  // Rests on the same flag as the "Não confirmada" line above, so the two cannot disagree. A
  // missing flag counts as unconfirmed.
  if (!estruturada)
    texto +=
        "\nAviso: este modelo não informa suporte confirmado à saída estruturada. O Corvela Lab poderá precisar "
        "validar ou reparar a resposta recebida.";
  return texto;
}

}  // namespace corvela
