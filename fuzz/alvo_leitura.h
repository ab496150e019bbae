#pragma once
// One entry point per reader an outsider's file reaches, shared by the fuzz
// targets and by the test that replays their findings: the bytes become a
// file of the reader's kind, and the reader may return or throw our Error,
// nothing else (any other exception escapes and is the finding).
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/errors.h"
#include "services/corpus/corpus.h"
#include "services/project_store/project_store.h"

namespace corvela::fuzz {

inline void gravar(const std::filesystem::path& arquivo, std::string_view bytes) {
  std::ofstream saida(arquivo, std::ios::binary | std::ios::trunc);
  saida.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// `alvo` is one of csv, json (read as JSON and as JSONL), xlsx, xls, restauracao.
inline void ler_como(std::string_view alvo, std::string_view bytes, const std::filesystem::path& pasta) {
  std::filesystem::create_directories(pasta);
  auto tentar = [](auto&& leitura) {
    try {
      leitura();
    } catch (const Error&) {
    }
  };
  if (alvo == "restauracao") {
    std::filesystem::path pacote = pasta / "entrada.tar.gz", destino = pasta / "restaurado";
    gravar(pacote, bytes);
    tentar([&] { ProjectStore::restaurar_backup(pacote, destino); });
    std::filesystem::remove_all(destino);
    return;
  }
  std::vector<std::string> extensoes{"." + std::string(alvo)};
  if (alvo == "json") extensoes.push_back(".jsonl");
  for (const std::string& extensao : extensoes) {
    std::filesystem::path arquivo = pasta / ("entrada" + extensao);
    gravar(arquivo, bytes);
    tentar([&] { ler_corpus(arquivo); });
  }
}

// A folder of this process's own, so parallel runs never share a file.
inline std::filesystem::path pasta_do_processo() {
  return std::filesystem::temp_directory_path() / ("corvela_fuzz_" + std::to_string(::getpid()));
}

}  // namespace corvela::fuzz
