// Where the researcher left off, the AI preferences and the checkpoints of
// resumable collections, all as rows of project_meta.
#include <algorithm>

#include "common/celula.h"
#include "common/json_text.h"
#include "common/tempo.h"
#include "common/unicode.h"
#include "common/uuid.h"
#include "services/project_store/project_store.h"
#include "services/project_store/store_interno.h"

namespace corvela {

namespace {

// Each checkpoint has its own row, keyed by this prefix and its id. The upper bound in
// listar_checkpoints_coleta is derived from it and must change with it.
constexpr std::string_view PREFIXO_CHECKPOINT = "coleta_checkpoint:";

// Malformed JSON and valid JSON that is not an object both give nothing, so a damaged row reads as
// absent instead of raising an error.
std::optional<Object> objeto_ou_nada(std::string_view texto) {
  try {
    Value v = ler_json(texto);
    if (v.is_object()) return v.as_object();
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

// The default replaces only a null member; an empty text is returned as it is.
std::string texto_de(const Object& o, std::string_view chave, std::string_view padrao) {
  const Value& v = o.get(chave);
  return v.is_null() ? std::string(padrao) : _texto(v);
}

}  // namespace

std::string ProjectStore::current_stage() const { return _meta("current_stage"); }

std::string ProjectStore::last_screen() const { return _meta("last_screen", "Visão geral"); }

// An argument left out keeps its stored value, and an empty screen name counts as left out. A
// read-only demo returns quietly here, where _garantir_editavel would throw.
void ProjectStore::salvar_estado(const std::optional<std::string>& last_screen, const std::optional<Object>& filters) {
  auto trava = travar();
  if (demo_read_only()) return;
  TransacaoProjeto t = transaction();
  if (last_screen && !last_screen->empty()) _definir_meta("last_screen", *last_screen);
  if (filters) _definir_meta("filters", json_armazenado(_sanitizar_evento(*filters)));
  t.commit();
}

// Gives up at once when another thread holds the lock. True means the lock was obtained, even if a
// read-only demo then stored nothing.
bool ProjectStore::salvar_tela_sem_esperar(const std::string& last_screen) {
  std::unique_lock trava(trava_, std::try_to_lock);
  if (!trava.owns_lock()) return false;
  salvar_estado(last_screen);
  return true;
}

// Copies only the keys in CONFIG_IA_CHAVES, as text and without nulls. A damaged row gives an
// empty configuration.
Object ProjectStore::carregar_configuracao_ia() const {
  Object guardado = objeto_ou_nada(_meta("ia_configuracao", "{}")).value_or(Object{});
  Object config;
  for (const auto& chave : CONFIG_IA_CHAVES) {
    const Value& v = guardado.get(chave);
    if (!v.is_null()) config.set(chave, _texto(v));
  }
  return config;
}

// Replaces the whole stored configuration: a known key missing from the argument is lost, and
// unknown keys are dropped.
void ProjectStore::salvar_configuracao_ia(const Object& configuracao) {
  _garantir_editavel();
  auto trava = travar();
  Object filtrado;
  for (const auto& [chave, valor] : configuracao)
    if (std::find(CONFIG_IA_CHAVES.begin(), CONFIG_IA_CHAVES.end(), chave) != CONFIG_IA_CHAVES.end())
      filtrado.set(chave, aparar(_texto(valor)));
  // Sanitized once, before both uses, so the stored row and the event are built from the same
  // values.
  Object limpo = _sanitizar_evento(filtrado).as_object();
  TransacaoProjeto t = transaction();
  _definir_meta("ia_configuracao", json_armazenado(limpo));
  _inserir_evento("configuração de IA atualizada",
                  Object{{"provedor_principal", texto_de(limpo, "provedor_principal", "")},
                         {"provedor_reserva", texto_de(limpo, "provedor_reserva", "Nenhum")},
                         {"modelo_principal", texto_de(limpo, "modelo_principal", "")},
                         {"modelo_reserva", texto_de(limpo, "modelo_reserva", "")},
                         {"politica_fallback", texto_de(limpo, "politica_fallback", "")},
                         {"modo_analise", texto_de(limpo, "modo_analise", "")}},
                  std::nullopt);
  t.commit();
}

// Saving again under the same checkpoint_id replaces the row. Without an id a new one is made, and
// the caller needs the returned value to update that checkpoint later.
std::string ProjectStore::salvar_checkpoint_coleta(const Object& checkpoint) {
  _garantir_editavel();
  auto trava = travar();
  Object copia = checkpoint;
  std::string id = texto_de(copia, "checkpoint_id", "");
  if (id.empty()) id = uuid4();
  copia.set("checkpoint_id", id);
  copia.set("atualizado_em", agora_iso());
  TransacaoProjeto t = transaction();
  _definir_meta(std::string(PREFIXO_CHECKPOINT) + id, json_armazenado(_sanitizar_evento(copia)));
  t.commit();
  return id;
}

std::vector<Object> ProjectStore::listar_checkpoints_coleta(const std::set<std::string>& estados) const {
  auto trava = travar();
  std::vector<Object> lista;
  // Keys beginning with the prefix, by a range on the primary key.
  Statement s = db_.prepare("SELECT value FROM project_meta WHERE key >= ? AND key < ?");
  // ';' directly follows ':' in ASCII, so "coleta_checkpoint:ab" falls inside the range and a key
  // starting with "coleta_checkpoint;" does not.
  s.bind(1, PREFIXO_CHECKPOINT).bind(2, "coleta_checkpoint;");
  while (s.step()) {
    auto cp = objeto_ou_nada(s.column_view(0));
    if (!cp) continue;
    // An empty set of states means no filter. A checkpoint without a state is compared as "".
    if (!estados.empty() && !estados.count(texto_de(*cp, "estado", ""))) continue;
    lista.push_back(std::move(*cp));
  }
  // Newest first, comparing the ISO stamps as text; a checkpoint with no stamp goes last.
  std::stable_sort(lista.begin(), lista.end(), [](const Object& a, const Object& b) {
    return texto_de(a, "atualizado_em", "") > texto_de(b, "atualizado_em", "");
  });
  return lista;
}

// An unknown id and an unreadable row both return nothing.
std::optional<Object> ProjectStore::obter_checkpoint_coleta(std::string_view checkpoint_id) const {
  auto trava = travar();
  Statement s = db_.prepare("SELECT value FROM project_meta WHERE key = ?");
  s.bind(1, std::string(PREFIXO_CHECKPOINT) + std::string(checkpoint_id));
  if (!s.step()) return std::nullopt;
  return objeto_ou_nada(s.column_view(0));
}

}  // namespace corvela
