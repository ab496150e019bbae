/*
 * Feeds the two identifiers of each record into a running SHA-256 and keeps the finished digest in
 * project_meta, under a key that holds the dataset's id.
 */
#include "services/project_store/impressao_identificadores.h"

#include "common/json_text.h"

namespace corvela::store_interno {

void ImpressaoIdentificadores::adicionar(std::string_view record_id, std::string_view source_record_id) {
  linha_.clear();
  // The JSON quotes keep the pairs apart: "a,b" with "c" hashes differently from "a" with "b,c".
  anexar_texto_json(linha_, record_id);
  linha_ += ',';
  anexar_texto_json(linha_, source_record_id);
  linha_ += '\n';
  hash_.update(linha_);
}

std::string chave_impressao_identificadores(std::string_view dataset_id) {
  return "impressao_identificadores:" + std::string(dataset_id);
}

void gravar_impressao_identificadores(Database& db, const std::string& dataset_id, const std::string& impressao) {
  Statement s = db.prepare("INSERT OR REPLACE INTO project_meta(key, value) VALUES (?, ?)");
  s.bind(1, chave_impressao_identificadores(dataset_id)).bind(2, impressao).run();
}

}  // namespace corvela::store_interno
