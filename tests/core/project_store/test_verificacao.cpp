// The full check of a dataset notices a change in any stored column that a
// page, a count or a search reads, not only in the payloads.
#include <gtest/gtest.h>

#include "apoio_store.h"
#include "common/errors.h"

using namespace corvela;
using namespace corvela::teste;

TEST(VerificarDataset, DatasetsIntactosPassam) {
  auto store = novo_projeto("Intacto");
  std::string raiz = store->importar_dataframe(comentarios({"um", "dois", "três"}), "Corpus");
  RecordTable limpo = store->carregar_dataset(raiz);
  limpo.set_column("texto", {Value("UM"), Value("DOIS"), Value("TRÊS")});
  std::string derivado = store->criar_dataset_derivado(raiz, limpo, "Limpo", "limpeza");
  std::string vazio = store->importar_dataframe(RecordTable(std::vector<std::string>{"texto"}), "Vazio");
  for (const auto& id : {raiz, derivado, vazio}) EXPECT_NO_THROW(store->verificar_dataset(id)) << id;
}

TEST(VerificarDataset, AlteracaoDeColunaDeBuscaOuContagemDetectada) {
  struct Caso {
    const char* alteracao;
    const char* trecho;
  } casos[] = {
      {"UPDATE datasets SET record_count = record_count + 1", "número de registros"},
      {"UPDATE dataset_records SET text_value = 'forjado' WHERE row_order = 1", "text_value"},
      {"UPDATE dataset_records SET text_original = 'forjado' WHERE row_order = 1", "text_original"},
      {"UPDATE dataset_records SET comment_id = 'c99' WHERE row_order = 0", "comment_id"},
      {"UPDATE dataset_records SET video_id = 'outro' WHERE row_order = 2", "video_id"},
      {"UPDATE dataset_records SET author_value = 'outra' WHERE row_order = 2", "author_value"},
  };
  for (const auto& c : casos) {
    auto store = novo_projeto("Alterado");
    std::string id = store->importar_dataframe(comentarios({"um", "dois", "três"}), "Corpus");
    conexao_externa(*store).exec(c.alteracao);
    try {
      store->verificar_dataset(id);
      ADD_FAILURE() << "não detectado: " << c.alteracao;
    } catch (const ValueError& e) {
      EXPECT_NE(std::string(e.what()).find(c.trecho), std::string::npos) << e.what();
    }
  }
}

TEST(VerificarDataset, IdentificadoresArmazenadosConferidos) {
  RecordTable com_ids = comentarios({"um", "dois", "três"});
  com_ids.set_column("record_id", {Value("r0"), Value("r1"), Value("r0")});
  struct Caso {
    bool ids_no_payload;
    const char* alteracao;
    const char* trecho;
  } casos[] = {
      {true, "UPDATE dataset_records SET record_id = 'forjado', source_record_id = 'forjado' WHERE row_order = 1",
       "record_id"},
      {true, "UPDATE dataset_records SET source_record_id = 'forjado' WHERE row_order = 0", "source_record_id"},
      {false, "UPDATE dataset_records SET source_record_id = 'forjado' WHERE row_order = 0", "source_record_id"},
      {false, "UPDATE dataset_records SET record_id = 'forjado' WHERE row_order = 2", "source_record_id"},
  };
  for (const auto& c : casos) {
    auto store = novo_projeto("Ids");
    std::string id = store->importar_dataframe(c.ids_no_payload ? com_ids : comentarios({"um", "dois", "três"}), "C");
    // The repeated r0 got an id of its own, which the check accepts.
    EXPECT_NO_THROW(store->verificar_dataset(id));
    conexao_externa(*store).exec(c.alteracao);
    try {
      store->verificar_dataset(id);
      ADD_FAILURE() << "não detectado: " << c.alteracao;
    } catch (const ValueError& e) {
      EXPECT_NE(std::string(e.what()).find(std::string("coluna ") + c.trecho + " "), std::string::npos) << e.what();
    }
  }
}
