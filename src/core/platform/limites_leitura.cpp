/*
 * Decides how large a table a file may become, judging by its size in bytes, and gets that size
 * only from regular files. verificar_celulas applies the column limit first and then compares the
 * rows with linhas_aceitas, so a reader that counts rows as it goes meets the same limit as the
 * final check.
 */
#include "platform/limites_leitura.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/errors.h"

namespace corvela {

void verificar_colunas(size_t colunas, const std::filesystem::path& arquivo) {
  if (colunas > kMaxColunasLidas)
    throw ValueError("O arquivo " + arquivo.filename().string() + " tem " + std::to_string(colunas) +
                     " colunas; o limite é " + std::to_string(kMaxColunasLidas) + ".");
}

// A row costs memory even without columns, so it counts as one cell at least.
size_t linhas_aceitas(size_t colunas, size_t bytes) {
  // Up to 1 MiB the fixed allowance of 4194304 cells decides: 20 columns may have 209715 rows. A
  // file of 10000000 bytes may fill 40000000 cells, or 2000000 such rows.
  return std::max(kCelulasSempreAceitas, bytes * kCelulasPorByte) / std::max<size_t>(colunas, 1);
}

void verificar_celulas(size_t linhas, size_t colunas, size_t bytes, const std::filesystem::path& arquivo) {
  verificar_colunas(colunas, arquivo);
  // Used only in the message; it must stay the same formula as in linhas_aceitas.
  size_t limite = std::max(kCelulasSempreAceitas, bytes * kCelulasPorByte);
  if (linhas > linhas_aceitas(colunas, bytes))
    throw ValueError("O arquivo " + arquivo.filename().string() + " formaria uma tabela de ao menos " +
                     std::to_string(linhas) + " linhas por " + std::to_string(colunas) + " colunas, mais de " +
                     std::to_string(limite) + " células para " + std::to_string(bytes) +
                     " bytes; verifique se as linhas têm o mesmo número de campos que o cabeçalho.");
}

size_t tamanho_de_arquivo_comum(const std::filesystem::path& arquivo) {
  struct stat info {};
  // stat follows links, so a link is judged by its target.
  if (::stat(arquivo.c_str(), &info) != 0) {
    if (errno == ENOENT) throw FileNotFoundError("Arquivo não encontrado: " + arquivo.string());
    throw FileError("Não foi possível ler " + arquivo.string() + ": " + std::strerror(errno) + ".");
  }
  if (S_ISDIR(info.st_mode)) throw FileError("Não foi possível ler " + arquivo.string() + ": é uma pasta.");
  if (!S_ISREG(info.st_mode))
    throw FileError("Não foi possível ler " + arquivo.string() +
                    ": não é um arquivo comum (dispositivo, fila ou soquete).");
  return static_cast<size_t>(info.st_size);
}

}  // namespace corvela
