// The full check of a dataset notices a change in any stored column that a
// page, a count or a search reads, not only in the payloads, and a change of
// the record identifiers.
#include <gtest/gtest.h>

#include "apoio_store.h"
#include "common/errors.h"
#include "mensagem_de_erro.h"

using namespace corvela;
using namespace corvela::teste;

namespace {

// The message of the check, or "" when it passes.
std::string falha_da_verificacao(ProjectStore& store, const std::string& id) {
  try {
    store.verificar_dataset(id);
    return "";
  } catch (const ValueError& e) {
    return e.what();
  }
}

}  // namespace

TEST(VerificarDataset, DatasetsIntactosPassam) {
  auto store = novo_projeto("Intacto");
  std::string raiz = store->importar_dataframe(comentarios({"um", "dois", "três"}), "Corpus");
  RecordTable limpo = store->carregar_dataset(raiz);
  limpo.set_column("texto", {Value("UM"), Value("DOIS"), Value("TRÊS")});
  std::string derivado = store->criar_dataset_derivado(raiz, limpo, "Limpo", "limpeza");
  std::string vazio = store->importar_dataframe(RecordTable(std::vector<std::string>{"texto"}), "Vazio");
  // A collection grows by appends; its identifiers stay covered.
  std::string coleta = store->importar_dataframe(comentarios({"a", "b"}, "p"), "Coleta", {.stage = "coleta"});
  ASSERT_EQ(store->anexar_dataframe_dataset(coleta, comentarios({"c", "d", "e"}, "q")), 3);
  for (const auto& id : {raiz, derivado, vazio, coleta}) EXPECT_EQ(falha_da_verificacao(*store, id), "") << id;
  for (const auto& id : {raiz, derivado, vazio, coleta}) EXPECT_TRUE(store->verificar_dataset(id)) << id;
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
    std::string falha = falha_da_verificacao(*store, id);
    EXPECT_NE(falha.find(c.trecho), std::string::npos) << c.alteracao << ": " << falha;
  }
}

TEST(VerificarDataset, IdentificadoresArmazenadosConferidos) {
  RecordTable com_ids = comentarios({"um", "dois", "três"});
  com_ids.set_column("record_id", {Value("r0"), Value("r1"), Value("r0")});
  const char* ids_trocados = "identificadores (record_id e source_record_id) dos registros do dataset";
  struct Caso {
    bool ids_no_payload;
    const char* alteracao;
    const char* trecho;
  } casos[] = {
      {true, "UPDATE dataset_records SET record_id = 'forjado', source_record_id = 'forjado' WHERE row_order = 1",
       "coluna record_id "},
      {true, "UPDATE dataset_records SET source_record_id = 'forjado' WHERE row_order = 0", "coluna source_record_id "},
      {false, "UPDATE dataset_records SET source_record_id = 'forjado' WHERE row_order = 0",
       "coluna source_record_id "},
      {false, "UPDATE dataset_records SET record_id = 'forjado' WHERE row_order = 2", "coluna source_record_id "},
      // Nothing in the payload says what these ids were: only their fingerprint does.
      {false, "UPDATE dataset_records SET record_id = 'forjado', source_record_id = 'forjado' WHERE row_order = 1",
       ids_trocados},
      {false,
       "UPDATE dataset_records SET record_id = CASE row_order WHEN 0 THEN 'x' ELSE record_id END, "
       "source_record_id = CASE row_order WHEN 0 THEN 'x' ELSE source_record_id END",
       ids_trocados},
      {false, "UPDATE project_meta SET value = 'abc' WHERE key LIKE 'impressao_identificadores:%'", ids_trocados},
  };
  for (const auto& c : casos) {
    auto store = novo_projeto("Ids");
    std::string id = store->importar_dataframe(c.ids_no_payload ? com_ids : comentarios({"um", "dois", "três"}), "C");
    // The repeated r0 got an id of its own, which the check accepts.
    EXPECT_EQ(falha_da_verificacao(*store, id), "");
    conexao_externa(*store).exec(c.alteracao);
    std::string falha = falha_da_verificacao(*store, id);
    EXPECT_NE(falha.find(c.trecho), std::string::npos) << c.alteracao << ": " << falha;
  }
}

TEST(VerificarDataset, IdentificadoresSemImpressaoNaoSaoConferidos) {
  auto store = novo_projeto("Antigo");
  std::string id = store->importar_dataframe(comentarios({"um", "dois"}), "Corpus");
  // A dataset stored before identifiers had a fingerprint: the rest is still
  // checked, and the answer says they were not.
  conexao_externa(*store).exec("DELETE FROM project_meta WHERE key LIKE 'impressao_identificadores:%'");
  EXPECT_FALSE(store->verificar_dataset(id));
  conexao_externa(*store).exec("UPDATE dataset_records SET author_value = 'outra' WHERE row_order = 1");
  EXPECT_NE(falha_da_verificacao(*store, id).find("coluna author_value "), std::string::npos);
}

TEST(VerificarDataset, ConteudoIlegivelRecusadoComoNaCargaInteira) {
  struct Caso {
    const char* alteracao;
    std::string mensagem;
  } casos[] = {
      // Without any expected hash, the payload itself is what fails.
      {"UPDATE datasets SET content_hash = '', parameters_json = '{}'; "
       "UPDATE dataset_records SET payload_json = '{\"texto\": ' WHERE row_order = 1",
       "O dataset {id} contém um registro corrompido e não pode ser reconstruído."},
      {"UPDATE datasets SET schema_json = '{quebrado'", "O esquema do dataset {id} está corrompido."},
      {"UPDATE dataset_records SET payload_json = replace(payload_json, 'dois', 'doiz')",
       "A integridade do dataset {id} foi alterada; a versão não pode ser usada sem auditoria."},
  };
  for (auto& c : casos) {
    auto store = novo_projeto("Ilegivel");
    std::string id = store->importar_dataframe(comentarios({"um", "dois", "três"}), "Corpus");
    conexao_externa(*store).exec(c.alteracao);
    std::string esperada = c.mensagem.replace(c.mensagem.find("{id}"), 4, id);
    EXPECT_EQ(mensagem_de_erro<ValueError>([&] { store->verificar_dataset(id); }), esperada) << c.alteracao;
    EXPECT_EQ(mensagem_de_erro<ValueError>([&] { store->carregar_dataset(id); }), esperada) << c.alteracao;
  }
}

// Records are checked in batches on worker threads: the first difference in row
// order is the one reported, and an id repeated far back is still recognised.
TEST(VerificarDataset, DatasetDeMuitosLotes) {
  std::vector<std::string> textos(9000);
  for (size_t i = 0; i < textos.size(); ++i) textos[i] = "comentário " + std::to_string(i);
  RecordTable tabela = comentarios(textos);
  std::vector<Value> ids;
  for (size_t i = 0; i < textos.size(); ++i) ids.emplace_back("r" + std::to_string(i == 8500 ? 3 : i));
  tabela.set_column("record_id", ids);
  auto store = novo_projeto("Lotes");
  std::string id = store->importar_dataframe(tabela, "Corpus");
  EXPECT_EQ(falha_da_verificacao(*store, id), "");

  conexao_externa(*store).exec(
      "UPDATE dataset_records SET text_value = 'forjado' WHERE row_order = 8800; "
      "UPDATE dataset_records SET author_value = 'forjada' WHERE row_order = 5000");
  EXPECT_NE(falha_da_verificacao(*store, id).find("coluna author_value do registro r5000 "), std::string::npos);
}
