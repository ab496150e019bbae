// The synthetic demonstration project and the one-video methodological test run.
#include <optional>
#include <ostream>

#include "comando.h"
#include "common/texto_de_terminal.h"
#include "services/demo_project/demo_project.h"
#include "services/project_store/project_store.h"
#include "services/teste_metodologico/teste_metodologico.h"

namespace corvela::cli {

namespace {

int demo(const Argumentos& a, Saida& s) {
  // Stays empty without --destino, which leaves the choice of folder to the service.
  std::optional<std::filesystem::path> destino;
  if (auto d = a.valor("destino")) destino = *d;
  auto store = criar_ou_reiniciar_demonstracao(destino);
  if (a.json())
    imprimir_json(s, Value(Object{{"pasta", store->root().string()}}));
  else
    s.out << para_terminal(store->root().string()) << "\n";
  return 0;
}

int ensaio(const Argumentos& a, Saida& s) {
  std::optional<std::filesystem::path> saida;
  if (auto d = a.valor("saida")) saida = *d;
  ProgressoTeste progresso;
  // Without a terminal the callback stays an empty std::function, and no progress is printed.
  if (s.progresso)
    progresso = [&s](const std::string& mensagem, double fracao) {
      // The fraction is cut, not rounded: 0.25 shows as 25% and 0.999 as 99%.
      s.err << static_cast<int>(fracao * 100) << "% " << mensagem << "\n";
    };
  ArquivosTeste arquivos = executar_teste_metodologico(a.posicional(0), std::nullopt, progresso, saida);
  // The run's folder is taken from the parent of its first file. The emptiness test must come
  // first, because front() on an empty list is undefined; with no files the folder is an empty
  // path.
  std::filesystem::path pasta = arquivos.empty() ? std::filesystem::path() : arquivos.front().second.parent_path();
  if (a.json()) {
    Object mapa;
    for (const auto& [nome, caminho] : arquivos) mapa.set(nome, caminho.string());
    imprimir_json(s, Value(Object{{"pasta", pasta.string()}, {"arquivos", Value(std::move(mapa))}}));
  } else {
    s.out << para_terminal(pasta.string()) << "\n";
  }
  return 0;
}

}  // namespace

// With no positional names and a minimum of 0, "demo" refuses any positional as one too many,
// while "ensaio" needs exactly one.
void registrar_comandos_demonstracao(std::vector<DefinicaoComando>& l) {
  l.push_back({{"demo",
                "",
                "Cria (ou reinicia) o projeto de demonstração sintético, somente leitura.",
                {},
                0,
                {{"destino", "PASTA", "local da demonstração (padrão: ~/.local/share/corvela_lab/demo)"}}},
               demo});
  l.push_back({{"ensaio",
                "VIDEO_ID",
                "Executa o ensaio metodológico de um vídeo numa pasta de resultados separada.",
                {"VIDEO_ID"},
                1,
                {{"saida", "PASTA", "pasta onde criar a execução (padrão: outputs ao lado do programa)"}}},
               ensaio});
}

}  // namespace corvela::cli
