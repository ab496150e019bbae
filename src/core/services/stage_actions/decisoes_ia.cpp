/*
 * Applies the researcher's decisions to an AI result, either one decision over many rows or an
 * edit of one suggestion, and exports the table. Both paths validate first, change the caller's
 * table in place, and then record the act: in the methodological diary without a project, or in
 * the project's journal with one. When a base dataset is given, the changed table is also stored
 * as a new human-review version, and the individual decisions are attached to that version.
 */
#include "services/stage_actions/decisoes_ia.h"

#include <algorithm>
#include <array>

#include "common/celula.h"
#include "common/errors.h"
#include "common/json_text.h"
#include "common/unicode.h"
#include "services/ai/ai_batch.h"
#include "services/diario_metodologico/diario_metodologico.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/gravacao_etapa.h"
#include "services/stage_actions/importacao.h"
#include "services/stage_actions/saida_da_etapa.h"

namespace corvela {

namespace {

// The order is relied on: como_objeto and sugestao_da_linha both take category, justification and
// observations by position.
constexpr std::array<const char*, 3> CAMPOS_EDITAVEIS = {"categoria_principal_ia", "justificativa_ia",
                                                         "observacoes_interpretativas_ia"};

// The names go into the journal as a list, the same for every edit whether or not each field
// changed.
List nomes_dos_campos() {
  List nomes;
  for (const char* campo : CAMPOS_EDITAVEIS) nomes.emplace_back(campo);
  return nomes;
}

// Keys the three values by column name, so one object serves to fill the row and to record the
// values before and after.
Object como_objeto(const SugestaoIA& s) {
  return Object{
      {CAMPOS_EDITAVEIS[0], s.categoria}, {CAMPOS_EDITAVEIS[1], s.justificativa}, {CAMPOS_EDITAVEIS[2], s.observacoes}};
}

// A new column starts as empty text, which linhas_ja_decididas reads as undecided.
void garantir_coluna_decisao(RecordTable& resultado) {
  if (!resultado.has_column("decisao_pesquisador"))
    resultado.set_column("decisao_pesquisador", std::vector<Value>(resultado.rows(), Value("")), "object");
}

}  // namespace

// The read-only demonstration is refused before the researcher is checked. A name made only of
// spaces counts as missing.
void validar_decisao_ia(const ProjectStore* store, std::string_view pesquisador, std::string_view acao,
                        std::string_view mensagem_sem_pesquisador) {
  if (store && store->demo_read_only())
    throw PermissionError("Crie uma cópia editável da demonstração para " + std::string(acao) + ".");
  if (aparar(std::string(pesquisador)).empty()) throw ValueError(std::string(mensagem_sem_pesquisador));
}

// Finds the rows that a new decision would change. Rows already holding that same decision are
// left out, as are undecided rows and indexes past the end.
std::vector<size_t> linhas_ja_decididas(const RecordTable& resultado, const std::vector<size_t>& linhas,
                                        std::string_view decisao) {
  std::vector<size_t> decididas;
  if (!resultado.has_column("decisao_pesquisador")) return decididas;
  for (size_t linha : linhas) {
    if (linha >= resultado.rows()) continue;
    const std::string atual = aparar(_texto(resultado.at(linha, "decisao_pesquisador")));
    if (!atual.empty() && atual != decisao) decididas.push_back(linha);
  }
  return decididas;
}

// Without linhas the decision covers the whole table; an empty list, by contrast, decides no row
// at all.
std::optional<std::string> registrar_decisao_ia(ProjectStore* store, RecordTable& resultado, std::string_view decisao,
                                                const AutoriaDecisaoIA& autoria,
                                                const std::optional<std::vector<size_t>>& linhas) {
  validar_decisao_ia(store, autoria.pesquisador, "registrar decisões humanas",
                     "Informe o nome, as iniciais ou o código do pesquisador responsável.");
  std::vector<size_t> decididas;
  if (linhas) {
    // Every index is checked before the table is touched, so a bad one leaves the result
    // unchanged.
    for (size_t linha : *linhas)
      if (linha >= resultado.rows()) throw ValueError("A linha escolhida não existe no resultado da IA.");
    decididas = *linhas;
    // Sorting lets unique drop all repeats, so each row is counted and stored once: {4, 2, 4}
    // becomes {2, 4}, a quantity of 2.
    std::sort(decididas.begin(), decididas.end());
    decididas.erase(std::unique(decididas.begin(), decididas.end()), decididas.end());
  } else {
    decididas.resize(resultado.rows());
    for (size_t i = 0; i < decididas.size(); ++i) decididas[i] = i;
  }
  garantir_coluna_decisao(resultado);
  for (size_t i : decididas) resultado.set(i, "decisao_pesquisador", std::string(decisao));
  const auto quantidade = static_cast<int64_t>(decididas.size());
  if (!store) {
    diario::registrar_evento("decisão humana", Object{{"decisao", std::string(decisao)},
                                                      {"quantidade_textos", quantidade},
                                                      {"modo", autoria.modo},
                                                      {"identificador_pesquisador", autoria.pesquisador}});
    return std::nullopt;
  }
  // Spans the new version, the event and the decisions; concluir is reached only when all of them
  // have been written.
  GravacaoDaEtapa gravacao(store);
  std::optional<std::string> id;
  // The version must exist before the event and the decisions, since both refer to its id. Without
  // a base no version is made and the event carries no dataset.
  if (autoria.base_id)
    id = criar_derivado(store, resultado, "Revisão humana — " + std::string(decisao), "revisão humana",
                        Object{{"decisão", std::string(decisao)}, {"pesquisador", autoria.pesquisador}}, "",
                        autoria.base_id);
  store->registrar_evento(
      "decisão humana",
      Object{{"decisao", std::string(decisao)}, {"records", quantidade}, {"researcher", autoria.pesquisador}}, id);
  // The version holds the whole table, but decisions are recorded only for the rows that were
  // chosen.
  if (id)
    store->registrar_decisoes_humanas(*id, linhas ? resultado.take(decididas) : resultado, autoria.pesquisador,
                                      decisao);
  gravacao.concluir();
  return id;
}

// The first match wins. A missing column and an unknown text both give nullopt.
std::optional<size_t> linha_do_texto(const RecordTable& resultado, std::string_view id_texto) {
  if (!resultado.has_column("id_texto")) return std::nullopt;
  for (size_t i = 0; i < resultado.rows(); ++i)
    if (_texto(resultado.at(i, "id_texto")) == id_texto) return i;
  return std::nullopt;
}

// A column the result lacks reads as empty text, so results without all three fields can still be
// edited.
SugestaoIA sugestao_da_linha(const RecordTable& resultado, size_t linha) {
  auto campo = [&](const char* nome) {
    return resultado.has_column(nome) ? _texto(resultado.at(linha, nome)) : std::string();
  };
  return {campo(CAMPOS_EDITAVEIS[0]), campo(CAMPOS_EDITAVEIS[1]), campo(CAMPOS_EDITAVEIS[2])};
}

// Replaces the three fields of one row, marks the row as edited and records the values from before
// and after.
std::optional<std::string> editar_sugestao_ia(ProjectStore* store, RecordTable& resultado, size_t linha,
                                              const SugestaoIA& nova, const AutoriaDecisaoIA& autoria) {
  validar_decisao_ia(store, autoria.pesquisador, "editar sugestões",
                     "Informe o pesquisador responsável antes de salvar a edição.");
  // Must be read before the loop below overwrites the row, or the earlier values would be lost to
  // the journal.
  const SugestaoIA anterior = sugestao_da_linha(resultado, linha);
  const SugestaoIA posterior{aparar(nova.categoria), aparar(nova.justificativa), aparar(nova.observacoes)};
  const Object valores_posteriores = como_objeto(posterior);
  // A missing column is added for the whole table, with empty text in the other rows.
  for (const char* campo : CAMPOS_EDITAVEIS) {
    if (!resultado.has_column(campo))
      resultado.set_column(campo, std::vector<Value>(resultado.rows(), Value("")), "object");
    resultado.set(linha, campo, valores_posteriores.get(campo));
  }
  garantir_coluna_decisao(resultado);
  resultado.set(linha, "decisao_pesquisador", DECISAO_EDITADA);
  // Without an id_texto column, the zero-based row index stands in as the text's identifier.
  const std::string id_texto =
      resultado.has_column("id_texto") ? _texto(resultado.at(linha, "id_texto")) : std::to_string(linha);
  if (!store) {
    diario::registrar_evento("edição humana", Object{{"identificador_texto", id_texto},
                                                     {"campos_editados", nomes_dos_campos()},
                                                     {"identificador_pesquisador", autoria.pesquisador},
                                                     {"modo", autoria.modo}});
    return std::nullopt;
  }
  // Only the project's records keep the values themselves; the diary entry above names the fields
  // alone.
  const Object valores_anteriores = como_objeto(anterior);
  GravacaoDaEtapa gravacao(store);
  std::optional<std::string> id;
  if (autoria.base_id)
    id = criar_derivado(
        store, resultado, "Revisão humana — edição", "revisão humana",
        Object{{"decisão", DECISAO_EDITADA}, {"pesquisador", autoria.pesquisador}, {"record_id", id_texto}}, "",
        autoria.base_id);
  store->registrar_evento("edição humana",
                          Object{{"record_id", id_texto},
                                 {"fields", nomes_dos_campos()},
                                 {"researcher", autoria.pesquisador},
                                 {"valores_anteriores", valores_anteriores},
                                 {"valores_posteriores", valores_posteriores}},
                          id);
  // Decisions hang on a version, so an edit without a base leaves only the event. The old and new
  // values go along as the decision's justification, for the edited row alone.
  if (id) {
    const std::string justificativa = json_armazenado(
        Object{{"valores_anteriores", valores_anteriores}, {"valores_posteriores", valores_posteriores}});
    store->registrar_decisoes_humanas(*id, resultado.take({linha}), autoria.pesquisador, DECISAO_EDITADA,
                                      justificativa);
  }
  gravacao.concluir();
  return id;
}

// The destination is checked first, then the file is written, and only then is the export
// recorded, so the project never lists an export whose writing threw an error.
ExportacaoIA exportar_resultado_da_etapa_ia(ProjectStore* store, const RecordTable& resultado,
                                            const std::filesystem::path& destino, std::string_view formato,
                                            const std::optional<std::string>& fonte_id) {
  recusar_saida_do_projeto(store, destino, "exports");
  exportar_resultado_ia(resultado, destino, formato);
  ExportacaoIA feita;
  // With no project or no source dataset there is nothing to record against: registrada keeps its
  // default and no reason is given.
  if (!store || !fonte_id) return feita;
  try {
    store->registrar_exportacao(*fonte_id, "IA/" + std::string(formato), destino);
    feita.registrada = true;
  } catch (const PermissionError& e) {
    // The file is the researcher's all the same; only the project's record of it is refused.
    feita.motivo_sem_registro = e.what();
  }
  return feita;
}

}  // namespace corvela
