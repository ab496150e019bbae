// Derived datasets: original text carried forward, lineage, runs and journal.
#include <gtest/gtest.h>

#include "apoio_store.h"
#include "common/errors.h"
#include "common/json_text.h"
#include "mensagem_de_erro.h"

using namespace corvela;
using namespace corvela::teste;

// Follows one derivation through the places that record it: the new dataset, the lineage link, the
// processing run and the journal, which must agree on parent, stage and parameters.
TEST(Derivacao, LinhagemExecucaoEDatasetAtivo) {
  auto store = novo_projeto("Derivar");
  std::string pai = store->importar_dataframe(comentarios({"Olá MUNDO", "Outro"}), "Corpus", {.stage = "coleta"});
  RecordTable filho = store->carregar_dataset(pai);
  // Changes just the text. texto_original must then come from the parent and not from these new
  // values.
  filho.set_column("texto", {Value("olá mundo"), Value("outro")});
  std::string id = store->criar_dataset_derivado(pai, filho, "Corpus limpo", "limpeza e anonimização",
                                                 Object{{"regras", List{"minúsculas"}}, {"token", "x"}});
  RecordTable lido = store->carregar_dataset(id);
  EXPECT_EQ(lido.at(0, "texto_original").as_text(), "Olá MUNDO");
  EXPECT_EQ(lido.at(1, "texto").as_text(), "outro");
  EXPECT_EQ(store->active_dataset_id(), id);
  EXPECT_EQ(store->_meta("current_stage"), "limpeza e anonimização");
  // Deriving adds a new dataset; the parent's records keep their text.
  EXPECT_EQ(store->carregar_dataset(pai).at(0, "texto").as_text(), "Olá MUNDO");

  Database db = conexao_externa(*store);
  {
    Statement l = db.prepare(
        "SELECT relation, parameters_json FROM dataset_lineage WHERE parent_dataset_id = ? "
        "AND child_dataset_id = ?");
    l.bind(1, pai).bind(2, id);
    ASSERT_TRUE(l.step());
    EXPECT_EQ(l.column_text(0), "limpeza e anonimização");
    // The token is masked before it is stored, and the run below must hold the very same text as
    // the lineage link.
    EXPECT_EQ(l.column_text(1), "{\"regras\": [\"minúsculas\"], \"token\": \"[REMOVIDA]\"}");
    Statement r = db.prepare(
        "SELECT operation, parameters_json, status, app_version, input_dataset_id FROM "
        "processing_runs WHERE output_dataset_id = ?");
    r.bind(1, id);
    ASSERT_TRUE(r.step());
    EXPECT_EQ(r.column_text(0), "limpeza e anonimização");
    EXPECT_EQ(r.column_text(1), l.column_text(1));
    EXPECT_EQ(r.column_text(2), "concluído");
    EXPECT_EQ(r.column_text(3), "0.3");
    EXPECT_EQ(r.column_text(4), pai);
    // "Corpus limpo" is a new name, so its version is 1 and not 2. The origin holds the parent's
    // id, and the comparison gives 1 because the child shares the parent's source.
    Statement d = db.prepare(
        "SELECT version, origin, source_id = (SELECT source_id FROM datasets WHERE dataset_id = "
        "?) FROM datasets WHERE dataset_id = ?");
    d.bind(1, pai).bind(2, id);
    ASSERT_TRUE(d.step());
    EXPECT_EQ(d.column_int(0), 1);
    EXPECT_EQ(d.column_text(1), pai);
    EXPECT_EQ(d.column_int(2), 1);
    Statement e = db.prepare(
        "SELECT details_json FROM methodological_events WHERE event = 'criação de nova versão' "
        "AND dataset_id = ?");
    e.bind(1, id);
    ASSERT_TRUE(e.step());
    EXPECT_EQ(e.column_text(0),
              "{\"parent_dataset_id\": \"" + pai + "\", \"stage\": \"limpeza e anonimização\", \"records\": 2}");
  }
}

TEST(Derivacao, TextoOriginalPorIdOuPosicao) {
  auto store = novo_projeto("Original");
  std::string pai = store->importar_dataframe(comentarios({"um", "dois", "três"}), "Corpus");
  RecordTable completo = store->carregar_dataset(pai);
  std::string id0 = completo.at(0, "record_id").as_text();
  std::string id2 = completo.at(2, "record_id").as_text();

  // The ids are in reverse order, so matching by position would give "um" to the first row; only
  // matching by id gives "três".
  RecordTable menor;  // fewer rows, matched by record_id
  menor.set_column("record_id", {Value(id2), Value(id0)});
  menor.set_column("texto", {Value("TRÊS"), Value("UM")});
  RecordTable r = store->_preservar_texto_original(pai, menor);
  EXPECT_EQ(r.at(0, "texto_original").as_text(), "três");
  EXPECT_EQ(r.at(1, "texto_original").as_text(), "um");
  // The original texts go into the returned table; the argument stays as it was.
  EXPECT_FALSE(menor.has_column("texto_original"));

  // "estranho" is not in the parent, and the row has no original text of its own, so nothing can
  // fill it and the error names the id.
  RecordTable sem_par = menor;
  sem_par.set_column("record_id", {Value(id2), Value("estranho")});
  EXPECT_EQ(mensagem_de_erro<ValueError>([&] { store->_preservar_texto_original(pai, sem_par); }),
            "A derivação contém registros sem correspondência na origem (estranho). Use um dataset derivado da "
            "versão correta ou faça uma importação externa.");
  // The same unknown id is accepted once its row brings its own texto_original, which is kept.
  sem_par.set_column("texto_original", {Value(""), Value("próprio")});
  EXPECT_EQ(store->_preservar_texto_original(pai, sem_par).at(1, "texto_original").as_text(), "próprio");

  // Without record_id but with as many rows as the parent, rows are paired by position. A null or
  // empty original is filled in ("um", "três"), while "meu" is kept.
  RecordTable posicional;
  posicional.set_column("texto", {Value("a"), Value("b"), Value("c")});
  posicional.set_column("texto_original", {Value(), Value("meu"), Value("")});
  RecordTable p = store->_preservar_texto_original(pai, posicional);
  EXPECT_EQ(p.at(0, "texto_original").as_text(), "um");
  EXPECT_EQ(p.at(1, "texto_original").as_text(), "meu");
  EXPECT_EQ(p.at(2, "texto_original").as_text(), "três");

  // One row against three, and no record_id: neither way of pairing applies.
  RecordTable curto;
  curto.set_column("texto", {Value("a")});
  EXPECT_EQ(mensagem_de_erro<ValueError>([&] { store->criar_dataset_derivado(pai, curto, "X", "amostragem"); }),
            "Não foi possível preservar o texto original: a derivação precisa manter record_id ou o mesmo número de "
            "linhas da origem.");
  // The parent is checked before the rows are paired; otherwise this table would give the previous
  // message again.
  EXPECT_EQ(mensagem_de_erro<ValueError>([&] { store->criar_dataset_derivado("nada", curto, "X", "amostragem"); }),
            "O dataset de origem não existe neste projeto.");
  // The refused derivations left no dataset behind and did not move the active one.
  EXPECT_EQ(store->active_dataset_id(), pai);
  EXPECT_EQ(contar(conexao_externa(*store), "SELECT COUNT(*) FROM datasets"), 1);
}

TEST(Derivacao, PaiAlteradoRecusadoESomenteLeitura) {
  auto store = novo_projeto("PaiAlterado");
  std::string pai = store->importar_dataframe(comentarios({"um", "dois"}), "Corpus");
  // Loaded while the parent is still intact, so the refusal below comes from
  // criar_dataset_derivado and not from this load.
  RecordTable filho = store->carregar_dataset(pai);
  // Changes the payload but not the stored hash, so the two no longer agree.
  conexao_externa(*store).exec("UPDATE dataset_records SET payload_json = replace(payload_json, 'um', 'uno')");
  EXPECT_NE(mensagem_de_erro<ValueError>([&] {
              store->criar_dataset_derivado(pai, filho, "X", "amostragem");
            }).find("integridade"),
            std::string::npos);
  store->marcar_demonstracao();
  // The parent is still altered, yet the error is now PermissionError: the read-only check comes
  // before the integrity check.
  EXPECT_THROW(store->criar_dataset_derivado(pai, filho, "X", "amostragem"), PermissionError);
  EXPECT_THROW(store->anexar_dataframe_dataset(pai, filho), PermissionError);
}
