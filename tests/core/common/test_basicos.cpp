/*
 * Checks the basic helpers that other code builds on: hashing, UUIDs, clock formats, Unicode, byte
 * search, regular expressions, the in-memory table and the SQLite wrapper. The tests are
 * independent of one another and mostly compare results with fixed values. Those that need files
 * work in a folder obtained from teste::nova_pasta. The time zone test changes state of the whole
 * process and has to put it back before it ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <set>

#include "common/arquivos.h"
#include "common/busca_bytes.h"
#include "common/hashing.h"
#include "common/record_table.h"
#include "common/regex.h"
#include "common/sqlite.h"
#include "common/tempo.h"
#include "common/unicode.h"
#include "common/uuid.h"
#include "test_env.h"

using namespace corvela;

TEST(Hashing, VetoresConhecidos) {
  EXPECT_EQ(sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ("anon_" + sha256_hex("abc").substr(0, 12), "anon_ba7816bf8f01");
  auto pasta = teste::nova_pasta();
  // Three MiB plus 17 bytes: the odd remainder makes a reader that works in round blocks handle a
  // short last one.
  std::string grande(3 * 1024 * 1024 + 17, 'x');
  escrever_arquivo(pasta / "f.bin", grande);
  EXPECT_EQ(hash_arquivo(pasta / "f.bin"), sha256_hex(grande));
  EXPECT_THROW(hash_arquivo(pasta / "nada"), FileNotFoundError);
}

TEST(Uuid, VersoesQuatroECinco) {
  EXPECT_EQ(uuid5_url("projeto:comentario"), "9ddd11e6-7440-5114-834b-a205e53be797");
  std::string a = uuid4(), b = uuid4();
  EXPECT_NE(a, b);
  ASSERT_EQ(a.size(), 36u);
  // Index 14 of the text form holds the version digit.
  EXPECT_EQ(a[14], '4');
}

// The batch is sized for 500 and 501 are drawn. Order is required only within the batch, while
// uniqueness must hold for the extra one too.
TEST(Uuid, LoteEmOrdemCrescente) {
  Uuid4EmOrdem lote(500);
  std::vector<std::string> ids;
  for (int i = 0; i < 501; ++i) ids.push_back(lote.proximo());
  EXPECT_TRUE(std::is_sorted(ids.begin(), ids.begin() + 500));
  EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), ids.size());
  for (const std::string& id : ids) {
    ASSERT_EQ(id.size(), 36u);
    EXPECT_EQ(id[14], '4');
    // Index 19 holds the variant, which for these UUIDs is 8, 9, a or b.
    EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos) << id;
  }
}

TEST(Tempo, FormasDoRelogio) {
  Regex iso(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d{6})?\+00:00$)");
  EXPECT_TRUE(iso.search(agora_iso()));
  EXPECT_TRUE(Regex(R"(^\d{8}_\d{6}_\d{6}$)").search(carimbo_arquivo()));
  EXPECT_TRUE(Regex(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2},\d{3}$)").search(agora_log()));
  // The fraction .5 is written back with six digits and the offset is kept. 29 February is
  // accepted for 2024 but refused for 2023, which is not a leap year.
  EXPECT_EQ(texto_iso(*ler_iso("2024-02-29T23:59:59.5-03:00")), "2024-02-29T23:59:59.500000-03:00");
  EXPECT_FALSE(ler_iso("2023-02-29").has_value());
  EXPECT_FALSE(ler_iso("ontem").has_value());
}

// Stored times as people read them, in a fixed zone: the day turns back at UTC 02:30, an offset other
// than UTC is honoured, the old daylight-saving rule of the zone applies, a naive time keeps its clock.
TEST(Tempo, DataLegivelNoFusoLocal) {
  const char* anterior = std::getenv("TZ");
  // Copied because setenv may invalidate the text getenv returned. Afterwards the pointer only
  // tells whether TZ was set at all.
  const std::string guardado = anterior ? anterior : "";
  setenv("TZ", "America/Sao_Paulo", 1);
  // Makes the C library read the new TZ; the same call is needed again after the old value is
  // restored.
  tzset();
  struct Caso {
    const char* iso;
    const char* esperado;
  } casos[] = {
      {"2026-12-15T10:28:12.870058+00:00", "15/12/2026 07:28"}, {"2024-01-01T02:30:00+00:00", "31/12/2023 23:30"},
      {"2024-01-10T12:00:00-03:00", "10/01/2024 12:00"},        {"2024-01-10T12:00:00Z", "10/01/2024 09:00"},
      {"2018-12-01T12:00:00+00:00", "01/12/2018 10:00"},        {"2024-01-10 12:00:00", "10/01/2024 12:00"},
  };
  // In December 2018 the zone was two hours behind UTC, so 12:00 becomes 10:00; in January 2024 it
  // is three, so 12:00 becomes 09:00.
  for (const auto& c : casos) EXPECT_EQ(data_legivel(c.iso).value_or("nada"), c.esperado) << c.iso;
  EXPECT_FALSE(data_legivel("não registrado").has_value());
  EXPECT_TRUE(Regex(R"(^\d{2}/\d{2}/\d{4} \d{2}:\d{2}$)").search(agora_legivel()));
  // A variable that was missing is removed, not set to empty text, since an empty TZ has a meaning
  // of its own.
  if (anterior)
    setenv("TZ", guardado.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

TEST(Unicode, DobraENormalizacao) {
  EXPECT_EQ(casefold("Straße ÓDIO"), "strasse ódio");
  EXPECT_EQ(nfkd("é"), "e\xCC\x81");
  EXPECT_EQ(aparar("\u00a0 olá \n"), "olá");
  // Lengths and prefixes count code points, not bytes: four letters and one emoji make 5.
  EXPECT_EQ(comprimento("ação😀"), 5u);
  EXPECT_EQ(prefixo("ação😀", 2), "aç");
}

// Composed text is handed back without a copy; anything else becomes the bytes
// of the same text typed composed.
TEST(Unicode, FormaComposta) {
  struct Caso {
    std::string texto, composto;
    bool copiado;
  } casos[] = {
      {"", "", false},
      {"texto simples", "texto simples", false},
      {"ação à época ǅ", "ação à época ǅ", false},
      {"😀 já ☀️ 한국 Ω", "😀 já ☀️ 한국 Ω", false},
      {"ac\u0327a\u0303o", "ação", true},
      {"A\u0301GUA e\u0301", "ÁGUA é", true},
      {"q\u0323\u0307", "q\u0323\u0307", false},  // no composed form: marks in canonical order
      {"q\u0307\u0323", "q\u0323\u0307", true},   // marks reordered
      {std::string(70, 'x') + "e\u0301 ok", std::string(70, 'x') + "é ok", true},  // past a long composed start
      {std::string(70, 'x') + "é 😀", std::string(70, 'x') + "é 😀", false},
      {"😀😀 a\u0303 👍🏽", "😀😀 ã 👍🏽", true},  // past emojis, which need no check
      {"😀\u0301", "😀\u0301", false},
      {"\u1100\u1161", "가", true},  // Hangul jamo
      {"\u212B", "Å", true},         // a singleton that is never kept
      {std::string("ok \xC3( ruim"), std::string("ok \xC3( ruim"), false},
  };
  for (const auto& c : casos) {
    // Holds the composed text when one has to be built. The returned view may point into it, so it
    // must live as long as the view.
    std::string reserva;
    std::string_view r = em_nfc(c.texto, reserva);
    EXPECT_EQ(r, c.composto) << c.texto;
    // Comparing the data pointers shows whether the view still refers to the input or to a new
    // copy.
    EXPECT_EQ(r.data() != c.texto.data(), c.copiado) << c.texto;
    EXPECT_EQ(nfc(c.texto), c.composto) << c.texto;
  }
}

// Unicode's white space in ASCII is tab to carriage return and the space; the
// information separators count as space here too.
TEST(Unicode, EspacosAsciiEOutros) {
  const std::string_view espacos = "\t\n\v\f\r\x1c\x1d\x1e\x1f ";
  // Goes through all 128 ASCII values, so a character wrongly taken for space fails as well as one
  // that is missed.
  for (char32_t c = 0; c < 0x80; ++c)
    EXPECT_EQ(eh_espaco(c), espacos.find(static_cast<char>(c)) != std::string_view::npos) << static_cast<int>(c);
  EXPECT_TRUE(eh_espaco(U'\u00a0'));
  EXPECT_TRUE(eh_espaco(U'\u2029'));
  EXPECT_FALSE(eh_espaco(U'é'));
}

// Found at every position, in the blocks of sixteen and in the tail after them,
// from any starting point; the first of several wins, and none gives the size.
TEST(BuscaBytes, PrimeiroDeEmQualquerPosicao) {
  // Sizes up to 40 cover texts shorter than one block, exact blocks, and two blocks followed by a
  // tail of 8.
  for (size_t tamanho = 0; tamanho <= 40; ++tamanho) {
    std::string texto(tamanho, 'a');
    EXPECT_EQ((primeiro_de<'"', '\\'>(texto)), tamanho);
    for (size_t onde = 0; onde < tamanho; ++onde) {
      std::string com = texto;
      com[onde] = onde % 2 ? '"' : '\\';
      // A second match three bytes later tests both rules: the search from the start must stop at
      // the first, and the search from onde + 1 must find this one. With size 20 and onde 15, they
      // give 15 and 18.
      if (onde + 3 < tamanho) com[onde + 3] = '"';
      EXPECT_EQ((primeiro_de<'"', '\\'>(com)), onde) << tamanho << " " << onde;
      EXPECT_EQ((primeiro_de<'"', '\\'>(com, onde)), onde) << tamanho << " " << onde;
      EXPECT_EQ((primeiro_de<'"', '\\'>(com, onde + 1)), onde + 3 < tamanho ? onde + 3 : tamanho);
      EXPECT_EQ((primeiro_de<',', '\n'>(com)), tamanho);
    }
  }
  EXPECT_EQ((primeiro_de<',', '"', '\n', '\r'>("texto sem nada de especial, até a vírgula")), 26u);
  // The position is in bytes: the first byte of the two that encode ç is at index 1.
  EXPECT_EQ((primeiro_de<'\xC3'>("ação")), 1u);
}

TEST(Regex, ClassesUnicode) {
  Regex palavra(R"(\b\w+\b)");
  // Accented letters and the Arabic digit count as word characters, which gives four matches.
  auto achados = palavra.find_all("Ação, coração! 123 ٣");
  ASSERT_EQ(achados.size(), 4u);
  EXPECT_EQ(achados[1].grupos[0], "coração");
  EXPECT_EQ(Regex(R"(\d+)").replace_all("a1b22", "#"), "a#b#");
  EXPECT_EQ(Regex("(o)(l)").replace_all("olá", "$2$1"), "loá");
  EXPECT_TRUE(Regex("ÓDIO", Regex::IGNORAR_CAIXA).search("ódio"));
  EXPECT_THROW(Regex("(sem fechar"), ValueError);
}

TEST(RecordTable, ColunasELinhas) {
  RecordTable t = RecordTable::from_records({Object{{"a", 1}, {"b", "x"}}, Object{{"a", nullptr}, {"c", 2.5}}});
  // Columns are the union of the records' keys in order of first appearance; a key missing from a
  // record reads as null.
  EXPECT_EQ(t.column_names(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(t.column("a").dtype, "int64");  // nulls keep integers integral
  EXPECT_EQ(t.column("c").dtype, "float64");
  EXPECT_TRUE(t.at(0, "c").is_null());
  // As reals, integers beyond 2^53 would be rounded: a mixed column is kept as it is.
  t.set_column("m", {Value(int64_t{1234567890123456789}), Value(2.5)});
  EXPECT_EQ(t.column("m").dtype, "object");
  // Replacing a column changes its type but keeps its place in the order.
  t.set_column("a", {Value(true), Value(false)});
  EXPECT_EQ(t.column("a").dtype, "bool");
  EXPECT_EQ(t.column_names().front(), "a");
  RecordTable s = t.select({"c", "a"}).take({1});
  EXPECT_EQ(s.rows(), 1u);
  EXPECT_EQ(s.row(0), (Object{{"c", 2.5}, {"a", false}}));
  EXPECT_THROW(t.column("nada"), ValueError);
  // The table has two rows, so a column with a single value is refused.
  EXPECT_THROW(t.set_column("d", {Value(1)}), ValueError);
}

TEST(Sqlite, TransacaoEBackup) {
  auto pasta = teste::nova_pasta();
  Database db(pasta / "a.sqlite");
  db.exec("CREATE TABLE t (x INTEGER, y TEXT)");
  {
    // Leaving the block without commit undoes the insert, hence the count of 0 below.
    Transaction tx(db);
    db.prepare("INSERT INTO t VALUES (?, ?)").bind(1, 1).bind(2, "um").run();
  }  // rolled back
  EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM t").as_int(), 0);
  {
    Transaction tx(db);
    auto ins = db.prepare("INSERT INTO t VALUES (?, ?)");
    ins.bind(1, Value(2)).bind(2, Value("dois")).run();
    // SQLite requires a statement that has run to be reset before new values are bound.
    ins.reset();
    ins.bind(1, Value()).bind(2, Value(true)).run();
    tx.commit();
  }
  // Counts the rows of the latest insert, not the two of the whole transaction.
  EXPECT_EQ(db.changes(), 1);
  db.backup_to(pasta / "b.sqlite");
  Database copia(pasta / "b.sqlite");
  auto s = copia.prepare("SELECT x, y FROM t ORDER BY rowid");
  ASSERT_TRUE(s.step());
  EXPECT_EQ(s.column_value(0), Value(2));
  ASSERT_TRUE(s.step());
  EXPECT_TRUE(s.is_null(0));
  // The true value was stored in a TEXT column, so it reads back as the text 1.
  EXPECT_EQ(s.column_text(1), "1");
  EXPECT_THROW(db.exec("SELECT * FROM inexistente"), SqliteError);
}
