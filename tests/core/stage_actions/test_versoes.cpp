// The versions of a project as a lineage tree, making one of them active, and
// whether a new sample becomes the active dataset.
#include <gtest/gtest.h>

#include "common/arquivos.h"
#include "common/errors.h"
#include "mensagem_de_erro.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/acao_amostragem.h"
#include "services/stage_actions/versoes.h"
#include "test_env.h"

using namespace corvela;

namespace {

// `n` comments over two videos.
RecordTable comentarios(int n) {
  // Even positions go to vA and odd ones to vB: comentarios(4) puts c0 and c2 under vA, c1 and c3
  // under vB. The ids are unique within a table but repeat between tables, so two imports share
  // c0, c1 and so on.
  std::vector<Value> ids, videos, textos;
  for (int i = 0; i < n; ++i) {
    ids.emplace_back("c" + std::to_string(i));
    videos.emplace_back(i % 2 ? "vB" : "vA");
    textos.emplace_back("comentário " + std::to_string(i));
  }
  RecordTable t;
  t.set_column("comment_id", std::move(ids));
  t.set_column("video_id", std::move(videos));
  t.set_column("texto", std::move(textos));
  return t;
}

std::unique_ptr<ProjectStore> novo_projeto() {
  return ProjectStore::create(teste::nova_pasta("proj"), "Versões", "", "Ana");
}

// Keeps rows 0 and 1 of the parent, so the parent needs at least two records and a version made
// here holds exactly 2. The name is also stored as the parameter "origem", which the lineage test
// reads back.
std::string derivar(ProjectStore& store, const std::string& pai, const char* nome, const char* etapa) {
  return store.criar_dataset_derivado(pai, store.carregar_dataset(pai).take({0, 1}), nome, etapa,
                                      Object{{"origem", nome}});
}

// Returns copies in journal order, so a caller can index the result after the list from eventos()
// is gone.
std::vector<Object> eventos_chamados(const ProjectStore& store, const std::string& nome) {
  std::vector<Object> achados;
  for (const auto& e : store.eventos())
    if (e.get("event").as_text() == nome) achados.push_back(e);
  return achados;
}

// Must match the journalled event name character for character. The checks that expect no such
// event would pass for the wrong reason if the two texts drifted apart.
constexpr const char* ESCOLHA = "escolha do dataset ativo após amostragem";

}  // namespace

TEST(Versoes, ArvoreDaLinhagemComContagensEExecucao) {
  auto store = novo_projeto();
  EXPECT_TRUE(listar_versoes(*store).empty());
  const std::string bruto = store->importar_dataframe(comentarios(4), "Corpus bruto", {.stage = "coleta"});
  const std::string limpo = derivar(*store, bruto, "Limpo", "limpeza e anonimização");
  const std::string amostra = derivar(*store, limpo, "Amostra", "amostragem");
  const std::string outra = derivar(*store, bruto, "Classificado", "classificação lexical");
  const std::string segundo = store->importar_dataframe(comentarios(3), "Segundo corpus");
  // The whole two-row table is submitted as accepted, which is where the expected count of 2
  // decisions comes from.
  store->registrar_decisoes_humanas(limpo, store->carregar_dataset(limpo), "Ana", "aceita");
  const auto arquivo = teste::nova_pasta("exp") / "amostra.csv";
  escrever_arquivo(arquivo, "texto\na\n");
  store->registrar_exportacao(amostra, "CSV", arquivo);

  const std::vector<VersaoNaArvore> arvore = listar_versoes(*store);
  std::vector<std::pair<std::string, int>> ordem;
  for (const auto& v : arvore) ordem.emplace_back(v.versao.dataset_id, v.nivel);
  // The order is depth first, not order of creation: Limpo is followed by its own child Amostra at
  // level 2 before the list returns to level 1 for Classificado. The second import is a root
  // again, so its level drops back to 0.
  EXPECT_EQ(ordem,
            (std::vector<std::pair<std::string, int>>{{bruto, 0}, {limpo, 1}, {amostra, 2}, {outra, 1}, {segundo, 0}}));

  const VersaoDataset& v_limpo = arvore[1].versao;
  EXPECT_EQ(v_limpo.nome, "Limpo");
  EXPECT_EQ(v_limpo.etapa, "limpeza e anonimização");
  EXPECT_EQ(v_limpo.registros, 2);
  EXPECT_EQ(v_limpo.pai, bruto);
  EXPECT_EQ(v_limpo.decisoes, 2);
  EXPECT_EQ(v_limpo.exportacoes, 0);
  EXPECT_EQ(v_limpo.parametros.get("origem").as_text(), "Limpo");
  ASSERT_TRUE(v_limpo.processamento);
  EXPECT_EQ(v_limpo.processamento->operacao, "limpeza e anonimização");
  EXPECT_EQ(v_limpo.processamento->entrada_id, bruto);
  EXPECT_EQ(v_limpo.processamento->status, "concluído");
  EXPECT_EQ(arvore[2].versao.exportacoes, 1);
  // An import has no parent and no processing record. Its stage comes from the import options
  // instead.
  EXPECT_FALSE(arvore[0].versao.pai);
  EXPECT_FALSE(arvore[0].versao.processamento);
  EXPECT_EQ(arvore[0].versao.etapa, "coleta");
  // The second corpus was the last version created, so it is the active one. Recording decisions
  // and an export on older versions afterwards must not move that mark.
  for (const auto& v : arvore) EXPECT_EQ(v.versao.ativa, v.versao.dataset_id == segundo) << v.versao.nome;
}

TEST(Versoes, AtivarJornalizaATrocaERecusaDatasetDesconhecido) {
  auto store = novo_projeto();
  const std::string bruto = store->importar_dataframe(comentarios(4), "Corpus bruto", {.stage = "coleta"});
  const std::string limpo = derivar(*store, bruto, "Limpo", "limpeza e anonimização");
  // Deriving made the child active. Without this precondition, the switch back to the parent below
  // could pass without changing anything.
  ASSERT_EQ(store->active_dataset_id(), limpo);

  ativar_versao(*store, bruto);
  EXPECT_EQ(store->active_dataset_id(), bruto);
  EXPECT_EQ(store->resumo().get("dataset_stage").as_text(), "coleta");
  // The switch must be the last event in the journal. The event is copied because a reference
  // could point into a temporary list.
  const Object ultimo = store->eventos().back();
  EXPECT_EQ(ultimo.get("event").as_text(), "troca de dataset");
  EXPECT_EQ(ultimo.get("dataset_id").as_text(), bruto);
  EXPECT_TRUE(listar_versoes(*store)[0].versao.ativa);

  EXPECT_EQ(teste::mensagem_de_erro<ValueError>([&] { ativar_versao(*store, "nao-existe"); }),
            "Dataset não encontrado.");
  // A refused id leaves the previous choice in force.
  EXPECT_EQ(store->active_dataset_id(), bruto);
}

TEST(Versoes, AmostraViraAtivaConformeAEscolhaLembrada) {
  auto store = novo_projeto();
  const std::string bruto = store->importar_dataframe(comentarios(6), "Corpus bruto");
  const RecordTable corpus = store->carregar_dataset(bruto);
  EXPECT_FALSE(amostra_vira_ativa(*store));

  // Before any answer the sample becomes active, and nothing is remembered.
  const auto primeira = amostrar_e_registrar(store.get(), corpus, bruto, "video_id", 1, 1);
  EXPECT_EQ(store->active_dataset_id(), *primeira.dataset_id);
  EXPECT_FALSE(amostra_vira_ativa(*store));
  EXPECT_TRUE(eventos_chamados(*store, ESCOLHA).empty());

  // "No": the parent is active again, the stage is still sampling, the answer is kept and journalled.
  escolher_amostra_ativa(*store, *primeira.dataset_id, bruto, false);
  EXPECT_EQ(store->active_dataset_id(), bruto);
  EXPECT_EQ(store->current_stage(), "amostragem");
  // No answer and a remembered "no" are different states: with no answer the new sample becomes
  // active, with "no" the parent stays active. Hence the comparison with false here, where the
  // earlier checks only ask that nothing is set.
  EXPECT_EQ(amostra_vira_ativa(*store), false);
  // A fatal check, because the next line indexes the first element.
  ASSERT_EQ(eventos_chamados(*store, ESCOLHA).size(), 1u);
  const Object escolha = eventos_chamados(*store, ESCOLHA)[0];
  EXPECT_EQ(escolha.get("details")["tornar_ativa"].as_bool(), false);
  EXPECT_EQ(escolha.get("details")["pergunta"].as_text(), PERGUNTA_AMOSTRA_ATIVA);
  EXPECT_EQ(escolha.get("dataset_id").as_text(), *primeira.dataset_id);

  // The remembered answer holds for the next sample, without being asked or journalled again.
  amostrar_e_registrar(store.get(), corpus, bruto, "video_id", 1, 3);
  EXPECT_EQ(store->active_dataset_id(), bruto);
  EXPECT_EQ(eventos_chamados(*store, ESCOLHA).size(), 1u);

  // With "no" still remembered, this sample does not become active by itself; the explicit "yes"
  // below has to activate it and replace the stored answer.
  const auto aceita = amostrar_e_registrar(store.get(), corpus, bruto, "video_id", 1, 4);
  escolher_amostra_ativa(*store, *aceita.dataset_id, bruto, true);
  EXPECT_EQ(store->active_dataset_id(), *aceita.dataset_id);
  EXPECT_EQ(amostra_vira_ativa(*store), true);
  EXPECT_EQ(eventos_chamados(*store, ESCOLHA).size(), 2u);
  amostrar_e_registrar(store.get(), corpus, bruto, "video_id", 1, 5);
  EXPECT_NE(store->active_dataset_id(), bruto);
}
