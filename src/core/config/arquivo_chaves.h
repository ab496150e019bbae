#pragma once
// The NAME=value key-file format shared by the legacy .env and the
// credentials file.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvela {

// Blank lines and "#" comments are skipped; "export " is allowed; values may
// be wrapped in single or double quotes. Lines without "=" are ignored.
std::vector<std::pair<std::string, std::string>> ler_arquivo_chaves(std::string_view conteudo);

// A value of letters and digits only is written bare; any other is wrapped in
// single quotes with a backslash before each inner single quote.
std::string linha_de_chave(std::string_view nome, std::string_view valor);

// The file's text with the variable's line replaced where it stands, or
// appended at the end (after a newline when the last line lacked one).
std::string substituir_variavel(std::string_view conteudo, std::string_view nome, std::string_view valor);

}  // namespace corvela
