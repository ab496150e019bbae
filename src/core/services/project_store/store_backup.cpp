// Backups of the open project: an online copy of the database, a copy of
// project.json and a tar.gz package with the manifest; older ones retired.
#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>

#include "common/arquivos.h"
#include "common/errors.h"
#include "common/tempo.h"
#include "services/project_store/project_store.h"
#include "services/project_store/store_interno.h"

namespace fs = std::filesystem;

namespace corvela {

namespace {

class PacoteTarGz {
 public:
  explicit PacoteTarGz(const fs::path& destino) : a_(archive_write_new()) {
    archive_write_set_format_pax_restricted(a_);
    archive_write_add_filter_gzip(a_);
    archive_write_set_filter_option(a_, "gzip", "compression-level", "9");
    verificar(archive_write_open_filename(a_, destino.c_str()));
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
      copiar_conteudo(origem);
      return;
    }
    std::vector<fs::path> filhos;
    for (const auto& f : fs::directory_iterator(origem)) filhos.push_back(f.path());
    std::sort(filhos.begin(), filhos.end(),
              [](const fs::path& x, const fs::path& y) { return x.filename().string() < y.filename().string(); });
    for (const auto& f : filhos) adicionar(f, nome + "/" + f.filename().string());
  }

  void fechar() { verificar(archive_write_close(a_)); }

 private:
  void copiar_conteudo(const fs::path& origem) {
    std::ifstream in(origem, std::ios::binary);
    std::vector<char> bloco(1 << 20);
    while (in) {
      in.read(bloco.data(), static_cast<std::streamsize>(bloco.size()));
      std::streamsize n = in.gcount();
      if (n > 0 && archive_write_data(a_, bloco.data(), static_cast<size_t>(n)) < 0) verificar(ARCHIVE_FATAL);
    }
  }
  void verificar(int rc) {
    if (rc < ARCHIVE_WARN) {
      const char* msg = archive_error_string(a_);
      throw FileError(std::string("Falha ao gravar o pacote de backup: ") + (msg ? msg : "erro desconhecido"));
    }
  }
  archive* a_;
};

// Retires the oldest backups beyond `retencao`, counted in .sqlite copies.
void aplicar_retencao(const fs::path& pasta, int retencao) {
  std::vector<std::pair<fs::file_time_type, fs::path>> copias;
  for (const auto& e : fs::directory_iterator(pasta)) {
    std::string nome = e.path().filename().string();
    if (e.is_regular_file() && nome.starts_with("backup_") && nome.ends_with(".sqlite"))
      copias.emplace_back(e.last_write_time(), e.path());
  }
  std::sort(copias.begin(), copias.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second.filename() > b.second.filename();
  });
  for (size_t i = static_cast<size_t>(std::max(retencao, 1)); i < copias.size(); ++i) {
    fs::path base = copias[i].second;
    base.replace_extension();
    std::error_code ec;
    for (const char* ext : {".sqlite", ".json", ".tar.gz"}) fs::remove(fs::path(base.string() + ext), ec);
  }
}

}  // namespace

fs::path ProjectStore::criar_backup(std::string_view motivo, int retencao) {
  auto trava = travar();
  fs::path pasta = root_ / "backups";
  fs::create_directories(pasta);
  std::string stem = "backup_" + carimbo_arquivo() + "_" + std::string(motivo);
  fs::path copia = pasta / (stem + ".sqlite");
  db_.backup_to(copia);
  fs::path json = pasta / (stem + ".json");
  bool tem_json = fs::exists(root_ / "project.json");
  if (tem_json) store_interno::copiar_com_datas(root_ / "project.json", json);

  fs::path manifesto = pasta / ("manifesto_" + stem + ".json");
  store_interno::escrever_json_legivel(
      manifesto, Object{{"aplicativo", APP_NAME},
                        {"versao_aplicativo", APP_VERSION},
                        {"schema_version", SCHEMA_VERSION},
                        {"criado_em", agora_iso()},
                        {"projeto", info().name},
                        {"observacao", "Backup local; confira a anonimização antes de compartilhar."}});
  try {
    PacoteTarGz pacote(pasta / (stem + ".tar.gz"));
    pacote.adicionar(copia, "project.sqlite");
    if (tem_json) pacote.adicionar(json, "project.json");
    for (const char* sub : {"sources", "exports", "reports"})
      if (fs::is_directory(root_ / sub)) pacote.adicionar(root_ / sub, sub);
    pacote.adicionar(manifesto, "backup_manifest.json");
    pacote.fechar();
  } catch (...) {
    std::error_code ec;
    fs::remove(manifesto, ec);
    throw;
  }
  fs::remove(manifesto);
  aplicar_retencao(pasta, retencao);
  registrar_evento("backup criado",
                   Object{{"motivo", std::string(motivo)}, {"path", fs::relative(copia, root_).string()}});
  return copia;
}

}  // namespace corvela
