/*
 * Fixes the exact text sent to the AI and the rules for accepting what comes back. The prompt
 * tests build contextual prompts from a text, a category list and an optional context, and compare
 * bytes or hashes. The schema test checks member order and how the schema is appended for
 * command-line tools. The validation test feeds altered copies of one complete answer to
 * `validar_resposta_estruturada` and compares error code, message and retry flag.
 */
#include <gtest/gtest.h>

#include "common/json_text.h"
#include "services/ai/ai_prompts.h"
#include "services/ai/ai_providers.h"

namespace corvela {
namespace {

// Holds an empty field, quotation marks and a line break, so the exact comparison also covers JSON
// escaping and shows that empty category fields are kept.
List categorias_exemplo() {
  return List{Object{{"nome", "Elogio"},
                     {"descrição", "Avaliação positiva"},
                     {"inclusão", "aprovação explícita"},
                     {"exclusão", ""},
                     {"exemplos", "\"ótimo\"\nmuito bom"}}};
}

// Context members that are null or empty text are dropped, but a single space counts as content,
// so only "idioma" and "título" remain, in their original order. The analysed text goes in raw
// with its real line break, while the one inside the category's examples is escaped as JSON.
TEST(PromptContextual, BytesExatosComContextoFiltrado) {
  Object contexto{{"idioma", "pt-BR"}, {"país", ""}, {"autor", Value()}, {"título", " "}};
  std::string esperado =
      "Você é um apoio interpretativo para uma pesquisa acadêmica com corpus digital.\n"
      "Não invente categorias: utilize exclusivamente o sistema categorial fornecido.\n"
      "Não trate ironia, sarcasmo ou referência cultural como detecção objetiva. Use as expressões\n"
      "'ironia provável', 'sarcasmo provável', 'possível referência cultural' e 'requer validação do pesquisador'.\n"
      "Preserve o sentido do texto e seja transparente quando houver ambiguidade.\n"
      "\n"
      "Texto analisado:\n"
      "Que vídeo\nincrível!\n"
      "\n"
      "Categorias definidas pelo pesquisador:\n"
      "[\n"
      "  {\n"
      "    \"nome\": \"Elogio\",\n"
      "    \"descrição\": \"Avaliação positiva\",\n"
      "    \"inclusão\": \"aprovação explícita\",\n"
      "    \"exclusão\": \"\",\n"
      "    \"exemplos\": \"\\\"ótimo\\\"\\nmuito bom\"\n"
      "  }\n"
      "]\n"
      "\n"
      "Contexto adicional disponível:\n"
      "{\n"
      "  \"idioma\": \"pt-BR\",\n"
      "  \"título\": \" \"\n"
      "}\n"
      "\n"
      "Responda somente com JSON válido conforme o esquema fornecido. A justificativa e as evidências\n"
      "são interpretações sugeridas e devem ser revisadas pelo pesquisador.";
  EXPECT_EQ(construir_prompt_contextual("Que vídeo\nincrível!", categorias_exemplo(), contexto), esperado);
}

TEST(PromptContextual, ListasVaziasEContextoAusente) {
  std::string p = construir_prompt_contextual("x", List{}, Value());
  EXPECT_NE(p.find("Categorias definidas pelo pesquisador:\n[]\n\n"), std::string::npos);
  EXPECT_NE(p.find("Contexto adicional disponível:\n{}\n\n"), std::string::npos);
  // A context whose members are all filtered out must give the same bytes as no context, or the
  // two would get different prompt hashes.
  EXPECT_EQ(p, construir_prompt_contextual("x", List{}, Object{{"idioma", ""}, {"autor", Value()}}));
}

TEST(PromptContextual, HashEstavelEMudaComUmCaractere) {
  std::string a = construir_prompt_contextual("texto", categorias_exemplo());
  EXPECT_EQ(hash_prompt(a), hash_prompt(construir_prompt_contextual("texto", categorias_exemplo())));
  EXPECT_EQ(hash_prompt(a).size(), 64u);
  List alteradas = categorias_exemplo();
  // Changes one letter, "positiva" to "positivo", in a fresh copy of the list; `a` was built from
  // another.
  alteradas[0].as_object().set("descrição", "Avaliação positivo");
  EXPECT_NE(hash_prompt(a), hash_prompt(construir_prompt_contextual("texto", alteradas)));
  // The published SHA-256 result for "abc", in lowercase hex. It ties the hash to the standard
  // algorithm, which comparing two of our own hashes could not do.
  EXPECT_EQ(hash_prompt("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

// The schema is written out as text in the prompt, so the order of its members is part of the
// bytes sent and is checked along with the content.
TEST(EsquemaDeAnalise, OrdemDosMembrosEPromptCli) {
  const Value& s = ANALYSIS_SCHEMA();
  std::vector<std::string> chaves;
  for (const auto& m : s.as_object()) chaves.push_back(m.first);
  EXPECT_EQ(chaves, (std::vector<std::string>{"type", "properties", "required", "additionalProperties"}));
  EXPECT_EQ(json_armazenado(s["properties"]["categorias_secundarias"]),
            R"({"type": "array", "items": {"type": "string"}})");
  EXPECT_EQ(json_armazenado(s["properties"]["grau_confianca"]), R"({"type": "number"})");
  EXPECT_EQ(json_armazenado(s["properties"]["ironia_provavel"]), R"({"type": "boolean"})");
  EXPECT_EQ(s["required"].as_list().size(), 12u);
  EXPECT_EQ(s["required"].as_list()[11].as_text(), "requer_validacao_humana");

  // The command-line prompt is the original prompt, a blank line, one instruction and the indented
  // schema, with nothing after the closing brace.
  std::string cli = construir_prompt_cli("P", s);
  EXPECT_TRUE(cli.starts_with(
      "P\n\nResponda exclusivamente com um objeto JSON válido conforme este esquema:\n{\n  \"type\": \"object\",\n"));
  EXPECT_TRUE(cli.ends_with("\n  \"additionalProperties\": false\n}")) << cli;
}

// Gives a valid answer with the changes of a JSON object applied: a member is replaced or added,
// and the value "<remover>" deletes it. An empty argument leaves the answer whole. For example,
// `{"extra": 1}` yields the 12 required members plus one that the schema does not allow.
std::string resposta_com(const std::string& substituicoes) {
  Value base = ler_json(
      R"({"categoria_principal": "A", "categorias_secundarias": [], "justificativa": "j", "evidencias_textuais": [],
          "grau_confianca": 0.5, "observacoes_interpretativas": "", "ironia_provavel": false, "sarcasmo_provavel": false,
          "girias_expressoes_idiomaticas": [], "possiveis_referencias_culturais": [], "problemas_de_traducao": "",
          "requer_validacao_humana": true})");
  Value mudancas = substituicoes.empty() ? Value(Object{}) : ler_json(substituicoes);
  for (const auto& [k, v] : mudancas.as_object()) {
    if (v.is_text() && v.as_text() == "<remover>")
      base.as_object().erase(k);
    else
      base.as_object().set(k, v);
  }
  return json_armazenado(base);
}

// The cases also show which check comes first: with a bad confidence and a bad list in one answer,
// the confidence message wins. The limits 0 and 1 are accepted, but `true` is not taken for 1.
// White space around the JSON is tolerated, a Markdown fence is not.
TEST(ValidacaoDaResposta, RegrasNaOrdem) {
  const char* ESQUEMA = "A resposta não segue o esquema de análise esperado.";
  // Shares its code with the general schema error, so only the message tells which check refused
  // the answer.
  const char* CONFIANCA = "O grau de confiança retornado é inválido.";
  struct Caso {
    std::string texto;
    std::string codigo;  // empty: accepted
    std::string mensagem;
  } casos[] = {
      {"", "resposta_vazia", "O provedor retornou uma resposta vazia."},
      {" \n\t", "resposta_vazia", "O provedor retornou uma resposta vazia."},
      {"{nao json", "json_invalido", "O provedor retornou JSON inválido."},
      {"```json\n" + resposta_com("") + "\n```", "json_invalido", "O provedor retornou JSON inválido."},
      {"[1, 2]", "esquema_invalido", ESQUEMA},
      {resposta_com(R"({"extra": 1})"), "esquema_invalido", ESQUEMA},
      {resposta_com(R"({"justificativa": "<remover>"})"), "esquema_invalido", ESQUEMA},
      {resposta_com(R"({"grau_confianca": 1.01})"), "esquema_invalido", CONFIANCA},
      {resposta_com(R"({"grau_confianca": -0.1})"), "esquema_invalido", CONFIANCA},
      {resposta_com(R"({"grau_confianca": "0.8"})"), "esquema_invalido", CONFIANCA},
      {resposta_com(R"({"grau_confianca": true})"), "esquema_invalido", CONFIANCA},
      {resposta_com(R"({"grau_confianca": false})"), "esquema_invalido", CONFIANCA},
      {resposta_com(R"({"grau_confianca": "x", "categorias_secundarias": "y"})"), "esquema_invalido", CONFIANCA},
      {resposta_com(R"({"categorias_secundarias": "Humor"})"), "esquema_invalido", ESQUEMA},
      {resposta_com(R"({"possiveis_referencias_culturais": {}})"), "esquema_invalido", ESQUEMA},
      // Every field of its type: a number where a text belongs, a text where
      // a boolean belongs, a list item that is not a text, a NUL in any text.
      {resposta_com(R"({"categoria_principal": 7})"), "esquema_invalido", ESQUEMA},
      {resposta_com(R"({"ironia_provavel": "sim"})"), "esquema_invalido", ESQUEMA},
      {resposta_com(R"({"sarcasmo_provavel": null})"), "esquema_invalido", ESQUEMA},
      {resposta_com(R"({"requer_validacao_humana": 1})"), "esquema_invalido", ESQUEMA},
      {resposta_com(R"({"evidencias_textuais": ["a", 2]})"), "esquema_invalido", ESQUEMA},
      {resposta_com(R"({"problemas_de_traducao": ["x"]})"), "esquema_invalido", ESQUEMA},
      {resposta_com(R"({"justificativa": "antes\u0000depois"})"), "esquema_invalido",
       "A resposta contém um caractere nulo."},
      {resposta_com(R"({"girias_expressoes_idiomaticas": ["\u0000"]})"), "esquema_invalido",
       "A resposta contém um caractere nulo."},
      {resposta_com(R"({"grau_confianca": 0})"), "", ""},
      {resposta_com(R"({"grau_confianca": 1})"), "", ""},
      {"  " + resposta_com(R"({"justificativa": "linha\ncom tabulação\t"})") + "\n", "", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    if (c.codigo.empty()) {
      // An accepted answer must come back equal to a plain parse of the same text, with no member
      // changed, dropped or added.
      EXPECT_EQ(validar_resposta_estruturada(c.texto), ler_json(c.texto).as_object());
      continue;
    }
    try {
      validar_resposta_estruturada(c.texto);
      // Reached only when nothing was thrown. It records a failure without leaving the loop, so
      // the remaining cases still run.
      ADD_FAILURE() << "aceita";
    } catch (const AIProviderError& e) {
      EXPECT_EQ(e.codigo, c.codigo);
      EXPECT_EQ(std::string(e.what()), c.mensagem);
      // None of these refusals is marked as retryable.
      EXPECT_FALSE(e.retentavel);
    }
  }
}

}  // namespace
}  // namespace corvela
