#pragma once
// Zip packages (the container of XLSX and DOCX files), over libarchive.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvela {

// The members whose names `querer` accepts, read into memory by name; the
// others are skipped without being inflated. A missing file is a
// FileNotFoundError, one that is not a regular file a FileError; a file that
// is not a zip package, a damaged member, or a member that expands beyond
// `limite` bytes (checked while it inflates) a ValueError.
std::map<std::string, std::string> ler_zip(const std::filesystem::path& caminho,
                                           const std::function<bool(std::string_view)>& querer,
                                           size_t limite = SIZE_MAX);

// Every member of the package in order, inflated a block at a time and never
// held whole: `bloco(nome, dados)` for each block, then once with empty
// `dados` when the member ends. Errors as in `ler_zip`.
void percorrer_zip(const std::filesystem::path& caminho,
                   const std::function<void(const std::string& nome, std::string_view dados)>& bloco);

// Writes a zip package with these members (name, content) in this order,
// compressed with deflate, replacing the file once the package is complete.
// Failures are FileErrors and leave the previous file as it was.
void escrever_zip(const std::filesystem::path& caminho,
                  const std::vector<std::pair<std::string, std::string>>& membros);

}  // namespace corvela
