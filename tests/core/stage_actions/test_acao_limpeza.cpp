// The researcher's decisions on cleaning suggestions, one row at a time, and
// what the consolidation makes of them.
#include <gtest/gtest.h>

#include "common/celula.h"
#include "common/errors.h"
#include "services/corpus/limpeza.h"
#include "services/stage_actions/acao_limpeza.h"

using namespace corvela;

namespace {

// Follows cleaning suggestions from sugerir_limpeza, through the researcher's decisions, to the
// text that aplicar_sugestoes_limpeza leaves. The four rows hold a link, an e-mail address, stray
// spaces and a phone number, so each one has something to clean. Decision calls return a new
// table, so the tests chain them by reassigning t, and each decision shows in both status_revisao
// and limpeza_status.
RecordTable sugestoes() {
  RecordTable t;
  t.set_column("record_id", {Value("r0"), Value("r1"), Value("r2"), Value("r3")});
  t.set_column("texto", {Value("veja https://a.org"), Value("fale com x@y.com"), Value("  dois   espaços "),
                         Value("ligue 11 98765 4321")});
  return sugerir_limpeza(t, true, true);
}

std::string celula(const RecordTable& t, size_t linha, const char* coluna) { return _texto(t.at(linha, coluna)); }

}  // namespace

TEST(DecisoesDeLimpeza, PreviaContaAsLinhasQueMudariam) {
  RecordTable t;
  // "já limpo" is the one row that stays as it is, which leaves three changes out of four.
  t.set_column("texto", {Value("já limpo"), Value("com  espaço"), Value(), Value(7)});
  // A null becomes empty text and a number becomes its text: both are changes.
  EXPECT_EQ(contar_sugestoes_com_mudanca(sugerir_limpeza(t, true, true)), 3u);
}

TEST(DecisoesDeLimpeza, AceitarERejeitarMarcamSoAsLinhasEscolhidas) {
  const RecordTable original = sugestoes();
  // Row 99 does not exist in this four-row table and is skipped without an error, unlike an edit
  // of a missing row, which throws.
  RecordTable t = decidir_sugestoes_limpeza(original, {1, 99}, DecisaoSugestao::Aceitar);
  t = decidir_sugestoes_limpeza(t, {2}, DecisaoSugestao::Rejeitar);
  const std::pair<const char*, const char*> esperado[] = {
      {"Sugerido", "pendente"}, {"Aceito", "aceita"}, {"Rejeitado", "rejeitada"}, {"Sugerido", "pendente"}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(celula(t, i, "status_revisao"), esperado[i].first) << i;
    EXPECT_EQ(celula(t, i, "limpeza_status"), esperado[i].second) << i;
  }
  // Rows 0 and 3 are still undecided.
  EXPECT_EQ(contar_pendentes_limpeza(t), 2u);
  EXPECT_EQ(celula(original, 1, "status_revisao"), "Sugerido");  // the input is never changed

  // Bulk acceptance leaves the individual decisions as they were.
  RecordTable lote = aceitar_pendentes_limpeza(t);
  EXPECT_EQ(celula(lote, 0, "status_revisao"), "Aceito");
  EXPECT_EQ(celula(lote, 2, "status_revisao"), "Rejeitado");
  EXPECT_EQ(contar_pendentes_limpeza(lote), 0u);
}

TEST(DecisoesDeLimpeza, EdicaoGuardaASugestaoAnteriorEConsolidaOTextoEditado) {
  const RecordTable original = sugestoes();
  const std::string anterior = celula(original, 0, "texto_sugerido");
  ASSERT_EQ(anterior, "veja [URL_REMOVIDA]");
  RecordTable t = editar_sugestao_limpeza(original, 0, "  veja o link \n");
  EXPECT_EQ(celula(t, 0, "texto_sugerido"), "veja o link");
  EXPECT_EQ(celula(t, 0, "valor_sugerido"), anterior);
  // The edit adds the valor_sugerido column to the whole table, and rows that were not edited read
  // as empty.
  EXPECT_EQ(celula(t, 1, "valor_sugerido"), "");
  EXPECT_EQ(celula(t, 0, "status_revisao"), "Editado");
  // An edit counts as acceptance, so the bulk acceptance further down has nothing to decide for
  // this row.
  EXPECT_EQ(celula(t, 0, "limpeza_status"), "aceita");
  EXPECT_FALSE(original.has_column("valor_sugerido"));

  // The rejection comes before the bulk acceptance, which touches pending rows only and so leaves
  // row 1 rejected.
  t = decidir_sugestoes_limpeza(t, {1}, DecisaoSugestao::Rejeitar);
  RecordTable final = aplicar_sugestoes_limpeza(aceitar_pendentes_limpeza(t));
  EXPECT_EQ(celula(final, 0, "texto"), "veja o link");
  // Consolidation turns the edited row into a confirmed one, while the earlier suggestion stays
  // readable in valor_sugerido.
  EXPECT_EQ(celula(final, 0, "status_revisao"), "Confirmado");
  EXPECT_EQ(celula(final, 0, "valor_sugerido"), anterior);
  // A rejected row keeps its own text, address included.
  EXPECT_EQ(celula(final, 1, "texto"), "fale com x@y.com");
  EXPECT_EQ(celula(final, 1, "status_revisao"), "Rejeitado");
  EXPECT_EQ(celula(final, 3, "texto"), "ligue [TELEFONE_POSSIVEL_REMOVIDO]");

  // Valid rows are 0 to 3, so 4 is the first one out of range.
  EXPECT_THROW(editar_sugestao_limpeza(original, 4, "x"), ValueError);
}
