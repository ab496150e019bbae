// Reading datasets whole and by page, integrity checks, and appends.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <optional>
#include <thread>

#include "apoio_store.h"
#include "common/errors.h"
#include "common/hashing.h"
#include "common/tempo.h"

using namespace corvela;
using namespace corvela::teste;
namespace fs = std::filesystem;

namespace {

// Runs f and hands back the text of the ValueError it throws, so one EXPECT_EQ checks both the
// type of the error and its message. When f ends normally the result is "(sem erro)", which
// matches no expected message; an exception of another type is not caught here and fails the test
// that called it.
std::string mensagem(const std::function<void()>& f) {
  try {
    f();
  } catch (const ValueError& e) {
    return e.what();
  }
  return "(sem erro)";
}

// Reads the texto column in row order. A table without rows never touches the column, so an empty
// page with no columns at all gives an empty list.
std::vector<std::string> textos(const RecordTable& t) {
  std::vector<std::string> out;
  for (size_t i = 0; i < t.rows(); ++i) out.push_back(t.at(i, "texto").as_text());
  return out;
}

// Every batch of a batched read, rows in order.
std::vector<RecordTable> lotes(ProjectStore& store, const std::string& id, size_t linhas,
                               const std::vector<std::string>* colunas = nullptr) {
  // The callback gets each batch as an rvalue and moves it here, so the batches outlive the read.
  // If the read throws, this list is lost with the exception and the caller sees only the error.
  std::vector<RecordTable> lidos;
  store.ler_em_lotes(
      id, [&](RecordTable&& lote) { lidos.push_back(std::move(lote)); }, colunas, linhas);
  return lidos;
}

}  // namespace

TEST(Leitura, DatasetInteiroComTiposRestaurados) {
  auto store = novo_projeto("Tipos");
  // With nothing imported there is no active dataset, and a load without an id gives a table
  // without columns instead of an error.
  EXPECT_EQ(store->carregar_dataset().cols(), 0u);
  RecordTable t;
  t.set_column("texto", {Value("a"), Value("b")});
  // The type is declared because one cell is null. The contract keeps bool, and the null then
  // reads back as false, as checked below; the null beside a real in x stays null.
  t.set_column("flag", {Value(true), Value()}, "bool");
  t.set_column("n", {Value(int64_t{3}), Value(int64_t{4})});
  t.set_column("quando", {Value(*ler_iso("2024-01-02T03:04:05")), Value(*ler_iso("2024-02-03"))});
  t.set_column("x", {Value(1.5), Value()});
  // 1234567890123456789 is above 2^53, so passing it through a double because its neighbour is 2.5
  // would change its last digits.
  t.set_column("misto", {Value(int64_t{1234567890123456789}), Value(2.5)});
  std::string id = store->importar_dataframe(t, "Tipos");
  RecordTable lida = store->carregar_dataset(id);
  // The imported columns keep their order, and the two id columns the table did not bring are
  // added at the end.
  EXPECT_EQ(lida.column_names(),
            (std::vector<std::string>{"texto", "flag", "n", "quando", "x", "misto", "record_id", "source_record_id"}));
  EXPECT_EQ(lida.at(0, "misto"), Value(int64_t{1234567890123456789})) << "integers beside reals load back exact";
  EXPECT_EQ(lida.column("misto").dtype, "object");
  EXPECT_EQ(lida.at(1, "flag"), Value(false));
  EXPECT_EQ(lida.column("flag").dtype, "bool");
  EXPECT_EQ(lida.at(0, "n"), Value(int64_t{3}));
  EXPECT_EQ(lida.column("n").dtype, "int64");
  EXPECT_EQ(lida.at(0, "quando"), Value(*ler_iso("2024-01-02T03:04:05")));
  EXPECT_EQ(lida.column("quando").dtype, "datetime64[ns]");
  EXPECT_TRUE(lida.at(1, "x").is_null());
  // The table came without a record_id, so the identifier given on import serves as the source
  // identifier too.
  EXPECT_EQ(lida.at(0, "record_id"), lida.at(0, "source_record_id"));
  EXPECT_EQ(store->carregar_dataset().rows(), 2u);  // the active one

  // With no rows, the column names can come only from the stored schema. This table already has
  // record_id, which keeps its place, and only source_record_id is added.
  RecordTable vazia(std::vector<std::string>{"texto", "record_id"});
  RecordTable lida_vazia = store->carregar_dataset(store->importar_dataframe(vazia, "Vazio"));
  EXPECT_EQ(lida_vazia.column_names(), (std::vector<std::string>{"texto", "record_id", "source_record_id"}));
  EXPECT_EQ(lida_vazia.rows(), 0u);
}

TEST(Leitura, PaginaBuscaFiltrosEOrdem) {
  auto store = novo_projeto("Pagina");
  // Row numbers matter below: comment ids run from c0 to c6, and the odd rows 1, 3 and 5 are the
  // ones in vidB. The last row has a null status, which the sort by status needs.
  RecordTable t = comentarios({"Ódio mortal", "ódio leve", "50 por cento", "beta", "alfa", "beta", "texto_x"});
  t.set_column("status_revisao", {Value("pendente"), Value("aceita"), Value("pendente"), Value("aceita"),
                                  Value("rejeitada"), Value("pendente"), Value()});
  std::string id = store->importar_dataframe(t, "Corpus");

  // Skips rows 0 and 1 and takes the next three, so the page is rows 2 to 4 of the stored order.
  RecordTable p = store->carregar_dataset_pagina({.dataset_id = id, .limite = 3, .deslocamento = 2});
  EXPECT_EQ(textos(p), (std::vector<std::string>{"50 por cento", "beta", "alfa"}));
  EXPECT_EQ(p.column("curtidas").dtype, "int64");
  EXPECT_EQ(store->contar_registros_filtrados(id), 7);

  struct Caso {
    std::string busca;
    Object filtros;
    std::vector<std::string> esperados;
  } casos[] = {
      {"50%", {}, {}},
      {"Ó", {}, {"Ódio mortal"}},
      {"ÓDIO", {}, {"Ódio mortal"}},
      {"O\u0301DIO", {}, {"Ódio mortal"}},
      {"  BETA ", {}, {"beta", "beta"}},
      {"autor2", {}, {"50 por cento", "beta"}},
      {"c4", {}, {"alfa"}},
      // Member names and the JSON around values are not part of any record's content.
      {"texto_", {}, {"texto_x"}},
      {"comment_id", {}, {}},
      {"\"", {}, {}},
      {"\": \"", {}, {}},
      {"", Object{{"status_revisao", "pend"}}, {"Ódio mortal", "50 por cento", "beta"}},
      {"", Object{{"status_revisao", "%"}}, {}},
      {"", Object{{"video_id", "  vidb "}}, {"ódio leve", "beta", "beta"}},
      {"",
       Object{{"status_revisao", "Todos"}, {"video_id", ""}, {"desconhecido", "zzz"}},
       {"Ódio mortal", "ódio leve", "50 por cento", "beta", "alfa", "beta", "texto_x"}},
      {"a", Object{{"video_id", "vidB"}}, {"ódio leve", "beta", "beta"}},
      {"'; DROP TABLE datasets; --", {}, {}},
  };
  // Each case goes through both the page and the count, since the two calls must agree on what a
  // hit is. All seven rows fit in a page of the default limit, so the size of the page can be
  // compared with the total.
  for (const auto& c : casos) {
    RecordTable r = store->carregar_dataset_pagina({.dataset_id = id, .busca = c.busca, .filtros = c.filtros});
    std::vector<std::string> achados = r.rows() ? textos(r) : std::vector<std::string>{};
    EXPECT_EQ(achados, c.esperados) << c.busca;
    EXPECT_EQ(store->contar_registros_filtrados(id, c.busca, c.filtros), static_cast<int64_t>(c.esperados.size()))
        << c.busca;
  }

  // Accented letters sort above the ASCII ones, as their UTF-8 bytes do: ó is C3 B3, Ó is C3 93
  // and t is 74. Descending order therefore starts with "ódio leve", then "Ódio mortal", then
  // "texto_x".
  RecordTable ordem = store->carregar_dataset_pagina({.dataset_id = id, .ordenacao = "texto", .direcao = "desc"});
  EXPECT_EQ(textos(ordem),
            (std::vector<std::string>{"ódio leve", "Ódio mortal", "texto_x", "beta", "beta", "alfa", "50 por cento"}));
  EXPECT_EQ(ordem.at(3, "comment_id").as_text(), "c3");  // equal texts by ascending position
  EXPECT_EQ(ordem.at(4, "comment_id").as_text(), "c5");
  // No direction is given, so the order is ascending. After the null come the "aceita" rows c1 and
  // c3, and the tie between them goes to the earlier position.
  RecordTable status = store->carregar_dataset_pagina({.dataset_id = id, .ordenacao = "status_revisao"});
  EXPECT_EQ(status.at(0, "texto").as_text(), "texto_x");  // null first
  EXPECT_EQ(status.at(1, "comment_id").as_text(), "c1");
  // An unknown column drops only the ordering; the limit still applies, which leaves the first two
  // stored rows.
  EXPECT_EQ(textos(store->carregar_dataset_pagina({.dataset_id = id, .limite = 2, .ordenacao = "inexistente"})),
            (std::vector<std::string>{"Ódio mortal", "ódio leve"}));

  // A limit of zero and a negative offset are refused with an error, not adjusted to the nearest
  // valid value.
  EXPECT_EQ(mensagem([&] { store->carregar_dataset_pagina({.dataset_id = id, .limite = 0}); }),
            "Limite e deslocamento devem ser válidos.");
  EXPECT_EQ(mensagem([&] { store->carregar_dataset_pagina({.dataset_id = id, .deslocamento = -1}); }),
            "Limite e deslocamento devem ser válidos.");
  // All seven records are still there after the search whose text was an SQL statement.
  EXPECT_EQ(store->contar_registros(id), 7);
}

// Any column of the dataset's own contract orders a page; a name it does not
// list, however it is written, leaves the stored order.
TEST(Leitura, OrdemPorColunaConhecidaDoDataset) {
  auto store = novo_projeto("Ordem");
  RecordTable t = comentarios({"a", "b", "c", "d", "e"});
  // The values run against the stored order, so sorting by this column would turn the page around.
  // The name has a quotation mark in it, and the loop below expects the stored order for it even
  // though the column exists.
  t.set_column("a\"b", {Value("5"), Value("4"), Value("3"), Value("2"), Value("1")});
  // Giving the ids makes the order by record_id predictable; generated ones would not tell the
  // test which row comes first.
  t.set_column("record_id", {Value("r1"), Value("r2"), Value("r3"), Value("r4"), Value("r5")});
  std::string id = store->importar_dataframe(t, "Corpus");
  auto pagina = [&](const std::string& coluna, const char* direcao) {
    return textos(store->carregar_dataset_pagina({.dataset_id = id, .ordenacao = coluna, .direcao = direcao}));
  };
  using Textos = std::vector<std::string>;
  EXPECT_EQ(pagina("curtidas", "DESC"), (Textos{"e", "d", "c", "b", "a"}));
  // The authors repeat every three rows: a and d share the first, b and e the second, and c has
  // the third alone.
  EXPECT_EQ(pagina("autor", "ASC"), (Textos{"a", "d", "b", "e", "c"}));  // ties by stored order
  // Only the groups of equal authors are reversed. Inside a group the stored order stays
  // ascending, so b still comes before e and a before d.
  EXPECT_EQ(pagina("autor", "DESC"), (Textos{"c", "b", "e", "a", "d"}));
  EXPECT_EQ(pagina("record_id", "DESC"), (Textos{"e", "d", "c", "b", "a"}));
  for (const std::string& estranha : {std::string("a\"b"), std::string("curtidas DESC; DROP TABLE datasets; --"),
                                      std::string("CURTIDAS"), std::string("")})
    EXPECT_EQ(pagina(estranha, "ASC"), (Textos{"a", "b", "c", "d", "e"})) << estranha;
  // The ordering text that contained a DROP TABLE was not run: the five records remain.
  EXPECT_EQ(store->contar_registros(id), 5);
}

// A large dataset's search count is taken in parts of its order (two to four,
// as the cores allow), each but the first on a connection of its own: a record
// on either side of a split, or at either end, is counted once.
TEST(Leitura, ContagemGrandeEmPartes) {
  auto store = novo_projeto("Grande");
  // Four parts of 50001 rows, which is 200001 / 4 rounded up, would start at rows 0, 50001, 100002
  // and 150003. The windows below hold the rows on both sides of each of these starts, so a row
  // skipped or counted twice at a split changes the total.
  const size_t linhas = 200001;
  std::vector<std::string> textos(linhas, "palha");
  size_t agulhas = 0, agulhas_em_b = 0;
  for (size_t i = 0; i < linhas; ++i) {
    const bool na_divisa = (i >= 49999 && i <= 50002) || (i >= 99999 && i <= 100002) || (i >= 150001 && i <= 150004);
    // Row 0 is a needle because it is a multiple of 997. The last row, 200000, is not one, so it
    // has to be named to put a needle at the very end.
    if (i % 997 != 0 && !na_divisa && i != linhas - 1) continue;
    textos[i] = "uma Agulha " + std::to_string(i);
    ++agulhas;
    agulhas_em_b += i % 2;  // comentarios() puts the odd rows in vidB
  }
  std::string id = store->importar_dataframe(comentarios(textos), "Corpus");
  // The stored word is "Agulha", so the upper-case search also checks that each part ignores the
  // case of ASCII letters in the same way.
  EXPECT_EQ(store->contar_registros_filtrados(id, "AGULHA"), static_cast<int64_t>(agulhas));
  EXPECT_EQ(store->contar_registros_filtrados(id, "agulha", Object{{"video_id", "vidB"}}),
            static_cast<int64_t>(agulhas_em_b));
  EXPECT_EQ(store->contar_registros_filtrados(id, "nenhures"), 0);
  // A needle's text replaces "palha", so the hits for the two words must add up to the whole
  // dataset. This is also the case where nearly every row of every part is a hit.
  EXPECT_EQ(store->contar_registros_filtrados(id, "palha"), static_cast<int64_t>(linhas - agulhas));
}

// A stage that reads one column loads only that one, with the same cells and
// types as the whole load, across the batches a large dataset is built in.
TEST(Leitura, SoAsColunasPedidas) {
  auto store = novo_projeto("Colunas");
  std::vector<std::string> textos;
  for (int i = 0; i < 9000; ++i) textos.push_back("texto " + std::to_string(i));
  std::string id = store->importar_dataframe(comentarios(textos), "Corpus");
  RecordTable inteira = store->carregar_dataset(id);

  // The names are asked for out of order and one does not exist. The result follows the dataset's
  // own column order and leaves the unknown name out without an error.
  RecordTable duas = store->carregar_colunas(id, {"curtidas", "ausente", "texto"});
  EXPECT_EQ(duas.column_names(), (std::vector<std::string>{"texto", "curtidas"}));
  ASSERT_EQ(duas.rows(), 9000u);
  for (const char* nome : {"texto", "curtidas"}) {
    EXPECT_EQ(duas.column(nome).cells.vetor(), inteira.column(nome).cells.vetor()) << nome;
    EXPECT_EQ(duas.column(nome).dtype, inteira.column(nome).dtype) << nome;
  }
  // An identifier column can be asked for alone: it comes without record_id beside it and with the
  // same cells as in the whole load.
  RecordTable ids = store->carregar_colunas(id, {"source_record_id"});
  EXPECT_EQ(ids.column_names(), std::vector<std::string>{"source_record_id"});
  EXPECT_EQ(ids.column("source_record_id").cells.vetor(), inteira.column("source_record_id").cells.vetor());

  // There is no record to show which columns exist, yet the requested one must still appear, with
  // no cells.
  std::string vazio = store->importar_dataframe(RecordTable(std::vector<std::string>{"texto", "autor"}), "Vazio");
  RecordTable nenhuma = store->carregar_colunas(vazio, {"autor"});
  EXPECT_EQ(nenhuma.column_names(), std::vector<std::string>{"autor"});
  EXPECT_EQ(nenhuma.rows(), 0u);
}

// Batches of any size, joined in order, are the whole load: the same
// columns, types and cells, only the named columns when asked.
TEST(Leitura, EmLotesComoInteiro) {
  auto store = novo_projeto("Lotes");
  RecordTable t = comentarios({"um", "dois", "três", "quatro", "cinco", "seis", "sete"});
  std::vector<Value> originais(7, Value());
  // Only row 4 has an original of its own. With batches of three it falls in the second batch,
  // rows 3 to 5, so the first batch is read before any such value has been seen.
  originais[4] = Value("cinco antes da limpeza");
  t.set_column("texto_original", originais);
  t.set_column("quando", std::vector<Value>(7, Value(*ler_iso("2024-01-02T03:04:05"))));
  const std::string id = store->importar_dataframe(t, "Corpus");
  const RecordTable inteira = store->carregar_dataset(id);
  const std::vector<std::string> pedidas{"curtidas", "texto_original"};
  const RecordTable so_pedidas = store->carregar_colunas(id, pedidas);
  // The sizes cover one row per batch, an uneven split, an exact fit and a batch larger than the
  // dataset. The rounded-up division below expects 7, 3, 1 and 1 batches; for three rows it is (7
  // + 2) / 3 = 3.
  for (size_t linhas : {1u, 3u, 7u, 100u}) {
    for (const RecordTable* esperada : {&inteira, &so_pedidas}) {
      // A null column list asks for every column, which is compared with the whole load; the other
      // pass is compared with the same two columns loaded at once.
      const auto lidos = lotes(*store, id, linhas, esperada == &inteira ? nullptr : &pedidas);
      ASSERT_EQ(lidos.size(), (7 + linhas - 1) / linhas) << linhas;
      // Position in the whole table of the current batch's first row. It grows by the rows of each
      // batch, so cell i of a batch is compared with row linha + i.
      size_t linha = 0;
      for (const RecordTable& lote : lidos) {
        // Must hold before the cells are compared, because the loop below pairs the columns by
        // position and not by name.
        ASSERT_EQ(lote.column_names(), esperada->column_names()) << linhas;
        for (size_t c = 0; c < lote.cols(); ++c) {
          EXPECT_EQ(lote.columns()[c].dtype, esperada->columns()[c].dtype) << linhas;
          for (size_t i = 0; i < lote.rows(); ++i) EXPECT_EQ(lote.at(i, c), esperada->at(linha + i, c)) << linhas;
        }
        linha += lote.rows();
      }
      EXPECT_EQ(linha, 7u) << linhas;
    }
  }
  const std::string vazio = store->importar_dataframe(RecordTable(std::vector<std::string>{"texto"}), "Vazio");
  // A dataset without records calls the reader not even once, so a caller that needs its column
  // names cannot get them from the batches.
  EXPECT_TRUE(lotes(*store, vazio, 3).empty());
}

// Records appended later with a member the first ones lack: every batch has
// the whole load's columns, the first batches with that member empty.
TEST(Leitura, EmLotesDeRegistrosAnexadosComMaisColunas) {
  auto store = novo_projeto("Anexo");
  const std::string id = store->importar_dataframe(comentarios({"um", "dois", "três"}), "Coleta");
  // The "n" gives these rows comment ids different from those of the first three; with the same
  // ids the append would take them for repeats and skip them.
  RecordTable mais = comentarios({"quatro", "cinco"}, "n");
  mais.set_column("respostas", {Value(int64_t{2}), Value(int64_t{0})});
  ASSERT_EQ(store->anexar_dataframe_dataset(id, mais), 2);
  const RecordTable inteira = store->carregar_dataset(id);
  // Without this check, a load that lost the new member everywhere would still match its equally
  // incomplete batches.
  ASSERT_TRUE(inteira.has_column("respostas"));
  size_t linha = 0;
  // Five rows in twos make the batches 0-1, 2-3 and 4. The middle one mixes row 2, stored without
  // respostas, with row 3, which has it.
  for (const RecordTable& lote : lotes(*store, id, 2)) {
    ASSERT_EQ(lote.column_names(), inteira.column_names()) << linha;
    for (size_t c = 0; c < lote.cols(); ++c)
      for (size_t i = 0; i < lote.rows(); ++i) EXPECT_EQ(lote.at(i, c), inteira.at(linha + i, c)) << linha;
    linha += lote.rows();
  }
  EXPECT_EQ(linha, 5u);
}

TEST(Leitura, DatasetVazioEPaginaAlemDoFim) {
  auto store = novo_projeto("Vazio");
  // Without any dataset, the page and the count answer with nothing instead of throwing.
  EXPECT_EQ(store->carregar_dataset_pagina().cols(), 0u);
  EXPECT_EQ(store->contar_registros_filtrados(), 0);
  std::string id = store->importar_dataframe(RecordTable(std::vector<std::string>{"texto"}), "Vazio");
  RecordTable p = store->carregar_dataset_pagina({.dataset_id = id, .limite = 100});
  // The page of a dataset without records has no columns, unlike carregar_dataset, which keeps
  // them for an empty dataset.
  EXPECT_EQ(p.cols(), 0u);
  EXPECT_EQ(store->contar_registros_filtrados(id), 0);
}

TEST(Leitura, AlteracaoExternaDetectadaMesmoComCache) {
  auto store = novo_projeto("Integridade");
  std::string id = store->importar_dataframe(comentarios({"um", "dois", "três"}), "Corpus");
  store->carregar_dataset_pagina({.dataset_id = id});  // validated and cached
  {
    // A connection outside the store makes the change, and the block closes it before the reads.
    // The store is not told about it and has to notice by itself that what it validated no longer
    // holds.
    Database db = conexao_externa(*store);
    // The new text is as long as the old one and the number of records stays the same, so only the
    // content differs from what was recorded.
    db.exec("UPDATE dataset_records SET payload_json = replace(payload_json, 'dois', 'doiz') WHERE row_order = 1");
  }
  std::string esperado = "A integridade do dataset " + id + " foi alterada; a versão não pode ser usada sem auditoria.";
  EXPECT_EQ(mensagem([&] { store->carregar_dataset(id); }), esperado);
  // Refused even though the changed text is not in the requested column: the check covers the
  // whole payloads, not just the cells returned.
  EXPECT_EQ(mensagem([&] { store->carregar_colunas(id, {"autor"}); }), esperado);
  EXPECT_EQ(mensagem([&] { lotes(*store, id, 2); }), esperado);
  EXPECT_EQ(mensagem([&] { store->carregar_dataset_pagina({.dataset_id = id}); }), esperado);
  EXPECT_EQ(mensagem([&] { store->contar_registros_filtrados(id); }), esperado);
  // The plain count does not check the content, so it still answers after the change.
  EXPECT_EQ(store->contar_registros(id), 3);
}

TEST(Leitura, RegistrosEContratosCorrompidos) {
  // The last case also overwrites content_hash and parameters_json, the two places where the hash
  // of the records is kept. The load then gets as far as the broken payload and reports that
  // record, not the integrity error of the previous test.
  struct Caso {
    std::string sql;  // {id} is the dataset
    std::string mensagem;
  } casos[] = {
      {"UPDATE datasets SET parameters_json = 'x' WHERE dataset_id = '{id}'",
       "Os parâmetros do dataset {id} estão corrompidos."},
      {"UPDATE datasets SET schema_json = '{{' WHERE dataset_id = '{id}'",
       "O esquema do dataset {id} está corrompido."},
      {"UPDATE dataset_records SET payload_json = '[1' WHERE row_order = 0; UPDATE datasets SET content_hash = '', "
       "parameters_json = '{}' WHERE dataset_id = '{id}'",
       "O dataset {id} contém um registro corrompido e não pode ser reconstruído."},
  };
  for (const auto& c : casos) {
    // Each case needs a project of its own, because the damage done to one would decide the
    // message of the next.
    auto store = novo_projeto("Corrompido");
    std::string id = store->importar_dataframe(comentarios({"um"}), "Corpus");
    // Puts the dataset's id in place of every {id}, both in the SQL and in the expected message,
    // and leaves other braces such as '{{' as they are.
    auto trocar = [&](std::string s) {
      for (size_t p; (p = s.find("{id}")) != std::string::npos;) s.replace(p, 4, id);
      return s;
    };
    conexao_externa(*store).exec(trocar(c.sql));
    EXPECT_EQ(mensagem([&] { store->carregar_dataset(id); }), trocar(c.mensagem));
    EXPECT_EQ(mensagem([&] { store->carregar_colunas(id, {"autor"}); }), trocar(c.mensagem));
    EXPECT_EQ(mensagem([&] { lotes(*store, id, 1); }), trocar(c.mensagem));
  }
  auto store = novo_projeto("Sumido");
  EXPECT_EQ(mensagem([&] { store->carregar_dataset("nada"); }), "Dataset não encontrado.");
}

TEST(Anexo, AcrescentaSemRepetirComentarios) {
  auto store = novo_projeto("Anexo");
  std::string id = store->importar_dataframe(comentarios({"a", "b"}), "Coleta", {.stage = "coleta"});
  // A table with no rows and no columns is accepted and adds nothing.
  EXPECT_EQ(store->anexar_dataframe_dataset(id, RecordTable()), 0);
  // The first two rows have the comment ids already stored, so only "c" and "d" are added, and
  // appending the same table again adds none.
  RecordTable lote = comentarios({"a", "b", "c", "d"});
  lote.set_column("idioma", {Value("pt"), Value("pt"), Value("pt"), Value("en")});
  EXPECT_EQ(store->anexar_dataframe_dataset(id, lote), 2);
  EXPECT_EQ(store->anexar_dataframe_dataset(id, lote), 0);
  RecordTable repetidos = comentarios({"e", "e"}, "novo");
  // Both rows have the same id, new to the dataset: repeats are also dropped within a single
  // append, and one row remains. The total becomes 2 + 2 + 1 = 5.
  repetidos.set_column("comment_id", {Value("z"), Value("z")});
  EXPECT_EQ(store->anexar_dataframe_dataset(id, repetidos), 1);
  EXPECT_EQ(store->contar_registros(id), 5);

  RecordTable tudo = store->carregar_dataset(id);
  EXPECT_EQ(tudo.rows(), 5u);
  // The skipped row for "a" had "pt" in this column. An append adds records and does not fill in
  // those already stored, so the cell stays null.
  EXPECT_TRUE(tudo.at(0, "idioma").is_null());
  EXPECT_EQ(tudo.at(3, "idioma").as_text(), "en");
  EXPECT_EQ(tudo.column("curtidas").dtype, "int64");  // inferred: every contract type is now object
  Database db = conexao_externa(*store);
  {
    Statement s = db.prepare("SELECT schema_json, content_hash, parameters_json FROM datasets WHERE dataset_id = ?");
    s.bind(1, id);
    ASSERT_TRUE(s.step());
    EXPECT_NE(s.column_text(0).find("{\"name\": \"idioma\", \"dtype\": \"object\"}"), std::string::npos);
    EXPECT_EQ(s.column_text(0).find("int64"), std::string::npos);
    // Recomputes the content hash from what is stored: SHA-256 over the payloads in row_order, one
    // after the other with nothing between them. After an append, the column and the parameters
    // must both hold this new value, or later reads would refuse the dataset.
    Sha256 h;
    Statement p = db.prepare("SELECT payload_json FROM dataset_records WHERE dataset_id = ? ORDER BY row_order");
    p.bind(1, id);
    while (p.step()) h.update(p.column_view(0));
    std::string esperado = h.hex_digest();
    EXPECT_EQ(s.column_text(1), esperado);
    EXPECT_NE(s.column_text(2).find(esperado), std::string::npos);
  }
  // Positions continue from the last stored one, and skipped repeats take none: five records use 0
  // to 4.
  EXPECT_EQ(contar(db, "SELECT MAX(row_order) FROM dataset_records WHERE dataset_id = '" + id + "'"), 4);
  // Only the three appended records carry this source; the two from the import do not.
  EXPECT_EQ(contar(db,
                   "SELECT COUNT(*) FROM dataset_records WHERE metadata_json = "
                   "'{\"source\": \"coleta_playlist_checkpoint\"}'"),
            3);
  EXPECT_EQ(mensagem([&] { store->anexar_dataframe_dataset("nada", lote); }),
            "O dataset de coleta não existe neste projeto.");
}

TEST(Anexo, LeitoresConcorrentesVeemContagemEHashDeAcordo) {
  auto store = novo_projeto("Concorrencia");
  std::string id = store->importar_dataframe(comentarios({"inicial"}), "Coleta", {.stage = "coleta"});
  std::atomic<bool> fim{false};
  std::atomic<int> leituras{0};
  // A plain string is enough: only the reader thread writes it, and the test reads it after join.
  std::string erro;
  std::thread leitor([&] {
    // An exception that left the thread's function would end the whole program, so it is kept as
    // text for the final check.
    try {
      while (!fim) {
        // The order of the three reads matters. Records are only added, so an append between two
        // reads can make the later figure larger but never smaller; a filtered count above the
        // total read afterwards is a real disagreement.
        int64_t filtrados = store->contar_registros_filtrados(id);
        RecordTable pagina = store->carregar_dataset_pagina({.dataset_id = id, .limite = 50});
        int64_t total = store->contar_registros(id);
        // Appends come in lots of 25: a reader never sees part of one.
        if (filtrados > total || (filtrados - 1) % 25 != 0) erro = "contagens em desacordo";
        // The page is read after the count, so it must have at least that many rows, up to its
        // limit of 50. With 26 counted, a page of 26 or of 50 is right and one of 25 is not.
        if (pagina.rows() < static_cast<size_t>(std::min<int64_t>(filtrados, 50))) erro = "página incompleta";
        ++leituras;
      }
    } catch (const std::exception& e) {
      erro = e.what();
    }
  });
  for (int lote = 0; lote < 20; ++lote) {
    std::vector<std::string> t(25, "texto do lote " + std::to_string(lote));
    // Each lot has its own id prefix, or its rows would be dropped as repeats. The underscore
    // keeps lots apart: without it, row 10 of lot 1 and row 0 of lot 11 would both be "l110".
    store->anexar_dataframe_dataset(id, comentarios(t, "l" + std::to_string(lote) + "_"));
  }
  while (leituras < 5) std::this_thread::yield();
  fim = true;
  leitor.join();
  EXPECT_EQ(erro, "");
  // The initial record plus 20 lots of 25 makes 501. The load after it also checks that the final
  // hash matches the records.
  EXPECT_EQ(store->contar_registros(id), 501);
  EXPECT_EQ(store->carregar_dataset(id).rows(), 501u);
}

// The stored record count is what a page shows as the total: one that is not
// the records' own, changed while the project is open or before it is opened,
// is refused as an altered dataset by every read, and nothing English escapes.
TEST(Leitura, ContagemAlteradaRecusada) {
  auto store = novo_projeto("Contagem");
  const std::string id = store->importar_dataframe(comentarios({"um", "dois", "três"}), "Corpus");
  const fs::path raiz = store->root();
  const std::string recusa = "O número de registros do dataset " + id +
                             " não confere com o registrado; a versão não pode ser usada sem auditoria.";
  // Each read takes the store as an argument because the test closes it and opens another on the
  // same folder; the same list then serves both.
  const std::function<void(ProjectStore&)> leituras[] = {
      [&](ProjectStore& s) { s.contar_registros_filtrados(id); },
      [&](ProjectStore& s) { s.contar_registros_filtrados(id, "dois"); },
      [&](ProjectStore& s) { s.carregar_dataset_pagina({.dataset_id = id}); },
      [&](ProjectStore& s) { s.carregar_dataset(id); },
      [&](ProjectStore& s) { s.carregar_colunas(id, {"texto"}); },
      [&](ProjectStore& s) { lotes(s, id, 2); },
  };
  // These are SQL literals, so the quotes around the text belong to the statement. They cover a
  // count too high, too low, negative, the largest 64-bit integer, a text and a fraction.
  for (const char* forjada : {"4", "2", "-1", "9223372036854775807", "'três'", "3.5"}) {
    // A good read first, so that the store has already accepted the dataset when the count is
    // changed underneath it.
    ASSERT_EQ(store->contar_registros_filtrados(id), 3) << forjada;
    conexao_externa(*store).exec(std::string("UPDATE datasets SET record_count = ") + forjada);
    for (const auto& ler : leituras) EXPECT_EQ(mensagem([&] { ler(*store); }), recusa) << forjada << " (aberto)";
    // The second round starts from a store that never saw the right count, so the refusal cannot
    // depend on remembering it.
    store->close();
    store = ProjectStore::open(raiz);
    for (const auto& ler : leituras) EXPECT_EQ(mensagem([&] { ler(*store); }), recusa) << forjada << " (reaberto)";
    // Putting the right count back makes the dataset readable again, so a refusal is not
    // remembered. It also prepares the next value of the loop.
    conexao_externa(*store).exec("UPDATE datasets SET record_count = 3");
    EXPECT_EQ(store->carregar_dataset(id).rows(), 3u) << forjada;
  }
  // A count that changes with its records, as an append makes it, is followed.
  EXPECT_EQ(store->anexar_dataframe_dataset(id, comentarios({"quatro"}, "n")), 1);
  EXPECT_EQ(store->contar_registros_filtrados(id), 4);
}

// The columns beside the payload serve sorting only: searches and filters read
// the payloads, so changing those columns (which leaves the content hash as it
// was) neither adds nor removes a hit.
TEST(Leitura, BuscaEFiltrosIgnoramColunasAlteradas) {
  auto store = novo_projeto("Colunas");
  const std::string id = store->importar_dataframe(comentarios({"um", "dois", "três"}), "Corpus");
  // Every row gets the same forged values in all four columns. A search that read them would find
  // three records for "forjado", and a filter on vidA would find none.
  conexao_externa(*store).exec(
      "UPDATE dataset_records SET text_value = 'forjado', comment_id = 'forjado', author_value = 'forjado', "
      "video_id = 'vidZ'");
  struct Caso {
    std::string busca;
    Object filtros;
    int64_t total;
  } casos[] = {
      {"forjado", {}, 0},
      {"", Object{{"video_id", "vidZ"}}, 0},
      {"", Object{{"video_id", "vidA"}}, 2},
      {"dois", {}, 1},
  };
  for (const auto& c : casos)
    EXPECT_EQ(store->contar_registros_filtrados(id, c.busca, c.filtros), c.total) << c.busca << " " << c.total;
}

// A loaded table holds once the texts that texto_original repeats, and the
// imported ids that source_record_id repeats; the texts read back exactly
// whichever batch of records first tells them apart.
TEST(Leitura, TextoOriginalQueRepeteOTextoCompartilhaAsCelulas) {
  constexpr size_t LINHAS = 9000;  // more than two batches of the load
  struct Caso {
    const char* nome;
    std::optional<size_t> diferente;  // the one row whose original differs
  };
  // The three cases differ in when the columns stop being equal: never, at the first row, or at
  // row 8500, after thousands of equal rows have already been read.
  for (const Caso& caso :
       {Caso{"todas iguais", std::nullopt}, Caso{"a primeira difere", 0}, Caso{"uma do terceiro lote difere", 8500}}) {
    SCOPED_TRACE(caso.nome);
    std::vector<std::string> textos(LINHAS);
    for (size_t i = 0; i < LINHAS; ++i) textos[i] = "comentário número " + std::to_string(i);
    RecordTable t = comentarios(textos);
    // Starts as a copy of the texts, so the two columns are equal in every row until the chosen
    // one is changed.
    std::vector<Value> originais = t.column("texto").cells;
    if (caso.diferente) originais[*caso.diferente] = Value("antes da limpeza");
    t.set_column("texto_original", std::move(originais));
    auto store = novo_projeto("Originais");
    RecordTable lida = store->carregar_dataset(store->importar_dataframe(t, "Originais"));
    ASSERT_EQ(lida.rows(), LINHAS);
    EXPECT_EQ(lida.column("texto_original").cells, t.column("texto_original").cells);
    EXPECT_EQ(lida.column("texto").cells, t.column("texto").cells);
    // Compares addresses, not contents: the same address means that both columns use one vector of
    // cells.
    const bool compartilhadas = &lida.column("texto").cells.vetor() == &lida.column("texto_original").cells.vetor();
    // One differing row is enough to give each column its own cells; without any, the two must
    // share them.
    EXPECT_EQ(compartilhadas, !caso.diferente);
    EXPECT_EQ(&lida.column("record_id").cells.vetor(), &lida.column("source_record_id").cells.vetor());
    // Writing one of the two leaves the other as it was read.
    lida.set(3, "texto", Value("editado"));
    // Row 3 is not the differing row in any case, so its original is always the generated text.
    // Where the columns shared their cells, this shows that the write separated them first.
    EXPECT_EQ(lida.at(3, "texto_original"), Value("comentário número 3"));
  }
}
