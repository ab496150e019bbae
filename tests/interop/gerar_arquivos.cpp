// Writes, into the folder given as argument, the files that the interop
// checks read back with other programs' readers (see arquivos_escritos.py).
#include <clocale>
#include <cstdio>
#include <exception>
#include <filesystem>

#include "common/tempo.h"
#include "services/corpus/exportacao.h"
#include "services/stage_actions/acao_dicionario.h"

namespace fs = std::filesystem;
using namespace corvela;

namespace {

// The parse result is dereferenced without a check, so pass only valid ISO 8601 text.
Value data(const char* iso) { return Value(*ler_iso(iso)); }

// The dictionary copies of the dictionary screen: accents, an empty cell, a comma.
RecordTable dicionario() {
  RecordTable t;
  t.set_column("categoria", {Value("saúde"), Value("")});
  t.set_column("termo", {Value("vacina"), Value("ônibus")});
  t.set_column("observação", {Value("dose, reforço"), Value("")});
  return t;
}

// Small table with one difficulty or more per column: quotes and a line break in a cell, an emoji,
// missing values of several types, a float in exponent form and a date with half a second.
RecordTable corpus() {
  RecordTable t;
  t.set_column("record_id", {Value("r1"), Value("r 2"), Value("r3")});
  t.set_column("texto", {Value("Olá, \"mundo\"\nsegunda linha"), Value("emoji 😀 e ação"), Value()});
  // 12000000000 does not fit in 32 bits, so a writer that narrows integers would change it.
  t.set_column("curtidas", {Value(3), Value(), Value(12000000000LL)});
  t.set_column("nota", {Value(0.1), Value(2.5), Value(-1e-05)});
  t.set_column("fixado", {Value(true), Value(false), Value()});
  t.set_column("data_publicacao", {data("2024-03-01T12:30:00+00:00"), data("2023-12-31T23:59:59.5-03:00"), Value()});
  t.set_column("tipo", {Value("principal"), Value("resposta"), Value("principal")});
  return t;
}

// Comments that would break the Iramuteq corpus if written unchanged; the
// last ones have no letter or digit, on which the tool finds no segment.
RecordTable corpus_hostil() {
  // The eight columns of cells run in parallel, so h1 to h8 keep their text, type, date and terms
  // by position; adding a row means adding a cell to each column.
  RecordTable t;
  t.set_column("record_id", {Value("h1"), Value("h2"), Value("h3"), Value("h4"), Value("h5"), Value("h6"), Value("h7"),
                             Value("h8")});
  // In Iramuteq a line starting with four asterisks opens a new text, and "-*" opens a theme: h1
  // and h3 forge these at the start, h2 after a line break. h4 uses characters that some readers
  // also treat as line ends. Its literal is split because a hex escape swallows following hex
  // digits: "\x0b" joined to "e" would read as one escape.
  t.set_column("texto", {Value("**** *video_falso *autor_x comentário forjado"),
                         Value("primeira linha\n**** *no_meio\nterceira"), Value("-*tema palavras da linha"),
                         Value("quebras\ra\u2028b\u2029c\u0085d\x0b"
                               "e\x0c"
                               "f\x1cg\x1dh\x1ei"),
                         Value("   \n  "), Value("normal"), Value("😀🎉"), Value("....")});
  // Types become corpus variables, so a line separator or a no-break space inside one could break
  // the header line just as the text could.
  t.set_column("tipo", {Value("principal"), Value("resposta\u2028falsa"), Value("com\u00a0espaco"), Value("principal"),
                        Value("principal"), Value("resposta"), Value("principal"), Value("principal")});
  // The third date is already 1 January 2024 at 02:59:59.5 in UTC, so converting the offset
  // changes day, month and year.
  t.set_column("data_publicacao", {data("2024-03-01T12:30:00+00:00"), data("2024-03-01T23:59:59+00:00"),
                                   data("2023-12-31T23:59:59.5-03:00"), Value(), Value(), Value(), Value(), Value()});
  t.set_column("termos_detectados",
               {Value("vacina"), Value(), Value(), Value(), Value(), Value("a b"), Value(), Value()});
  t.set_column("categorias_lexicais",
               {Value("saúde; educação"), Value(), Value(), Value(), Value(), Value(), Value(), Value()});
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "C.UTF-8");
  if (argc != 2) {
    std::fprintf(stderr, "uso: %s PASTA\n", argv[0]);
    // Exit status 2 means wrong usage, 1 a failed export and 0 success.
    return 2;
  }
  fs::path pasta = argv[1];
  try {
    RecordTable t = corpus();
    exportar_corpus(t, pasta / "corpus.csv", "csv");
    exportar_corpus(t, pasta / "corpus_qda.csv", "qda miner lite");
    exportar_corpus(t, pasta / "corpus.xlsx", "excel");
    exportar_corpus(t, pasta / "corpus.json", "json");
    exportar_corpus(t, pasta / "corpus_iramuteq.txt", "iramuteq");
    exportar_corpus(corpus_hostil(), pasta / "corpus_iramuteq_hostil.txt", "iramuteq");
    // The two calls differ only in the file extension, which selects the format.
    escrever_dicionario(nullptr, dicionario(), pasta / "dicionario.xlsx");
    escrever_dicionario(nullptr, dicionario(), pasta / "dicionario.csv");
    // The section bodies cover surrounding blanks, a body of nothing but blanks, and a line break
    // with characters that XML requires to be escaped.
    gerar_relatorio_docx(pasta / "relatorio.docx", {{"Título do estudo", "  Comentários sobre vacinas  "},
                                                    {"Pergunta de pesquisa", " \n "},
                                                    {"Eventos metodológicos", "evento 1\nevento 2 <&>"}});
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
