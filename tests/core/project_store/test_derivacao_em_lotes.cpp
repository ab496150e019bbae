// A derived dataset written batch by batch is the dataset the whole result
// would give, and a refused or failed derivation leaves nothing behind.
#include <gtest/gtest.h>

#include "apoio_store.h"
#include "common/celula.h"
#include "common/errors.h"
#include "dataset_gravado.h"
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
  const auto a = dataset_gravado(store->database_path(), inteiro);
  const auto b = dataset_gravado(store->database_path(), em_lotes);
  EXPECT_EQ(b, a);
  ASSERT_EQ(b.size(), LINHAS + 1);
  EXPECT_NE(b[0].find("\"nota\", \"dtype\": \"int64\""), std::string::npos) << b[0];
  EXPECT_NE(b[0].back(), ' ') << "the identifier fingerprint is kept";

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
