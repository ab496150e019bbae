#include "platform/xlsx_writer.h"

#include <xlsxwriter.h>

#include <cmath>
#include <memory>

#include "common/celula.h"
#include "common/errors.h"

namespace corvela {

namespace {

constexpr size_t kMaxLinhas = 1048576;
constexpr size_t kMaxColunas = 16384;

struct FecharWorkbook {
  void operator()(lxw_workbook* w) const {
    if (w) workbook_close(w);
  }
};

std::string nome_coluna(size_t c) {
  std::string s;
  for (size_t n = c + 1; n; n = (n - 1) / 26) s.insert(s.begin(), char('A' + (n - 1) % 26));
  return s;
}

bool hexadecimal(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// The format writes control characters as _xHHHH_ (the library does that);
// a text that holds such a sequence itself has its underscore escaped as
// _x005F_, or readers would turn it into a character.
void proteger_escapes(std::string& texto) {
  if (texto.find("_x") == std::string::npos) return;
  std::string out;
  for (size_t i = 0; i < texto.size(); ++i) {
    bool sequencia = texto.compare(i, 2, "_x") == 0 && i + 7 <= texto.size() && texto[i + 6] == '_' &&
                     hexadecimal(texto[i + 2]) && hexadecimal(texto[i + 3]) && hexadecimal(texto[i + 4]) &&
                     hexadecimal(texto[i + 5]);
    out += sequencia ? "_x005F_" : std::string(1, texto[i]);
  }
  texto = std::move(out);
}

void escrever_celula(lxw_worksheet* planilha, lxw_row_t linha, lxw_col_t coluna, const Value& v, std::string& texto) {
  lxw_error erro = LXW_NO_ERROR;
  switch (v.kind()) {
    case Value::Kind::Null: return;
    case Value::Kind::Bool: erro = worksheet_write_boolean(planilha, linha, coluna, v.as_bool(), nullptr); break;
    case Value::Kind::Int: erro = worksheet_write_number(planilha, linha, coluna, double(v.as_int()), nullptr); break;
    case Value::Kind::Real:
      if (std::isnan(v.as_real())) return;
      if (std::isfinite(v.as_real())) {
        erro = worksheet_write_number(planilha, linha, coluna, v.as_real(), nullptr);
        break;
      }
      [[fallthrough]];  // a worksheet number cannot be infinite: written as "inf"
    default:
      texto.clear();
      anexar_texto(texto, v);
      proteger_escapes(texto);
      erro = worksheet_write_string(planilha, linha, coluna, texto.c_str(), nullptr);
  }
  if (erro == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
    throw ValueError("O texto da célula " + nome_coluna(coluna) + std::to_string(linha + 1) +
                     " passa do limite de 32.767 caracteres de uma célula do Excel.");
  if (erro != LXW_NO_ERROR) throw ValueError(std::string("Não foi possível escrever a planilha: ") + lxw_strerror(erro));
}

}  // namespace

void escrever_xlsx(const RecordTable& tabela, const std::filesystem::path& caminho, const std::string& nome_planilha) {
  if (tabela.rows() + 1 > kMaxLinhas)
    throw ValueError("Uma planilha do Excel comporta no máximo " + std::to_string(kMaxLinhas - 1) +
                     " registros; a tabela tem " + std::to_string(tabela.rows()) + ".");
  if (tabela.cols() > kMaxColunas)
    throw ValueError("Uma planilha do Excel comporta no máximo " + std::to_string(kMaxColunas) + " colunas.");
  lxw_workbook_options opcoes{};
  opcoes.constant_memory = LXW_TRUE;
  std::unique_ptr<lxw_workbook, FecharWorkbook> livro(workbook_new_opt(caminho.c_str(), &opcoes));
  if (!livro) throw FileError("Não foi possível criar " + caminho.string() + ".");
  lxw_worksheet* planilha = workbook_add_worksheet(livro.get(), nome_planilha.c_str());
  if (!planilha) throw ValueError("Nome de planilha inválido: " + nome_planilha);
  std::string texto;
  const auto& colunas = tabela.columns();
  for (size_t c = 0; c < colunas.size(); ++c)
    escrever_celula(planilha, 0, static_cast<lxw_col_t>(c), Value(colunas[c].name), texto);
  for (size_t l = 0; l < tabela.rows(); ++l)
    for (size_t c = 0; c < colunas.size(); ++c)
      escrever_celula(planilha, static_cast<lxw_row_t>(l + 1), static_cast<lxw_col_t>(c), colunas[c].cells[l], texto);
  lxw_error erro = workbook_close(livro.release());
  if (erro != LXW_NO_ERROR)
    throw FileError("Não foi possível gravar " + caminho.string() + ": " + lxw_strerror(erro));
}

}  // namespace corvela
