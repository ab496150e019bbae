/*
 * Reduces a dictionary table to its three text columns and writes a table out as CSV or XLSX.
 * Files are read through the classification stage's reader, so both stages require the same
 * columns.
 */
#include "services/stage_actions/acao_dicionario.h"

#include "common/celula.h"
#include "common/unicode.h"
#include "platform/csv.h"
#include "platform/xlsx_writer.h"
#include "services/stage_actions/acao_classificacao.h"
#include "services/stage_actions/saida_da_etapa.h"

namespace corvela {

RecordTable termos_do_dicionario(const RecordTable& tabela) {
  RecordTable termos;
  for (const char* nome : {"categoria", "termo", "observação"}) {
    std::vector<Value> textos;
    textos.reserve(tabela.rows());
    // A missing column is filled with one empty text per row, which keeps the three columns the
    // same length.
    if (tabela.has_column(nome))
      for (const Value& v : tabela.column(nome).cells) textos.emplace_back(_texto(v));
    else
      textos.assign(tabela.rows(), Value(""));
    termos.set_column(nome, std::move(textos), "object");
  }
  return termos;
}

RecordTable carregar_dicionario(const std::filesystem::path& caminho) {
  return termos_do_dicionario(ler_dicionario_externo(caminho));
}

std::filesystem::path escrever_dicionario(const ProjectStore* store, const RecordTable& tabela,
                                          std::filesystem::path caminho) {
  // The extension is added before the check, so the path checked is the path written.
  if (!caminho.has_extension()) caminho += ".xlsx";
  // Has to come before either writer, which would already have touched the file.
  recusar_saida_do_projeto(store, caminho, "exports");
  if (casefold(caminho.extension().string()) == ".csv")
    escrever_csv(tabela, caminho);
  else
    escrever_xlsx(tabela, caminho);
  return caminho;
}

}  // namespace corvela
