#pragma once
// Fixtures of the text services: the committed corpus, dictionary and the
// expectations computed by tests/data/corpus/gerar_esperados.py.
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "common/arquivos.h"
#include "common/celula.h"
#include "common/json_text.h"
#include "common/record_table.h"
#include "services/corpus/limpeza_pseudonimo.h"
#include "test_env.h"

namespace corvela::teste {

inline std::vector<Object> ler_jsonl(const std::string& relativo) {
  std::istringstream in(dado_teste(relativo));
  std::vector<Object> linhas;
  for (std::string linha; std::getline(in, linha);)
    if (!linha.empty()) linhas.push_back(ler_json(linha).as_object());
  return linhas;
}

// The project secret of the expectations (SEGREDO_TESTE of gerar_esperados.py).
inline const SegredoPseudonimo& segredo_teste() {
  static const SegredoPseudonimo segredo("segredo-de-teste-da-limpeza");
  return segredo;
}

inline RecordTable tabela_jsonl(const std::string& relativo) { return RecordTable::from_records(ler_jsonl(relativo)); }

inline RecordTable coluna_unica(const std::string& nome, std::vector<Value> celulas) {
  RecordTable t;
  t.set_column(nome, std::move(celulas));
  return t;
}

// The last line of the operations log, or "" when there is none.
inline std::string ultima_linha_do_log() {
  const char* arquivo = std::getenv("CORVELALAB_LOG_FILE");
  std::istringstream in(arquivo && std::filesystem::exists(arquivo) ? ler_arquivo(arquivo) : std::string());
  std::string linha, ultima;
  while (std::getline(in, linha))
    if (!linha.empty()) ultima = linha;
  return ultima;
}

inline std::string fim_da_linha(const std::string& linha) {
  auto pos = linha.find(" | INFO | ");
  return pos == std::string::npos ? linha : linha.substr(pos + 10);
}

}  // namespace corvela::teste
