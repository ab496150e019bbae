// Each stage action stores exactly what carrying every record's original text
// from the fully loaded parent gives: the same content hash, contract and
// stored record rows, whether or not every row already keeps its own text.
#include <gtest/gtest.h>

#include <unordered_map>

#include "common/celula.h"
#include "common/sqlite.h"
#include "dataset_gravado.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/acao_amostragem.h"
#include "services/stage_actions/acao_classificacao.h"
#include "services/stage_actions/acao_limpeza.h"
#include "test_env.h"

using namespace corvela;

namespace {

// A few thousand comments of the collection's shape; with `sem_original`, one
// row lacks its original text, so the parent must supply it.
RecordTable corpus(size_t n, bool sem_original) {
  std::vector<Value> ids, videos, textos, originais, autores, curtidas;
  for (size_t i = 0; i < n; ++i) {
    // The remainders mix the contents: multiples of 3 speak of "saúde" and the rest of "governo",
    // multiples of 5 add a link and multiples of 7 an e-mail address. Row 1 is just "Comentário 1
    // sobre o governo"; row 35 has "governo", a link and an address; row 15 has "saúde" and a
    // link.
    std::string texto = "Comentário " + std::to_string(i) + (i % 3 ? " sobre o governo" : " sobre a saúde") +
                        (i % 5 ? "" : " https://exemplo.org/" + std::to_string(i)) +
                        (i % 7 ? "" : " fulano" + std::to_string(i) + "@gmail.com");
    ids.emplace_back("c" + std::to_string(i));
    videos.emplace_back("v" + std::to_string(i % 6));
    textos.emplace_back(texto);
    // With 3000 rows the gap falls on row 1500, away from both ends. Its texto is still filled;
    // the null is in the original alone.
    originais.emplace_back(sem_original && i == n / 2 ? Value() : Value(texto));
    autores.emplace_back("@autor" + std::to_string(i % 40));
    curtidas.emplace_back(static_cast<int64_t>(i % 11));
  }
  RecordTable t;
  t.set_column("comment_id", std::move(ids));
  t.set_column("video_id", std::move(videos));
  t.set_column("texto", std::move(textos));
  t.set_column("texto_original", std::move(originais));
  t.set_column("autor", std::move(autores));
  t.set_column("curtidas", std::move(curtidas));
  return t;
}

// The derived table as carrying from the parent loaded in full makes it.
RecordTable carregado_do_pai(ProjectStore& store, const std::string& pai_id, const RecordTable& frame) {
  // This is the plain reference: it loads the whole parent and indexes the original texts by
  // record_id. Rows are matched by id and not by position, because a derived table such as a
  // sample can hold fewer rows than its parent.
  RecordTable pai = store.carregar_dataset(pai_id);
  std::unordered_map<std::string, Value> originais;
  for (size_t i = 0; i < pai.rows(); ++i)
    originais.emplace(_texto(pai.at(i, "record_id")), pai.at(i, "texto_original"));
  std::vector<Value> valores;
  for (size_t i = 0; i < frame.rows(); ++i) {
    const Value& proprio = frame.at(i, "texto_original");
    // A row's own original wins; null and empty both count as lacking one. The lookup with at()
    // throws for a record the parent doesn't have, so a stage that invents an id fails the test
    // instead of getting a blank text.
    valores.push_back(proprio.is_null() || _texto(proprio).empty() ? originais.at(_texto(frame.at(i, "record_id")))
                                                                   : proprio);
  }
  // The frame is copied so that the stage's own result stays as it was returned.
  RecordTable t = frame;
  t.set_column("texto_original", std::move(valores));
  return t;
}

using Etapa = std::function<ResultadoEtapa(ProjectStore&, const RecordTable&, const std::string&)>;

}  // namespace

TEST(GravacaoEquivalente, CadaEtapaGuardaOQueOCaminhoDiretoGuardaria) {
  const std::pair<const char*, Etapa> etapas[] = {
      {"limpeza", [](ProjectStore& s, const RecordTable& c,
                     const std::string& id) { return processar_limpeza(&s, c, id, true, true); }},
      {"classificação",
       [](ProjectStore& s, const RecordTable& c, const std::string& id) {
         // Just the table is filled in; the other fields keep their defaults. Its two terms match
         // the two subjects the corpus alternates between.
         DicionarioDaClassificacao d;
         d.tabela = RecordTable(std::vector<std::string>{"categoria", "termo"});
         d.tabela.append_row(std::vector<Value>{"política", "governo"});
         d.tabela.append_row(std::vector<Value>{"saúde", "saúde"});
         return classificar_e_registrar(&s, c, id, d);
       }},
      {"amostragem", [](ProjectStore& s, const RecordTable& c,
                        const std::string& id) { return amostrar_e_registrar(&s, c, id, "video_id", 30, 7); }},
  };
  // Three stages with and without the missing original make six runs, each in a new project so
  // that no run sees another's datasets.
  for (bool sem_original : {false, true}) {
    for (const auto& [nome, etapa] : etapas) {
      SCOPED_TRACE(std::string(nome) + (sem_original ? ", com um texto original a buscar no pai" : ""));
      auto store = ProjectStore::create(teste::nova_pasta("proj"), "Etapa", "", "Ana");
      std::string pai = store->importar_dataframe(corpus(3000, sem_original), "Corpus");
      RecordTable entrada = store->carregar_dataset(pai);
      ResultadoEtapa r = etapa(*store, entrada, pai);
      // Fatal, because the id is dereferenced below.
      ASSERT_TRUE(r.dataset_id);

      auto direto = ProjectStore::create(teste::nova_pasta("proj"), "Direto");
      // The expected side takes the stage's returned rows, fills the originals and imports them
      // into a second project. The test therefore checks how the rows are stored, not whether
      // cleaning, classifying or sampling chose the right ones.
      std::string esperado = direto->importar_dataframe(carregado_do_pai(*store, pai, r.tabela), "Direto");
      std::vector<std::string> obtido = teste::dataset_gravado(store->database_path(), *r.dataset_id);
      // The listing has one entry more than the table has rows. Checking its size first keeps the
      // comparison below from passing on two lists that are equally empty or cut short.
      ASSERT_EQ(obtido.size(), r.tabela.rows() + 1);
      EXPECT_EQ(obtido, teste::dataset_gravado(direto->database_path(), esperado));
    }
  }
}

// The same stage on the parent loaded whole and read batch by batch from the store.
struct DuasFormas {
  const char* nome;
  std::function<ResultadoEtapa(ProjectStore&, const std::string&)> inteira;
  // The last argument is the number of records in a batch.
  std::function<ResultadoEtapa(ProjectStore&, const std::string&, size_t)> em_lotes;
};

TEST(GravacaoEquivalente, EmLotesGuardaOQueATabelaInteiraGuarda) {
  const DuasFormas etapas[] = {
      {"classificação",
       [](ProjectStore& s, const std::string& id) {
         // Each form builds its own dictionary from the store, so nothing one run changes in it
         // reaches the other.
         DicionarioDaClassificacao d = dicionario_inicial(&s);
         return classificar_e_registrar(&s, s.carregar_dataset(id), id, d);
       },
       [](ProjectStore& s, const std::string& id, size_t por_lote) {
         DicionarioDaClassificacao d = dicionario_inicial(&s);
         const ResultadoClassificacao r = classificar_dataset_e_registrar(s, id, d, {}, por_lote);
         EXPECT_EQ(r.registros, 3000u);
         // The saved dictionary's one term is "governo", which is absent from the multiples of 3.
         // Those are 0, 3, up to 2997, or 1000 rows, so 3000 - 1000 = 2000 are classified. The
         // counts are checked here because the lambda returns a plain ResultadoEtapa.
         EXPECT_EQ(r.classificados, 2000u);
         return r;
       }},
      {"limpeza",
       [](ProjectStore& s, const std::string& id) {
         return processar_limpeza(&s, s.carregar_dataset(id), id, true, true);
       },
       [](ProjectStore& s, const std::string& id, size_t por_lote) {
         const ResultadoLimpeza r = limpar_dataset_e_registrar(s, id, true, true, {}, por_lote);
         EXPECT_EQ(r.registros, 3000u);
         return r;
       }},
  };
  for (bool sem_original : {false, true}) {
    for (const auto& [nome, inteira, em_lotes] : etapas) {
      SCOPED_TRACE(std::string(nome) + (sem_original ? ", com um texto original a buscar no pai" : ""));
      auto store = ProjectStore::create(teste::nova_pasta("proj"), "Etapa", "", "Ana");
      const std::string pai = store->importar_dataframe(corpus(3000, sem_original), "Corpus");
      RecordTable termos(std::vector<std::string>{"categoria", "termo"});
      termos.append_row(std::vector<Value>{"política", "governo"});
      // Must be saved before either form runs, since the classification lambdas take their
      // dictionary from the store.
      store->salvar_dicionario(termos);
      Database db(store->database_path());
      // Counts the decisions recorded against the parent, which both forms share, so the figure
      // adds up over the two runs.
      auto decisoes = [&] {
        return db.scalar("SELECT COUNT(*) FROM human_decisions WHERE dataset_id = '" + pai + "'").as_int();
      };

      const ResultadoEtapa a = inteira(*store, pai);
      const int64_t decisoes_inteira = decisoes();
      // 3000 rows in batches of 700 make four full ones and a last of 200, so an incomplete batch
      // is covered too. In row order, row 1500, the one that may lack its original, falls inside
      // the third.
      const ResultadoEtapa b = em_lotes(*store, pai, 700);

      ASSERT_TRUE(a.dataset_id && b.dataset_id);
      // The batched form returns no rows in memory; its result has to be read from the store.
      EXPECT_TRUE(b.tabela.empty());
      EXPECT_EQ(teste::dataset_gravado(store->database_path(), *b.dataset_id),
                teste::dataset_gravado(store->database_path(), *a.dataset_id));
      auto parametros = [&](const std::string& id) {
        return _texto(db.scalar("SELECT parameters_json FROM datasets WHERE dataset_id = '" + id + "'"));
      };
      EXPECT_EQ(parametros(*b.dataset_id), parametros(*a.dataset_id));
      // The parent is new, so the first count is the whole form's alone. If it recorded 5
      // decisions, the total after both must be 10.
      EXPECT_EQ(decisoes() - decisoes_inteira, decisoes_inteira);
      // Both forms start from the parent by its id, and the later run leaves its own dataset
      // active.
      EXPECT_EQ(store->active_dataset_id(), *b.dataset_id);
    }
  }
}
