// Restoring a backup package into a new folder. A package can come from
// anyone: every member is examined before anything is written, and the
// extraction itself refuses to follow links or climb out of the folder. The
// folder is built under a temporary name and takes its final name only once
// the project in it has been opened and validated, so a restore stopped at
// any moment leaves nothing that passes for a restored project.
#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <memory>

#include "common/arquivos.h"
#include "common/errors.h"
#include "common/mensagem_de_falha.h"
#include "common/tempo.h"
#include "services/project_store/portao_projeto.h"
#include "services/project_store/project_store.h"

namespace fs = std::filesystem;

namespace corvela {

namespace {

constexpr const char* MSG_INSEGURO = "O pacote contém caminho ou link inseguro e não foi extraído.";
constexpr const char* MSG_SEM_RAIZ = "O pacote não contém uma única raiz de projeto identificável.";

// A project's database compresses a few times over, never a hundredfold; a
// package that would expand beyond that (or beyond 64 MB when it is small)
// is refused before anything is written, so it cannot fill the disk.
constexpr uint64_t kExpansaoMaxima = 100;
constexpr uint64_t kTamanhoSempreAceito = uint64_t{64} << 20;

// The larger bound wins. A 200 KB package would get about 20 MB from the ratio and so gets 64 MB;
// a 5 MB one gets 500 MB. The ratio is taken on the compressed file's size.
uint64_t limite_extraido(const fs::path& pacote) {
  return std::max(kTamanhoSempreAceito, kExpansaoMaxima * static_cast<uint64_t>(fs::file_size(pacote)));
}

[[noreturn]] void grande_demais(uint64_t limite) {
  throw ValueError("O pacote de backup se expandiria para mais de " + std::to_string(limite >> 20) +
                   " MB, desproporcional ao seu tamanho, e não foi extraído.");
}

using Leitura = std::unique_ptr<archive, decltype(&archive_read_free)>;

// Takes whichever handle failed, the reader or the disk writer, because libarchive keeps the error
// text in the handle. The text is copied into the exception before unwinding frees that handle,
// and it may be null.
[[noreturn]] void falha_pacote(archive* a) {
  const char* msg = archive_error_string(a);
  throw FileError(std::string("O pacote de backup não pôde ser lido: ") + (msg ? msg : "erro desconhecido"));
}

// A libarchive reader only moves forward, so examinar and extrair each open their own. Only the
// gzip filter and the tar format are enabled. The handle is owned from the start, so a failed open
// still frees it.
Leitura abrir_pacote(const fs::path& pacote) {
  Leitura a(archive_read_new(), archive_read_free);
  archive_read_support_filter_gzip(a.get());
  archive_read_support_format_tar(a.get());
  if (archive_read_open_filename(a.get(), pacote.c_str(), 1 << 16) != ARCHIVE_OK) falha_pacote(a.get());
  return a;
}

// Only plain relative names, regular files and folders are accepted.
bool membro_seguro(archive_entry* e) {
  const char* nome_c = archive_entry_pathname(e);
  if (!nome_c || !*nome_c) return false;
  std::string nome = nome_c;
  if (nome.front() == '/' || nome.front() == '\\') return false;
  // Compares whole path components: "a/../b" is refused while "a..b" passes.
  for (const auto& parte : fs::path(nome))
    if (parte == "..") return false;
  // A hard link in a tar can carry the type of a regular file, so the type test below would not
  // catch it.
  if (archive_entry_hardlink(e) || archive_entry_symlink(e)) return false;
  mode_t tipo = archive_entry_filetype(e);
  return tipo == AE_IFREG || tipo == AE_IFDIR;
}

void examinar(const fs::path& pacote, uint64_t limite) {
  Leitura a = abrir_pacote(pacote);
  archive_entry* e = nullptr;
  int rc;
  uint64_t total = 0;
  while ((rc = archive_read_next_header(a.get(), &e)) == ARCHIVE_OK) {
    if (!membro_seguro(e)) throw ValueError(MSG_INSEGURO);
    la_int64_t declarado = archive_entry_size_is_set(e) ? archive_entry_size(e) : 0;
    // A missing or negative size counts as zero here. That is tolerable because extrair counts the
    // real bytes again.
    uint64_t tamanho = static_cast<uint64_t>(std::max<la_int64_t>(declarado, 0));
    // Written as a subtraction because total never exceeds limite, so it cannot wrap, while total
    // + tamanho could. With a limit of 100 and 70 used, 30 is accepted and 31 refused.
    if (tamanho > limite - total) grande_demais(limite);
    total += tamanho;
    archive_read_data_skip(a.get());
  }
  if (rc != ARCHIVE_EOF) falha_pacote(a.get());
}

// Ends early once stopped through `acompanhamento`, which hears of the package's bytes read.
void extrair(const fs::path& pacote, const fs::path& pasta, uint64_t limite, const Acompanhamento& acompanhamento) {
  const auto tamanho_do_pacote = static_cast<size_t>(fs::file_size(pacote));
  size_t relatado = 0;
  auto relatar = [&](archive* leitura) {
    const auto lidos = static_cast<size_t>(std::max<la_int64_t>(0, archive_filter_bytes(leitura, -1)));
    // A report every 4 MiB: the box need not hear of every block.
    if (!acompanhamento.progresso || lidos < relatado + (size_t{4} << 20)) return;
    relatado = lidos;
    acompanhamento.progresso(std::min(lidos, tamanho_do_pacote), tamanho_do_pacote, acompanhamento.passo);
  };
  Leitura a = abrir_pacote(pacote);
  std::unique_ptr<archive, decltype(&archive_write_free)> disco(archive_write_disk_new(), archive_write_free);
  archive_write_disk_set_options(disco.get(), ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                                                  ARCHIVE_EXTRACT_SECURE_NODOTDOT | ARCHIVE_EXTRACT_NO_OVERWRITE);
  archive_entry* e = nullptr;
  int rc;
  uint64_t total = 0;
  while ((rc = archive_read_next_header(a.get(), &e)) == ARCHIVE_OK) {
    // Checked again here, so a package changed since the examination cannot slip through.
    if (!membro_seguro(e)) throw ValueError(MSG_INSEGURO);
    fs::path destino = pasta / archive_entry_pathname(e);
    archive_entry_set_pathname(e, destino.c_str());
    if (archive_write_header(disco.get(), e) != ARCHIVE_OK) falha_pacote(disco.get());
    const void* bloco = nullptr;
    size_t tamanho = 0;
    la_int64_t deslocamento = 0;
    int r;
    while ((r = archive_read_data_block(a.get(), &bloco, &tamanho, &deslocamento)) == ARCHIVE_OK) {
      if (tamanho > limite - total) grande_demais(limite);
      total += tamanho;
      if (archive_write_data_block(disco.get(), bloco, tamanho, deslocamento) != ARCHIVE_OK) falha_pacote(disco.get());
      relatar(a.get());
      if (acompanhamento.cancelado()) return;
    }
    if (r != ARCHIVE_EOF) falha_pacote(a.get());
    if (archive_write_finish_entry(disco.get()) != ARCHIVE_OK) falha_pacote(disco.get());
  }
  if (rc != ARCHIVE_EOF) falha_pacote(a.get());
  if (acompanhamento.progresso) acompanhamento.progresso(tamanho_do_pacote, tamanho_do_pacote, acompanhamento.passo);
}

// A database at the top settles the matter without looking deeper. Otherwise exactly one must
// exist below: a lone "x/project.sqlite" yields pasta/x, while none or two throw.
fs::path raiz_do_projeto(const fs::path& pasta) {
  if (fs::is_regular_file(pasta / "project.sqlite")) return pasta;
  std::vector<fs::path> achados;
  for (const auto& e : fs::recursive_directory_iterator(pasta))
    if (e.path().filename() == "project.sqlite" && e.is_regular_file()) achados.push_back(e.path().parent_path());
  if (achados.size() != 1) throw ValueError(MSG_SEM_RAIZ);
  return achados[0];
}

constexpr std::string_view PREFIXO = "projeto_restaurado_";

[[noreturn]] void falha_de_pasta(const std::string& acao, const fs::path& pasta, int erro) {
  throw FileError("Não foi possível " + acao + " " + pasta.string() + ": " +
                  descrever_erro_do_sistema({erro, std::generic_category()}) + ".");
}

// The folder being built, named as the program's temporaries are
// ("….<pid>-<n>.parcial"), so that its owner can be told apart from a
// restore that was killed.
fs::path criar_pasta_temporaria(const fs::path& pai) {
  static std::atomic<unsigned> contador{0};
  fs::path pasta = pai / (std::string(PREFIXO) + carimbo_arquivo() + "." + std::to_string(::getpid()) + "-" +
                          std::to_string(contador++) + ".parcial");
  if (::mkdir(pasta.c_str(), 0755) != 0) falha_de_pasta("criar a pasta", pasta, errno);
  return pasta;
}

// Folders that killed restores left in the same destination.
void remover_restauracoes_interrompidas(const fs::path& pai) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(pai, ec)) {
    std::string nome = e.path().filename().string();
    if (nome.starts_with(PREFIXO) && e.symlink_status(ec).type() == fs::file_type::directory &&
        parcial_abandonado(nome))
      fs::remove_all(e.path(), ec);
  }
}

// Renamed to a name no one holds. Where the file system cannot refuse to
// replace, the name is first taken by an empty folder of our own, which the
// rename then replaces.
bool renomear_sem_substituir(const fs::path& de, const fs::path& para) {
  if (::renameat2(AT_FDCWD, de.c_str(), AT_FDCWD, para.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  return ::mkdir(para.c_str(), 0755) == 0 && ::rename(de.c_str(), para.c_str()) == 0;
}

// The final name, never over an existing folder.
fs::path publicar(const fs::path& temporaria, const fs::path& pai) {
  for (;;) {
    fs::path final = pai / (std::string(PREFIXO) + carimbo_arquivo());
    if (renomear_sem_substituir(temporaria, final)) return final;
    if (errno != EEXIST) falha_de_pasta("dar o nome final à pasta", final, errno);
  }
}

fs::path resolvido(const fs::path& caminho) {
  std::error_code ec;
  fs::path r = fs::weakly_canonical(fs::absolute(expandir_usuario(caminho.string()), ec), ec);
  if (ec)
    throw FileError("Não foi possível usar o caminho " + caminho.string() + ": " + descrever_erro_do_sistema(ec) + ".");
  return r;
}

}  // namespace

fs::path ProjectStore::restaurar_backup(const fs::path& pacote, const fs::path& destino,
                                        const Acompanhamento& acompanhamento) {
  fs::path arquivo = resolvido(pacote);
  std::string nome = arquivo.filename().string();
  std::error_code ec;
  if (!fs::is_regular_file(arquivo, ec) || !nome.ends_with(".tar.gz") || nome.size() <= 7)
    throw ValueError("Selecione um pacote de backup .tar.gz válido.");
  fs::path pai = resolvido(destino);
  fs::create_directories(pai, ec);
  if (ec) falha_de_pasta("criar a pasta", pai, ec.value());
  remover_restauracoes_interrompidas(pai);
  fs::path pasta = criar_pasta_temporaria(pai);
  try {
    auto cancelada = [&] {
      if (!acompanhamento.cancelado()) return false;
      fs::remove_all(pasta, ec);
      return true;
    };
    uint64_t limite = limite_extraido(arquivo);
    examinar(arquivo, limite);
    if (cancelada()) return {};
    extrair(arquivo, pasta, limite, acompanhamento.no_passo(PASSO_EXTRACAO));
    if (cancelada()) return {};
    fs::path raiz = raiz_do_projeto(pasta);
    ProjectStore::open(raiz)->close();
    if (cancelada()) return {};
    fs::path final = publicar(pasta, pai);
    return raiz == pasta ? final : final / raiz.lexically_relative(pasta);
  } catch (...) {
    fs::remove_all(pasta, ec);
    throw;
  }
}

void ProjectStore::descartar_restauracao(const fs::path& restaurada, const fs::path& destino) {
  const fs::path pai = resolvido(destino);
  fs::path pasta = resolvido(restaurada);
  while (pasta.has_parent_path() && pasta.parent_path() != pai && pasta != pasta.parent_path())
    pasta = pasta.parent_path();
  std::error_code ec;
  if (pasta.parent_path() != pai || !pasta.filename().string().starts_with(PREFIXO) ||
      fs::symlink_status(pasta, ec).type() != fs::file_type::directory)
    throw ValueError("A pasta " + restaurada.string() + " não é uma restauração feita em " + destino.string() + ".");
  fs::remove_all(pasta, ec);
  if (ec) falha_de_pasta("remover a pasta", pasta, ec.value());
}

}  // namespace corvela
