#pragma once
// The report stage: the researcher's three sections, followed in a project by
// the project's own sections in prose and tables, written as DOCX (or as
// Markdown) and recorded.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "services/corpus/exportacao_relatorio.h"

namespace corvela {

class ProjectStore;

using SecoesRelatorio = std::vector<SecaoRelatorio>;

enum class FormatoRelatorio { docx, markdown };
// "docx" or "md" ("markdown"), in any letter case; ValueError otherwise.
FormatoRelatorio formato_do_relatorio(std::string_view nome);

// Reads the whole journal, lineage and decision tables: call it off the UI thread.
SecoesRelatorio secoes_relatorio(ProjectStore* store, const std::string& titulo, const std::string& pergunta,
                                 const std::string& criterios);
// Writes the document; with a project and an active dataset, records it
// (format "DOCX" or "Markdown"). The file exists even when the recording is refused.
std::filesystem::path gerar_relatorio_e_registrar(ProjectStore* store, const std::filesystem::path& destino,
                                                  const SecoesRelatorio& secoes,
                                                  FormatoRelatorio formato = FormatoRelatorio::docx);

}  // namespace corvela
