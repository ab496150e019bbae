#pragma once
// XLSX workbooks of one worksheet, written row by row (libxlsxwriter in
// constant-memory mode, so large corpora never sit in memory twice).
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/acompanhamento.h"
#include "common/record_table.h"

namespace corvela {

// The header row with the column names, then one row per record, no
// row-number column. Integers and reals are numbers, booleans are booleans,
// nulls are blank cells; date-times, lists, objects and texts are texts in
// their `_texto` form (date-times as ISO 8601, which keeps their zone).
// More rows than a worksheet holds, a text longer than a cell holds, or a
// text with a character the worksheet's XML cannot carry (U+0000, U+FFFE,
// U+FFFF or bytes that are not UTF-8; the message names the column and the
// record) is a ValueError; other control characters are kept. File-system
// failures are FileErrors. The workbook replaces the file only once complete:
// any failure leaves the previous file as it was. `acompanhamento` hears of
// the rows written and may stop between batches (the closing zip is not followed).
void escrever_xlsx(const RecordTable& tabela, const std::filesystem::path& caminho,
                   const std::string& nome_planilha = "Dados", const Acompanhamento& acompanhamento = {});

// The same workbook a batch of rows at a time: the header row from the column
// names, each batch's rows (its columns found by name; one it lacks is blank),
// then `concluir`, which replaces the file. `linhas`, the records to come, is
// checked against what a worksheet holds before anything is written.
class EscritorXlsx {
 public:
  EscritorXlsx(const std::filesystem::path& caminho, std::vector<std::string> colunas, size_t linhas,
               const std::string& nome_planilha = "Dados");
  ~EscritorXlsx();
  // `primeira` is the record number of the batch's first row.
  void escrever(const RecordTable& lote, const Acompanhamento& acompanhamento = {}, size_t primeira = 0);
  void concluir();

 private:
  struct Livro;
  std::unique_ptr<Livro> livro_;
};

}  // namespace corvela
