// Runs one methodological test against the fake YouTube Data API and leaves
// its files in <folder>/ensaio, for ensaio_escrito.py to read back.
#include <clocale>
#include <cstdio>
#include <exception>
#include <filesystem>

#include "common/arquivos.h"
#include "config/config.h"
#include "fake_youtube.h"
#include "services/teste_metodologico/teste_metodologico.h"

namespace fs = std::filesystem;
using namespace corvela;

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "C.UTF-8");
  if (argc != 2) {
    std::fprintf(stderr, "uso: %s PASTA\n", argv[0]);
    return 2;
  }
  const fs::path pasta = argv[1];
  try {
    // Leftovers of an earlier run must go first: the final rename fails if its target is a folder
    // that is not empty.
    fs::remove_all(pasta / "ensaio");
    fs::remove_all(pasta / "ensaio_raiz");
    const fs::path raiz = pasta / "ensaio_raiz";
    escrever_arquivo(raiz / "config.yaml", "ensaio_metodologico:\n  dicionario_tematico: dicionario.yaml\n");
    escrever_arquivo(raiz / "dicionario.yaml",
                     "categorias:\n  - nome: Educação\n    descricao: Escola e ensino\n    termos: [educação]\n");
    // The configuration must be written and the root fixed before the run, otherwise the
    // dictionary would not be picked up.
    _fixar_raiz(raiz);

    teste::FakeYoutube api;
    api.iniciar();
    const std::string video = teste::id_video("interop");
    api.gerar_video(video, 6, 2);
    ArquivosTeste arquivos = executar_teste_metodologico(video, teste::FakeYoutube::CHAVE_VALIDA, {}, raiz / "saida");
    // The run folder has a different name each time, so it is found as the parent of the first
    // returned file and moved to a fixed path. Both paths lie under the same folder, as a rename
    // cannot cross file systems.
    fs::rename(arquivos.front().second.parent_path(), pasta / "ensaio");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
