/*
 * Reads a written package back so tests can assert on it: one path pulls the project document out
 * as text, ready for the schema check, another lists member names, and a cutter takes spans by
 * code point. The functions share no state.
 */
#include "leitura_qda.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "common/unicode.h"
#include "platform/zip_arquivo.h"
#include "test_env.h"

namespace fs = std::filesystem;

namespace corvela::teste {

std::string documento_do_pacote(const fs::path& qdpx) {
  auto membros = ler_zip(qdpx, [](std::string_view nome) { return nome == "project.qde"; });
  // EXPECT lets the function go on: a missing member is reported, then operator[] yields an empty
  // document.
  EXPECT_EQ(membros.count("project.qde"), 1u);
  return membros["project.qde"];
}

std::string membros_do_pacote(const fs::path& zip) {
  std::string nomes;
  archive* a = archive_read_new();
  archive_read_support_format_zip(a);
  if (archive_read_open_filename(a, zip.c_str(), 1 << 16) == ARCHIVE_OK) {
    archive_entry* e = nullptr;
    while (archive_read_next_header(a, &e) == ARCHIVE_OK) {
      if (!nomes.empty()) nomes += ' ';
      nomes += archive_entry_pathname(e);
    }
  }
  archive_read_free(a);
  return nomes;
}

std::string erros_do_esquema(const std::string& documento) {
  const fs::path pasta = nova_pasta("xsd");
  const fs::path arquivo = pasta / "project.qde";
  // The temporary stream closes at the end of this statement, so the document is on disk before
  // xmllint runs.
  std::ofstream(arquivo, std::ios::binary) << documento;
  const fs::path saida = pasta / "xmllint.txt";
  const std::string comando = "xmllint --noout --schema '" + caminho_dado_teste("refi_qda/Project.xsd").string() +
                              "' '" + arquivo.string() + "' > '" + saida.string() + "' 2>&1";
  const int r = std::system(comando.c_str());
  if (r == 0) return "";
  std::ifstream in(saida);
  return "xmllint " + std::to_string(r) + ": " + std::string(std::istreambuf_iterator<char>(in), {});
}

std::string trecho(std::string_view texto, size_t inicio, size_t fim) {
  std::string out;
  size_t i = 0;
  // cp counts code points, i counts bytes: in "ação", [1, 3) takes bytes 1 to 4, "çã". A fim past
  // the end stops at the end.
  for (size_t cp = 0; i < texto.size() && cp < fim; ++cp) {
    const size_t de = i;
    proximo_codigo(texto, i);
    if (cp >= inicio) out.append(texto, de, i - de);
  }
  return out;
}

}  // namespace corvela::teste
