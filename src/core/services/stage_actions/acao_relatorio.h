#pragma once
// The report stage: the researcher's three sections, followed in a project by
// the project's own sections, written as DOCX and recorded.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "common/value.h"

namespace corvela {

class ProjectStore;

using SecoesRelatorio = std::vector<std::pair<std::string, std::string>>;

SecoesRelatorio secoes_relatorio(ProjectStore* store, const std::string& titulo, const std::string& pergunta,
                                 const std::string& criterios);
// Writes the document; with a project and an active dataset, records it
// (format "DOCX"). The file exists even when the recording is refused.
std::filesystem::path gerar_relatorio_e_registrar(ProjectStore* store, const std::filesystem::path& destino,
                                                  const SecoesRelatorio& secoes);

// A record written as one line: {'chave': 'texto', 'n': 1, 'vazio': {}}.
std::string registro_em_linha(const Value& valor);

}  // namespace corvela
