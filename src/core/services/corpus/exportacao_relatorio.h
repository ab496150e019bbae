#pragma once
// The methodological report as prose and tables, and its two written forms:
// a DOCX document and the same content as Markdown text.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/docx_writer.h"

namespace corvela {

using Trecho = TrechoDocx;

// A paragraph (its stretches) or, when `cabecalho` is not empty, a table.
struct BlocoRelatorio {
  std::vector<Trecho> paragrafo;
  std::vector<std::string> cabecalho;
  std::vector<std::vector<Trecho>> linhas;
};

struct SecaoRelatorio {
  std::string titulo;
  std::vector<BlocoRelatorio> blocos;
};

BlocoRelatorio paragrafo_do_relatorio(std::string texto);
BlocoRelatorio tabela_do_relatorio(std::vector<std::string> cabecalho, std::vector<std::vector<Trecho>> linhas);

// The title "Relatório metodológico — Corvela Lab", "Gerado em …", then per
// section a level-1 heading and its blocks; a section without any written
// content reads "Não informado.". Creates missing folders, replaces the file
// once complete, logs "relatório"; returns the destination.
std::filesystem::path gerar_relatorio_docx(const std::filesystem::path& destino,
                                           const std::vector<SecaoRelatorio>& secoes);
// The same content as Markdown: headings, pipe tables, monospace in backticks.
std::string relatorio_em_markdown(const std::vector<SecaoRelatorio>& secoes);
std::filesystem::path gerar_relatorio_markdown(const std::filesystem::path& destino,
                                               const std::vector<SecaoRelatorio>& secoes);

}  // namespace corvela
