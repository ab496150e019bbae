// corvela-cli: the research stages from a terminal, over the same core
// services and stage actions that the screens call.
#include <unistd.h>

#include <clocale>
#include <filesystem>
#include <iostream>

#include "comando.h"
#include "common/errors.h"
#include "common/json_text.h"
#include "common/mensagem_de_falha.h"
#include "common/sqlite.h"
#include "common/texto_de_terminal.h"
#include "services/ai/ai_providers.h"

using namespace corvela;
using namespace corvela::cli;

namespace {

// Exit status by the kind of failure.
constexpr int kRecusa = 2, kArquivo = 3, kSomenteLeitura = 4, kServicoRemoto = 5, kInesperado = 1;

void ajuda_geral(std::ostream& out) {
  out << "Uso: corvela-cli COMANDO [ARGUMENTOS] [--json]\n\n"
         "Executa as etapas de pesquisa do Corvela Lab sem janela, com os mesmos serviços da interface.\n"
         "Códigos de saída: 0 sucesso; 2 recusa; 3 erro de arquivo; 4 demonstração somente leitura;\n"
         "5 falha de serviço remoto; 1 erro inesperado.\n\nComandos:\n";
  for (const auto& d : comandos()) {
    std::string nome = "  " + d.comando.nome;
    // Aligns the summaries at column 18: "  videos" has 8 characters and gets 10 spaces. The test
    // also keeps the unsigned subtraction from wrapping on a longer name.
    if (nome.size() < 18) nome.append(18 - nome.size(), ' ');
    out << nome << d.comando.resumo << "\n";
  }
  out << "\nUse \"corvela-cli COMANDO --help\" para as opções de cada comando.\n";
}

int executar(const DefinicaoComando& d, const std::vector<std::string>& args) {
  // Asks about the error stream, not standard output, so redirecting the results to a file does
  // not change the answer.
  Saida saida{std::cout, std::cerr, static_cast<bool>(isatty(STDERR_FILENO))};
  try {
    // Built inside the try, so that an exception over a bad argument also becomes a message and an
    // exit status.
    Argumentos a(d.comando, args);
    return d.executar(a, saida);
  } catch (const PermissionError& e) {
    std::cerr << mensagem_para_terminal(e.what()) << "\n";
    return kSomenteLeitura;
  } catch (const FileError& e) {
    // Also takes FileNotFoundError and FileExistsError, which derive from FileError.
    std::cerr << mensagem_para_terminal(e.what()) << "\n";
    return kArquivo;
  } catch (const ValueError& e) {
    std::cerr << mensagem_para_terminal(e.what()) << "\n";
    return kRecusa;
  } catch (const AIProviderError& e) {
    std::cerr << mensagem_para_terminal(e.what()) << "\n";
    return kServicoRemoto;
  } catch (const RuntimeError& e) {
    // This is corvela::RuntimeError, not std::runtime_error. A plain Error, such as
    // OperacaoCancelada, passes it by and ends in the last handler with status 1.
    std::cerr << mensagem_para_terminal(e.what()) << "\n";
    return kServicoRemoto;
  } catch (const SqliteError& e) {
    std::cerr << mensagem_para_terminal(e.what()) << "\n";
    return kArquivo;
  } catch (const std::filesystem::filesystem_error& e) {
    std::cerr << mensagem_para_terminal(mensagem_de_falha(e)) << "\n";
    return kArquivo;
  } catch (const std::exception& e) {
    // Has to remain the last handler: placed earlier, it would catch the specific kinds too and
    // their exit statuses would be lost.
    std::cerr << mensagem_para_terminal(mensagem_de_falha(e)) << "\n";
    return kInesperado;
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Gives the C library UTF-8 characters while keeping the point as decimal separator, whatever
  // the user's locale.
  std::setlocale(LC_ALL, "C.UTF-8");
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "ajuda") {
    ajuda_geral(std::cout);
    // The same text counts as success when asked for, but as a refusal when no command was given.
    return args.empty() ? kRecusa : 0;
  }
  for (const auto& d : comandos()) {
    if (d.comando.nome != args[0]) continue;
    std::vector<std::string> resto(args.begin() + 1, args.end());
    // Looked for before the arguments are parsed, so "videos --help" works without the required
    // PROJETO.
    for (const auto& r : resto)
      if (r == "--help" || r == "-h") {
        std::cout << texto_de_ajuda(d.comando);
        return 0;
      }
    return executar(d, resto);
  }
  std::cerr << "Comando desconhecido: " << para_terminal(args[0]) << ". Use corvela-cli --help.\n";
  return kRecusa;
}
