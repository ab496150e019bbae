/*
 * Builds the fixed tables that the corpus file tests write out and read back, and gives those
 * tests short names for reading and writing whole files. Each call returns a new table, so a test
 * may change its own freely. The expected texts in the tests repeat these cells, so a change here
 * must be made there too.
 */
#include "tabelas.h"

#include "common/arquivos.h"
#include "common/tempo.h"

namespace corvela::teste {

namespace {

// Precondition: iso must be a text that ler_iso can parse, since its result is dereferenced
// directly.
Value data(const char* iso) { return Value(*ler_iso(iso)); }

}  // namespace

RecordTable tabela_variada() {
  RecordTable t;
  // The literal _x0041_ has the form of a worksheet escape for the letter A; it must come back as
  // these seven characters.
  t.set_column("texto", {Value("Olá, \"mundo\"\nsegunda linha"), Value("emoji 😀 e ação"), Value(),
                         Value("  espaços nas pontas  "), Value("vírgula, só; controle \x01 e _x0041_ literal")});
  t.set_column("curtidas", {Value(3), Value(), Value(12000000000LL), Value(0), Value(-7)});
  t.set_column("nota", {Value(0.1), Value(2.5), Value(), Value(1e-05), Value(-3.75)});
  t.set_column("fixado", {Value(true), Value(false), Value(), Value(true), Value(false)});
  // The second time is 2024-01-01T02:59:59.5 in UTC, so its offset moves it into another year.
  t.set_column("data_publicacao", {data("2024-03-01T12:30:00+00:00"), data("2023-12-31T23:59:59.5-03:00"), Value(),
                                   data("2024-02-29T00:00:00+00:00"), data("2024-01-01T08:00:00+00:00")});
  t.set_column("visto_em", {data("2024-03-01T12:30:00"), data("2024-03-02T07:05:09.123456"),
                            data("2024-03-03T00:00:00"), Value(), data("1999-12-31T23:59:00")});
  t.set_column("Coluna com espaço", {Value("a"), Value("b"), Value("c"), Value("d"), Value("e")});
  return t;
}

RecordTable corpus_coletado() {
  RecordTable t;
  // The space in "r 2" makes the IRaMuTeQ export rewrite an identifier, as id_r_2.
  t.set_column("record_id", {Value("r1"), Value("r 2"), Value()});
  t.set_column("comment_id", {Value("c1"), Value("c2"), Value("c3")});
  t.set_column("video_id", {Value("v1"), Value("v1"), Value("v2")});
  t.set_column("texto", {Value("Primeiro texto"), Value("Segundo"), Value()});
  t.set_column("texto_original", {Value("Primeiro texto!"), Value("Segundo!"), Value("x")});
  t.set_column("autor", {Value("Ana"), Value("Bia"), Value("Caio")});
  t.set_column("autor_channel_id", {Value("UC1"), Value("UC2"), Value("UC3")});
  // Here the dates are plain text, unlike the typed cells of tabela_variada.
  t.set_column("data_publicacao", {Value("2024-01-02T03:04:05+00:00"), Value("2024-01-03T00:00:00+00:00"), Value()});
  t.set_column("data_atualizacao", {Value("2024-01-02T03:04:05+00:00"), Value(), Value()});
  t.set_column("curtidas", {Value(3), Value(), Value(0)});
  t.set_column("respostas", {Value(1), Value(0), Value(0)});
  t.set_column("tipo", {Value("principal"), Value("resposta"), Value("principal")});
  t.set_column("categorias_detectadas", {Value("saúde; educação"), Value(), Value("")});
  return t;
}

std::string ler(const std::filesystem::path& caminho) { return ler_arquivo(caminho); }

void gravar(const std::filesystem::path& caminho, const std::string& conteudo) { escrever_arquivo(caminho, conteudo); }

}  // namespace corvela::teste
