/*
 * Renders the report's sections as a DOCX document or as Markdown text. Both forms take their
 * blocks from `blocos_escritos`, so they drop the same blank paragraphs and show the same
 * placeholder. Each generator writes the file first and logs afterwards, so a write that throws
 * leaves no log entry.
 */
#include "services/corpus/exportacao_relatorio.h"

#include "common/escrita_atomica.h"
#include "common/tempo.h"
#include "common/unicode.h"
#include "services/auditoria/auditoria.h"
#include "services/project_store/project_store.h"

namespace fs = std::filesystem;

namespace corvela {

namespace {

constexpr const char* TITULO = "Relatório metodológico — Corvela Lab";
constexpr const char* VAZIO = "Não informado.";

std::string gerado_em() { return "Gerado em " + data_legivel_com_fuso(agora_utc()); }

bool tem_texto(const std::vector<Trecho>& trechos) {
  for (const Trecho& t : trechos)
    if (!aparar(t.texto).empty()) return true;
  return false;
}

// Blank paragraphs are dropped; a section left without content says so.
std::vector<BlocoRelatorio> blocos_escritos(const SecaoRelatorio& secao) {
  std::vector<BlocoRelatorio> blocos;
  for (const BlocoRelatorio& b : secao.blocos) {
    // A table is kept even when it has no rows, and then the section does not count as empty.
    if (!b.cabecalho.empty()) {
      blocos.push_back(b);
      continue;
    }
    if (!tem_texto(b.paragrafo)) continue;
    BlocoRelatorio aparado = b;
    // Only a lone stretch is trimmed. Among several, a space at the edge of one may be what
    // separates it from the next, as in "versão " followed by "2".
    if (aparado.paragrafo.size() == 1) aparado.paragrafo[0].texto = aparar(aparado.paragrafo[0].texto);
    blocos.push_back(std::move(aparado));
  }
  if (blocos.empty()) blocos.push_back(paragrafo_do_relatorio(VAZIO));
  return blocos;
}

// Logs the file's name alone, without its folder.
void registrar_relatorio(const fs::path& destino, const char* forma) {
  registrar_operacao("relatório", std::string(forma) + " gerado: " + destino.filename().string());
}

// Characters that would start Markdown syntax inside a cell or a line.
std::string escapar_markdown(std::string_view texto, bool em_celula) {
  std::string out;
  for (char c : texto) {
    // Dropping the carriage return makes a "\r\n" inside a cell a single "<br>". A raw line break
    // there would end the table row.
    if (c == '\r') continue;
    if (em_celula && c == '\n') {
      out += "<br>";
      continue;
    }
    if (c == '|' || c == '*' || c == '_' || c == '`' || c == '\\' || c == '<' || c == '#') out += '\\';
    out += c;
  }
  return out;
}

std::string trechos_em_markdown(const std::vector<Trecho>& trechos, bool em_celula) {
  std::string out;
  for (const Trecho& t : trechos) {
    if (t.texto.empty()) continue;
    if (t.monoespacado)
      out += "`" + t.texto + "`";
    else
      out += escapar_markdown(t.texto, em_celula);
  }
  return out;
}

}  // namespace

BlocoRelatorio paragrafo_do_relatorio(std::string texto) { return BlocoRelatorio{{{std::move(texto)}}, {}, {}}; }

// `cabecalho` must not be empty, because the writers tell a table from a paragraph by it alone.
BlocoRelatorio tabela_do_relatorio(std::vector<std::string> cabecalho, std::vector<std::vector<Trecho>> linhas) {
  return BlocoRelatorio{{}, std::move(cabecalho), std::move(linhas)};
}

fs::path gerar_relatorio_docx(const fs::path& destino, const std::vector<SecaoRelatorio>& secoes) {
  DocumentoDocx documento;
  documento.titulo(TITULO);
  documento.criador(APP_NAME);
  documento.paragrafo(gerado_em());
  for (const SecaoRelatorio& secao : secoes) {
    documento.secao(secao.titulo);
    for (const BlocoRelatorio& b : blocos_escritos(secao)) {
      if (b.cabecalho.empty())
        documento.paragrafo(b.paragrafo);
      else
        documento.tabela(b.cabecalho, b.linhas);
    }
  }
  documento.salvar(destino);
  registrar_relatorio(destino, "DOCX");
  return destino;
}

std::string relatorio_em_markdown(const std::vector<SecaoRelatorio>& secoes) {
  std::string md = std::string("# ") + TITULO + "\n\n" + gerado_em() + "\n";
  for (const SecaoRelatorio& secao : secoes) {
    md += "\n## " + escapar_markdown(secao.titulo, false) + "\n";
    for (const BlocoRelatorio& b : blocos_escritos(secao)) {
      // Markdown needs a blank line between blocks; without it two paragraphs would merge into
      // one.
      md += "\n";
      if (b.cabecalho.empty()) {
        // A line break inside a paragraph stays one: two spaces end the line.
        std::string texto = trechos_em_markdown(b.paragrafo, false);
        // The insertion moves the line break from i to i + 2, so the search resumes at i + 3. In
        // "a\nb" the break goes from 1 to 3 and the search continues at 4; resuming any earlier
        // would find the same break again.
        for (size_t i = texto.find('\n'); i != std::string::npos; i = texto.find('\n', i + 3)) texto.insert(i, "  ");
        md += texto + "\n";
        continue;
      }
      // Both lines grow together, one cell per column: two columns give "| --- | --- |" under the
      // header.
      std::string cabecalho = "|", separador = "|";
      for (const std::string& c : b.cabecalho) {
        cabecalho += " " + escapar_markdown(c, true) + " |";
        separador += " --- |";
      }
      md += cabecalho + "\n" + separador + "\n";
      for (const auto& linha : b.linhas) {
        md += "|";
        // The header sets the width. Under three columns, a row of two cells gets an empty third,
        // and a fourth cell would be left out.
        for (size_t c = 0; c < b.cabecalho.size(); ++c)
          md += " " + (c < linha.size() ? trechos_em_markdown({linha[c]}, true) : std::string()) + " |";
        md += "\n";
      }
    }
  }
  return md;
}

fs::path gerar_relatorio_markdown(const fs::path& destino, const std::vector<SecaoRelatorio>& secoes) {
  // The whole text is built in memory before the destination is touched.
  escrever_arquivo_atomico(destino, relatorio_em_markdown(secoes));
  registrar_relatorio(destino, "Markdown");
  return destino;
}

}  // namespace corvela
