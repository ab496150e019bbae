#pragma once
// Builds tiny Excel 97-2003 (.xls) workbooks byte by byte: a compound file
// holding a BIFF8 "Workbook" stream with one worksheet. Enough to exercise
// the .xls reader without a program that writes the format.
#include <cstdint>
#include <string>
#include <vector>

namespace corvela::teste {

class Biff8 {
 public:
  // Cells of the first worksheet; text goes to the shared string table.
  void texto(uint16_t linha, uint16_t coluna, const std::u16string& texto);
  void numero(uint16_t linha, uint16_t coluna, double valor, bool data = false);
  void inteiro_rk(uint16_t linha, uint16_t coluna, int32_t valor);
  void booleano(uint16_t linha, uint16_t coluna, bool valor);

  // The .xls file's bytes.
  std::string arquivo() const;

 private:
  std::string fluxo() const;
  std::vector<std::u16string> textos_;
  std::string celulas_;
  uint16_t linhas_ = 0, colunas_ = 0;
  void ocupar(uint16_t linha, uint16_t coluna);
};

}  // namespace corvela::teste
