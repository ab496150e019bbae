// Dataset import: record identifiers, payload text, contract, content hash,
// versions, source copies and the active dataset.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <set>
#include <thread>

#include "apoio_store.h"
#include "common/arquivos.h"
#include "common/errors.h"
#include "common/hashing.h"
#include "common/json_text.h"
#include "common/tempo.h"
#include "common/uuid.h"
#include "mensagem_de_erro.h"

using namespace corvela;
using namespace corvela::teste;
namespace fs = std::filesystem;

namespace {

// Reads the table directly instead of going through the store's own loading. Ordering by row_order
// makes index i of the result the record of input row i.
std::vector<std::string> ids_gravados(const ProjectStore& store, const std::string& dataset_id) {
  Database db = conexao_externa(store);
  Statement s = db.prepare("SELECT record_id FROM dataset_records WHERE dataset_id = ? ORDER BY row_order");
  s.bind(1, dataset_id);
  std::vector<std::string> ids;
  while (s.step()) ids.push_back(s.column_text(0));
  return ids;
}

std::string coluna_dataset(const ProjectStore& store, const std::string& dataset_id, const std::string& coluna) {
  Database db = conexao_externa(store);
  // A bound parameter can stand for a value but not for a column name, so the name is
  // concatenated; the tests here pass literals.
  Statement s = db.prepare("SELECT " + coluna + " FROM datasets WHERE dataset_id = ?");
  s.bind(1, dataset_id);
  // A dataset that does not exist gives "", the same as an empty column, so an expected "" does
  // not prove that the row is there.
  return s.step() ? s.column_text(0) : "";
}

// Runs the command through the shell and gathers its standard output until end of file. The exit
// status is dropped, so a failing command shows up as short or empty output.
std::string saida_de(const std::string& comando) {
  std::string out;
  FILE* p = popen(comando.c_str(), "r");
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

}  // namespace

TEST(Importacao, IdentificadoresDeRegistro) {
  auto store = novo_projeto("Ids");
  std::string projeto = store->info().project_id;

  RecordTable com_id;
  com_id.set_column("record_id", {Value("r1"), Value("r2"), Value("r1")});
  com_id.set_column("texto", {Value("a"), Value("b"), Value("c")});
  std::string d1 = store->importar_dataframe(com_id, "ComId");
  auto ids = ids_gravados(*store, d1);
  EXPECT_EQ(ids[0], "r1");
  EXPECT_EQ(ids[1], "r2");
  // The second "r1" sits in row 2, so its id is the UUIDv5 of project, id and row index,
  // "projeto:r1:2". The first occurrence keeps the plain value.
  EXPECT_EQ(ids[2], uuid5_url(projeto + ":r1:2"));
  EXPECT_EQ(store->carregar_dataset(d1).at(2, "record_id").as_text(), "r1");  // the payload keeps its own value

  // Distinct ids in any order are kept as they are; numbers and empty ids go the general way.
  RecordTable fora_de_ordem;
  fora_de_ordem.set_column("record_id", {Value("r9"), Value("r3"), Value("r5")});
  EXPECT_EQ(ids_gravados(*store, store->importar_dataframe(fora_de_ordem, "ForaDeOrdem")),
            (std::vector<std::string>{"r9", "r3", "r5"}));
  RecordTable numeros;
  // Integers become text: the first 7 is stored as "7", the repeat in row 1 gets the UUIDv5 of
  // "projeto:7:1", and 8 stays "8".
  numeros.set_column("record_id", {Value(int64_t{7}), Value(int64_t{7}), Value(int64_t{8})});
  EXPECT_EQ(ids_gravados(*store, store->importar_dataframe(numeros, "Numeros")),
            (std::vector<std::string>{"7", uuid5_url(projeto + ":7:1"), "8"}));
  // An empty record_id falls back to the comment_id of its row. "cb" is seen for the first time,
  // so no row index is added, and the neighbours keep their own ids.
  RecordTable com_vazio;
  com_vazio.set_column("record_id", {Value("a"), Value(""), Value("b")});
  com_vazio.set_column("comment_id", {Value("ca"), Value("cb"), Value("cc")});
  EXPECT_EQ(ids_gravados(*store, store->importar_dataframe(com_vazio, "ComVazio")),
            (std::vector<std::string>{"a", uuid5_url(projeto + ":cb"), "b"}));

  // With no id column the record is identified by the SHA-256 of its JSON payload. Equal rows
  // share that hash, so the second one needs its row index, ":1", to stay distinct.
  RecordTable iguais;
  iguais.set_column("texto", {Value("mesmo"), Value("mesmo")});
  auto sem_id = ids_gravados(*store, store->importar_dataframe(iguais, "Iguais"));
  EXPECT_NE(sem_id[0], sem_id[1]);
  std::string impressao = sha256_hex("{\"texto\": \"mesmo\"}");
  EXPECT_EQ(sem_id[1], uuid5_url(projeto + ":" + impressao + ":1"));

  // Ids come from the project id and the record, not from the dataset. Importing the same table
  // twice therefore repeats them, while another project gives different ones.
  RecordTable tabela = comentarios({"x", "y"});
  auto primeira = ids_gravados(*store, store->importar_dataframe(tabela, "Corpus"));
  auto segunda = ids_gravados(*store, store->importar_dataframe(tabela, "Corpus"));
  EXPECT_EQ(primeira, segunda);
  EXPECT_EQ(primeira[0], uuid5_url(projeto + ":c0"));
  auto outro = novo_projeto("Outro");
  EXPECT_NE(ids_gravados(*outro, outro->importar_dataframe(tabela, "Corpus")), primeira);
}

TEST(Importacao, FormatoDoRegistroEContrato) {
  auto store = novo_projeto("Formato");
  RecordTable t;
  t.set_column("comment_id", {Value("c1"), Value("c2")});
  t.set_column("texto", {Value(int64_t{0}), Value("Olá \"mundo\" 😀")});
  t.set_column("texto_limpo", {Value("limpo"), Value("")});
  t.set_column("autor", {Value(false), Value("Zé")});
  // JSON has no NaN, so the second row must be stored as null, while 1.0 keeps its decimal point.
  t.set_column("nota", {Value(1.0), Value(std::nan(""))});
  // The empty cell does not change the column's type, which stays a UTC datetime in the schema.
  t.set_column("quando", {Value(*ler_iso("2024-05-01T10:00:00+00:00")), Value()});
  t.set_column("ok", {Value(true), Value(false)});
  std::string id = store->importar_dataframe(t, "Formato");
  Database db = conexao_externa(*store);
  Statement s = db.prepare(
      "SELECT payload_json, text_value, text_original, author_value, metadata_json, source_record_id, comment_id, "
      "video_id FROM dataset_records WHERE dataset_id = ? ORDER BY row_order");
  s.bind(1, id);
  ASSERT_TRUE(s.step());
  EXPECT_EQ(s.column_text(0),
            "{\"comment_id\": \"c1\", \"texto\": 0, \"texto_limpo\": \"limpo\", \"autor\": false, \"nota\": 1.0, "
            "\"quando\": \"2024-05-01T10:00:00+00:00\", \"ok\": true}");
  EXPECT_EQ(s.column_text(1), "limpo");  // 0 is not a text
  // The table has no texto_original column, so the original text is the same value chosen for
  // text_value.
  EXPECT_EQ(s.column_text(2), "limpo");
  // As with 0 in the text column, false is not taken as an author name, although the payload above
  // keeps it as false.
  EXPECT_EQ(s.column_text(3), "");
  EXPECT_EQ(s.column_text(4), "{\"source\": \"\"}");
  EXPECT_EQ(s.column_text(6), "c1");
  EXPECT_EQ(s.column_text(7), "");
  ASSERT_TRUE(s.step());
  EXPECT_NE(s.column_text(0).find("\"texto\": \"Olá \\\"mundo\\\" 😀\""), std::string::npos);
  EXPECT_NE(s.column_text(0).find("\"nota\": null"), std::string::npos);
  EXPECT_EQ(s.column_text(3), "Zé");
  // Columns that mix types, such as texto with 0 and a string, are "object". A column of doubles
  // stays float64 even with a NaN, and one holding just booleans is bool.
  EXPECT_EQ(coluna_dataset(*store, id, "schema_json"),
            "[{\"name\": \"comment_id\", \"dtype\": \"object\"}, {\"name\": \"texto\", \"dtype\": \"object\"}, "
            "{\"name\": \"texto_limpo\", \"dtype\": \"object\"}, {\"name\": \"autor\", \"dtype\": \"object\"}, "
            "{\"name\": \"nota\", \"dtype\": \"float64\"}, {\"name\": \"quando\", \"dtype\": \"datetime64[ns, UTC]\"}, "
            "{\"name\": \"ok\", \"dtype\": \"bool\"}]");
}

TEST(Importacao, HashGuardadoDuasVezesEConferidoPorFora) {
  auto store = novo_projeto("Hash");
  // The caller passes a stale _content_hash on purpose: the computed hash must replace it, and the
  // api_key must be masked before the parameters are stored.
  std::string id =
      store->importar_dataframe(comentarios({"um", "dois", "três"}), "Corpus",
                                {.parameters = Object{{"_content_hash", "velho"}, {"api_key", "segredo"}}});
  std::string hash = coluna_dataset(*store, id, "content_hash");
  Value parametros = ler_json(coluna_dataset(*store, id, "parameters_json"));
  EXPECT_EQ(parametros["_content_hash"].as_text(), hash);
  EXPECT_EQ(parametros["api_key"].as_text(), "[REMOVIDA]");
  // Recomputes the hash with outside tools. Empty separator and newline make sqlite3 print the
  // payloads back to back in row order, which is the byte sequence the stored hash covers.
  std::string comando = "sqlite3 -list -separator '' -newline '' '" + store->database_path().string() +
                        "' \"SELECT payload_json FROM dataset_records WHERE dataset_id = '" + id +
                        "' ORDER BY row_order\" | sha256sum";
  // sha256sum prints 64 hex digits followed by the input name, so the rest is cut off.
  EXPECT_EQ(saida_de(comando).substr(0, 64), hash);

  // With no rows nothing is fed to the hash, so the expected value is the SHA-256 of empty input.
  // The columns still reach the schema, as "object" because no value tells their type.
  RecordTable vazia(std::vector<std::string>{"texto", "autor"});
  std::string v = store->importar_dataframe(vazia, "Vazio");
  EXPECT_EQ(coluna_dataset(*store, v, "content_hash"),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(coluna_dataset(*store, v, "schema_json"),
            "[{\"name\": \"texto\", \"dtype\": \"object\"}, {\"name\": \"autor\", \"dtype\": \"object\"}]");
  EXPECT_EQ(coluna_dataset(*store, v, "record_count"), "0");
}

TEST(Importacao, CorpusDeMuitosLotesMantemOrdemIdsEHash) {
  // Large enough for several write batches and for the log to be copied back
  // into the database file while the project stays open.
  auto store = novo_projeto("Lotes");
  std::string projeto = store->info().project_id;
  std::vector<std::string> textos;
  // 20000 texts of more than 600 bytes make over 12,000,000 bytes, enough to pass the 10,000,000
  // byte file size awaited further down.
  for (int i = 0; i < 20000; ++i) textos.push_back("comentário " + std::to_string(i) + " " + std::string(600, 'x'));
  RecordTable t = comentarios(textos);
  std::vector<Value> ids = t.column("comment_id").cells;
  // Row 5 already holds "c5". Finding the repeat needs the ids seen so far to be remembered from
  // one batch to the next.
  ids[9000] = Value("c5");  // a repeated comment far from its first occurrence, in another batch
  t.set_column("comment_id", std::move(ids));
  std::string id = store->importar_dataframe(t, "Corpus");

  auto gravados = ids_gravados(*store, id);
  ASSERT_EQ(gravados.size(), 20000u);
  EXPECT_EQ(gravados[5], uuid5_url(projeto + ":c5"));
  // The suffix is the row's index in the whole dataset, 9000, not its place within a batch.
  EXPECT_EQ(gravados[9000], uuid5_url(projeto + ":c5:9000"));
  EXPECT_EQ(std::set<std::string>(gravados.begin(), gravados.end()).size(), 20000u);
  // Feeds the stored payloads one at a time, which equals hashing them joined together. The loop
  // also checks that row_order runs 0, 1, 2 and so on without gaps.
  Sha256 esperado;
  Database db = conexao_externa(*store);
  Statement s =
      db.prepare("SELECT payload_json, row_order FROM dataset_records WHERE dataset_id = ? ORDER BY row_order");
  s.bind(1, id);
  for (int64_t n = 0; s.step(); ++n) {
    ASSERT_EQ(s.column_int(1), n);
    esperado.update(s.column_view(0));
  }
  EXPECT_EQ(coluna_dataset(*store, id, "content_hash"), esperado.hex_digest());
  RecordTable novos = comentarios({"novo a", "novo b"}, "n");
  // A column the first 20000 records lack: they must read back as null there, and the appended
  // rows must keep their own values.
  novos.set_column("extra", {Value("e0"), Value(int64_t{7})});
  ASSERT_EQ(store->anexar_dataframe_dataset(id, novos), 2);
  RecordTable lido = store->carregar_dataset(id);
  // 20000 imported rows plus 2 appended, so row 19999 is the last old one and row 20000 the first
  // new one.
  ASSERT_EQ(lido.rows(), 20002u);
  for (size_t i = 0; i < textos.size(); ++i) ASSERT_EQ(lido.at(i, "texto").as_text(), textos[i]) << i;
  EXPECT_EQ(lido.at(9000, "comment_id").as_text(), "c5");
  EXPECT_EQ(lido.column_names().back(), "extra");  // a member first seen in the last batch
  EXPECT_TRUE(lido.at(19999, "extra").is_null());
  EXPECT_EQ(lido.at(20000, "extra").as_text(), "e0");
  EXPECT_EQ(lido.at(20001, "texto").as_text(), "novo b");

  // Measures just the main database file. Pages still waiting in the write-ahead log are not
  // counted.
  auto tamanho = [&] { return fs::file_size(store->database_path()); };
  // The copy back from the log need not be finished when the import returns, so this polls every
  // 100 ms, for about 30 seconds at most.
  for (int espera = 0; espera < 300 && tamanho() < 10'000'000; ++espera)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_GE(tamanho(), 10'000'000u) << "o log não voltou ao arquivo do projeto";

  // A record that cannot be read, in a late batch, still fails the whole load.
  conexao_externa(*store).exec(
      "UPDATE dataset_records SET payload_json = '[1' WHERE row_order = 15000; UPDATE datasets SET content_hash = '', "
      "parameters_json = '{}' WHERE dataset_id = '" +
      id + "'");
  // The payload '[1' is cut short and cannot be parsed. Both stored hashes were blanked as well,
  // so what is tested is the error for an unreadable record and not a hash mismatch.
  EXPECT_EQ(teste::mensagem_de_erro<ValueError>([&] { store->carregar_dataset(id); }),
            "O dataset " + id + " contém um registro corrompido e não pode ser reconstruído.");
}

TEST(Importacao, VersoesFontesEDatasetAtivo) {
  auto store = novo_projeto("Versoes");
  // The upper-case extension shows the two treatments below: the stored copy ends in ".csv", while
  // the format stays "CSV".
  fs::path externo = nova_pasta("ext") / "Corpus.CSV";
  escrever_arquivo(externo, "texto\nolá\n");
  std::string a = store->importar_dataframe(comentarios({"a"}), "Corpus",
                                            {.stage = "coleta", .source_path = externo, .source_format = "CSV"});
  // Versions count per name: a second "Corpus" becomes 2, while "Outro" starts again at 1.
  std::string b = store->importar_dataframe(comentarios({"b"}), "Corpus");
  std::string c = store->importar_dataframe(comentarios({"c"}), "Outro");
  EXPECT_EQ(coluna_dataset(*store, a, "version"), "1");
  EXPECT_EQ(coluna_dataset(*store, b, "version"), "2");
  EXPECT_EQ(coluna_dataset(*store, c, "version"), "1");
  EXPECT_EQ(coluna_dataset(*store, a, "origin"), "Corpus.CSV");
  EXPECT_EQ(coluna_dataset(*store, b, "origin"), "");

  Database db = conexao_externa(*store);
  fs::path copia;
  {
    // The block ends the statement before the next imports. An unfinished SELECT would keep its
    // read transaction open on db, and the counts below could then see the older state.
    Statement s = db.prepare(
        "SELECT s.kind, s.path, s.format, s.source_hash, s.metadata_json, s.mapping_json, s.source_id FROM sources s "
        "JOIN datasets d ON d.source_id = s.source_id WHERE d.dataset_id = ?");
    s.bind(1, a);
    ASSERT_TRUE(s.step());
    EXPECT_EQ(s.column_text(0), "arquivo externo");
    EXPECT_EQ(s.column_text(1), "sources/" + s.column_text(6) + ".csv");
    EXPECT_EQ(s.column_text(2), "CSV");
    // The recorded hash is that of the original file, which also has to match the copy because its
    // content is compared next.
    EXPECT_EQ(s.column_text(3), hash_arquivo(externo));
    EXPECT_EQ(ler_arquivo(store->root() / s.column_text(1)), "texto\nolá\n");
    EXPECT_EQ(s.column_text(4), "{\"original_name\": \"Corpus.CSV\"}");
    EXPECT_EQ(s.column_text(5),
              "{\"colunas_originais\": [\"comment_id\", \"video_id\", \"texto\", \"autor\", \"curtidas\"], "
              "\"mapeamento_semantico\": {}}");
    copia = store->root() / s.column_text(1);
  }
  // The source already lies in the project's sources folder, so it is used where it is: the folder
  // still holds one file.
  store->importar_dataframe(comentarios({"d"}), "DaCopia", {.source_path = copia});
  EXPECT_EQ(std::distance(fs::directory_iterator(store->root() / "sources"), fs::directory_iterator()), 1);

  // A source path that does not exist is not an error here. The import goes on and the source is
  // recorded with an empty path and an empty hash.
  store->importar_dataframe(comentarios({"e"}), "Sumido", {.source_path = fs::path("/nao/existe.csv")});
  EXPECT_EQ(
      contar(db, "SELECT COUNT(*) FROM sources WHERE kind = 'arquivo externo' AND path = '' AND source_hash = ''"), 1);
  // Three imports passed a source_path ("Corpus" version 1, "DaCopia" and "Sumido") and count as
  // 'fonte adicionada'. The two without one, b and c, count as 'dataset criado'.
  EXPECT_EQ(contar(db, "SELECT COUNT(*) FROM methodological_events WHERE event = 'fonte adicionada'"), 3);
  EXPECT_EQ(contar(db, "SELECT COUNT(*) FROM methodological_events WHERE event = 'dataset criado'"), 2);

  auto lista = store->datasets();
  ASSERT_EQ(lista.size(), 5u);
  // The list follows import order, and each import makes its dataset the active one, so the flag
  // is on the fifth entry. That last import gave no stage, hence the default checked below.
  EXPECT_EQ(lista[0].get("dataset_id").as_text(), a);
  EXPECT_FALSE(lista[0].get("is_active").as_bool());
  EXPECT_TRUE(lista[4].get("is_active").as_bool());
  EXPECT_EQ(store->_meta("current_stage"), "importação externa");

  // Without an explicit stage the project goes back to the one the dataset was imported with; the
  // call for b below passes a stage, which wins.
  store->set_active_dataset(a);
  EXPECT_EQ(store->active_dataset_id(), a);
  EXPECT_EQ(store->_meta("current_stage"), "coleta");
  EXPECT_EQ(store->active_dataset()->get("name").as_text(), "Corpus");
  store->set_active_dataset(b, std::string("limpeza e anonimização"));
  EXPECT_EQ(store->_meta("current_stage"), "limpeza e anonimização");
  // Just the two set_active_dataset calls count as switches; imports also change the active
  // dataset but do not log this event.
  EXPECT_EQ(contar(db, "SELECT COUNT(*) FROM methodological_events WHERE event = 'troca de dataset'"), 2);
  EXPECT_EQ(mensagem_de_erro<ValueError>([&] { store->set_active_dataset("nada"); }), "Dataset não encontrado.");
  store->marcar_demonstracao();
  // A demonstration project can still switch datasets, but the journal is left alone, so the count
  // below stays at 2.
  store->set_active_dataset(c);
  EXPECT_EQ(store->active_dataset_id(), c);
  EXPECT_EQ(contar(db, "SELECT COUNT(*) FROM methodological_events WHERE event = 'troca de dataset'"), 2);
}

TEST(Importacao, FalhaNaTransacaoNaoDeixaNada) {
  auto store = novo_projeto("Falha");
  fs::path externo = nova_pasta("ext") / "dados.json";
  escrever_arquivo(externo, "[]");
  Database db = conexao_externa(*store);
  // Makes the insert into datasets fail in the middle of the import. The records and the source
  // row must roll back, and the copied file must go too, which a database rollback cannot do by
  // itself.
  db.exec("CREATE TRIGGER barrar BEFORE INSERT ON datasets BEGIN SELECT RAISE(ABORT, 'barrado'); END");
  EXPECT_THROW(store->importar_dataframe(comentarios({"a", "b"}), "X", {.source_path = externo}), SqliteError);
  EXPECT_TRUE(fs::is_empty(store->root() / "sources"));
  EXPECT_EQ(contar(db, "SELECT COUNT(*) FROM sources"), 0);
  EXPECT_EQ(contar(db, "SELECT COUNT(*) FROM dataset_records"), 0);
  EXPECT_EQ(store->active_dataset_id(), "");
  db.exec("DROP TRIGGER barrar");
  // Proves that the failed import left no transaction open that would block the next one.
  EXPECT_NO_THROW(store->importar_dataframe(comentarios({"a"}), "X"));
}

TEST(Importacao, FonteAuxiliar) {
  auto store = novo_projeto("Aux");
  fs::path arquivo = nova_pasta("aux") / "Dicionario.Xlsx";
  escrever_arquivo(arquivo, "conteúdo");
  Object r = store->registrar_fonte_auxiliar(arquivo);
  std::string id = r.get("source_id").as_text();
  EXPECT_EQ(r.get("name").as_text(), "Dicionario.Xlsx");
  // The mixed-case ".Xlsx" becomes lower case in the stored path and upper case in the format
  // column.
  EXPECT_EQ(r.get("path").as_text(), "sources/" + id + ".xlsx");
  EXPECT_EQ(r.get("hash").as_text(), sha256_hex("conteúdo"));
  Database db = conexao_externa(*store);
  Statement s = db.prepare("SELECT kind, format, mapping_json FROM sources WHERE source_id = ?");
  s.bind(1, id);
  ASSERT_TRUE(s.step());
  EXPECT_EQ(s.column_text(0), "arquivo auxiliar");
  EXPECT_EQ(s.column_text(1), "XLSX");
  EXPECT_EQ(s.column_text(2), "[]");
  // An auxiliary source belongs to no dataset, so its event has a NULL dataset_id.
  EXPECT_EQ(contar(db,
                   "SELECT COUNT(*) FROM methodological_events WHERE event = 'fonte auxiliar registrada' "
                   "AND dataset_id IS NULL"),
            1);
  // Unlike a missing source in importar_dataframe, a missing auxiliary file is refused. The
  // message gives the file name without its folder.
  EXPECT_EQ(mensagem_de_erro<FileNotFoundError>(
                [&] { store->registrar_fonte_auxiliar(arquivo.parent_path() / "sumido.csv"); }),
            "Arquivo auxiliar não encontrado: sumido.csv");
}

TEST(Journal, SanitizaDetalhes) {
  auto store = novo_projeto("Jornal");
  // Covers both reasons for masking, at different depths: the key name (api_key, Senha, tokens,
  // even with a number as value) and the look of the value ("AIza", "sk-", "AQ." under harmless
  // keys). "livre" and 3 must survive.
  Object detalhes{{"api_key", "abc"},
                  {"aninhado", Object{{"Senha", 123}, {"ok", "AIzaSyQualquer"}}},
                  {"lista", List{"livre", "sk-segredo"}},
                  {"tokens", 42},
                  {"modelo", "AQ.Ab8x"},
                  {"contagem", 3}};
  std::string id = store->registrar_evento("teste", detalhes);
  Database db = conexao_externa(*store);
  Statement s = db.prepare("SELECT details_json, dataset_id IS NULL FROM methodological_events WHERE event_id = ?");
  s.bind(1, id);
  ASSERT_TRUE(s.step());
  EXPECT_EQ(s.column_text(0),
            "{\"api_key\": \"[REMOVIDA]\", \"aninhado\": {\"Senha\": \"[REMOVIDA]\", \"ok\": \"[REMOVIDA]\"}, "
            "\"lista\": [\"livre\", \"[REMOVIDA]\"], \"tokens\": \"[REMOVIDA]\", \"modelo\": \"[REMOVIDA]\", "
            "\"contagem\": 3}");
  EXPECT_EQ(s.column_int(1), 1);
  // A sensitive key replaces the whole list with one marker instead of masking its items, and
  // upper case in the key makes no difference.
  EXPECT_EQ(_sanitizar_evento(Value(List{1, "x"}), "CHAVE_youtube"), Value("[REMOVIDA]"));
}

TEST(Journal, TransacaoDesfazComErro) {
  auto store = novo_projeto("Transacao");
  try {
    // Left without commit: when the exception unwinds the stack, the destructor undoes the writes.
    auto t = store->transaction();
    store->_definir_meta("x", "1");
    {
      auto interna = store->transaction();
      store->_definir_meta("y", "2");
      // Committing the inner transaction does not make "y" final. It still belongs to the outer
      // one, whose rollback removes it as well.
      interna.commit();
    }
    throw std::runtime_error("falhou");
  } catch (const std::runtime_error&) {
  }
  // The second argument is what _meta returns for a key that is not stored, so "ausente" means the
  // write was undone.
  EXPECT_EQ(store->_meta("x", "ausente"), "ausente");
  EXPECT_EQ(store->_meta("y", "ausente"), "ausente");
  {
    auto t = store->transaction();
    store->_definir_meta("x", "1");
    t.commit();
  }
  EXPECT_EQ(store->_meta("x"), "1");
}
