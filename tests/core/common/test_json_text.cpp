/*
 * Pins how values are written as JSON and as cell text, and how JSON is read back. The rows built
 * by linhas_golden are written in the stored, sorted and pretty forms and compared with a
 * committed golden file, so both must change together. The remaining tests cover the text of
 * reals, refused input, member-by-member reading and cell conversion.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "common/celula.h"
#include "common/errors.h"
#include "common/hashing.h"
#include "common/json_text.h"
#include "common/tempo.h"
#include "test_env.h"

using namespace corvela;

namespace {

// The same rows as tests/data/common/json_golden.json was generated from.
std::vector<Value> linhas_golden() {
  // One time has no offset and the other is in UTC, so both ways of writing a date are covered.
  DateTime ingenua = *ler_iso("2024-03-05T14:07:09.120000");
  DateTime utc = *ler_iso("2024-01-02T03:04:05+00:00");
  Object a{{"texto", "Olá, ação! 😀 \"aspas\" \\ barra\nlinha"},
           {"n", 42},
           {"neg", -7},
           {"r1", 0.1},
           {"r2", 1.0},
           {"r3", 1e-05},
           {"r4", 1e16},
           {"r5", 123456789.125},
           {"r6", 2.5e-07},
           {"b", true},
           {"f", false},
           {"z", nullptr},
           {"lista", List{1, "dois", List{3.5, nullptr}, Object{{"k", "v"}}}},
           {"obj", Object{{"b", 2}, {"a", "á"}}},
           {"data", ingenua},
           {"data_utc", utc}};
  Object b{{"zeta", "ç"}, {"alfa", std::nan("")}, {"inf", HUGE_VAL}, {"m", 1e15}, {"p", 0.0001}, {"ctrl", "\x01\t"}};
  return {Value(a), Value(b)};
}

}  // namespace

TEST(JsonText, FormasIguaisAoGolden) {
  Value golden = ler_json(teste::dado_teste("common/json_golden.json"));
  auto linhas = linhas_golden();
  // Must stop the test on a mismatch, since the loop indexes the golden list by the size of the
  // other one.
  ASSERT_EQ(golden.as_list().size(), linhas.size());
  for (size_t i = 0; i < linhas.size(); ++i) {
    const Value& g = golden.as_list()[i];
    EXPECT_EQ(json_armazenado(linhas[i]), g["stored"].as_text());
    EXPECT_EQ(json_ordenado(linhas[i]), g["sorted"].as_text());
    EXPECT_EQ(json_legivel(linhas[i]), g["pretty"].as_text());
    EXPECT_EQ(sha256_hex(json_armazenado(linhas[i])), g["sha256"].as_text());
  }
}

TEST(JsonText, LeituraDevolveOMesmoTexto) {
  Value golden = ler_json(teste::dado_teste("common/json_golden.json"));
  for (const Value& g : golden.as_list()) {
    const std::string& texto = g["stored"].as_text();
    // Texts are compared rather than values; NaN does not equal itself, so a value comparison
    // could not cover it.
    EXPECT_EQ(json_armazenado(ler_json(texto)), texto);
  }
}

TEST(JsonText, RealNaFormaMaisCurta) {
  struct Caso {
    double valor;
    const char* texto;
  };
  // The exponent form begins at 1e16 and is used for 1e-05; 1e15 and 0.0001 are still written out.
  // A whole number keeps its .0, which tells it from an integer.
  for (auto [valor, texto] : {Caso{1.0, "1.0"}, Caso{2.5, "2.5"}, Caso{1e-05, "1e-05"}, Caso{1e16, "1e+16"},
                              Caso{1e15, "1000000000000000.0"}, Caso{0.0001, "0.0001"}, Caso{-0.5, "-0.5"},
                              Caso{123456789.125, "123456789.125"}, Caso{1.5e300, "1.5e+300"}, Caso{0.0, "0.0"}})
    EXPECT_EQ(texto_real(valor), texto) << valor;
}

TEST(JsonText, JsonMalformadoRecusado) {
  // The last text is a complete value with something after it, which must be refused too.
  for (const char* ruim : {"", "{", "[1,", "{\"a\" 1}", "tru", "\"sem fim", "[1] x"})
    EXPECT_THROW(ler_json(ruim), ValueError) << ruim;
}

TEST(JsonText, MembrosDeUmObjetoEmOrdem) {
  std::vector<std::pair<std::string, Value>> vistos;
  // The repeated key b reaches the callback twice, in source order, instead of the later value
  // replacing the earlier. NaN is accepted as a number although standard JSON lacks it.
  ler_membros_json(R"( {"b": [1, {"x": null}], "a": "\u00e9", "b": NaN} )",
                   [&](std::string&& k, Value&& v) { vistos.emplace_back(std::move(k), std::move(v)); });
  ASSERT_EQ(vistos.size(), 3u);
  EXPECT_EQ(vistos[0].first, "b");
  EXPECT_EQ(json_armazenado(vistos[0].second), "[1, {\"x\": null}]");
  EXPECT_EQ(vistos[1].second, Value("é"));
  EXPECT_TRUE(std::isnan(vistos[2].second.as_real()));
  // An array or a string is valid JSON, but this reader accepts only an object at the top.
  for (const char* ruim : {"[1]", "\"texto\"", "{\"a\": 1} x", "{\"a\" 1}", ""})
    EXPECT_THROW(ler_membros_json(ruim, [](std::string&&, Value&&) {}), ValueError) << ruim;
}

TEST(Celula, TextoEValorJson) {
  EXPECT_EQ(_texto(Value()), "");
  EXPECT_EQ(_texto(Value(true)), "True");
  EXPECT_EQ(_texto(Value(false)), "False");
  EXPECT_EQ(_texto(Value(12)), "12");
  EXPECT_EQ(_texto(Value(3.0)), "3.0");
  // NaN counts as a missing cell: empty as text and null as JSON.
  EXPECT_EQ(_texto(Value(std::nan(""))), "");
  EXPECT_EQ(_texto(Value(*ler_iso("2024-01-02T03:04:05Z"))), "2024-01-02T03:04:05+00:00");
  EXPECT_TRUE(_valor_json(Value(std::nan(""))).is_null());
  // The absent seconds are filled with zeros, and no offset is added to a time that had none.
  EXPECT_EQ(_valor_json(Value(*ler_iso("2024-01-02 03:04"))), Value("2024-01-02T03:04:00"));
}
