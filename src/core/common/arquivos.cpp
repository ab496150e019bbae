/*
 * Reads and writes whole files as bytes and finds the user's home folder. Both writers share one
 * routine that creates the parent folder, opens the file and turns failures into FileError; they
 * differ only in truncating or appending. Writing happens directly on the destination, with no
 * temporary file.
 */
#include "common/arquivos.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "common/errors.h"

namespace fs = std::filesystem;

namespace corvela {

fs::path pasta_pessoal() {
  const char* h = std::getenv("HOME");
  return h && *h ? fs::path(h) : fs::path("/");
}

fs::path expandir_usuario(std::string_view caminho) {
  if (caminho == "~") return pasta_pessoal();
  // With HOME=/home/u, "~/a" becomes "/home/u/a", while "~ana/a" stays as typed. The slash is cut
  // off because joining an absolute path would discard the home folder.
  if (caminho.starts_with("~/")) return pasta_pessoal() / fs::path(caminho.substr(2));
  return fs::path(caminho);
}

namespace {

// Reads errno, so call it right after the operation that failed.
[[noreturn]] void falha_escrita(const fs::path& caminho) {
  throw FileError("Não foi possível gravar " + caminho.string() + ": " + std::strerror(errno));
}

void criar_pasta_de(const fs::path& caminho) {
  if (!caminho.has_parent_path()) return;
  std::error_code ec;
  fs::create_directories(caminho.parent_path(), ec);
  if (ec) throw FileError("Não foi possível criar a pasta " + caminho.parent_path().string() + ": " + ec.message());
}

void gravar(const fs::path& caminho, std::string_view conteudo, std::ios::openmode modo) {
  criar_pasta_de(caminho);
  std::ofstream out(caminho, std::ios::binary | modo);
  if (!out) falha_escrita(caminho);
  out.write(conteudo.data(), static_cast<std::streamsize>(conteudo.size()));
  // Brings out errors of buffered bytes while they can still be reported; the stream's destructor
  // would drop them.
  out.flush();
  if (!out) falha_escrita(caminho);
}

}  // namespace

std::string ler_arquivo(const fs::path& caminho) {
  std::ifstream in(caminho, std::ios::binary);
  if (!in) {
    if (!fs::exists(caminho)) throw FileNotFoundError("Arquivo não encontrado: " + caminho.string());
    throw FileError("Não foi possível ler " + caminho.string() + ".");
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void escrever_arquivo(const fs::path& caminho, std::string_view conteudo) {
  gravar(caminho, conteudo, std::ios::trunc);
}

void anexar_arquivo(const fs::path& caminho, std::string_view conteudo) { gravar(caminho, conteudo, std::ios::app); }

bool restringir_ao_dono(const fs::path& caminho) noexcept {
  std::error_code ec;
  // Replaces the whole mode, so permissions of group and others are removed.
  fs::permissions(caminho, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ec);
  return !ec;
}

}  // namespace corvela
