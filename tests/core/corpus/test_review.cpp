/*
 * Exercises the review stage that follows cleaning and classification: normalising status words,
 * preparing a table for review, counting its states, picking the rows to look at first and
 * recording a decision. The priority test feeds in real output of sugerir_limpeza and
 * classificar_lexical, so it also depends on the column names and values those two produce. The
 * functions return new tables, and several checks confirm that the input kept its content.
 */
#include <gtest/gtest.h>

#include "apoio_texto.h"
#include "common/errors.h"
#include "mensagem_de_erro.h"
#include "services/corpus/lexical.h"
#include "services/corpus/limpeza.h"
#include "services/corpus/review.h"

using namespace corvela;
using teste::coluna_unica;

TEST(Revisao, NormalizacaoDeStatus) {
  struct Caso {
    Value entrada;
    std::string esperado;
  };
  // Outer spaces are ignored, and older words such as "PENDENTE" or "ACEITA" map to current
  // states. A null, an empty string or a boolean falls back to "Não analisado".
  const std::vector<Caso> casos = {
      {"PENDENTE ", "Sugerido"},     {"sugerido", "Não analisado"},  {"Sugerido", "Sugerido"},
      {" Em Revisão", "Em revisão"}, {"ACEITA", "Aceito"},           {"confirmada", "Confirmado"},
      {"Editado", "Editado"},        {"rejeitada", "Não analisado"}, {Value(), "Não analisado"},
      {"", "Não analisado"},         {true, "Não analisado"},        {" Rejeitado ", "Rejeitado"},
  };
  for (const auto& c : casos) EXPECT_EQ(normalizar_status_revisao(c.entrada), c.esperado) << _texto(c.entrada);
  // The second argument replaces the default fallback for words that are not recognised.
  EXPECT_EQ(normalizar_status_revisao(Value("xyz"), "Sugerido"), "Sugerido");
}

TEST(Revisao, PreparacaoEResumo) {
  RecordTable t = RecordTable::from_records({
      Object{{"texto", "a"}, {"status_revisao", "pendente"}, {"categoria", "x"}, {"confianca_operacional", "ALTA"}},
      Object{{"texto", "b"}, {"status_revisao", "aceito"}, {"categoria", "y"}, {"confianca_operacional", "low"}},
      Object{{"texto", "c"}, {"status_revisao", nullptr}, {"categoria", "z"}, {"confianca_operacional", nullptr}},
  });
  // An existing status column is normalised, not overwritten, so "aceito" survives as "Aceito".
  // The named column is copied into valor_sugerido, and the rows share one timestamp.
  RecordTable p = preparar_revisao(t, "regra lexical", std::string("categoria"));
  EXPECT_EQ(p.column("status_revisao").cells, (std::vector<Value>{"Sugerido", "Aceito", "Não analisado"}));
  EXPECT_EQ(p.column("origem_sugestao").cells, (std::vector<Value>(3, Value("regra lexical"))));
  EXPECT_EQ(p.column("valor_sugerido").cells, t.column("categoria").cells);
  EXPECT_EQ(p.at(0, "data_sugestao"), p.at(2, "data_sugestao"));
  EXPECT_EQ(t.column("status_revisao").cells[0], Value("pendente"));

  // Without a status column the rows start as "Sugerido". The data_sugestao already present is
  // kept, and a suggestion column that does not exist is skipped without an error.
  RecordTable q = preparar_revisao(p.select({"texto", "data_sugestao"}), "x", std::string("inexistente"));
  EXPECT_EQ(q.column("status_revisao").cells, (std::vector<Value>(3, Value("Sugerido"))));
  EXPECT_EQ(q.column("data_sugestao").cells, p.column("data_sugestao").cells);
  EXPECT_FALSE(q.has_column("valor_sugerido"));

  Object resumo = resumo_revisao(&t);
  // The raw table is counted, so the summary normalises by itself: "pendente" counts as "Sugerido"
  // and "low" as low confidence. The row with null confidence is in neither confidence count, so
  // these give 2 of 3. Comparing the JSON text also fixes the order of the keys.
  EXPECT_EQ(json_armazenado(Value(resumo)),
            R"({"Não analisado": 1, "Sugerido": 1, "Em revisão": 0, "Aceito": 1, "Editado": 0, "Rejeitado": 0, )"
            R"("Confirmado": 0, "Total": 3, "Alta confiança": 1, "Baixa confiança": 1})");
  RecordTable sem_status = t.select({"texto"});
  // With no status column the rows count as not analysed, whereas preparar_revisao would mark them
  // "Sugerido".
  EXPECT_EQ(resumo_revisao(&sem_status).get("Não analisado"), Value(3));
  RecordTable vazia(std::vector<std::string>{"status_revisao"});
  // The casts give the list a single pointer type. A null table and an empty one must both yield
  // the full set of ten keys at zero: seven states, the total and two confidence counts.
  for (const RecordTable* f : {static_cast<const RecordTable*>(nullptr), static_cast<const RecordTable*>(&vazia)}) {
    Object r = resumo_revisao(f);
    EXPECT_EQ(r.size(), 10u);
    for (const auto& [k, v] : r) EXPECT_EQ(v, Value(0)) << k;
  }
}

TEST(Revisao, CasosPrioritarios) {
  // Only "a  b" is changed by cleaning, so it alone gets high priority and is selected.
  RecordTable limpeza = sugerir_limpeza(coluna_unica("texto", {"ok", "a  b", "c"}), true, true, teste::segredo_teste());
  RecordTable p = casos_prioritarios(&limpeza);
  ASSERT_EQ(p.rows(), 1u);
  EXPECT_EQ(p.at(0, "texto"), Value("a  b"));

  RecordTable dic = RecordTable::from_records({Object{{"categoria", "m"}, {"termo", "ok"}}});
  RecordTable classificado = classificar_lexical(coluna_unica("texto", {"ok", "nada", "ok sim"}), dic);
  // For classified rows low confidence is the signal: "nada" has no dictionary term, while the
  // other two match "ok".
  EXPECT_EQ(casos_prioritarios(&classificado).column("texto").cells, std::vector<Value>{"nada"});

  RecordTable ia = RecordTable::from_records({
      Object{{"id", 0}, {"sarcasmo_provavel", true}, {"giria", "não"}},
      Object{{"id", 1}, {"sarcasmo_provavel", false}, {"giria", "Provável"}},
      Object{{"id", 2}, {"sarcasmo_provavel", false}, {"giria", nullptr}},
      Object{{"id", 3}, {"sarcasmo_provavel", 1}, {"giria", "SIM"}},
  });
  // true, "Provável" and the pair 1 with "SIM" select a row, and one positive column is enough.
  // false, "não" and null do not, so row 2 is left out.
  EXPECT_EQ(casos_prioritarios(&ia).column("id").cells, (std::vector<Value>{0, 1, 3}));

  RecordTable sem = coluna_unica("texto", {"a", "b"});
  // Without any column that signals priority nothing is selected, but the columns remain. A null
  // table gives a result with no columns.
  RecordTable nenhuma = casos_prioritarios(&sem);
  EXPECT_EQ(nenhuma.rows(), 0u);
  EXPECT_EQ(nenhuma.column_names(), sem.column_names());
  EXPECT_EQ(casos_prioritarios(nullptr).cols(), 0u);
}

TEST(Revisao, AplicarDecisao) {
  RecordTable t = coluna_unica("texto", {"a", "b", "c"});
  // Index 7 is out of range and ignored, and the order of the indices has no effect. The final
  // value for row 1 is dropped because that row is not selected, while row 2 is decided without
  // one and stays null there.
  RecordTable d =
      aplicar_decisao(t, {2, 0, 7}, "Editado", std::vector<std::pair<int64_t, Value>>{{0, "novo"}, {1, "x"}}, "ajuste");
  EXPECT_EQ(d.column("status_revisao").cells, (std::vector<Value>{"Editado", Value(), "Editado"}));
  EXPECT_EQ(d.column("justificativa_revisao").cells, (std::vector<Value>{"ajuste", Value(), "ajuste"}));
  EXPECT_EQ(d.column("valor_final").cells, (std::vector<Value>{"novo", Value(), Value()}));
  EXPECT_FALSE(d.at(0, "decisao_data").is_null());
  EXPECT_EQ(d.at(0, "decisao_data"), d.at(2, "decisao_data"));
  EXPECT_TRUE(d.at(1, "decisao_data").is_null());
  EXPECT_FALSE(t.has_column("status_revisao"));

  // When no index hits a row the table comes back as it was, without even the empty decision
  // columns.
  RecordTable igual = aplicar_decisao(t, {5, -1}, "Aceito");
  EXPECT_EQ(igual.records(), t.records());
  EXPECT_EQ(igual.column_names(), t.column_names());

  // Decisions must be spelled exactly, so "aceito" fails here although normalisation accepts it.
  // "Sugerido" and "Não analisado" are valid states but not decisions.
  for (const char* invalida : {"Sugerido", "aceito", "Não analisado"}) {
    EXPECT_EQ(teste::mensagem_de_erro<ValueError>([&] { aplicar_decisao(t, {0}, invalida); }),
              "A decisão precisa ser Aceito, Editado, Rejeitado ou Confirmado.")
        << invalida;
  }
}
