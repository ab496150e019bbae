#include "services/project_store/project_registry.h"

#include <algorithm>
#include <cstdlib>

#include "common/arquivos.h"
#include "common/escrita_atomica.h"
#include "common/json_text.h"
#include "common/tempo.h"
#include "services/project_store/project_store.h"

namespace fs = std::filesystem;

namespace corvela {

namespace {

fs::path resolver(const fs::path& caminho) {
  return fs::weakly_canonical(fs::absolute(expandir_usuario(caminho.string())));
}

const Value* anterior_ou(const Object* anterior, std::string_view chave) {
  if (!anterior) return nullptr;
  return anterior->find(chave);
}

}  // namespace

ProjectRegistry::ProjectRegistry(const std::optional<fs::path>& caminho) {
  const char* ambiente = std::getenv(REGISTRY_ENV);
  if (ambiente && *ambiente)
    arquivo_ = expandir_usuario(ambiente);
  else if (caminho)
    arquivo_ = expandir_usuario(caminho->string());
  else
    arquivo_ = pasta_pessoal() / ".config" / "corvela_lab" / "projects.json";
}

Object ProjectRegistry::ler() const {
  try {
    Value v = ler_json(ler_arquivo(arquivo_));
    if (v.is_object()) return v.as_object();
  } catch (const std::exception&) {
  }
  return Object{{"version", 1}, {"projects", List{}}};
}

void ProjectRegistry::escrever(const Object& dados) const {
  fs::create_directories(arquivo_.parent_path());
  escrever_arquivo_atomico(arquivo_, json_legivel(dados));
  restringir_ao_dono(arquivo_);
}

static List entradas(const Object& dados) {
  const Value& p = dados.get("projects");
  return p.is_list() ? p.as_list() : List{};
}

std::vector<Object> ProjectRegistry::listar() const {
  std::vector<Object> lista;
  for (const auto& e : entradas(ler()))
    if (e.is_object()) lista.push_back(e.as_object());
  auto chave = [](const Object& e) {
    const Value& ultimo = e.get("last_access");
    return std::make_pair(e.get("pinned").truthy(), ultimo.is_text() ? ultimo.as_text() : std::string());
  };
  std::stable_sort(lista.begin(), lista.end(), [&](const Object& a, const Object& b) { return chave(a) > chave(b); });
  return lista;
}

void ProjectRegistry::registrar(const ProjetoInfo& projeto, std::optional<bool> fixado,
                                const std::optional<Object>& resumo) {
  Object dados = ler();
  std::string caminho = projeto.root.string();
  List mantidas;
  std::optional<Object> anterior;
  for (const auto& e : entradas(dados)) {
    bool mesma = e.is_object() && e["path"].is_text() && e["path"].as_text() == caminho;
    if (mesma && !anterior) anterior = e.as_object();
    if (!mesma) mantidas.push_back(e);
  }
  const Object* ant = anterior ? &*anterior : nullptr;
  auto do_resumo = [&](std::string_view chave_resumo, std::string_view chave_entrada, Value padrao) -> Value {
    if (resumo && resumo->contains(chave_resumo)) return resumo->get(chave_resumo);
    if (const Value* v = anterior_ou(ant, chave_entrada)) return *v;
    return padrao;
  };
  bool pinned = fixado ? *fixado : (ant ? ant->get("pinned").truthy() : false);
  Value registros = do_resumo("records", "record_count", 0);
  int64_t contagem = registros.is_int()    ? registros.as_int()
                     : registros.is_real() ? static_cast<int64_t>(registros.as_real())
                                           : 0;
  Object entrada{{"project_id", projeto.project_id},
                 {"name", projeto.name},
                 {"path", caminho},
                 {"last_access", agora_iso()},
                 {"pinned", pinned},
                 {"dataset", do_resumo("dataset", "dataset", SEM_DATASET)},
                 {"record_count", contagem},
                 {"stage", do_resumo("stage", "stage", "Projeto criado")}};
  mantidas.push_back(std::move(entrada));
  dados.set("version", 1);
  dados.set("projects", std::move(mantidas));
  escrever(dados);
}

void ProjectRegistry::fixar(const fs::path& caminho, bool valor) {
  std::string alvo = resolver(caminho).string();
  Object dados = ler();
  List lista = entradas(dados);
  for (auto& e : lista)
    if (e.is_object() && e["path"].is_text() && e["path"].as_text() == alvo) e.as_object().set("pinned", valor);
  dados.set("projects", std::move(lista));
  escrever(dados);
}

void ProjectRegistry::remover(const fs::path& caminho) {
  std::string alvo = resolver(caminho).string();
  Object dados = ler();
  List mantidas;
  for (const auto& e : entradas(dados))
    if (!(e.is_object() && e["path"].is_text() && e["path"].as_text() == alvo)) mantidas.push_back(e);
  dados.set("projects", std::move(mantidas));
  escrever(dados);
}

}  // namespace corvela
