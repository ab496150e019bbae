/*
 * Exports a result table in one of three formats and then records the export in the diary. The
 * format is checked first, the folder is created next, and the event comes last, so a write that
 * throws leaves no record of an export.
 */
#include "common/celula.h"
#include "common/escrita_atomica.h"
#include "common/json_text.h"
#include "common/mensagem_de_falha.h"
#include "platform/csv.h"
#include "platform/xlsx_writer.h"
#include "services/ai/ai_batch.h"
#include "services/diario_metodologico/diario_metodologico.h"

namespace fs = std::filesystem;

namespace corvela {

namespace {

// Builds a list with one object per row, keyed by column name; a table without rows gives an empty
// list.
std::string json_das_linhas(const RecordTable& tabela) {
  List linhas;
  linhas.reserve(tabela.rows());
  for (size_t i = 0; i < tabela.rows(); ++i) {
    Object linha;
    for (const Column& c : tabela.columns()) linha.set(c.name, _valor_json(c.cells[i]));
    linhas.emplace_back(std::move(linha));
  }
  return json_legivel(Value(std::move(linhas)));
}

}  // namespace

void exportar_resultado_ia(const RecordTable& corpus, const fs::path& destino, std::string_view formato) {
  // The match is exact, so "CSV" is refused, and no folder is created for an unknown format. The
  // last branch below relies on this check to mean "excel".
  if (formato != "csv" && formato != "json" && formato != "excel")
    throw ValueError("Formato de exportação de IA não suportado.");
  // A bare file name has no parent folder to create.
  if (destino.has_parent_path()) {
    std::error_code ec;
    fs::create_directories(destino.parent_path(), ec);
    if (ec)
      throw FileError("Não foi possível criar a pasta " + destino.parent_path().string() + ": " +
                      descrever_erro_do_sistema(ec) + ".");
  }
  if (formato == "csv")
    escrever_csv(corpus, destino);
  else if (formato == "json")
    escrever_arquivo_atomico(destino, json_das_linhas(corpus));
  else
    escrever_xlsx(corpus, destino);
  diario::registrar_evento("exportação de análise por IA",
                           Object{{"formato", std::string(formato)},
                                  {"arquivo", destino.filename().string()},
                                  {"quantidade_textos", static_cast<int64_t>(corpus.rows())}});
}

}  // namespace corvela
