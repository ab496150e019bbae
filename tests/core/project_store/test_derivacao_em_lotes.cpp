// A derived dataset written batch by batch is the dataset the whole result
// would give, and a refused or failed derivation leaves nothing behind.
#include <gtest/gtest.h>

#include "apoio_store.h"
#include "common/celula.h"
#include "common/errors.h"
#include "mensagem_de_erro.h"

using namespace corvela;
using namespace corvela::teste;

namespace {

constexpr size_t LINHAS = 10;
constexpr size_t POR_LOTE = 3;

// A parent whose rows have their own texto_original only now and then.
std::string pai_com_originais(ProjectStore& store) {
  std::vector<std::string> textos;
  for (size_t i = 0; i < LINHAS; ++i) textos.push_back("Texto " + std::to_string(i));
  RecordTable t = comentarios(textos);
  std::vector<Value> originais(LINHAS);
  originais[5] = Value("original do pai 5");
  t.set_column("texto_original", originais);
  return store.importar_dataframe(t, "Corpus");
}

// A row-for-row stage: a new text, a column that only later rows fill (a
// first batch of nulls only must not decide its type), and an original text
// of its own for one row.
RecordTable derivar(const RecordTable& lote, size_t primeira) {
  RecordTable t = lote;
  std::vector<Value> textos, notas, originais;
  for (size_t i = 0; i < t.rows(); ++i) {
    const size_t linha = primeira + i;
    textos.emplace_back(_texto(t.at(i, "texto")) + " limpo");
    notas.emplace_back();
    if (linha >= POR_LOTE) notas.back() = Value(static_cast<int64_t>(linha));
    originais.push_back(t.at(i, "texto_original"));
    if (linha == 7) originais.back() = Value("próprio 7");
  }
  t.set_column("texto", textos);
  t.set_column("nota", notas);
  t.set_column("texto_original", originais);
  return t;
}

struct Gravado {
  std::string content_hash, schema_json, impressao;
  int64_t registros;
  std::vector<std::string> linhas;  // record_id, row_order, text_original and payload of each record
};

Gravado gravado(ProjectStore& store, const std::string& id) {
  Database db = conexao_externa(store);
  Statement d = db.prepare("SELECT content_hash, schema_json, record_count FROM datasets WHERE dataset_id = ?");
  d.bind(1, id);
  EXPECT_TRUE(d.step());
  Gravado g{d.column_text(0),
            d.column_text(1),
            _texto(db.scalar("SELECT value FROM project_meta WHERE key = 'impressao_identificadores:" + id + "'")),
            d.column_int(2),
            {}};
  Statement r = db.prepare(
      "SELECT record_id, row_order, text_original, payload_json FROM dataset_records WHERE dataset_id = ? ORDER BY "
      "row_order");
  r.bind(1, id);
  while (r.step())
    g.linhas.push_back(r.column_text(0) + "|" + std::to_string(r.column_int(1)) + "|" + r.column_text(2) + "|" +
                       r.column_text(3));
  return g;
}

int64_t datasets(ProjectStore& store) { return contar(conexao_externa(store), "SELECT COUNT(*) FROM datasets"); }

}  // namespace

TEST(DerivacaoEmLotes, MesmoDatasetQueATabelaInteira) {
  auto store = novo_projeto("Lotes");
  const std::string pai = pai_com_originais(*store);
  const std::string inteiro =
      store->criar_dataset_derivado(pai, derivar(store->carregar_dataset(pai), 0), "Limpo", "limpeza");
  std::vector<std::pair<size_t, size_t>> partes;  // where each batch started, and of how many
  const std::string em_lotes = store->criar_dataset_derivado_em_lotes(
      pai,
      [&](const RecordTable& lote, size_t primeira, size_t total) {
        partes.emplace_back(primeira, total);
        return derivar(lote, primeira);
      },
      "Limpo", "limpeza", {}, "", {}, POR_LOTE);

  const std::vector<std::pair<size_t, size_t>> esperadas{{0, 10}, {3, 10}, {6, 10}, {9, 10}};
  EXPECT_EQ(partes, esperadas);
  const Gravado a = gravado(*store, inteiro), b = gravado(*store, em_lotes);
  EXPECT_EQ(b.content_hash, a.content_hash);
  EXPECT_EQ(b.schema_json, a.schema_json);
  EXPECT_NE(b.schema_json.find("\"nota\", \"dtype\": \"int64\""), std::string::npos) << b.schema_json;
  EXPECT_EQ(b.impressao, a.impressao);
  EXPECT_FALSE(b.impressao.empty());
  EXPECT_EQ(b.registros, static_cast<int64_t>(LINHAS));
  EXPECT_EQ(b.linhas, a.linhas);

  const RecordTable lido = store->carregar_dataset(em_lotes);
  EXPECT_EQ(lido.at(5, "texto_original"), Value("original do pai 5"));
  EXPECT_EQ(lido.at(7, "texto_original"), Value("próprio 7"));
  EXPECT_EQ(store->active_dataset_id(), em_lotes);
  Database db = conexao_externa(*store);
  EXPECT_EQ(contar(db, "SELECT COUNT(*) FROM dataset_lineage WHERE parent_dataset_id = '" + pai +
                           "' AND child_dataset_id = '" + em_lotes + "'"),
            1);
  EXPECT_EQ(contar(db, "SELECT COUNT(*) FROM processing_runs WHERE input_dataset_id = '" + pai +
                           "' AND output_dataset_id = '" + em_lotes + "'"),
            1);
  EXPECT_EQ(contar(db,
                   "SELECT COUNT(*) FROM methodological_events WHERE event = 'criação de nova versão' AND "
                   "dataset_id = '" +
                       em_lotes + "' AND json_extract(details_json, '$.records') = 10"),
            1);
}

TEST(DerivacaoEmLotes, RecusadaNaoGravaNada) {
  auto store = novo_projeto("Recusada");
  const std::string pai = pai_com_originais(*store);
  auto tentar = [&](const ProjectStore::DerivarLote& d) {
    return mensagem_de_erro<ValueError>(
        [&] { store->criar_dataset_derivado_em_lotes(pai, d, "X", "limpeza", {}, "", {}, POR_LOTE); });
  };
  const std::string linhas_trocadas =
      "A derivação em lotes precisa devolver as mesmas linhas da origem, na mesma ordem e com o mesmo record_id.";
  // A batch with a row fewer, with two rows swapped, with a new column after the first batch.
  EXPECT_EQ(tentar([](const RecordTable& l, size_t, size_t) { return l.take({0, 1}); }), linhas_trocadas);
  EXPECT_EQ(tentar([](const RecordTable& l, size_t p, size_t) {
              return p == 3 ? l.take({1, 0, 2}) : l;
            }),
            linhas_trocadas);
  EXPECT_EQ(tentar([](const RecordTable& l, size_t p, size_t) {
              RecordTable t = l;
              if (p > 0) t.set_column("extra", std::vector<Value>(t.rows(), Value("x")));
              return t;
            }),
            "Os lotes de uma derivação precisam ter as mesmas colunas, na mesma ordem.");
  EXPECT_EQ(datasets(*store), 1);
  EXPECT_EQ(store->active_dataset_id(), pai);

  // The parent altered since it was stored: found once the last batch is read, before anything is committed.
  conexao_externa(*store).exec(
      "UPDATE dataset_records SET payload_json = replace(payload_json, 'Texto 9', 'Texto nove')");
  EXPECT_NE(tentar([](const RecordTable& l, size_t, size_t) { return l; }).find("integridade"), std::string::npos);
  EXPECT_EQ(datasets(*store), 1);
  EXPECT_EQ(store->active_dataset_id(), pai);
}
