#pragma once
// Reading back what a qualitative-analysis export wrote: the project document
// out of its package, checked against the exchange schema by xmllint, and
// character spans cut the way the format counts characters.
#include <filesystem>
#include <string>
#include <string_view>

namespace corvela::teste {

// project.qde of a .qdpx package (fails the test when it is missing).
std::string documento_do_pacote(const std::filesystem::path& qdpx);
// The member names of a zip package, in order.
std::string membros_do_pacote(const std::filesystem::path& zip);
// xmllint's verdict on a project document: empty when valid, else its messages.
std::string erros_do_esquema(const std::string& documento);
// The code points [inicio, fim) of a UTF-8 text.
std::string trecho(std::string_view texto, size_t inicio, size_t fim);

}  // namespace corvela::teste
