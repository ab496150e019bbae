// Sampling a stored dataset batch by batch stores the very sample that
// sampling its whole loaded table stores: same rows in the same order, same
// content hash, contract and records, and the same refusals.
#include <gtest/gtest.h>

#include "common/errors.h"
#include "common/sqlite.h"
#include "dataset_gravado.h"
#include "mensagem_de_erro.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/acao_amostragem.h"
#include "test_env.h"

using namespace corvela;

namespace {

// Small batches, so that the drawn rows come from many of them.
constexpr size_t LOTE = 64;

// Strata of unequal sizes, nulls among them, in text and in numbers.
RecordTable corpus(size_t n) {
  std::vector<Value> ids, videos, textos, curtidas;
  for (size_t i = 0; i < n; ++i) {
    ids.emplace_back("c" + std::to_string(i));
    videos.emplace_back("v" + std::to_string(i % 7 == 0 ? 6 : i % 3));
    if (i % 13 == 0) videos.back() = Value();
    textos.emplace_back("Comentário " + std::to_string(i) + " sobre o governo");
    curtidas.emplace_back(static_cast<int64_t>(i % 5));
    if (i % 17 == 0) curtidas.back() = Value();
  }
  RecordTable t;
  t.set_column("comment_id", std::move(ids));
  t.set_column("video_id", std::move(videos));
  t.set_column("texto", std::move(textos));
  t.set_column("curtidas", std::move(curtidas));
  return t;
}

struct Projeto {
  std::unique_ptr<ProjectStore> store = ProjectStore::create(teste::nova_pasta("proj"), "Amostras", "", "Ana");
  std::string pai = store->importar_dataframe(corpus(1000), "corpus");
};

}  // namespace

TEST(AmostragemDoDataset, MesmaAmostraQueATabelaInteira) {
  const struct {
    const char* coluna;
    int64_t tamanho, semente;
  } casos[] = {
      {"video_id", 30, 7},
      {" curtidas ", 5, -3},
      // Every row drawn: the whole dataset in the drawn order.
      {"video_id", 1000, 1},
      // A stratum per row.
      {"comment_id", 1, 2},
  };
  Projeto p;
  const RecordTable inteira = p.store->carregar_dataset(p.pai);
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.coluna) + " " + std::to_string(c.tamanho));
    const ResultadoEtapa da_tabela =
        amostrar_e_registrar(p.store.get(), inteira, p.pai, c.coluna, c.tamanho, c.semente);
    const ResultadoEtapa do_dataset =
        amostrar_dataset_e_registrar(*p.store, p.pai, c.coluna, c.tamanho, c.semente, {}, LOTE);
    ASSERT_TRUE(da_tabela.dataset_id && do_dataset.dataset_id);
    EXPECT_GT(do_dataset.tabela.rows(), 0u);
    EXPECT_EQ(do_dataset.tabela.records(), da_tabela.tabela.records());
    EXPECT_EQ(teste::dataset_gravado(p.store->database_path(), *do_dataset.dataset_id),
              teste::dataset_gravado(p.store->database_path(), *da_tabela.dataset_id));
    EXPECT_EQ(p.store->active_dataset_id(), *do_dataset.dataset_id);
  }
}

TEST(AmostragemDoDataset, RecusasIguaisENadaGuardado) {
  Projeto p;
  const RecordTable inteira = p.store->carregar_dataset(p.pai);
  const size_t datasets = p.store->datasets().size();
  const struct {
    const char* coluna;
    int64_t tamanho;
    const char* mensagem;
  } casos[] = {{"outra", 3, "A coluna de estratificação 'outra' não foi encontrada."},
               {"video_id", 0, "O tamanho por estrato deve ser maior que zero."}};
  for (const auto& c : casos) {
    EXPECT_EQ(teste::mensagem_de_erro<ValueError>(
                  [&] { amostrar_dataset_e_registrar(*p.store, p.pai, c.coluna, c.tamanho, 1, {}, LOTE); }),
              c.mensagem);
    EXPECT_EQ(teste::mensagem_de_erro<ValueError>(
                  [&] { amostrar_e_registrar(p.store.get(), inteira, p.pai, c.coluna, c.tamanho, 1); }),
              c.mensagem);
  }
  EXPECT_EQ(p.store->datasets().size(), datasets);
  EXPECT_EQ(p.store->active_dataset_id(), p.pai);
}

// A dataset without records gives a sample without records but with its columns.
TEST(AmostragemDoDataset, DatasetVazio) {
  Projeto p;
  const std::string vazio = p.store->importar_dataframe(corpus(0), "vazio");
  const ResultadoEtapa da_tabela =
      amostrar_e_registrar(p.store.get(), p.store->carregar_dataset(vazio), vazio, "video_id", 3, 1);
  const ResultadoEtapa do_dataset = amostrar_dataset_e_registrar(*p.store, vazio, "video_id", 3, 1, {}, LOTE);
  ASSERT_TRUE(da_tabela.dataset_id && do_dataset.dataset_id);
  EXPECT_EQ(do_dataset.tabela.column_names(), da_tabela.tabela.column_names());
  EXPECT_EQ(teste::dataset_gravado(p.store->database_path(), *do_dataset.dataset_id),
            teste::dataset_gravado(p.store->database_path(), *da_tabela.dataset_id));
}
