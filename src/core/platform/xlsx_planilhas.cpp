/*
 * Builds a workbook with one worksheet per entry and puts it in the destination's place only after
 * the close succeeds. Two passes run over the entries: the first writes each table as a header and
 * its records, the second adds a sheet of allowed values and a validation rule where an entry asks
 * for one. Each write to a cell has its library error checked, and a phrase saying where the text
 * was going travels down the calls so that the message can name it.
 */
#include "platform/xlsx_planilhas.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "common/celula.h"
#include "common/errors.h"
#include "common/escrita_atomica.h"
#include "common/utf8_valido.h"

namespace corvela {

namespace {

// Runs only when an exception unwinds, since the normal path releases the pointer before closing.
// Closing is also what frees the workbook.
struct FecharLivro {
  void operator()(lxw_workbook* w) const {
    if (w) workbook_close(w);
  }
};

void verificar(lxw_error erro, const std::string& onde) {
  if (erro == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
    throw ValueError("Um texto de " + onde + " passa do limite de 32.767 caracteres de uma célula do Excel.");
  if (erro != LXW_NO_ERROR) throw ValueError("Não foi possível escrever " + onde + ": " + lxw_strerror(erro));
}

void escrever_texto(lxw_worksheet* p, lxw_row_t l, lxw_col_t c, const std::string& texto, const std::string& onde) {
  // The library takes C strings and the XML has no form for U+0000.
  if (texto.find('\0') != std::string::npos || posicao_utf8_invalido(texto) != std::string_view::npos)
    throw ValueError("Um texto de " + onde + " tem um caractere que uma planilha do Excel não comporta.");
  verificar(worksheet_write_string(p, l, c, texto.c_str(), nullptr), onde);
}

void escrever_celula(lxw_worksheet* p, lxw_row_t l, lxw_col_t c, const Value& v, const std::string& onde) {
  // NaN is left blank like a null; an infinity fails the next test and goes out as text.
  if (v.is_null() || (v.is_real() && std::isnan(v.as_real()))) return;
  if (v.is_number() && std::isfinite(v.as_number())) {
    verificar(worksheet_write_number(p, l, c, v.as_number(), nullptr), onde);
    return;
  }
  escrever_texto(p, l, c, _texto(v), onde);
}

void escrever_tabela(lxw_worksheet* p, const RecordTable& t, const std::string& onde) {
  const auto& colunas = t.columns();
  for (size_t c = 0; c < colunas.size(); ++c) {
    // Row 0 is the header, so record l goes to row l + 1. Going column by column works because
    // this workbook is not in constant-memory mode, which needs its rows in order.
    escrever_texto(p, 0, static_cast<lxw_col_t>(c), colunas[c].name, onde);
    for (size_t l = 0; l < t.rows(); ++l)
      escrever_celula(p, static_cast<lxw_row_t>(l + 1), static_cast<lxw_col_t>(c), colunas[c].cells[l], onde);
  }
}

void oferecer_lista(lxw_workbook* livro, lxw_worksheet* p, const PlanilhaDoLivro& planilha) {
  const ListaDeValores& lista = *planilha.lista;
  int coluna = planilha.tabela.column_index(lista.coluna);
  if (coluna < 0 || lista.valores.empty()) return;
  lxw_worksheet* valores = workbook_add_worksheet(livro, lista.planilha.c_str());
  if (!valores) throw ValueError("Nome de planilha inválido: " + lista.planilha);
  for (size_t i = 0; i < lista.valores.size(); ++i)
    escrever_texto(valores, static_cast<lxw_row_t>(i), 0, lista.valores[i], "a lista de valores");
  // A range on another sheet, not an inline list: an inline one holds at most 255 characters.
  std::string formula = "='" + lista.planilha + "'!$A$1:$A$" + std::to_string(lista.valores.size());
  // The library's structure takes non-const strings it only reads.
  std::string titulo = "Valor fora da lista", mensagem = "Escolha um valor da lista.";
  // Three values on the sheet Listas give the formula ='Listas'!$A$1:$A$3. The strings must stay
  // alive until the call that receives these pointers.
  lxw_data_validation regra{};
  regra.validate = LXW_VALIDATION_TYPE_LIST_FORMULA;
  regra.value_formula = formula.data();
  regra.error_title = titulo.data();
  regra.error_message = mensagem.data();
  // An empty table still offers the list in the first row under the header; without the minimum of
  // 1 the range would run from row 1 back to row 0.
  const auto ultima = static_cast<lxw_row_t>(std::max<size_t>(planilha.tabela.rows(), 1));
  const auto col = static_cast<lxw_col_t>(coluna);
  verificar(worksheet_data_validation_range(p, 1, col, ultima, col, &regra), "a lista de valores");
}

}  // namespace

void escrever_xlsx_planilhas(const std::vector<PlanilhaDoLivro>& planilhas, const std::filesystem::path& destino) {
  // Declared before the workbook, so that unwinding closes the workbook before this object is
  // destroyed.
  SaidaAtomica saida(destino);
  std::unique_ptr<lxw_workbook, FecharLivro> livro(workbook_new(saida.temporario().c_str()));
  if (!livro) throw FileError("Não foi possível criar " + destino.string() + ".");
  for (const auto& planilha : planilhas) {
    lxw_worksheet* p = workbook_add_worksheet(livro.get(), planilha.nome.c_str());
    if (!p) throw ValueError("Nome de planilha inválido: " + planilha.nome);
    escrever_tabela(p, planilha.tabela, "a planilha " + planilha.nome);
  }
  // Validation lists go after every named sheet, so the first sheet stays the data.
  for (const auto& planilha : planilhas) {
    lxw_worksheet* p = workbook_get_worksheet_by_name(livro.get(), planilha.nome.c_str());
    if (planilha.lista && p) oferecer_lista(livro.get(), p, planilha);
  }
  // Released first because workbook_close frees the workbook even when it fails, and the deleter
  // would then free it again.
  lxw_error erro = workbook_close(livro.release());
  if (erro != LXW_NO_ERROR) throw FileError("Não foi possível gravar " + destino.string() + ": " + lxw_strerror(erro));
  saida.confirmar();
}

}  // namespace corvela
