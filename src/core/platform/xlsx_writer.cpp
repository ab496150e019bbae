/*
 * Streams one worksheet to a temporary file and swaps it in for the destination once it has been
 * read back whole. The constructor checks the limits, opens the workbook and writes the header;
 * escrever adds batches of records; concluir closes, verifies and confirms. The batches must come
 * in ascending record order, because constant-memory mode lets go of a row once a later one is
 * started. All three share the Livro state, above all its count of rows that received a cell,
 * which the final check compares with the rows found in the file.
 */
#include "platform/xlsx_writer.h"

#include <xlsxwriter.h>

#include <cerrno>
#include <cmath>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "common/celula.h"
#include "common/errors.h"
#include "common/escrita_atomica.h"
#include "common/utf8_valido.h"
#include "platform/mensagens_da_biblioteca.h"
#include "platform/xlsx_conferencia.h"

namespace corvela {

namespace {

// The header takes one of these rows, which leaves 1048575 for records.
constexpr size_t kMaxLinhas = 1048576;
constexpr size_t kMaxColunas = 16384;

// A workbook abandoned half-way is freed without being written: the temporary
// it would go to is removed anyway.
struct DescartarWorkbook {
  void operator()(lxw_workbook* w) const { lxw_workbook_free(w); }
};

// What the library prints on the standard error; the failure is reported in our own words.
MensagensDaBiblioteca silenciar_biblioteca() { return MensagensDaBiblioteca({"[ERROR]", "[WARNING]"}); }

// The library's failure in Portuguese.
std::string motivo(lxw_error erro, int erro_do_sistema) {
  // A reason found in the system error comes before the library's code, which tells only the stage
  // that failed.
  if (auto do_sistema = motivo_de_gravacao(erro_do_sistema)) return *do_sistema;
  switch (erro) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
      return "memória insuficiente";
    case LXW_ERROR_CREATING_XLSX_FILE:
      return "o arquivo não pôde ser criado";
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
      return "falhou um arquivo temporário da planilha";
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
      return "falhou a compactação da planilha";
    default:
      return "falha interna da biblioteca de planilhas (código " + std::to_string(static_cast<int>(erro)) + ")";
  }
}

// Spreadsheet letters have no zero digit, hence the n - 1 at each step. Column 25 is Z; for column
// 27, n is 28, which gives B and leaves 1, which gives A in front: AB.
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
    // The text _x0041_ becomes _x005F_x0041_. Only the underscore is consumed, so a sequence that
    // starts at the closing underscore of another is found too. The length test comes before the
    // indexed reads and keeps them inside the text.
    bool sequencia = texto.compare(i, 2, "_x") == 0 && i + 7 <= texto.size() && texto[i + 6] == '_' &&
                     hexadecimal(texto[i + 2]) && hexadecimal(texto[i + 3]) && hexadecimal(texto[i + 4]) &&
                     hexadecimal(texto[i + 5]);
    out += sequencia ? "_x005F_" : std::string(1, texto[i]);
  }
  texto = std::move(out);
}

// Position and code of the first character the worksheet's XML cannot hold:
// U+0000 (XML 1.0 has no form for it, and the library takes texts as C
// strings, so it would cut the text there), U+FFFE and U+FFFF (not XML
// characters), and bytes that are not UTF-8. The other control characters
// travel as _xHHHH_ escapes and are kept.
std::optional<std::pair<size_t, std::string>> caractere_recusado(std::string_view texto) {
  if (size_t nulo = texto.find('\0'); nulo != std::string_view::npos) return std::pair{nulo, std::string("U+0000")};
  if (size_t ruim = posicao_utf8_invalido(texto); ruim != std::string_view::npos)
    return std::pair{ruim, std::string("um byte que não é UTF-8")};
  // The text is known to be valid UTF-8 by now, so EF can only start a three-byte character: EF BF
  // BE is U+FFFE and EF BF BF is U+FFFF. The position returned counts bytes, not characters.
  for (size_t i = texto.find('\xEF'); i != std::string_view::npos; i = texto.find('\xEF', i + 1))
    if (texto.substr(i + 1, 2) == "\xBF\xBE" || texto.substr(i + 1, 2) == "\xBF\xBF")
      return std::pair{i, texto[i + 2] == '\xBE' ? std::string("U+FFFE") : std::string("U+FFFF")};
  return std::nullopt;
}

// False when the cell stays blank (null, NaN, empty text): the library writes no row without cells.
bool escrever_celula(lxw_worksheet* planilha, lxw_row_t linha, lxw_col_t coluna, const Value& v, std::string& texto,
                     std::string_view nome_da_coluna) {
  lxw_error erro = LXW_NO_ERROR;
  switch (v.kind()) {
    case Value::Kind::Null:
      return false;
    case Value::Kind::Bool:
      erro = worksheet_write_boolean(planilha, linha, coluna, v.as_bool(), nullptr);
      break;
    case Value::Kind::Int:
      erro = worksheet_write_number(planilha, linha, coluna, double(v.as_int()), nullptr);
      break;
    case Value::Kind::Real:
      if (std::isnan(v.as_real())) return false;
      if (std::isfinite(v.as_real())) {
        erro = worksheet_write_number(planilha, linha, coluna, v.as_real(), nullptr);
        break;
      }
      [[fallthrough]];  // a worksheet number cannot be infinite: written as "inf"
    default:
      // The caller's buffer is reused from cell to cell, which spares an allocation for each text.
      texto.clear();
      anexar_texto(texto, v);
      // Tested before the text is passed on as a C string, while a U+0000 can still be seen. Row 0
      // is the header, so the message speaks of the column name there and of the record number
      // elsewhere.
      if (auto recusado = caractere_recusado(texto))
        throw ValueError("O texto da coluna \"" + std::string(nome_da_coluna) + "\" " +
                         (linha ? "no registro " + std::to_string(linha) : std::string("(o nome da coluna)")) +
                         ", célula " + nome_coluna(coluna) + std::to_string(linha + 1) + ", contém " +
                         recusado->second + " na posição " + std::to_string(recusado->first) +
                         ", caractere que uma planilha do Excel não comporta.");
      if (texto.empty()) return false;
      proteger_escapes(texto);
      erro = worksheet_write_string(planilha, linha, coluna, texto.c_str(), nullptr);
  }
  if (erro == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
    throw ValueError("O texto da célula " + nome_coluna(coluna) + std::to_string(linha + 1) +
                     " passa do limite de 32.767 caracteres de uma célula do Excel.");
  // Zero is passed because no system error was captured around the cell write; an old errno would
  // give a false reason.
  if (erro != LXW_NO_ERROR) throw ValueError("Não foi possível escrever a planilha: " + motivo(erro, 0) + ".");
  return true;
}

}  // namespace

// Members are destroyed in reverse order, so an abandoned workbook is freed before saida goes. The
// constructor fills this struct by position, so a change in the order of the fields must be made
// there too.
struct EscritorXlsx::Livro {
  std::filesystem::path caminho;
  std::vector<std::string> colunas;
  size_t linhas;
  SaidaAtomica saida;
  std::unique_ptr<lxw_workbook, DescartarWorkbook> livro;
  lxw_worksheet* planilha = nullptr;
  size_t com_celulas = 0;  // rows with a cell, the header included
  std::string texto;
};

EscritorXlsx::EscritorXlsx(const std::filesystem::path& caminho, std::vector<std::string> colunas, size_t linhas,
                           const std::string& nome_planilha) {
  // Checked before the temporary is created, so a table that is too large touches no file.
  if (linhas + 1 > kMaxLinhas)
    throw ValueError("Uma planilha do Excel comporta no máximo " + std::to_string(kMaxLinhas - 1) +
                     " registros; a tabela tem " + std::to_string(linhas) + ".");
  if (colunas.size() > kMaxColunas)
    throw ValueError("Uma planilha do Excel comporta no máximo " + std::to_string(kMaxColunas) + " colunas.");
  livro_.reset(new Livro{caminho, std::move(colunas), linhas, SaidaAtomica(caminho), {}, nullptr, 0, {}});
  lxw_workbook_options opcoes{};
  opcoes.constant_memory = LXW_TRUE;
  {
    auto silencio = silenciar_biblioteca();
    // Cleared so that an earlier, unrelated failure is not reported as the cause of this one.
    errno = 0;
    livro_->livro.reset(workbook_new_opt(livro_->saida.temporario().c_str(), &opcoes));
    if (!livro_->livro)
      throw FileError("Não foi possível criar " + caminho.string() + ": " +
                      motivo(LXW_ERROR_CREATING_XLSX_FILE, errno) + ".");
    livro_->planilha = workbook_add_worksheet(livro_->livro.get(), nome_planilha.c_str());
  }
  if (!livro_->planilha) throw ValueError("Nome de planilha inválido: " + nome_planilha);
  // A header made only of empty names writes no cell, and so must not count as a row.
  bool alguma = false;
  const auto& nomes = livro_->colunas;
  for (size_t c = 0; c < nomes.size(); ++c)
    alguma |= escrever_celula(livro_->planilha, 0, static_cast<lxw_col_t>(c), Value(nomes[c]), livro_->texto, nomes[c]);
  livro_->com_celulas += alguma;
}

// Defined here because the header only declares Livro, and unique_ptr needs the complete type to
// delete it.
EscritorXlsx::~EscritorXlsx() = default;

void EscritorXlsx::escrever(const RecordTable& lote, const Acompanhamento& acompanhamento, size_t primeira) {
  Livro& l = *livro_;
  // Columns are looked up once per batch, in the order of the header; a null pointer marks one
  // that the batch lacks.
  std::vector<const Column*> colunas;
  for (const std::string& nome : l.colunas) {
    int c = lote.column_index(nome);
    colunas.push_back(c < 0 ? nullptr : &lote.columns()[static_cast<size_t>(c)]);
  }
  for (size_t i = 0; i < lote.rows(); ++i) {
    // Record numbers start at 1 and the header is row 0, so this is also the worksheet row. With
    // primeira at 1000, the first row of the batch is record 1001.
    const size_t registro = primeira + i + 1;
    bool alguma = false;
    // The |= evaluates its right side every time; a short-circuiting || would stop writing after
    // the first filled cell.
    for (size_t c = 0; c < colunas.size(); ++c)
      if (colunas[c])
        alguma |= escrever_celula(l.planilha, static_cast<lxw_row_t>(registro), static_cast<lxw_col_t>(c),
                                  colunas[c]->cells[i], l.texto, l.colunas[c]);
    l.com_celulas += alguma;
    // Progress is told at each multiple of the batch size and at the last record, so a short final
    // batch is reported too.
    if (registro % LINHAS_POR_LOTE == 0 || registro == l.linhas) acompanhamento.avancar(registro, l.linhas);
  }
}

void EscritorXlsx::concluir() {
  Livro& l = *livro_;
  lxw_error erro = LXW_NO_ERROR;
  int erro_do_sistema = 0;
  {
    auto silencio = silenciar_biblioteca();
    errno = 0;
    // The close frees the workbook and its worksheet whatever the result, so ownership is given up
    // first and no row may be written afterwards.
    erro = workbook_close(l.livro.release());
    // Saved at once, before the end of the silencing or the building of the message can change
    // errno.
    erro_do_sistema = errno;
  }
  if (erro != LXW_NO_ERROR)
    throw FileError("Não foi possível gravar " + l.caminho.string() + ": " + motivo(erro, erro_do_sistema) + ".");
  // A close without error is not proof enough: the temporary is read back, and its rows must equal
  // those that received a cell. This has to come before confirmar, while the previous file is
  // still in place.
  if (!workbook_completo(l.saida.temporario(), l.com_celulas))
    throw FileError("Não foi possível gravar " + l.caminho.string() +
                    ": a planilha ficou incompleta; verifique se há espaço livre no disco e na pasta de arquivos "
                    "temporários.");
  l.saida.confirmar();
}

void escrever_xlsx(const RecordTable& tabela, const std::filesystem::path& caminho, const std::string& nome_planilha,
                   const Acompanhamento& acompanhamento) {
  // The whole table goes as a single batch starting at record 0.
  EscritorXlsx escritor(caminho, tabela.column_names(), tabela.rows(), nome_planilha);
  escritor.escrever(tabela, acompanhamento);
  escritor.concluir();
}

}  // namespace corvela
