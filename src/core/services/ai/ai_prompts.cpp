/*
 * Builds the analysis prompt, the JSON Schema for its answers, and the prompt's hash. The schema
 * is derived from CAMPOS_ANALISE, the same list the answer validator uses, so a field added there
 * reaches both. The prompt joins fixed instructions with the text, the categories and a filtered
 * context, the last two as JSON.
 */
#include "services/ai/ai_prompts.h"

#include "common/hashing.h"
#include "common/json_text.h"

namespace corvela {

namespace {

// Any field not named here is a string, so a new field of another type needs its own case.
const char* tipo_do_campo(std::string_view campo) {
  if (campo == "grau_confianca") return "number";
  if (campo == "ironia_provavel" || campo == "sarcasmo_provavel" || campo == "requer_validacao_humana")
    return "boolean";
  if (campo == "categorias_secundarias" || campo == "evidencias_textuais" || campo == "girias_expressoes_idiomaticas" ||
      campo == "possiveis_referencias_culturais")
    return "array";
  return "string";
}

Value montar_esquema() {
  Object propriedades;
  List obrigatorios;
  for (const char* campo : CAMPOS_ANALISE) {
    Object propriedade{{"type", tipo_do_campo(campo)}};
    // Arrays also declare text elements, which the batch relies on when it joins them into one
    // cell.
    if (std::string_view(tipo_do_campo(campo)) == "array") propriedade.set("items", Object{{"type", "string"}});
    propriedades.set(campo, std::move(propriedade));
    obrigatorios.emplace_back(campo);
  }
  return Object{{"type", "object"},
                {"properties", std::move(propriedades)},
                {"required", std::move(obrigatorios)},
                {"additionalProperties", false}};
}

// Anything but an object gives an empty context. From {"tema": "", "ano": 2024} only "ano"
// remains; false and 0 are kept, since only nulls and empty texts are dropped.
Object contexto_mantido(const Value& contexto) {
  Object mantido;
  if (!contexto.is_object()) return mantido;
  for (const auto& [chave, valor] : contexto.as_object()) {
    if (valor.is_null() || (valor.is_text() && valor.as_text().empty())) continue;
    mantido.set(chave, valor);
  }
  return mantido;
}

}  // namespace

const Value& ANALYSIS_SCHEMA() {
  // Built on the first call and shared afterwards; C++ makes this initialisation thread-safe.
  static const Value esquema = montar_esquema();
  return esquema;
}

std::string json_prompt(const Value& valor) { return json_legivel(valor); }

std::string construir_prompt_contextual(std::string_view texto, const List& categorias, const Value& contexto) {
  std::string p;
  // Every byte here enters the hash, so even a changed space gives new results a different hash
  // from earlier ones.
  p += "Você é um apoio interpretativo para uma pesquisa acadêmica com corpus digital.\n";
  p += "Não invente categorias: utilize exclusivamente o sistema categorial fornecido.\n";
  p += "Não trate ironia, sarcasmo ou referência cultural como detecção objetiva. Use as expressões\n";
  p += "'ironia provável', 'sarcasmo provável', 'possível referência cultural' e 'requer validação do pesquisador'.\n";
  p += "Preserve o sentido do texto e seja transparente quando houver ambiguidade.\n";
  p += "\nTexto analisado:\n";
  p += texto;
  p += "\n\nCategorias definidas pelo pesquisador:\n";
  p += json_prompt(Value(categorias));
  p += "\n\nContexto adicional disponível:\n";
  p += json_prompt(Value(contexto_mantido(contexto)));
  p += "\n\nResponda somente com JSON válido conforme o esquema fornecido. A justificativa e as evidências\n";
  p += "são interpretações sugeridas e devem ser revisadas pelo pesquisador.";
  return p;
}

// AIProvider::analyze_text hashes only the contextual prompt, so the schema text appended here is
// not part of that hash.
std::string construir_prompt_cli(std::string_view prompt, const Value& schema) {
  std::string p(prompt);
  p += "\n\nResponda exclusivamente com um objeto JSON válido conforme este esquema:\n";
  p += json_prompt(schema);
  return p;
}

std::string hash_prompt(std::string_view prompt) { return sha256_hex(prompt); }

}  // namespace corvela
