/*
 * Keeps the user's list of projects in one personal JSON file, each entry identified by its path.
 * Reading for display takes no lock and turns failures into an empty list. Every change goes
 * through alterar, which locks, reads, applies a function to the data and replaces the file. Since
 * nothing is cached between calls, each one sees the file as it stands.
 */
#include "services/project_store/project_registry.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/arquivos.h"
#include "common/errors.h"
#include "common/json_text.h"
#include "common/tempo.h"
#include "config/avisos.h"
#include "services/project_store/project_store.h"

namespace fs = std::filesystem;

namespace corvela {

namespace {

// The folder of an entry; a path that cannot be resolved (a folder without access) is compared as written.
fs::path resolver(const fs::path& caminho) {
  std::error_code ec;
  fs::path absoluto = fs::absolute(expandir_usuario(caminho.string()), ec);
  if (ec) return caminho.lexically_normal();
  // The weak form accepts a path whose last parts no longer exist, so the entry of a deleted
  // folder can still be found and removed.
  fs::path resolvido = fs::weakly_canonical(absoluto, ec);
  return ec ? absoluto.lexically_normal() : resolvido;
}

const Value* anterior_ou(const Object* anterior, std::string_view chave) {
  if (!anterior) return nullptr;
  return anterior->find(chave);
}

Object registro_vazio() { return Object{{"version", 1}, {"projects", List{}}}; }

// The file's data, or nothing when it does not hold a registry.
std::optional<Object> interpretar(const std::string& conteudo) {
  // An object without "projects", or with it null, counts as a registry with no entries; a list at
  // the top level or a "projects" of another type does not.
  try {
    Value v = ler_json(conteudo);
    if (!v.is_object()) return std::nullopt;
    const Value& projetos = v.as_object().get("projects");
    if (!projetos.is_null() && !projetos.is_list()) return std::nullopt;
    return v.as_object();
  } catch (const ValueError&) {
    return std::nullopt;
  }
}

bool so_espacos(const std::string& texto) { return texto.find_first_not_of(" \t\r\n") == std::string::npos; }

List entradas(const Object& dados) {
  const Value& p = dados.get("projects");
  return p.is_list() ? p.as_list() : List{};
}

// Paths are compared as exact text, so an entry matches only in the form it was stored. Entries
// that are not objects match nothing.
bool do_caminho(const Value& entrada, const std::string& caminho) {
  return entrada.is_object() && entrada["path"].is_text() && entrada["path"].as_text() == caminho;
}

}  // namespace

// A non-empty environment variable wins over the path given by the caller; the default under the
// personal folder comes last.
ProjectRegistry::ProjectRegistry(const std::optional<fs::path>& caminho) {
  const char* ambiente = std::getenv(REGISTRY_ENV);
  if (ambiente && *ambiente)
    arquivo_ = expandir_usuario(ambiente);
  else if (caminho)
    arquivo_ = expandir_usuario(caminho->string());
  else
    arquivo_ = pasta_pessoal() / ".config" / "corvela_lab" / "projects.json";
}

ArquivoPessoal ProjectRegistry::pessoal() const { return {arquivo_, "a lista de projetos", kLimiteListaProjetos}; }

// Unlike ler_para_alterar, this leaves an unreadable file where it is, since it runs outside the
// lock.
Object ProjectRegistry::ler() const {
  try {
    if (auto conteudo = ler_arquivo_pessoal(pessoal()))
      if (auto dados = interpretar(*conteudo)) return *dados;
  } catch (const FileError&) {
    // Listing never fails: what cannot be read lists as empty.
  }
  return registro_vazio();
}

// Inside the lock. A file that holds something other than a registry may still
// hold the user's pinned projects: it is renamed aside, never written over.
Object ProjectRegistry::ler_para_alterar() const {
  // Only excessive size is caught here; other read errors leave the method, and alterar then ends
  // before replacing the file.
  std::optional<std::string> conteudo;
  bool grande_demais = false;
  try {
    conteudo = ler_arquivo_pessoal(pessoal());
  } catch (const ArquivoPessoalGrandeDemais&) {
    grande_demais = true;
  }
  if (!grande_demais) {
    // A missing or blank file holds nothing worth keeping, so a new registry starts without a file
    // set aside.
    if (!conteudo || so_espacos(*conteudo)) return registro_vazio();
    if (auto dados = interpretar(*conteudo)) return *dados;
  }
  // The new name is in the same folder, so the rename needs no copy. If it fails, the exception
  // stops the change and the unread content is not replaced.
  const fs::path a_parte(arquivo_.string() + ".ilegivel-" + carimbo_arquivo());
  if (::rename(arquivo_.c_str(), a_parte.c_str()) != 0)
    throw FileError("A lista de projetos " + arquivo_.string() +
                    " não pôde ser lida nem guardada à parte, e por isso não foi alterada (" + std::strerror(errno) +
                    ").");
  emitir_aviso("A lista de projetos " + arquivo_.string() + " não pôde ser lida e foi guardada à parte como " +
               a_parte.string() + "; uma lista nova foi começada.");
  return registro_vazio();
}

// The lock is held from before the read until the replacement, so two changes that both take it
// cannot lose each other's entries. If mudanca throws, nothing is written.
void ProjectRegistry::alterar(const std::function<void(Object&)>& mudanca) {
  const ArquivoPessoal arquivo = pessoal();
  TravaDeArquivoPessoal trava(arquivo);
  Object dados = ler_para_alterar();
  mudanca(dados);
  substituir_arquivo_pessoal(arquivo, json_legivel(dados));
}

std::vector<Object> ProjectRegistry::listar() const {
  std::vector<Object> lista;
  for (const auto& e : entradas(ler()))
    if (e.is_object()) lista.push_back(e.as_object());
  // Pinned entries come first, then the latest last_access, compared as text. A pinned project
  // opened in January precedes an unpinned one opened in March; an entry without a date sorts last
  // in its group, and ties keep the file's order.
  auto chave = [](const Object& e) {
    const Value& ultimo = e.get("last_access");
    return std::make_pair(e.get("pinned").truthy(), ultimo.is_text() ? ultimo.as_text() : std::string());
  };
  std::stable_sort(lista.begin(), lista.end(), [&](const Object& a, const Object& b) { return chave(a) > chave(b); });
  return lista;
}

void ProjectRegistry::registrar(const ProjetoInfo& projeto, std::optional<bool> fixado,
                                const std::optional<Object>& resumo) {
  alterar([&](Object& dados) {
    const std::string caminho = projeto.root.string();
    List mantidas;
    std::optional<Object> anterior;
    for (const auto& e : entradas(dados)) {
      const bool mesma = do_caminho(e, caminho);
      // The first entry with this path supplies the earlier values; any duplicates are dropped
      // along with it, leaving a single entry after the change.
      if (mesma && !anterior) anterior = e.as_object();
      if (!mesma) mantidas.push_back(e);
    }
    const Object* ant = anterior ? &*anterior : nullptr;
    // The summary wins, then the earlier entry, then the default. With no "records" in the summary
    // and an earlier record_count of 120, 120 stays.
    auto do_resumo = [&](std::string_view chave_resumo, std::string_view chave_entrada, Value padrao) -> Value {
      if (resumo && resumo->contains(chave_resumo)) return resumo->get(chave_resumo);
      if (const Value* v = anterior_ou(ant, chave_entrada)) return *v;
      return padrao;
    };
    const bool pinned = fixado ? *fixado : (ant ? ant->get("pinned").truthy() : false);
    const Value registros = do_resumo("records", "record_count", 0);
    // The value may come from a hand-edited file: 12.9 becomes 12, and text or null becomes 0.
    const int64_t contagem = registros.is_int()    ? registros.as_int()
                             : registros.is_real() ? static_cast<int64_t>(registros.as_real())
                                                   : 0;
    mantidas.push_back(Object{{"project_id", projeto.project_id},
                              {"name", projeto.name},
                              {"path", caminho},
                              {"last_access", agora_iso()},
                              {"pinned", pinned},
                              {"dataset", do_resumo("dataset", "dataset", SEM_DATASET)},
                              {"record_count", contagem},
                              {"stage", do_resumo("stage", "stage", "Projeto criado")}});
    // Only these two keys are set, so other top-level keys in the file survive.
    dados.set("version", 1);
    dados.set("projects", std::move(mantidas));
  });
}

void ProjectRegistry::fixar(const fs::path& caminho, bool valor) {
  const std::string alvo = resolver(caminho).string();
  alterar([&](Object& dados) {
    List lista = entradas(dados);
    // Marks every entry with this path. When none matches, no entry is created and the list is
    // written back as it was.
    for (auto& e : lista)
      if (do_caminho(e, alvo)) e.as_object().set("pinned", valor);
    dados.set("projects", std::move(lista));
  });
}

// Takes out only the entries of the list; the project's folder is not touched. An unknown path is
// no error.
void ProjectRegistry::remover(const fs::path& caminho) {
  const std::string alvo = resolver(caminho).string();
  alterar([&](Object& dados) {
    List mantidas;
    for (const auto& e : entradas(dados))
      if (!do_caminho(e, alvo)) mantidas.push_back(e);
    dados.set("projects", std::move(mantidas));
  });
}

}  // namespace corvela
