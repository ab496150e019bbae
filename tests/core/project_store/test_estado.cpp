// Project state, AI preferences and collection checkpoints.
#include <gtest/gtest.h>

#include <thread>

#include "apoio_store.h"
#include "common/errors.h"
#include "common/json_text.h"

using namespace corvela;
using namespace corvela::teste;

// Shows which arguments of salvar_estado leave a value as it was and which overwrite it, and that
// a demonstration project ignores the call.
TEST(Estado, TelaEFiltros) {
  auto store = novo_projeto("Estado");
  EXPECT_EQ(store->last_screen(), "Visão geral");
  EXPECT_EQ(store->current_stage(), "");
  store->salvar_estado(std::string("Coleta"), Object{{"busca", "x"}, {"token", "abc"}});
  // An empty screen name and an absent filter set both mean "keep what is stored".
  store->salvar_estado(std::string(""), std::nullopt);
  EXPECT_EQ(store->last_screen(), "Coleta");
  EXPECT_EQ(store->_meta("filters"), "{\"busca\": \"x\", \"token\": \"[REMOVIDA]\"}");
  // An empty Object is not the same as nullopt: it clears the filters.
  store->salvar_estado(std::nullopt, Object{});
  EXPECT_EQ(store->_meta("filters"), "{}");
  store->marcar_demonstracao();
  // Dropped without an exception, unlike the saves of AI preferences and checkpoints, which throw
  // PermissionError in the same state.
  store->salvar_estado(std::string("Tratamento"));
  EXPECT_EQ(store->last_screen(), "Coleta");
}

TEST(Estado, PreferenciasDeIa) {
  auto store = novo_projeto("Preferencias");
  EXPECT_TRUE(store->carregar_configuracao_ia().empty());
  // Each entry exercises a rule: api_key is dropped rather than masked, spaces around a value are
  // trimmed, 120 becomes the text "120", and a model name that looks like a key is masked. The
  // result also comes back in a fixed order, not in this one.
  store->salvar_configuracao_ia(Object{{"api_key", "AIzaQualquer"},
                                       {"modelo_gemini", "  gemini-2.5-flash "},
                                       {"timeout_cli", 120},
                                       {"modelo_codex", "gpt-5"},
                                       {"modelo_openrouter", "sk-parece-chave"},
                                       {"provedor_principal", "Gemini"}});
  Object config = store->carregar_configuracao_ia();
  EXPECT_EQ(json_armazenado(config),
            "{\"provedor_principal\": \"Gemini\", \"modelo_gemini\": \"gemini-2.5-flash\", "
            "\"modelo_openrouter\": \"[REMOVIDA]\", \"modelo_codex\": \"gpt-5\", \"timeout_cli\": \"120\"}");
  EXPECT_EQ(store->_meta("ia_configuracao").find("api_key"), std::string::npos);

  // Saving replaces the whole configuration; the settings from the first save are gone.
  store->salvar_configuracao_ia(Object{{"modelo_gemini", "outro"}});
  EXPECT_EQ(json_armazenado(store->carregar_configuracao_ia()), "{\"modelo_gemini\": \"outro\"}");
  Database db = conexao_externa(*store);
  {
    Statement s = db.prepare(
        "SELECT details_json FROM methodological_events WHERE event = "
        "'configuração de IA atualizada' ORDER BY created_at DESC");
    ASSERT_TRUE(s.step());
    // Fields missing from the saved configuration are journalled with defaults: "Nenhum" for the
    // reserve provider and empty text for the others.
    EXPECT_EQ(s.column_text(0),
              "{\"provedor_principal\": \"\", \"provedor_reserva\": \"Nenhum\", \"modelo_principal\": \"\", "
              "\"modelo_reserva\": \"\", \"politica_fallback\": \"\", \"modo_analise\": \"\"}");
  }
  // Valid JSON, but a list and not an object; it must read as no configuration instead of failing.
  db.exec("UPDATE project_meta SET value = '[1, 2]' WHERE key = 'ia_configuracao'");
  EXPECT_TRUE(store->carregar_configuracao_ia().empty());
  store->marcar_demonstracao();
  EXPECT_THROW(store->salvar_configuracao_ia(Object{}), PermissionError);
  EXPECT_THROW(store->salvar_checkpoint_coleta(Object{}), PermissionError);
}

TEST(Estado, CheckpointsDeColeta) {
  auto store = novo_projeto("Checkpoints");
  // Has no checkpoint_id, so saving creates one, in the 36-character text form of a UUID. The
  // caller's object is not given the new id.
  Object original{{"estado", "em andamento"}, {"playlist_id", "PL1"}, {"chave_api", "x"}};
  std::string id = store->salvar_checkpoint_coleta(original);
  EXPECT_EQ(id.size(), 36u);
  EXPECT_FALSE(original.contains("checkpoint_id"));
  Object cp = *store->obter_checkpoint_coleta(id);
  EXPECT_EQ(cp.get("checkpoint_id").as_text(), id);
  EXPECT_EQ(cp.get("chave_api").as_text(), "[REMOVIDA]");
  // Kept to compare after the second save. The timestamps are compared as text, so a later one
  // must also sort higher.
  std::string primeiro = cp.get("atualizado_em").as_text();

  cp.set("estado", "cancelada");
  // The object now carries its id, so this save updates the same entry. With "fixo" added below,
  // the table holds two checkpoints and not three.
  EXPECT_EQ(store->salvar_checkpoint_coleta(cp), id);
  store->salvar_checkpoint_coleta(Object{{"checkpoint_id", "fixo"}, {"estado", "concluida"}});
  Database db = conexao_externa(*store);
  EXPECT_EQ(contar(db, "SELECT COUNT(*) FROM project_meta WHERE key LIKE 'coleta_checkpoint:%'"), 2);
  EXPECT_GT(store->obter_checkpoint_coleta(id)->get("atualizado_em").as_text(), primeiro);
  // Text that cannot be parsed. The list leaves this entry out, and looking it up by id gives the
  // same empty result as an id that does not exist.
  db.exec("INSERT INTO project_meta VALUES ('coleta_checkpoint:ruim', '{quebrado')");

  auto todos = store->listar_checkpoints_coleta();
  ASSERT_EQ(todos.size(), 2u);
  // Most recently saved first: "fixo" was written after the update of the other one.
  EXPECT_EQ(todos[0].get("checkpoint_id").as_text(), "fixo");
  // Several states act as alternatives; one checkpoint is "cancelada" and none is "erro", so one
  // comes back.
  auto canceladas = store->listar_checkpoints_coleta({"cancelada", "erro"});
  ASSERT_EQ(canceladas.size(), 1u);
  EXPECT_EQ(canceladas[0].get("checkpoint_id").as_text(), id);
  EXPECT_FALSE(store->obter_checkpoint_coleta("ruim").has_value());
  EXPECT_FALSE(store->obter_checkpoint_coleta("ausente").has_value());
}

TEST(Estado, CheckpointsGravadosPorOutraLinha) {
  auto store = novo_projeto("CheckpointsConcorrentes");
  // Saves the same checkpoint 50 times while the main thread lists. The lambda uses store by
  // reference, so the thread must be joined before the test ends.
  std::thread coleta([&] {
    for (int i = 0; i < 50; ++i)
      store->salvar_checkpoint_coleta(Object{{"checkpoint_id", "cp"}, {"estado", "em andamento"}, {"video", i}});
  });
  for (int i = 0; i < 50; ++i) {
    auto lista = store->listar_checkpoints_coleta({"em andamento"});
    // Zero is allowed because the list may run before the first save; two would mean that an
    // update had added an entry instead of replacing it.
    EXPECT_LE(lista.size(), 1u);
  }
  // Waiting for the writer makes the last check certain: the final save has i = 49.
  coleta.join();
  EXPECT_EQ(store->obter_checkpoint_coleta("cp")->get("video").as_int(), 49);
}
