#pragma once
// Reading back the text forms that `_texto` (common/celula.h) gives cells in
// the files the program writes: integers in decimal, reals in their shortest
// round-trip form, True/False, date-times in ISO 8601. Readers of text
// formats (CSV) type whole columns with these rules, so that a column keeps
// one kind of value and a file written by the program reads back the same.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/record_table.h"

namespace corvela {

// The type of a column of texts, empty texts being nulls. The column becomes
// integers when every other cell is a plain decimal integer without leading
// zeros that fits 64 bits (so identifiers such as 007 stay text); reals when
// every cell is a number; booleans for True/False (any of the three usual
// letter cases); date-times when every cell is an ISO 8601 date with a time
// in the spelling the program writes, all with or all without a zone; text
// otherwise, so any other spelling of a time is kept exactly as written.
// The texts come in parts, read in order, so that a reader may let each part
// go once it is typed.
enum class TipoDosTextos { Inteiro, Real, Booleano, DataHora, Texto };
using PartesDeTextos = std::vector<std::span<const std::string_view>>;
TipoDosTextos tipo_dos_textos(const PartesDeTextos& partes);
// One cell of a column of that type: null when empty.
Value tipar_texto(std::string_view texto, TipoDosTextos tipo);

// What a column mixing integers with reals becomes: reals, for formats whose
// numbers are all reals underneath (spreadsheets); or each number kept as it
// was read, for formats that write integers apart (JSON), so that no integer
// is rounded or gains a decimal point.
enum class NumerosMistos { EmReais, Exatos };

// Final typing shared by every corpus reader: a column whose non-null cells
// are all ISO 8601 date-time texts as the CSV and JSON exports write them
// becomes date-times; a column mixing integers and reals is kept as `mistos`
// says; the dtype of every column is inferred again.
void normalizar_colunas(RecordTable& tabela, NumerosMistos mistos = NumerosMistos::EmReais);

// A worksheet's rows (cells by column position, nulls for blanks) as a table:
// the first row is the header (a blank header cell becomes "Unnamed: {i}", a
// repeated name "{name}.{n}"), rows without any value are skipped, and the
// columns are typed by `normalizar_colunas`.
RecordTable tabela_de_planilha(std::vector<std::vector<Value>> linhas);

// Header names made unique: "Unnamed: {i}" for blanks, "{name}.{n}" for repeats.
std::vector<std::string> nomes_unicos(const std::vector<std::string>& nomes);

}  // namespace corvela
