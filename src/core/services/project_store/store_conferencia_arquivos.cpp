// The files a project keeps beside its database, checked against the hashes
// it recorded of them: a source copy cut short or changed, or an export
// replaced, is reported instead of passing for the file the study used.
#include <map>

#include "services/project_store/portao_projeto.h"
#include "services/project_store/project_store.h"

namespace fs = std::filesystem;

namespace corvela {

namespace {

struct Registrado {
  std::string caminho, hash;
  bool fonte;
};

bool fora_do_projeto(const fs::path& caminho) {
  if (caminho.is_absolute()) return true;
  for (const auto& parte : caminho)
    if (parte == "..") return true;
  return false;
}

std::optional<std::string> situacao(const fs::path& raiz, const Registrado& r) {
  fs::path caminho(r.caminho);
  if (fora_do_projeto(caminho)) return "o caminho registrado aponta para fora da pasta do projeto";
  ArquivoDoProjeto arquivo(raiz, caminho);
  if (arquivo.ausente())
    return r.fonte ? std::optional<std::string>("a cópia registrada da fonte não está na pasta do projeto")
                   : std::nullopt;
  if (!arquivo.aberto()) return "não é um arquivo comum dentro da pasta do projeto";
  if (hash_do_arquivo_aberto(arquivo) == r.hash) return std::nullopt;
  return r.fonte ? "o conteúdo não confere com o source_hash registrado"
                 : "o conteúdo não confere com o hash registrado da exportação";
}

}  // namespace

std::vector<ArquivoDivergente> ProjectStore::conferir_arquivos() const {
  std::vector<Registrado> registrados;
  {
    auto trava = travar();
    Statement s = db_.prepare("SELECT path, source_hash FROM sources WHERE path <> '' AND source_hash <> ''");
    while (s.step()) registrados.push_back({s.column_text(0), s.column_text(1), true});
    // A file exported again under the same name is described by its latest record only.
    std::map<std::string, std::string> exportados;
    Statement e = db_.prepare("SELECT path_relative, file_hash FROM exports ORDER BY rowid");
    while (e.step()) exportados[e.column_text(0)] = e.is_null(1) ? "" : e.column_text(1);
    for (auto& [caminho, hash] : exportados)
      if (!hash.empty() && !caminho.starts_with("[externo]/")) registrados.push_back({caminho, hash, false});
  }
  std::vector<ArquivoDivergente> divergentes;
  for (const Registrado& r : registrados)
    if (auto s = situacao(root_, r)) divergentes.push_back({r.caminho, *s});
  return divergentes;
}

std::vector<fs::path> ProjectStore::remover_arquivos_parciais() {
  if (somente_leitura_) return {};
  return remover_parciais_do_projeto(root_);
}

}  // namespace corvela
