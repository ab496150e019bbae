// A corpus large enough to be split into row ranges on every core gives the
// same tables as the same rows handled in slices small enough for one range.
#include <gtest/gtest.h>

#include <functional>
#include <numeric>

#include "apoio_texto.h"
#include "common/paralelo.h"
#include "services/corpus/lexical.h"
#include "services/corpus/limpeza.h"

using namespace corvela;

namespace {

constexpr size_t LINHAS = 50000;
constexpr size_t FATIA = 5000;
static_assert(LINHAS >= 2 * LINHAS_POR_NUCLEO_MINIMO && FATIA < 2 * LINHAS_POR_NUCLEO_MINIMO);

// The committed corpus repeated, each copy changed by its row number so that
// texts, mentions, telephones and authors differ from copy to copy.
RecordTable corpus_grande() {
  const RecordTable base = teste::tabela_jsonl("corpus/corpus.jsonl");
  std::vector<size_t> linhas(LINHAS);
  for (size_t i = 0; i < LINHAS; ++i) linhas[i] = i % base.rows();
  RecordTable t = base.take(linhas);
  for (size_t i = 0; i < LINHAS; ++i) {
    const Value& texto = t.at(i, "texto");
    if (texto.is_text() && i % 3 == 0) t.set(i, "texto", texto.as_text() + "  linha " + std::to_string(i));
    if (i % 5 == 0) t.set(i, "texto", "@u" + std::to_string(i) + " " + _texto(t.at(i, "texto")));
    if (i % 7 == 0) t.set(i, "texto", _texto(t.at(i, "texto")) + " tel 9" + std::to_string(10000000 + i * 7919));
    if (i % 4 == 1) t.set(i, "autor", _texto(t.at(i, "autor")) + std::to_string(i % 97));
  }
  return t;
}

// The service run on consecutive slices of the corpus, the slices joined back.
RecordTable por_fatias(const RecordTable& corpus, const std::function<RecordTable(const RecordTable&)>& servico) {
  RecordTable junta;
  for (size_t inicio = 0; inicio < corpus.rows(); inicio += FATIA) {
    std::vector<size_t> linhas(std::min(FATIA, corpus.rows() - inicio));
    std::iota(linhas.begin(), linhas.end(), inicio);
    RecordTable parte = servico(corpus.take(linhas));
    if (inicio == 0) {
      junta = std::move(parte);
      continue;
    }
    for (size_t i = 0; i < parte.rows(); ++i) junta.append_row(parte.row(i));
  }
  return junta;
}

void esperar_iguais(const RecordTable& inteira, const RecordTable& fatiada, const std::string& ignorar = "") {
  ASSERT_EQ(inteira.column_names(), fatiada.column_names());
  ASSERT_EQ(inteira.rows(), fatiada.rows());
  for (const Column& c : inteira.columns()) {
    if (c.name == ignorar) continue;
    EXPECT_EQ(c.dtype, fatiada.column(c.name).dtype) << c.name;
    const auto& outras = fatiada.column(c.name).cells;
    size_t diferentes = 0;
    for (size_t i = 0; i < c.cells.size(); ++i)
      if (!(c.cells[i] == outras[i]) && diferentes++ < 3)
        ADD_FAILURE() << c.name << " linha " << i << ": " << _texto(c.cells[i]) << " != " << _texto(outras[i]);
    EXPECT_EQ(diferentes, 0u) << c.name;
  }
}

}  // namespace

TEST(Faixas, LimpezaSugestoesEClassificacaoIguaisAsDeFatias) {
  const RecordTable corpus = corpus_grande();
  // Cells of its own, so that the last check cannot pass by sharing them.
  std::vector<size_t> todas(corpus.rows());
  std::iota(todas.begin(), todas.end(), 0);
  const RecordTable original = corpus.take(todas);
  const RecordTable dic = teste::tabela_jsonl("corpus/dicionario.jsonl");

  auto limpar = [](const RecordTable& t) {
    return limpar_anonimizar(t, true, true, teste::segredo_teste(), "texto", false);
  };
  auto sugerir = [](const RecordTable& t) { return sugerir_limpeza(t, true, true, teste::segredo_teste()); };
  auto classificar = [&](const RecordTable& t) { return classificar_lexical(t, dic); };

  RecordTable limpa = limpar(corpus);
  EXPECT_NE(limpa.at(35, "texto"), corpus.at(35, "texto"));
  esperar_iguais(limpa, por_fatias(corpus, limpar));
  // The suggestion date is read once per call.
  esperar_iguais(sugerir(corpus), por_fatias(corpus, sugerir), "data_sugestao");
  esperar_iguais(classificar(corpus), por_fatias(corpus, classificar));
  esperar_iguais(corpus, original);
}

TEST(Faixas, ResultadoPartilhaAsColunasQueNaoMuda) {
  const RecordTable corpus = corpus_grande();
  const RecordTable dic = teste::tabela_jsonl("corpus/dicionario.jsonl");
  auto partilhada = [&](const RecordTable& saida, const char* nome) {
    return &saida.column(nome).cells.vetor() == &corpus.column(nome).cells.vetor();
  };
  const RecordTable limpa = limpar_anonimizar(corpus, true, true, teste::segredo_teste(), "texto", false);
  EXPECT_TRUE(partilhada(limpa, "comment_id"));
  EXPECT_FALSE(partilhada(limpa, "texto"));
  EXPECT_FALSE(partilhada(limpa, "autor"));
  const RecordTable classificada = classificar_lexical(corpus, dic);
  for (const Column& c : corpus.columns()) EXPECT_TRUE(partilhada(classificada, c.name.c_str())) << c.name;

  // Writing to the output takes its own copy first; the input keeps its cells.
  RecordTable escrita = classificada;
  const Value antes = corpus.at(7, "comment_id");
  escrita.set(7, "comment_id", "outro");
  EXPECT_EQ(corpus.at(7, "comment_id"), antes);
  EXPECT_EQ(classificada.at(7, "comment_id"), antes);
  EXPECT_EQ(escrita.at(7, "comment_id"), Value("outro"));
}
