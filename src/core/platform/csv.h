#pragma once
// CSV files as RFC 4180 describes them: fields with the separator, quotes or
// line breaks enclosed in double quotes (quotes doubled inside). Written with
// commas; read with the separator the file uses.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/acompanhamento.h"
#include "common/record_table.h"
#include "platform/csv_formato.h"

namespace corvela {

// Reads a CSV file with a header row, in the separator and encoding given or
// detected (csv_formato.h); a leading byte-order mark is ignored, lines may
// end in LF or CRLF, blank lines are skipped, empty fields are nulls and
// columns are typed by `tipo_dos_textos`. A missing header name becomes
// "Unnamed: {i}" and a repeated one "{name}.{n}". A row with more fields than
// the header, an unclosed quote or bytes of no encoding it reads raise a
// ValueError naming the line.
struct CsvLido {
  RecordTable tabela;
  FormatoCsv formato;
  Object leitura;  // what was read and how (registro_da_leitura), kept with the source
};
CsvLido ler_csv_com_formato(const std::filesystem::path& caminho, const OpcoesLeituraCsv& opcoes = {});
// The header and at most `linhas` records of the file's first megabyte, as
// text, read as the whole file would be: what a screen shows before importing.
CsvLido previa_do_csv(const std::filesystem::path& caminho, const OpcoesLeituraCsv& opcoes = {}, size_t linhas = 20);
// The table alone, everything detected.
RecordTable ler_csv(const std::filesystem::path& caminho);

// Writes UTF-8 with a byte-order mark: the header, then one line per row,
// each ended by a line feed; fields quoted only when they hold a comma, a
// quote or a line break; nulls as empty fields; other cells in their `_texto`
// form. The file replaces the destination only once complete; failures are
// FileErrors and leave the previous file as it was. Returns the SHA-256 of the
// bytes written.
struct OpcoesCsv {
  // A text (a cell or a column name) that a spreadsheet would take for a
  // formula, one beginning with "=", "+", "-", "@", a tab or a carriage
  // return, gets a leading apostrophe, so that it opens as the text it is.
  bool proteger_formulas = false;
};
std::string escrever_csv(const RecordTable& tabela, const std::filesystem::path& caminho, OpcoesCsv opcoes = {},
                         const Acompanhamento& acompanhamento = {});

class ArquivoSaida;

// The same file a batch of rows at a time: the header from the column names,
// each batch's rows (its columns found by name; one it lacks is empty), and
// `concluir`, which replaces the destination and returns the SHA-256.
class EscritorCsv {
 public:
  EscritorCsv(const std::filesystem::path& caminho, std::vector<std::string> colunas, OpcoesCsv opcoes = {});
  ~EscritorCsv();
  // `primeira` and `total` place the batch in the file for `acompanhamento`.
  void escrever(const RecordTable& lote, const Acompanhamento& acompanhamento = {}, size_t primeira = 0,
                size_t total = 0);
  std::string concluir();

 private:
  std::unique_ptr<ArquivoSaida> saida_;
  std::vector<std::string> colunas_;
  OpcoesCsv opcoes_;
};

}  // namespace corvela
