// Restoring a backup package that expands far beyond its size: refused before
// anything is written.
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <memory>

#include "common/errors.h"
#include "mensagem_de_erro.h"
#include "services/project_store/project_store.h"
#include "test_env.h"

namespace fs = std::filesystem;

namespace corvela {
namespace {

// A .tar.gz holding one member of `tamanho` zero bytes (gzip shrinks it a thousandfold).
fs::path pacote_de_zeros(const fs::path& caminho, size_t tamanho) {
  std::unique_ptr<archive, decltype(&archive_write_free)> a(archive_write_new(), archive_write_free);
  archive_write_add_filter_gzip(a.get());
  archive_write_set_format_pax_restricted(a.get());
  EXPECT_EQ(archive_write_open_filename(a.get(), caminho.c_str()), ARCHIVE_OK);
  std::unique_ptr<archive_entry, decltype(&archive_entry_free)> e(archive_entry_new(), archive_entry_free);
  archive_entry_set_pathname(e.get(), "projeto/project.sqlite");
  archive_entry_set_filetype(e.get(), AE_IFREG);
  archive_entry_set_perm(e.get(), 0644);
  // The tar header records the member's size, so it must be set before the header is written.
  archive_entry_set_size(e.get(), static_cast<la_int64_t>(tamanho));
  archive_write_header(a.get(), e.get());
  std::string bloco(1 << 20, '\0');
  // Writes whole blocks of 1 MiB, so tamanho should be a multiple of that; 80 MiB takes 80 blocks.
  for (size_t escrito = 0; escrito < tamanho; escrito += bloco.size())
    archive_write_data(a.get(), bloco.data(), bloco.size());
  archive_write_close(a.get());
  return caminho;
}

TEST(RestaurarBackup, APackageThatExpandsBeyondItsSizeIsRefusedBeforeWriting) {
  fs::path pasta = teste::nova_pasta("bomba");
  fs::path pacote = pacote_de_zeros(pasta / "bomba.tar.gz", size_t{80} << 20);
  // The premise of the test: a package under 1 MiB that expands to 80 MiB, above the 64 MB named
  // in the message. Without this check, a package that compressed badly could fail for another
  // reason.
  ASSERT_LT(fs::file_size(pacote), size_t{1} << 20);
  fs::path destino = pasta / "destino";
  EXPECT_EQ(teste::mensagem_de_erro<ValueError>([&] { ProjectStore::restaurar_backup(pacote, destino); }),
            "O pacote de backup se expandiria para mais de 64 MB, desproporcional ao seu tamanho, e não foi extraído.");
  // The member comes to far more than the limit, yet not even a partial file or project folder may
  // remain.
  EXPECT_TRUE(fs::is_empty(destino)) << "nothing is left behind";
}

}  // namespace
}  // namespace corvela
