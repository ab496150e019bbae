/*
 * Reads and writes whole zip packages through libarchive. Both readers walk the members with the
 * same header-then-data loop and turn library errors into a ValueError naming the file; one
 * collects chosen members in a map, the other hands blocks to a callback as they inflate. The
 * writer builds the package in a temporary file and confirms it only after the archive has closed
 * without error.
 */
#include "platform/zip_arquivo.h"

#include <archive.h>
#include <archive_entry.h>

#include <ctime>
#include <memory>

#include "common/errors.h"
#include "common/escrita_atomica.h"
#include "platform/limites_leitura.h"
#include "platform/mensagens_da_biblioteca.h"

namespace fs = std::filesystem;

namespace corvela {

namespace {

std::string motivo(archive* a) {
  const char* m = archive_error_string(a);
  return m ? m : "erro desconhecido";
}

// A write failure in our words: the library's own text ("Write error") is English.
std::string motivo_da_gravacao(archive* a) {
  return motivo_de_gravacao(archive_errno(a)).value_or("falhou a compactação do pacote");
}

}  // namespace

std::map<std::string, std::string> ler_zip(const fs::path& caminho, const std::function<bool(std::string_view)>& querer,
                                           size_t limite) {
  // The result is dropped: the call is here for its checks on the path, which must come before
  // libarchive opens it.
  tamanho_de_arquivo_comum(caminho);
  std::unique_ptr<archive, decltype(&archive_read_free)> a(archive_read_new(), archive_read_free);
  // The seekable reader finds members through the central directory, so skipping one costs no inflating.
  archive_read_support_format_zip_seekable(a.get());
  auto invalido = [&](const std::string& detalhe) {
    return ValueError("Não foi possível ler " + caminho.filename().string() + " como pacote zip: " + detalhe);
  };
  if (archive_read_open_filename(a.get(), caminho.c_str(), 1 << 16) != ARCHIVE_OK) throw invalido(motivo(a.get()));
  std::map<std::string, std::string> membros;
  archive_entry* entrada = nullptr;
  int r;
  // ARCHIVE_WARN still delivers a usable entry, so the member is read; any other result ends the
  // loop and is judged after it.
  while ((r = archive_read_next_header(a.get(), &entrada)) == ARCHIVE_OK || r == ARCHIVE_WARN) {
    const char* nome = archive_entry_pathname(entrada);
    if (!nome || !querer(nome)) continue;
    auto grande_demais = [&]() {
      // The shift turns bytes into whole MB for the message: 52428800 >> 20 gives 50.
      return invalido("a parte " + std::string(nome) + " se expande para mais de " + std::to_string(limite >> 20) +
                      " MB");
    };
    // Refuses on the declared size before inflating anything. That size may be absent or wrong, so
    // the loop below counts the real bytes as well.
    if (archive_entry_size_is_set(entrada) && static_cast<uint64_t>(archive_entry_size(entrada)) > limite)
      throw grande_demais();
    std::string conteudo;
    char bloco[1 << 16];
    la_ssize_t n;
    while ((n = archive_read_data(a.get(), bloco, sizeof bloco)) > 0) {
      // `conteudo` never exceeds `limite`, so the subtraction cannot wrap, whereas adding `n` to
      // the size could overflow near SIZE_MAX. With a limit of 100000, a first block of 65536
      // leaves 34464, and a second block of 65536 is refused before it is appended.
      if (static_cast<size_t>(n) > limite - conteudo.size()) throw grande_demais();
      conteudo.append(bloco, static_cast<size_t>(n));
    }
    if (n < 0) throw invalido(motivo(a.get()));
    // `emplace` does not overwrite: if the package repeats a name, the first member read is kept.
    membros.emplace(nome, std::move(conteudo));
  }
  // Only ARCHIVE_EOF is a normal end; without this test a broken package would pass as a shorter
  // one.
  if (r != ARCHIVE_EOF) throw invalido(motivo(a.get()));
  return membros;
}

void percorrer_zip(const fs::path& caminho,
                   const std::function<void(const std::string& nome, std::string_view dados)>& bloco) {
  tamanho_de_arquivo_comum(caminho);
  std::unique_ptr<archive, decltype(&archive_read_free)> a(archive_read_new(), archive_read_free);
  archive_read_support_format_zip_seekable(a.get());
  auto invalido = [&] {
    return ValueError("Não foi possível ler " + caminho.filename().string() + " como pacote zip: " + motivo(a.get()));
  };
  if (archive_read_open_filename(a.get(), caminho.c_str(), 1 << 16) != ARCHIVE_OK) throw invalido();
  archive_entry* entrada = nullptr;
  int r;
  // One buffer serves all members, so the view given to `bloco` holds good only during that call.
  std::vector<char> dados(1 << 16);
  while ((r = archive_read_next_header(a.get(), &entrada)) == ARCHIVE_OK || r == ARCHIVE_WARN) {
    const char* nome_lido = archive_entry_pathname(entrada);
    const std::string nome = nome_lido ? nome_lido : "";
    la_ssize_t n;
    while ((n = archive_read_data(a.get(), dados.data(), dados.size())) > 0)
      bloco(nome, std::string_view(dados.data(), static_cast<size_t>(n)));
    if (n < 0) throw invalido();
    // The data loop passes on only non-empty blocks, so an empty view can mean nothing but the end
    // of the member. An empty member or a folder entry produces just this call.
    bloco(nome, {});
  }
  if (r != ARCHIVE_EOF) throw invalido();
}

void escrever_zip(const fs::path& caminho, const std::vector<std::pair<std::string, std::string>>& membros) {
  // Declared before the archive handle and so destroyed after it: when an error unwinds,
  // libarchive lets go of the temporary file first.
  SaidaAtomica saida(caminho);
  std::unique_ptr<archive, decltype(&archive_write_free)> a(archive_write_new(), archive_write_free);
  auto falha = [&]() {
    return FileError("Não foi possível gravar " + caminho.string() + ": " + motivo_da_gravacao(a.get()) + ".");
  };
  if (archive_write_set_format_zip(a.get()) != ARCHIVE_OK ||
      archive_write_set_options(a.get(), "zip:compression=deflate") != ARCHIVE_OK ||
      archive_write_open_filename(a.get(), saida.temporario().c_str()) != ARCHIVE_OK)
    throw falha();
  std::unique_ptr<archive_entry, decltype(&archive_entry_free)> entrada(archive_entry_new(), archive_entry_free);
  time_t agora = std::time(nullptr);
  for (const auto& [nome, conteudo] : membros) {
    archive_entry_clear(entrada.get());
    archive_entry_set_pathname(entrada.get(), nome.c_str());
    archive_entry_set_filetype(entrada.get(), AE_IFREG);
    archive_entry_set_perm(entrada.get(), 0644);
    // The content is already in memory, so its exact size goes into the header, and the write
    // below must accept that same number of bytes.
    archive_entry_set_size(entrada.get(), static_cast<la_int64_t>(conteudo.size()));
    archive_entry_set_mtime(entrada.get(), agora, 0);
    if (archive_write_header(a.get(), entrada.get()) != ARCHIVE_OK) throw falha();
    if (archive_write_data(a.get(), conteudo.data(), conteudo.size()) != static_cast<la_ssize_t>(conteudo.size()))
      throw falha();
  }
  // Closing writes the central directory and can itself fail, so it has to succeed before
  // `confirmar` puts the package in place.
  if (archive_write_close(a.get()) != ARCHIVE_OK) throw falha();
  saida.confirmar();
}

}  // namespace corvela
