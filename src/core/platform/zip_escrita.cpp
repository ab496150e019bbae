/*
 * Streams a zip package straight to its destination path through one libarchive handle and one
 * reused entry. Each folder or member starts with a header, the data that follows belongs to the
 * latest member, and closing completes the package. Errors pass through a single method that
 * throws.
 */
#include "platform/zip_escrita.h"

#include <archive.h>
#include <archive_entry.h>

#include <ctime>

#include "common/errors.h"

namespace corvela {

EscritorZip::EscritorZip(std::filesystem::path caminho) : caminho_(std::move(caminho)) {
  a_ = archive_write_new();
  entrada_ = archive_entry_new();
  if (!a_ || !entrada_) falhar();
  if (archive_write_set_format_zip(a_) != ARCHIVE_OK ||
      archive_write_set_options(a_, "zip:compression=deflate,zip:compression-level=1") != ARCHIVE_OK ||
      archive_write_open_filename(a_, caminho_.c_str()) != ARCHIVE_OK)
    falhar();
}

EscritorZip::~EscritorZip() {
  if (entrada_) archive_entry_free(entrada_);
  if (a_) archive_write_free(a_);
}

// Also serves a constructor whose allocation failed: with no handle there is no library message,
// so the generic text is used.
void EscritorZip::falhar() {
  const char* m = a_ ? archive_error_string(a_) : nullptr;
  throw FileError("Não foi possível gravar " + caminho_.string() + ": " + (m ? m : "erro desconhecido"));
}

void EscritorZip::cabecalho(std::string_view nome, unsigned tipo, unsigned permissoes) {
  archive_entry_clear(entrada_);
  archive_entry_set_pathname(entrada_, std::string(nome).c_str());
  archive_entry_set_filetype(entrada_, tipo);
  archive_entry_set_perm(entrada_, permissoes);
  archive_entry_set_mtime(entrada_, std::time(nullptr), 0);
  if (archive_write_header(a_, entrada_) != ARCHIVE_OK) falhar();
}

void EscritorZip::pasta(std::string_view nome) { cabecalho(nome, AE_IFDIR, 0755); }

// No size is set, so the zip writer streams the member and puts its sizes
// and checksum after the data.
void EscritorZip::membro(std::string_view nome) { cabecalho(nome, AE_IFREG, 0644); }

// libarchive may accept only part of the data, so the rest is offered again. A return of zero
// counts as failure, otherwise the loop would never end; empty input writes nothing.
void EscritorZip::escrever(std::string_view dados) {
  while (!dados.empty()) {
    la_ssize_t n = archive_write_data(a_, dados.data(), dados.size());
    if (n <= 0) falhar();
    dados.remove_prefix(static_cast<size_t>(n));
  }
}

void EscritorZip::fechar() {
  if (archive_write_close(a_) != ARCHIVE_OK) falhar();
}

}  // namespace corvela
