/*
 * Tests the functions that turn OpenRouter's raw model list into uniform entries and then sort,
 * filter and choose among them. Raw JSON goes through normalizar_modelo or normalizar_modelos
 * first, and the later functions work on the fields added there, such as recomendado, gratuito and
 * search_text. No network or shared state is involved, so the tests can run in whatever order.
 */
#include <gtest/gtest.h>

#include "common/json_text.h"
#include "services/ai/openrouter_models.h"

namespace corvela {
namespace {

Object item(const std::string& json) { return ler_json(json).as_object(); }

// Prices arrive per token, mostly as strings, and are shown per million tokens. A missing price
// must stay different from a price of zero, because zero means free.
TEST(CatalogoOpenRouter, PrecosClassesEFlags) {
  // The id is trimmed and also serves as the name when none is given.
  Object gratis = normalizar_modelo(item(R"({"id": " a/gratis ", "pricing": {"prompt": "0", "completion": "0"}})"));
  EXPECT_EQ(gratis.get("id").as_text(), "a/gratis");
  EXPECT_EQ(gratis.get("name").as_text(), "a/gratis");
  EXPECT_EQ(gratis.get("gratuito"), Value(true));
  EXPECT_EQ(gratis.get("pago"), Value(false));
  EXPECT_EQ(gratis.get("custo_referencia").as_text(), "Muito econômico");
  EXPECT_EQ(gratis.get("input_price_display").as_text(), "US$ 0,0000/1M tokens");

  // Without prices, gratuito is null, meaning unknown, while pago is plainly false. Code that
  // reads gratuito therefore has three states to handle.
  Object sem_preco = normalizar_modelo(item(R"({"id": "b", "context_length": 8192})"));
  EXPECT_TRUE(sem_preco.get("input_price_per_1m").is_null());
  EXPECT_TRUE(sem_preco.get("gratuito").is_null());
  EXPECT_EQ(sem_preco.get("pago"), Value(false));
  EXPECT_EQ(sem_preco.get("custo_referencia").as_text(), "Custo indisponível");
  EXPECT_EQ(sem_preco.get("output_price_display").as_text(), "Informação de preço indisponível");
  EXPECT_EQ(sem_preco.get("context_length"), Value(8192));

  // A negative price is treated as absent, not as a cheap model. The valid completion price of 0
  // does not rescue the cost class, which needs both values.
  Object negativo = normalizar_modelo(item(R"({"id": "c", "pricing": {"prompt": "-1", "completion": "0"}})"));
  EXPECT_TRUE(negativo.get("input_price").is_null());
  EXPECT_EQ(negativo.get("custo_referencia").as_text(), "Custo indisponível");

  // One price is a string and the other a number, and both are accepted: 0.000002 times a million
  // is 2.0 and 0.00001 gives 10.0. The parameter is spelled with a hyphen and still marks the
  // model as supporting structured output.
  Object medio = normalizar_modelo(item(
      R"({"id": "d", "pricing": {"prompt": "0.000002", "completion": 0.00001}, "supported_parameters": ["response-format"]})"));
  EXPECT_DOUBLE_EQ(medio.get("input_price_per_1m").as_real(), 2.0);
  EXPECT_DOUBLE_EQ(medio.get("output_price_per_1m").as_real(), 10.0);
  EXPECT_EQ(medio.get("custo_referencia").as_text(), "Intermediário");
  EXPECT_EQ(medio.get("pago"), Value(true));
  EXPECT_EQ(medio.get("supports_structured"), Value(true));

  // The class follows the dearer of the two prices. 0.5 is still in the lowest class, 2.0 is in
  // the second, and 10.01 is in the highest, while the model above with 2.0 and 10.0 stays
  // intermediate even though its sum is 12.
  EXPECT_EQ(classificar_custo(0.5, 0.1), "Muito econômico");
  EXPECT_EQ(classificar_custo(0.51, 2.0), "Econômico");
  EXPECT_EQ(classificar_custo(10.01, 0), "Maior custo");
  // Brazilian notation is used, with a point between thousands, a comma before the decimals and
  // four decimal places.
  EXPECT_EQ(formatar_preco(1234.5), "US$ 1.234,5000/1M tokens");
  EXPECT_EQ(formatar_preco(1234567.0), "US$ 1.234.567,0000/1M tokens");
  EXPECT_EQ(formatar_preco(std::nullopt), "Informação de preço indisponível");
}

// The company field is empty, so empresa is taken from provider instead. supported_parameters
// comes as an object here, and its member names become the list.
TEST(CatalogoOpenRouter, CamposNaOrdemEBusca) {
  Object m = normalizar_modelo(item(
      R"({"id": "openrouter/auto", "name": "Auto", "description": " Roteia ", "company": "", "provider": "OR",
          "model_family": "gemini", "architecture": {"modality": "text->text", "input_modalities": ["text", "image", " "],
          "output_modalities": ["text"]}, "supported_parameters": {"tools": true, "temperature": true}})"));
  std::vector<std::string> campos;
  for (const auto& c : m) campos.push_back(c.first);
  // The order of the fields is part of what is checked, so a new field or a moved one needs a
  // change here too.
  EXPECT_EQ(campos, (std::vector<std::string>{"id",
                                              "name",
                                              "description",
                                              "canonical_slug",
                                              "context_length",
                                              "input_price_per_1m",
                                              "output_price_per_1m",
                                              "input_price",
                                              "output_price",
                                              "input_price_display",
                                              "output_price_display",
                                              "modalities",
                                              "supported_parameters",
                                              "supports_structured",
                                              "gratuito",
                                              "pago",
                                              "custo_referencia",
                                              "roteador_dinamico",
                                              "empresa",
                                              "familia",
                                              "recomendado",
                                              "grupo_recomendado",
                                              "descricao_recomendacao",
                                              "search_text"}));
  // The general modality comes first, then the input and output ones; the blank entry is dropped
  // and the repeated "text" is kept once.
  EXPECT_EQ(json_armazenado(m.get("modalities")), R"(["text->text", "text", "image"])");
  EXPECT_EQ(json_armazenado(m.get("supported_parameters")), R"(["tools", "temperature"])");
  EXPECT_EQ(m.get("roteador_dinamico"), Value(true));
  EXPECT_EQ(m.get("empresa").as_text(), "OR");
  // The search text is lower case and joins id, name, description, company, family, modalities and
  // parameters. It holds no price, which is why a search for 0,0000 finds nothing below.
  EXPECT_EQ(m.get("search_text").as_text(),
            "openrouter/auto auto roteia or gemini text->text text image tools temperature");
  EXPECT_EQ(filtrar_modelos({m}, " GEMINI ").size(), 1u);
  EXPECT_TRUE(filtrar_modelos({m}, "0,0000").empty());
}

// Of the seven entries, four survive: the one without an id, the bare string and the one whose id
// is blank are skipped without an error.
std::vector<Object> listagem() {
  return normalizar_modelos(ler_json(R"([
    {"id": "z/zeta", "name": "alfa", "pricing": {"prompt": "0", "completion": "0"}},
    {"name": "sem id"},
    "texto solto",
    {"id": "  "},
    {"id": "b/Beta", "name": "Alfa", "pricing": {"prompt": "0.000001", "completion": "0.000001"}},
    {"id": "moonshotai/kimi-k2.6", "name": "Kimi"},
    {"id": "deepseek/deepseek-v4-flash-0731", "name": "Zeta DeepSeek", "supported_parameters": ["json_schema"]}
  ])")
                                .as_list());
}

std::vector<std::string> ids(const std::vector<Object>& modelos) {
  std::vector<std::string> out;
  for (const Object& m : modelos) out.push_back(m.get("id").as_text());
  return out;
}

// Recommended models come first although "alfa" sorts before "Kimi". The two names that differ
// just in case end up with b/Beta ahead of z/zeta.
TEST(CatalogoOpenRouter, OrdenacaoFiltrosEFavoritos) {
  std::vector<Object> modelos = listagem();
  EXPECT_EQ(ids(modelos),
            (std::vector<std::string>{"moonshotai/kimi-k2.6", "deepseek/deepseek-v4-flash-0731", "b/Beta", "z/zeta"}));
  EXPECT_EQ(modelos[0].get("grupo_recomendado").as_text(), "Grupo B — interpretação e revisão");
  EXPECT_EQ(ids(filtrar_modelos(modelos, "", "Recomendados")).size(), 2u);
  EXPECT_EQ(ids(filtrar_modelos(modelos, "", "Saída estruturada")),
            std::vector<std::string>{"deepseek/deepseek-v4-flash-0731"});
  // Kimi has no price, so it appears under neither Gratuitos nor Pagos.
  EXPECT_EQ(ids(filtrar_modelos(modelos, "", "Gratuitos")), std::vector<std::string>{"z/zeta"});
  EXPECT_EQ(ids(filtrar_modelos(modelos, "", "Pagos")), std::vector<std::string>{"b/Beta"});
  // An unknown filter name leaves the list whole instead of emptying it.
  EXPECT_EQ(filtrar_modelos(modelos, "", "Qualquer").size(), 4u);
  // The favourite moves to the front, ahead of the recommended models, and the rest keep their
  // earlier order.
  EXPECT_EQ(ids(ordenar_com_favoritos(modelos, {"z/zeta"})),
            (std::vector<std::string>{"z/zeta", "moonshotai/kimi-k2.6", "deepseek/deepseek-v4-flash-0731", "b/Beta"}));
  EXPECT_EQ(ids(modelos_recomendados_disponiveis(modelos)),
            (std::vector<std::string>{"moonshotai/kimi-k2.6", "deepseek/deepseek-v4-flash-0731"}));
}

TEST(CatalogoOpenRouter, EscolhaInicial) {
  std::vector<Object> modelos = listagem();
  // A saved choice is trimmed and returned even when the list does not contain it, so callers must
  // not assume that the result can be found there.
  EXPECT_EQ(escolher_modelo_inicial(modelos, " fora/da-lista "), "fora/da-lista");
  // For OpenRouter the first entry, Kimi, is passed over because it does not declare structured
  // output; the recommended DeepSeek model does.
  EXPECT_EQ(escolher_modelo_inicial(modelos, "", "openrouter"), "deepseek/deepseek-v4-flash-0731");
  std::vector<Object> sem_estruturada =
      normalizar_modelos(ler_json(R"([{"id": "deepseek/deepseek-v4-flash-0731"}, {"id": "a/b"}])").as_list());
  // The same recommended id without declared structured output is not chosen. An empty string then
  // means that there is no suitable default.
  EXPECT_EQ(escolher_modelo_inicial(sem_estruturada), "");
  EXPECT_EQ(escolher_modelo_inicial(normalizar_modelos(ler_json(R"([{"id": "a/b"}])").as_list())), "");
  // For another provider the first entry of the list is taken without looking at structured
  // output, and an empty list gives an empty string.
  EXPECT_EQ(escolher_modelo_inicial(modelos, "", "Google Gemini"), "moonshotai/kimi-k2.6");
  EXPECT_EQ(escolher_modelo_inicial({}, "", "Google Gemini"), "");
}

}  // namespace
}  // namespace corvela
