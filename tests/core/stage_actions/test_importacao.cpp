// Importing an outside file as a dataset.
#include <gtest/gtest.h>

#include "common/arquivos.h"
#include "common/errors.h"
#include "services/corpus/corpus.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/importacao.h"
#include "test_env.h"

using namespace corvela;
namespace fs = std::filesystem;

// A one-row import first makes a dataset active, so the loop can check that a refused file neither
// replaces it nor adds a second dataset.
TEST(ImportacaoExterna, ArquivoSemRegistrosRecusadoSemTrocarODatasetAtivo) {
  auto store = ProjectStore::create(teste::nova_pasta("proj"), "Estudo", "", "Ana");
  fs::path pasta = teste::nova_pasta("arquivos");
  escrever_arquivo(pasta / "corpus.csv", "comment_id,texto\nc1,um comentário\n");
  RecordTable corpus = ler_corpus(pasta / "corpus.csv");
  std::string ativo = *importar_externo(store.get(), corpus, pasta / "corpus.csv");

  // Covers a header with and without its final newline, an empty JSON array, and a header behind a
  // UTF-8 byte order mark with CRLF ends. The literal is split after \xbf because the hex escape
  // would otherwise take in the "c" of comment_id.
  for (const char* conteudo : {"comment_id,texto\n", "comment_id,texto", "[]",
                               "\xef\xbb\xbf"
                               "comment_id,texto\r\n"}) {
    fs::path arquivo = pasta / (conteudo[0] == '[' ? "vazio.json" : "vazio.csv");
    escrever_arquivo(arquivo, conteudo);
    try {
      // Reading sits inside the try because either call may be the one that refuses.
      RecordTable vazio = ler_corpus(arquivo);
      importar_externo(store.get(), vazio, arquivo);
      ADD_FAILURE() << "importado: " << conteudo;
    } catch (const ValueError& e) {
      EXPECT_NE(std::string(e.what()).find("não tem nenhum registro"), std::string::npos) << e.what();
    }
    EXPECT_EQ(store->active_dataset_id(), ativo) << conteudo;
    EXPECT_EQ(store->datasets().size(), 1u) << conteudo;
  }
}
