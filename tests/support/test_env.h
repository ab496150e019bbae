#pragma once
// Per-test isolation: every test program runs with HOME, the registry, the
// credentials file, the operations log and the data folder inside a fresh
// temporary folder, so no test ever touches the user's own files.
#include <filesystem>
#include <string>

namespace corvela::teste {

// The temporary folder of this test program (removed at exit).
const std::filesystem::path& pasta_teste();
// A new empty folder inside it.
std::filesystem::path nova_pasta(const std::string& prefixo = "t");
// Contents of a file in tests/data.
std::string dado_teste(const std::string& relativo);
std::filesystem::path caminho_dado_teste(const std::string& relativo);

}  // namespace corvela::teste
