#pragma once
// Tables and file helpers shared by the corpus file tests.
#include <filesystem>
#include <string>

#include "common/record_table.h"

namespace corvela::teste {

// Accents, emoji, commas, quotes, line breaks, nulls, integers (one beyond 32
// bits), reals, booleans, zoned and naive date-times, and a list.
RecordTable tabela_variada();

// A collected-like corpus: the collection columns in their order plus record_id.
RecordTable corpus_coletado();

std::string ler(const std::filesystem::path& caminho);
void gravar(const std::filesystem::path& caminho, const std::string& conteudo);

}  // namespace corvela::teste
