// The full check of a stored dataset: besides the payloads that the content
// hash covers, every stored column that a page, a count or a search reads.
#include "common/celula.h"
#include "common/errors.h"
#include "services/project_store/project_store.h"
#include "services/project_store/registros_dataset.h"

namespace corvela {

namespace {

std::string msg_coluna_divergente(const std::string& id, const std::string& registro, const char* coluna) {
  return "A coluna " + std::string(coluna) + " do registro " + registro + " do dataset " + id +
         " não confere com o conteúdo registrado; a versão não pode ser usada sem auditoria.";
}

}  // namespace

void ProjectStore::verificar_dataset(std::string_view dataset_id) {
  auto trava = travar();
  std::string id(dataset_id);
  RecordTable tabela = carregar_inteiro(id, true);
  if (static_cast<int64_t>(tabela.rows()) != contar_registros(id))
    throw ValueError("O número de registros do dataset " + id +
                     " não confere com o registrado; a versão não pode ser usada sem auditoria.");

  store_interno::LeitorLinhas leitor(tabela);
  store_interno::LinhaRegistro esperado;
  // Whether the payload had its own record_id and source_record_id: where it
  // had none, the loaded table shows the stored columns themselves.
  Statement s = db_.prepare(
      "SELECT record_id, comment_id, video_id, text_value, text_original, author_value, source_record_id, "
      "json_type(payload_json, '$.\"record_id\"') IS NOT NULL, "
      "json_type(payload_json, '$.\"source_record_id\"') IS NOT NULL "
      "FROM dataset_records WHERE dataset_id = ? ORDER BY row_order");
  s.bind(1, id);
  for (size_t linha = 0; s.step(); ++linha) {
    esperado.record_id = s.column_text(0);
    store_interno::preencher_colunas(leitor, linha, esperado);
    std::string origem = s.column_int(8) ? _texto(tabela.at(linha, "source_record_id")) : std::string();
    esperado.source_record_id = origem.empty() ? esperado.record_id : origem;
    const std::pair<const char*, const std::string*> colunas[] = {
        {"comment_id", &esperado.comment_id},     {"video_id", &esperado.video_id},
        {"text_value", &esperado.text_value},     {"text_original", &esperado.text_original},
        {"author_value", &esperado.author_value}, {"source_record_id", &esperado.source_record_id}};
    for (int c = 0; c < 6; ++c)
      if (s.column_view(c + 1) != *colunas[c].second)
        throw ValueError(msg_coluna_divergente(id, esperado.record_id, colunas[c].first));
    std::string dado = s.column_int(7) ? _texto(tabela.at(linha, "record_id")) : std::string();
    if (!dado.empty() && dado != esperado.record_id && !usado_antes(id, dado, static_cast<int64_t>(linha)))
      throw ValueError(msg_coluna_divergente(id, esperado.record_id, "record_id"));
  }
}

// A record keeps the record_id its payload gives unless an earlier record
// already had that id.
bool ProjectStore::usado_antes(const std::string& dataset_id, const std::string& record_id, int64_t linha) const {
  Statement s = db_.prepare("SELECT 1 FROM dataset_records WHERE dataset_id = ? AND record_id = ? AND row_order < ?");
  s.bind(1, dataset_id).bind(2, record_id).bind(3, linha);
  return s.step();
}

}  // namespace corvela
