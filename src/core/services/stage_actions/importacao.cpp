/*
 * Moves tables between a stage and the project store. The loading functions resolve the active
 * dataset and give back empty results when there is no store or no active dataset.
 * importar_externo turns an outside table into a root dataset, giving it record identifiers and a
 * column mapping first, while criar_derivado hangs a stage's result on a parent, or imports it as
 * a root when there is none.
 */
#include "services/stage_actions/importacao.h"

#include <cstdio>

#include "common/errors.h"
#include "services/corpus/corpus.h"
#include "services/project_store/project_store.h"

namespace corvela {

RecordTable carregar_dataset_ativo(ProjectStore* store) {
  if (!store) return {};
  std::string id = store->active_dataset_id();
  return id.empty() ? RecordTable() : store->carregar_dataset(id);
}

// The identifier is resolved once and the table loaded by that same value, so the pair cannot mix
// two datasets. The empty case still allocates a table, so callers may dereference it without a
// check.
DatasetAtivo ler_dataset_ativo(ProjectStore* store) {
  std::string id = store ? store->active_dataset_id() : "";
  if (id.empty()) return {std::make_shared<const RecordTable>(), std::nullopt};
  auto tabela = store->carregar_dataset_compartilhado(id);
  return {std::move(tabela), std::move(id)};
}

DatasetConferido conferir_dataset_ativo(ProjectStore* store) {
  if (!store) return {};
  DatasetConferido d{store->active_dataset_id()};
  if (d.dataset_id.empty()) return d;
  // Runs before the count, so a failed validation that throws leaves no record count to rely on.
  store->_validar_hash_dataset(d.dataset_id);
  d.registros = store->contar_registros(d.dataset_id);
  return d;
}

RecordTable ler_coluna(ProjectStore* store, const std::string& dataset_id, const std::string& coluna) {
  return store ? store->carregar_colunas(dataset_id, {coluna}) : RecordTable();
}

namespace {

std::vector<Value> identificadores_de_importacao(size_t linhas) {
  std::vector<Value> ids;
  ids.reserve(linhas);
  char buf[32];
  for (size_t i = 1; i <= linhas; ++i) {
    // Numbering starts at 1 and is zero-padded to eight digits, so text order equals row order up
    // to 99,999,999 rows; beyond that the number grows wider and still fits the buffer.
    std::snprintf(buf, sizeof buf, "import_%08zu", i);
    ids.emplace_back(std::string(buf));
  }
  return ids;
}

}  // namespace

std::string formato_da_fonte(const std::filesystem::path& caminho) {
  std::string ext = caminho.extension().string();
  // A lone dot counts as no extension. "dados.csv" gives "CSV" and "dados.tar.gz" gives "GZ"; only
  // ASCII letters are raised.
  if (ext.size() <= 1) return "arquivo";
  std::string formato = ext.substr(1);
  for (char& c : formato)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return formato;
}

std::optional<std::string> importar_externo(ProjectStore* store, RecordTable& frame,
                                            const std::filesystem::path& caminho, std::string_view etapa,
                                            const Object& leitura) {
  if (!store) return std::nullopt;
  // An empty dataset would become the active one and leave every stage with nothing to analyse.
  if (frame.rows() == 0)
    throw ValueError("O arquivo " + caminho.filename().string() +
                     " não tem nenhum registro (está vazio ou só tem o cabeçalho); nada foi importado.");
  if (!frame.has_column("record_id")) {
    // The table is rebuilt so that record_id comes first, then moved into the caller's frame,
    // which therefore shows the same identifiers as the stored dataset.
    RecordTable com_id;
    com_id.set_column("record_id", identificadores_de_importacao(frame.rows()), "object");
    for (const Column& c : frame.columns()) com_id.set_column(c.name, c.cells, c.dtype);
    frame = std::move(com_id);
  }
  OpcoesImportacao opcoes;
  opcoes.stage = std::string(etapa);
  opcoes.source_path = caminho;
  opcoes.source_format = formato_da_fonte(caminho);
  // Inferred after record_id is added, so the mapping is drawn from the columns that are actually
  // stored.
  Object mapeamento = inferir_mapeamento_colunas(frame);
  // The text column the researcher chose over the one the names suggest.
  if (const Value& escolhida = leitura.get("coluna_texto"); escolhida.is_text()) mapeamento.set("texto", escolhida);
  opcoes.mapping = Value(std::move(mapeamento));
  opcoes.leitura = leitura;
  return store->importar_dataframe(frame, caminho.stem().string(), opcoes);
}

std::optional<std::string> criar_derivado(ProjectStore* store, const RecordTable& frame, std::string_view nome,
                                          std::string_view etapa, const Object& parametros, std::string_view origem,
                                          const std::optional<std::string>& parent_id,
                                          const Acompanhamento& acompanhamento) {
  if (!store) return std::nullopt;
  // An explicit but empty parent_id is not replaced by the active dataset: it leads to the root
  // import below.
  std::string pai = parent_id.value_or(store->active_dataset_id());
  if (!pai.empty()) return store->criar_dataset_derivado(pai, frame, nome, etapa, parametros, origem, acompanhamento);
  OpcoesImportacao opcoes;
  opcoes.stage = std::string(etapa);
  opcoes.parameters = parametros;
  opcoes.origin = std::string(origem);
  opcoes.acompanhamento = acompanhamento;
  return store->importar_dataframe(frame, nome, opcoes);
}

}  // namespace corvela
