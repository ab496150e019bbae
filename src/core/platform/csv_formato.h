#pragma once
// How a CSV file is written: its separator and its encoding. Spreadsheets
// saved in a Brazilian locale use ";" and often Windows-1252; a file is read
// as what it is, and what was found is recorded so a re-import reads it the
// same way.
#include <optional>
#include <string>
#include <string_view>

#include "common/value.h"

namespace corvela {

inline constexpr std::string_view CODIFICACAO_UTF8 = "UTF-8";
inline constexpr std::string_view CODIFICACAO_UTF8_BOM = "UTF-8 com BOM";
inline constexpr std::string_view CODIFICACAO_WINDOWS_1252 = "Windows-1252";

struct FormatoCsv {
  char separador = ',';
  std::string codificacao{CODIFICACAO_UTF8};
};

// What the researcher (or `--separador` / `--codificacao`) imposes; the rest is detected.
struct OpcoesLeituraCsv {
  std::optional<char> separador;
  std::optional<std::string> codificacao;
  // The column the researcher named as the text, recorded with the reading.
  std::optional<std::string> coluna_texto;
};

// The encoding: a byte-order mark, else valid UTF-8, else Windows-1252 when
// every byte is defined there; otherwise ValueError naming the line of the
// first byte that is neither.
std::string detectar_codificacao(std::string_view bytes);
// Among ",", ";", tab and "|", the one that splits the first lines (quotes
// respected) into the same number of fields, more than one; "," when none does.
char detectar_separador(std::string_view texto);

// Windows-1252 bytes as UTF-8; ValueError naming the line of an undefined byte.
std::string de_windows_1252(std::string_view bytes);

// "vírgula", "ponto e vírgula", "tabulação", "barra vertical".
std::string nome_do_separador(char separador);
// ",", ";", "tab" (or "\t"), "|", or their names; ValueError otherwise.
char separador_por_nome(std::string_view nome);
// "utf-8", "utf-8-bom", "windows-1252", "cp1252", "latin1", "iso-8859-1" (any case) → the
// names above (ISO-8859-1 is read as its superset Windows-1252); ValueError otherwise.
std::string codificacao_por_nome(std::string_view nome);

// As recorded with the source: {"separador", "codificacao", "detectado": {...}}.
Object registro_da_leitura(const FormatoCsv& formato, const OpcoesLeituraCsv& imposto, size_t colunas);

}  // namespace corvela
