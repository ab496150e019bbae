/*
 * Loads the first worksheet of an old binary Excel workbook into a RecordTable through libfreexl.
 * A small owner of the library handle opens the file, and its check turns error codes into
 * ValueErrors that name the file. The reader then selects the sheet, asks for its dimensions,
 * bounds them against the file's size before allocating, and converts the cells one by one. Header
 * names, blank rows and column types are left to `tabela_de_planilha`.
 */
#include "platform/xls_reader.h"

#include <freexl.h>

#include <cmath>
#include <string>

#include "common/errors.h"
#include "common/tempo.h"
#include "platform/limites_leitura.h"
#include "platform/texto_celula.h"

namespace corvela {

namespace {

class Planilha {
 public:
  explicit Planilha(const std::filesystem::path& caminho) : caminho_(caminho) {
    bytes_ = tamanho_de_arquivo_comum(caminho);
    verificar(freexl_open(caminho.c_str(), &handle_), "o arquivo não é uma pasta de trabalho do Excel 97-2003");
  }
  ~Planilha() {
    if (handle_) freexl_close(handle_);
  }
  // A copy would hold the same handle and close it a second time.
  Planilha(const Planilha&) = delete;
  Planilha& operator=(const Planilha&) = delete;

  void verificar(int r, const char* detalhe) const {
    if (r != FREEXL_OK)
      throw ValueError("Não foi possível ler a planilha " + caminho_.filename().string() + " (" + detalhe +
                       ", código " + std::to_string(r) + ").");
  }
  const void* handle() const { return handle_; }
  const std::filesystem::path& caminho() const { return caminho_; }
  size_t bytes() const { return bytes_; }

 private:
  std::filesystem::path caminho_;
  size_t bytes_ = 0;
  const void* handle_ = nullptr;
};

Value valor(const FreeXL_CellValue& c) {
  switch (c.type) {
    case FREEXL_CELL_INT:
      return Value(static_cast<int64_t>(c.value.int_value));
    case FREEXL_CELL_DOUBLE: {
      double d = c.value.double_value;
      // Below 2^53 a double holds whole numbers exactly, so 42.0 becomes the integer 42, while 2.5
      // and larger or non-finite values stay reals.
      if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9007199254740992.0)
        return Value(static_cast<int64_t>(d));
      return Value(d);
    }
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
      return c.value.text_value && *c.value.text_value ? Value(std::string(c.value.text_value)) : Value();
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
      // A date that `ler_iso` cannot read falls through and is kept as its text, like a time of
      // day.
      if (auto d = ler_iso(c.value.text_value)) return Value(*d);
      [[fallthrough]];
    case FREEXL_CELL_TIME:
      return Value(std::string(c.value.text_value));
    default:
      return {};
  }
}

}  // namespace

RecordTable ler_xls(const std::filesystem::path& caminho) {
  Planilha planilha(caminho);
  planilha.verificar(freexl_select_active_worksheet(planilha.handle(), 0), "a pasta de trabalho não tem planilhas");
  unsigned int linhas = 0;
  unsigned short colunas = 0;
  planilha.verificar(freexl_worksheet_dimensions(planilha.handle(), &linhas, &colunas), "dimensões da planilha");
  // The dimensions are declared by the file; a small one cannot claim a huge sheet.
  verificar_celulas(linhas, colunas, planilha.bytes(), planilha.caminho());
  std::vector<std::vector<Value>> celulas(linhas, std::vector<Value>(colunas));
  for (unsigned int l = 0; l < linhas; ++l)
    for (unsigned short c = 0; c < colunas; ++c) {
      FreeXL_CellValue v;
      // One cell that fails to read aborts the whole table, so no partial data is returned.
      planilha.verificar(freexl_get_cell_value(planilha.handle(), l, c, &v), "célula ilegível");
      celulas[l][c] = valor(v);
    }
  return tabela_de_planilha(std::move(celulas));
}

}  // namespace corvela
