#pragma once
// Small XLSX workbooks of several worksheets (reports, coding sheets), one of
// which may offer a drop-down list of allowed values in one column. Large
// tables of one worksheet go through xlsx_writer instead.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/record_table.h"

namespace corvela {

struct ListaDeValores {
  std::string coluna;                // the column whose cells offer the list
  std::vector<std::string> valores;  // written to a sheet of their own, which the list points to
  std::string planilha = "Listas";
};

struct PlanilhaDoLivro {
  std::string nome;
  RecordTable tabela;  // header row, then one row per record
  std::optional<ListaDeValores> lista;
};

// Written through a temporary beside `destino`, renamed over it at the end.
// Numbers are numbers, nulls blank cells, anything else its `_texto` form.
// ValueError for a text a cell cannot hold; FileError when it cannot be written.
void escrever_xlsx_planilhas(const std::vector<PlanilhaDoLivro>& planilhas, const std::filesystem::path& destino);

}  // namespace corvela
