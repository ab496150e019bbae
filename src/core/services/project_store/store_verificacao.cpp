// The full check of a stored dataset: besides the payloads that the content
// hash covers, every stored column that a page, a count or a search reads.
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
  Statement s = db_.prepare(
      "SELECT record_id, comment_id, video_id, text_value, text_original, author_value "
      "FROM dataset_records WHERE dataset_id = ? ORDER BY row_order");
  s.bind(1, id);
  for (size_t linha = 0; s.step(); ++linha) {
    esperado.record_id = s.column_text(0);
    store_interno::preencher_colunas(leitor, linha, esperado);
    const std::pair<const char*, const std::string*> colunas[] = {{"comment_id", &esperado.comment_id},
                                                                  {"video_id", &esperado.video_id},
                                                                  {"text_value", &esperado.text_value},
                                                                  {"text_original", &esperado.text_original},
                                                                  {"author_value", &esperado.author_value}};
    for (int c = 0; c < 5; ++c)
      if (s.column_view(c + 1) != *colunas[c].second)
        throw ValueError(msg_coluna_divergente(id, esperado.record_id, colunas[c].first));
  }
}

}  // namespace corvela
