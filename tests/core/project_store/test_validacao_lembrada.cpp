// A validated dataset is remembered in the project, and still every change to
// its records made by any connection forces a new validation before anything
// of it is shown; the full verification never relies on what was remembered.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>

#include "apoio_store.h"
#include "common/errors.h"
#include "mensagem_de_erro.h"

using namespace corvela;
using namespace corvela::teste;
namespace fs = std::filesystem;

namespace {

std::string msg_integridade(const std::string& id) {
  return "A integridade do dataset " + id + " foi alterada; a versão não pode ser usada sem auditoria.";
}

int64_t validacoes_lembradas(const fs::path& raiz) {
  return contar(Database(raiz / "project.sqlite"),
                "SELECT COUNT(*) FROM project_meta WHERE key LIKE 'hash_validado:%'");
}

}  // namespace

TEST(ValidacaoLembrada, AlteracaoPorOutraConexaoExigeNovaValidacao) {
  const char* insercao =
      "INSERT INTO dataset_records(dataset_id, record_id, source_record_id, row_order, payload_json) "
      "SELECT dataset_id, 'forjado', 'forjado', 9, '{\"texto\": \"forjado\"}' FROM datasets";
  struct Caso {
    const char* rotulo;
    std::string sql;
  } casos[] = {
      {"payload alterado", "UPDATE dataset_records SET payload_json = replace(payload_json, 'dois', 'doiz')"},
      {"registro acrescentado", insercao},
      {"registro removido", "DELETE FROM dataset_records WHERE row_order = 1"},
      // A project whose triggers were dropped (or written before they existed)
      // forgets everything it remembered when it is opened.
      {"gatilhos removidos",
       "DROP TRIGGER validacao_registro_alterado; DROP TRIGGER validacao_registro_inserido; "
       "UPDATE dataset_records SET payload_json = replace(payload_json, 'dois', 'doiz')"},
  };
  for (const auto& c : casos) {
    auto store = novo_projeto("Lembrada");
    std::string id = store->importar_dataframe(comentarios({"um", "dois", "três"}), "Corpus");
    fs::path raiz = store->root();
    store->close();
    ASSERT_EQ(validacoes_lembradas(raiz), 1) << c.rotulo;
    Database(raiz / "project.sqlite").exec(c.sql);
    auto reaberto = ProjectStore::open(raiz);
    EXPECT_EQ(mensagem_de_erro<ValueError>([&] { reaberto->carregar_dataset_pagina({.dataset_id = id}); }),
              msg_integridade(id))
        << c.rotulo;
    EXPECT_EQ(mensagem_de_erro<ValueError>([&] { reaberto->carregar_dataset(id); }), msg_integridade(id)) << c.rotulo;
  }
}

TEST(ValidacaoLembrada, ReaberturaConfiaNoLembradoMasVerificarRecalcula) {
  auto store = novo_projeto("Lembrada");
  std::string id = store->importar_dataframe(comentarios({"um", "dois", "três"}), "Corpus");
  fs::path raiz = store->root();
  store->close();
  {
    // A change that no trigger sees (triggers switched off on this connection):
    // only the full verification, which recomputes the hash, can notice it.
    Database db(raiz / "project.sqlite");
    sqlite3_db_config(db.handle(), SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    db.exec("UPDATE dataset_records SET payload_json = replace(payload_json, 'dois', 'doiz')");
  }
  auto reaberto = ProjectStore::open(raiz);
  EXPECT_EQ(reaberto->carregar_dataset_pagina({.dataset_id = id}).rows(), 3u);
  EXPECT_EQ(mensagem_de_erro<ValueError>([&] { reaberto->verificar_dataset(id); }), msg_integridade(id));
  // Once found wrong, it is no longer remembered as valid.
  EXPECT_EQ(mensagem_de_erro<ValueError>([&] { reaberto->carregar_dataset(id); }), msg_integridade(id));
  reaberto->close();
  EXPECT_EQ(validacoes_lembradas(raiz), 0);
}

TEST(ValidacaoLembrada, HashTrocadoNaoConfereComOLembrado) {
  auto store = novo_projeto("Lembrada");
  std::string id = store->importar_dataframe(comentarios({"um", "dois"}), "Corpus");
  fs::path raiz = store->root();
  store->close();
  Database(raiz / "project.sqlite").exec("UPDATE datasets SET content_hash = 'abc'");
  auto reaberto = ProjectStore::open(raiz);
  EXPECT_EQ(mensagem_de_erro<ValueError>([&] { reaberto->contar_registros_filtrados(id); }), msg_integridade(id));
}

// Remembering a validation is only a cache: while another program holds the
// write lock, a page is shown at once and the validation is remembered later.
TEST(ValidacaoLembrada, TravaDeOutroProgramaNaoAtrasaALeitura) {
  auto store = novo_projeto("Travado");
  std::string id = store->importar_dataframe(comentarios({"um", "dois", "três"}), "Corpus");
  fs::path raiz = store->root();
  store->close();
  Database(raiz / "project.sqlite").exec("DELETE FROM project_meta WHERE key LIKE 'hash_validado:%'");
  auto reaberto = ProjectStore::open(raiz);

  Database outro(raiz / "project.sqlite");
  outro.exec("BEGIN IMMEDIATE");
  auto inicio = std::chrono::steady_clock::now();
  RecordTable pagina = reaberto->carregar_dataset_pagina({.dataset_id = id});
  auto espera = std::chrono::steady_clock::now() - inicio;
  EXPECT_LT(espera, std::chrono::seconds(10));
  ASSERT_EQ(pagina.rows(), 3u);
  EXPECT_EQ(pagina.at(1, "texto").as_text(), "dois");
  EXPECT_EQ(validacoes_lembradas(raiz), 0);

  outro.exec("INSERT INTO project_meta(key, value) VALUES ('outro_programa', '1'); COMMIT");
  EXPECT_EQ(reaberto->carregar_dataset_pagina({.dataset_id = id}).rows(), 3u);
  EXPECT_EQ(validacoes_lembradas(raiz), 1);
}

// The screens keep what they load: a dataset held by one is handed to the
// next as the same table, and only while nothing has changed its records, its
// hash or its type contract since it was validated.
TEST(ValidacaoLembrada, TabelaCompartilhadaSoEnquantoNadaMudou) {
  auto store = novo_projeto("Compartilhada");
  std::string id = store->importar_dataframe(comentarios({"um", "dois", "três"}), "Corpus");
  auto primeira = store->carregar_dataset_compartilhado(id);
  store->importar_dataframe(comentarios({"outro"}), "Outro corpus");
  EXPECT_EQ(store->carregar_dataset_compartilhado(id), primeira) << "uma escrita em outro dataset";

  store->anexar_dataframe_dataset(id, comentarios({"quatro"}, "novo"));
  auto anexada = store->carregar_dataset_compartilhado(id);
  EXPECT_NE(anexada, primeira);
  EXPECT_EQ(anexada->rows(), 4u);
  EXPECT_EQ(primeira->rows(), 3u) << "quem já a tinha fica com a que carregou";

  Database externa = conexao_externa(*store);
  externa.exec("UPDATE datasets SET schema_json = '[]' WHERE dataset_id = '" + id + "'");
  auto outro_contrato = store->carregar_dataset_compartilhado(id);
  EXPECT_NE(outro_contrato, anexada);
  EXPECT_EQ(store->carregar_dataset_compartilhado(id), outro_contrato);

  externa.exec("UPDATE dataset_records SET payload_json = replace(payload_json, 'dois', 'doiz')");
  EXPECT_EQ(mensagem_de_erro<ValueError>([&] { store->carregar_dataset_compartilhado(id); }), msg_integridade(id));
  EXPECT_EQ(mensagem_de_erro<ValueError>([&] { store->carregar_dataset_compartilhado(id); }), msg_integridade(id))
      << "recusada de novo, mesmo com a tabela anterior ainda em uso";
}
