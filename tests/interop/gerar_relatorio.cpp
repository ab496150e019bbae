// Leaves in <folder>/relatorio_projeto a project that went through every stage
// and its methods report as DOCX and Markdown, for relatorio_projeto.py.
#include <clocale>
#include <cstdio>
#include <exception>
#include <filesystem>

#include "projeto_relatorio.h"
#include "services/stage_actions/acao_relatorio.h"

namespace fs = std::filesystem;
using namespace corvela;

// Builds a complete sample project in a folder emptied first, derives one set of report sections
// from its store and writes those same sections twice, so the two files differ in format and not
// in content. The store pointer is borrowed from the project object, which therefore has to stay
// alive until both reports are done. The store's root is printed after both writes succeed. A
// wrong argument count ends with status 2, and a standard exception with its message on standard
// error and status 1.
int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "C.UTF-8");
  if (argc != 2) {
    std::fprintf(stderr, "uso: %s PASTA\n", argv[0]);
    return 2;
  }
  const fs::path pasta = fs::path(argv[1]) / "relatorio_projeto";
  try {
    fs::remove_all(pasta);
    fs::create_directories(pasta);
    teste::ProjetoDoRelatorio p = teste::projeto_com_todas_as_etapas(pasta);
    ProjectStore* store = p.store.get();
    const SecoesRelatorio secoes = secoes_relatorio(store, "Mobilidade urbana nos comentários",
                                                    "Como os comentaristas descrevem o transporte público?",
                                                    "Comentários públicos de dois vídeos; sem respostas.");
    gerar_relatorio_e_registrar(store, store->root() / "reports" / "relatorio.docx", secoes);
    gerar_relatorio_e_registrar(store, store->root() / "reports" / "relatorio.md", secoes, FormatoRelatorio::markdown);
    std::printf("%s\n", store->root().c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
