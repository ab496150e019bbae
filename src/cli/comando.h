#pragma once
// One command of corvela-cli: its options and the function that runs it.
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "argumentos.h"
#include "common/value.h"

namespace corvela::cli {

struct Saida {
  std::ostream& out;
  std::ostream& err;
  // Progress goes to stderr only when it is a terminal.
  bool progresso;
};

struct DefinicaoComando {
  Comando comando;
  std::function<int(const Argumentos&, Saida&)> executar;
};

// Every command, in the order --help lists them.
const std::vector<DefinicaoComando>& comandos();

void registrar_comandos_projeto(std::vector<DefinicaoComando>& lista);
void registrar_comandos_etapas(std::vector<DefinicaoComando>& lista);
void registrar_comandos_coleta(std::vector<DefinicaoComando>& lista);
void registrar_comandos_videos(std::vector<DefinicaoComando>& lista);
void registrar_comandos_ia(std::vector<DefinicaoComando>& lista);
void registrar_comandos_demonstracao(std::vector<DefinicaoComando>& lista);
void registrar_comandos_confiabilidade(std::vector<DefinicaoComando>& lista);
void registrar_comandos_concordancia(std::vector<DefinicaoComando>& lista);
void registrar_comandos_versoes(std::vector<DefinicaoComando>& lista);
void registrar_comandos_redes(std::vector<DefinicaoComando>& lista);

// Prints a JSON document (two-space indentation) followed by a newline.
void imprimir_json(Saida& s, const Value& documento);
// A command that wrote a dataset prints its id, or {"dataset_id": …} with --json.
void imprimir_dataset(const Argumentos& a, Saida& s, const std::string& dataset_id, Object extra = {});

}  // namespace corvela::cli
