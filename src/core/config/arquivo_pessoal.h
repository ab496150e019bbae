#pragma once
// The user's own files outside every project: the projects list, the
// credentials file, the operations log and the journal files of the data
// folder. Their paths come from the environment and may name anything, so each
// must be a regular file (or absent): a FIFO would hang the program, a device
// would be read without end or, written by root, replaced. They are read with a
// size bound, replaced whole, appended to without blocking; anything else is
// refused with a Portuguese FileError that names the file.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/errors.h"

namespace corvela {

struct ArquivoPessoal {
  std::filesystem::path caminho;
  std::string descricao;  // how messages name it: "a lista de projetos", …
  size_t limite;          // the most bytes it is read with
};

// References only: far below this even with thousands of projects.
inline constexpr size_t kLimiteListaProjetos = size_t{16} << 20;
inline constexpr size_t kLimiteCredenciais = size_t{1} << 20;
// The journal outside a project grows with every AI run without a project.
inline constexpr size_t kLimiteDiario = size_t{256} << 20;

// A regular file over its size bound: unreadable, though not dangerous.
struct ArquivoPessoalGrandeDemais : FileError {
  using FileError::FileError;
};

// The contents, or nothing when the file is absent (a dangling link included).
// ArquivoPessoalGrandeDemais past the bound; FileError for anything but a regular file.
std::optional<std::string> ler_arquivo_pessoal(const ArquivoPessoal& arquivo);
// Replaces the file by `conteudo` in one rename, readable by the owner only
// from its first byte on; the folder is created when missing. A link to a
// regular file has its target replaced, so the link stays.
void substituir_arquivo_pessoal(const ArquivoPessoal& arquivo, std::string_view conteudo);
// Appends `conteudo` in one write, creating the file and its folder when missing.
void anexar_arquivo_pessoal(const ArquivoPessoal& arquivo, std::string_view conteudo);

// An exclusive lock on "<caminho>.lock" beside the file, held while it lives:
// read, change and replace then happen as one step even with several
// processes at once (two windows, a script of commands). Waits at most 30 s.
class TravaDeArquivoPessoal {
 public:
  explicit TravaDeArquivoPessoal(const ArquivoPessoal& arquivo);
  ~TravaDeArquivoPessoal();
  TravaDeArquivoPessoal(const TravaDeArquivoPessoal&) = delete;
  TravaDeArquivoPessoal& operator=(const TravaDeArquivoPessoal&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace corvela
