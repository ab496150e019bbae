#pragma once
// Limits every corpus reader applies before it spends memory: a hostile or
// damaged file must be refused with a message, never exhaust the machine.
// They sit far above real corpora (a million comments in a dozen columns).
#include <cstddef>
#include <filesystem>
#include <string>

namespace corvela {

// The widest worksheet (column XFD) and the longest one.
inline constexpr size_t kMaxColunasLidas = 16384;
inline constexpr size_t kMaxLinhasPlanilha = 1048576;

// A table may hold this many cells whatever the file's size...
inline constexpr size_t kCelulasSempreAceitas = size_t{1} << 22;
// ...and beyond that, this many per byte of the file: a well-formed file
// spends at least a byte on each cell, so only rows much shorter than the
// header (each padded with nulls) come near it.
inline constexpr size_t kCelulasPorByte = 4;

// Throws a ValueError naming the file when a table read from `bytes` bytes
// would have more than `kMaxColunasLidas` columns or more cells than the
// limits above allow.
void verificar_colunas(size_t colunas, const std::filesystem::path& arquivo);
void verificar_celulas(size_t linhas, size_t colunas, size_t bytes, const std::filesystem::path& arquivo);
// The most rows of `colunas` columns those limits allow (readers that count
// rows as they go compare against it).
size_t linhas_aceitas(size_t colunas, size_t bytes);

// The file's size, after checking that it is a regular file (a FIFO or a
// device, even behind a link, would never end). FileNotFoundError when it is
// missing, FileError otherwise.
size_t tamanho_de_arquivo_comum(const std::filesystem::path& arquivo);

}  // namespace corvela
