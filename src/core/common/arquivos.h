#pragma once
// File helpers shared by every layer.
#include <filesystem>
#include <string>
#include <string_view>

namespace corvela {

// Expands a leading "~" to the user's home folder.
std::filesystem::path expandir_usuario(std::string_view caminho);
// The user's home folder ($HOME).
std::filesystem::path pasta_pessoal();

// Whole file as bytes. Throws FileNotFoundError / FileError with a Portuguese message.
std::string ler_arquivo(const std::filesystem::path& caminho);
// Writes bytes, creating the folder. Throws FileError.
void escrever_arquivo(const std::filesystem::path& caminho, std::string_view conteudo);
void anexar_arquivo(const std::filesystem::path& caminho, std::string_view conteudo);
// Read and write for the owner only; returns false when it cannot be set.
bool restringir_ao_dono(const std::filesystem::path& caminho) noexcept;

}  // namespace corvela
