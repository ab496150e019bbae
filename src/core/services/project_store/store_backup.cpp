// Backups of the open project: an online copy of the database, a copy of
// project.json and a tar.gz package with the manifest; older ones retired.
#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <future>
#include <optional>

#include "common/arquivos.h"
#include "common/errors.h"
#include "common/escrita_atomica.h"
#include "common/json_text.h"
#include "common/tempo.h"
#include "common/unicode.h"
#include "platform/gzip_paralelo.h"
#include "services/project_store/portao_projeto.h"
#include "services/project_store/project_store.h"
#include "services/project_store/store_interno.h"

namespace fs = std::filesystem;

namespace corvela {

namespace {

class PacoteTarGz {
 public:
  // The archive writes plain tar; the gzip members are compressed on every core.
  // `acompanhamento` hears of the bytes of the files packed, out of `total`, and may stop between blocks.
  PacoteTarGz(const fs::path& destino, const Acompanhamento& acompanhamento, uintmax_t total)
      : gzip_(destino), a_(archive_write_new()), acompanhamento_(acompanhamento), total_(total) {
    archive_write_set_format_pax_restricted(a_);
    verificar(archive_write_open(a_, this, nullptr, &PacoteTarGz::repassar, nullptr));
  }
  ~PacoteTarGz() { archive_write_free(a_); }
  PacoteTarGz(const PacoteTarGz&) = delete;
  PacoteTarGz& operator=(const PacoteTarGz&) = delete;

  // Adds a file, or a folder followed by its content in ascending name order.
  void adicionar(const fs::path& origem, const std::string& nome) {
    struct stat st {};
    if (::lstat(origem.c_str(), &st) != 0) throw FileError("Não foi possível ler " + origem.string());
    bool pasta = S_ISDIR(st.st_mode);
    if (!pasta && !S_ISREG(st.st_mode)) return;  // a package holds plain files and folders only
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname_utf8(e, nome.c_str());
    archive_entry_set_filetype(e, pasta ? AE_IFDIR : AE_IFREG);
    archive_entry_set_perm(e, st.st_mode & 0777);
    archive_entry_set_size(e, pasta ? 0 : st.st_size);
    archive_entry_set_mtime(e, st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    int rc = archive_write_header(a_, e);
    archive_entry_free(e);
    verificar(rc);
    if (!pasta) {
      copiar_conteudo(origem, static_cast<uintmax_t>(st.st_size));
      return;
    }
    std::vector<fs::path> filhos;
    for (const auto& f : fs::directory_iterator(origem)) filhos.push_back(f.path());
    std::sort(filhos.begin(), filhos.end(),
              [](const fs::path& x, const fs::path& y) { return x.filename().string() < y.filename().string(); });
    for (const auto& f : filhos) adicionar(f, nome + "/" + f.filename().string());
  }

  // A file made from memory, such as the manifest: nothing of it is left on disk.
  void adicionar_texto(const std::string& nome, std::string_view conteudo) {
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname_utf8(e, nome.c_str());
    archive_entry_set_filetype(e, AE_IFREG);
    archive_entry_set_perm(e, 0644);
    archive_entry_set_size(e, static_cast<la_int64_t>(conteudo.size()));
    archive_entry_set_mtime(e, ::time(nullptr), 0);
    int rc = archive_write_header(a_, e);
    archive_entry_free(e);
    verificar(rc);
    if (!conteudo.empty() && archive_write_data(a_, conteudo.data(), conteudo.size()) < 0) verificar(ARCHIVE_FATAL);
  }

  void fechar() {
    verificar(archive_write_close(a_));
    gzip_.fechar();
  }

 private:
  // A member shorter than its header says would be padded with zeros by the
  // archive: a read that stops early fails the package instead.
  void copiar_conteudo(const fs::path& origem, uintmax_t tamanho) {
    std::ifstream in(origem, std::ios::binary);
    std::vector<char> bloco(1 << 20);
    uintmax_t copiados = 0;
    while (in) {
      in.read(bloco.data(), static_cast<std::streamsize>(bloco.size()));
      std::streamsize n = in.gcount();
      if (n > 0 && archive_write_data(a_, bloco.data(), static_cast<size_t>(n)) < 0) verificar(ARCHIVE_FATAL);
      copiados += static_cast<uintmax_t>(n);
      empacotados_ += static_cast<uintmax_t>(n);
      acompanhamento_.avancar(empacotados_, total_);
    }
    if (in.bad() || copiados != tamanho) throw FileError("Não foi possível ler por completo " + origem.string());
  }
  static la_ssize_t repassar(archive* a, void* eu, const void* dados, size_t tamanho) {
    auto* pacote = static_cast<PacoteTarGz*>(eu);
    try {
      pacote->gzip_.escrever(dados, tamanho);
      return static_cast<la_ssize_t>(tamanho);
    } catch (...) {
      pacote->falha_ = std::current_exception();
      archive_set_error(a, EIO, "falha ao compactar");
      return -1;
    }
  }
  void verificar(int rc) {
    if (falha_) std::rethrow_exception(falha_);
    if (rc < ARCHIVE_WARN) {
      const char* msg = archive_error_string(a_);
      throw FileError(std::string("Falha ao gravar o pacote de backup: ") + (msg ? msg : "erro desconhecido"));
    }
  }
  GzipParalelo gzip_;
  std::exception_ptr falha_;
  archive* a_;
  const Acompanhamento& acompanhamento_;
  uintmax_t total_;
  uintmax_t empacotados_ = 0;
};

// The bytes of the plain files under `origem` (or of `origem` itself), as the package takes them.
uintmax_t bytes_a_empacotar(const fs::path& origem) {
  std::error_code ec;
  const auto estado = fs::symlink_status(origem, ec);
  if (fs::is_regular_file(estado)) return fs::file_size(origem, ec);
  if (!fs::is_directory(estado)) return 0;
  uintmax_t total = 0;
  for (const auto& f : fs::directory_iterator(origem, ec)) total += bytes_a_empacotar(f.path());
  return total;
}

// A backup counts once its package is complete: a copy left by a failure
// before this version never pushes a good backup out of the retention.
bool backup_completo(const fs::path& copia) {
  fs::path pacote = copia;
  pacote.replace_extension(".tar.gz");
  std::error_code ec;
  return fs::is_regular_file(pacote, ec);
}

// Retires the oldest complete backups beyond `retencao`, counted in .sqlite
// copies; only regular files of the project's own backups folder are deleted.
void aplicar_retencao(const fs::path& raiz, int retencao) {
  std::vector<std::pair<fs::file_time_type, fs::path>> copias;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(raiz / "backups", ec)) {
    std::string nome = e.path().filename().string();
    if (e.symlink_status(ec).type() == fs::file_type::regular && nome.starts_with("backup_") &&
        nome.ends_with(".sqlite") && backup_completo(e.path()))
      copias.emplace_back(e.last_write_time(ec), e.path());
  }
  std::sort(copias.begin(), copias.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second.filename() > b.second.filename();
  });
  for (size_t i = static_cast<size_t>(std::max(retencao, 1)); i < copias.size(); ++i) {
    std::string stem = copias[i].second.stem().string();
    for (const char* ext : {".sqlite", ".json", ".tar.gz"})
      remover_arquivo_do_projeto(raiz, fs::path("backups") / (stem + ext));
  }
}

// The reason is a label: only its letters, digits, "-" and "_" reach the file
// name, so no text can point the copy elsewhere or break the name.
std::string motivo_no_nome(std::string_view motivo) {
  if (aparar(motivo).empty()) return "manual";
  return prefixo(slug_do_projeto(motivo), 40);
}

// project.json's copy keeps the times of the original.
void gravar_identidade(const fs::path& destino, const ProjectJsonLido& lido) {
  int fd = ::open(destino.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) throw FileError("Não foi possível gravar a cópia de project.json do backup.");
  size_t feito = 0;
  while (feito < lido.conteudo.size()) {
    ssize_t n = ::write(fd, lido.conteudo.data() + feito, lido.conteudo.size() - feito);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    feito += static_cast<size_t>(n);
  }
  struct timespec tempos[2] = {lido.acesso, lido.modificacao};
  bool ok = feito == lido.conteudo.size() && ::futimens(fd, tempos) == 0;
  if (::close(fd) != 0 || !ok) throw FileError("Não foi possível gravar a cópia de project.json do backup.");
}

void verificar_copia(const fs::path& copia) {
  Database banco(copia, 0, false);
  Value resultado = banco.scalar("PRAGMA quick_check");
  if (!resultado.is_text() || resultado.as_text() != "ok")
    throw FileError("A cópia do banco para o backup ficou inconsistente e foi descartada.");
}

std::string manifesto(const std::string& projeto, std::string_view motivo) {
  return json_legivel(Object{{"aplicativo", APP_NAME},
                             {"versao_aplicativo", APP_VERSION},
                             {"schema_version", SCHEMA_VERSION},
                             {"criado_em", agora_iso()},
                             {"projeto", projeto},
                             {"observacao", "Backup local; confira a anonimização antes de compartilhar."},
                             {"motivo", std::string(motivo)}});
}

void escrever_pacote(const fs::path& destino, const fs::path& raiz, const fs::path& copia, const fs::path* json,
                     const std::string& manifesto, const Acompanhamento& acompanhamento) {
  std::vector<std::pair<fs::path, std::string>> membros{{copia, "project.sqlite"}};
  if (json) membros.emplace_back(*json, "project.json");
  for (const char* sub : {"sources", "exports", "reports"}) {
    std::error_code ec;
    if (fs::symlink_status(raiz / sub, ec).type() == fs::file_type::directory) membros.emplace_back(raiz / sub, sub);
  }
  uintmax_t total = 0;
  for (const auto& [origem, nome] : membros) total += bytes_a_empacotar(origem);
  PacoteTarGz tar(destino, acompanhamento, total);
  for (const auto& [origem, nome] : membros) tar.adicionar(origem, nome);
  tar.adicionar_texto("backup_manifest.json", manifesto);
  tar.fechar();
}

}  // namespace

// Every file is written under a temporary name and renamed only when the
// whole backup is written and its copy verified: a failure (a full disk, a
// kill) leaves nothing that looks like a backup, only temporaries that the
// next backup, or verificar, removes.
fs::path ProjectStore::criar_backup(std::string_view motivo, int retencao, const Acompanhamento& acompanhamento) {
  _garantir_pasta_gravavel();
  auto trava = travar();
  // Looked at again: a folder changed into a link while the project was open
  // must not take the backup, or its retention, elsewhere.
  conferir_membros_do_projeto(root_);
  remover_parciais_do_projeto(root_, "backups");
  const fs::path pasta = root_ / "backups";
  const std::string stem = "backup_" + carimbo_arquivo() + "_" + motivo_no_nome(motivo);
  std::optional<ProjectJsonLido> identidade = ler_project_json(root_);
  SaidaAtomica copia(pasta / (stem + ".sqlite"));
  db_.backup_to(copia.temporario(), acompanhamento.no_passo(PASSO_COPIA_DO_BANCO));
  // Checked while the package is written: both only read the copy, and a
  // failed check still discards the whole backup below.
  std::future<void> conferencia = std::async(std::launch::async, verificar_copia, copia.temporario());
  std::optional<SaidaAtomica> json;
  if (identidade) {
    json.emplace(pasta / (stem + ".json"));
    gravar_identidade(json->temporario(), *identidade);
  }
  SaidaAtomica pacote(pasta / (stem + ".tar.gz"));
  escrever_pacote(pacote.temporario(), root_, copia.temporario(), json ? &json->temporario() : nullptr,
                  manifesto(info().name, motivo), acompanhamento.no_passo(PASSO_COMPACTACAO));
  conferencia.get();
  // The copy goes last: a .sqlite in `backups` always has its package.
  if (json) json->confirmar();
  pacote.confirmar();
  copia.confirmar();
  aplicar_retencao(root_, retencao);
  registrar_evento("backup criado", Object{{"motivo", std::string(motivo)},
                                           {"path", (fs::path("backups") / (stem + ".sqlite")).string()}});
  return copia.destino();
}

}  // namespace corvela
