// AI analysis of the active dataset with the project's AI route.
#include <algorithm>
#include <csignal>
#include <ostream>

#include "comando.h"
#include "common/arquivos.h"
#include "common/errors.h"
#include "common/json_text.h"
#include "common/texto_de_terminal.h"
#include "services/ai/ai_security.h"
#include "services/ai/jornal_ia.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/acao_ia.h"

namespace corvela::cli {

namespace {

// Runs an AI batch over a project's active dataset and stores the outcome as a derived dataset.
// The command merges arguments with the project's preferences into one request, builds a provider
// from it and hands both to the batch. A single process-wide cancellation event links Ctrl+C to
// that batch: the SIGINT handler sets it, and the batch receives it through its options. Storing
// happens only when the batch was not cancelled.
CancelEventPtr& cancelamento_global() {
  static CancelEventPtr evento = novo_cancel_event();
  return evento;
}

extern "C" void ao_interromper(int) { cancelamento_global()->set(); }

// The whole list is checked before it is returned, so one bad entry rejects the file. An empty
// list passes, and fields other than nome are not checked here.
List ler_categorias(const std::string& arquivo) {
  Value v = ler_json(ler_arquivo(arquivo));
  if (!v.is_list()) throw ValueError("O arquivo de categorias deve conter uma lista de objetos.");
  for (const Value& c : v.as_list())
    if (!c.is_object() || !c["nome"].is_text()) throw ValueError("Cada categoria precisa de um \"nome\".");
  return v.as_list();
}

// Prefers texto_limpo, then texto, then the first column whatever it holds: columns autor and data
// give autor. A table without columns yields texto.
std::string coluna_padrao(const RecordTable& corpus) {
  if (corpus.has_column("texto_limpo")) return "texto_limpo";
  if (corpus.has_column("texto")) return "texto";
  return corpus.cols() ? corpus.columns().front().name : "texto";
}

int ia(const Argumentos& a, Saida& s) {
  auto store = ProjectStore::open(a.posicional(0));
  std::string fonte = store->active_dataset_id();
  RecordTable corpus = fonte.empty() ? RecordTable() : store->carregar_dataset(fonte);
  // A project with no active dataset and one whose active dataset is empty both end here.
  if (corpus.empty()) throw ValueError("Selecione um corpus antes de analisar.");
  PreferenciasDoProjeto preferencias(*store);
  Object configuracao = obter_configuracao_ia(&preferencias);

  PedidoAnaliseIA pedido;
  pedido.modo = a.valor_ou("modo", "");
  if (std::find(MODOS.begin(), MODOS.end(), pedido.modo) == MODOS.end())
    throw ValueError("Modo de análise inválido: " + pedido.modo + " (use Manual, Assistido ou Automático).");
  pedido.provedor = a.valor_ou("provedor", configuracao.get("provedor_principal").as_text());
  // The provider must be settled first, because the default model is looked up for that provider.
  pedido.modelo = a.valor_ou("modelo", modelo_da_rota(configuracao, pedido.provedor));
  pedido.coluna = a.valor_ou("coluna", coluna_padrao(corpus));
  if (auto arquivo = a.valor("categorias")) pedido.categorias = ler_categorias(*arquivo);
  // Tested after the default is applied, since the first-column fallback can itself pick
  // texto_original. Manual mode skips this refusal.
  if (pedido.modo != "Manual" && (pedido.coluna == "texto_original" || pedido.coluna == "text_original"))
    throw ValueError(
        "A coluna escolhida contém texto original; a linha de comando não o envia a um serviço externo de IA.");

  // Nobody can answer the reserve question here: it is declined, unless the policy switches by itself.
  auto provedor = montar_provedor_da_execucao(
      pedido, configuracao, [](const PedidoReserva&) { return false; }, jornal_do_projeto(*store));
  OpcoesLote opcoes;
  // Taking the event here creates it before the handler that sets it is installed.
  opcoes.cancel_event = cancelamento_global();
  opcoes.jornal = jornal_do_projeto(*store);
  if (s.progresso)
    opcoes.callback = [&s](size_t atual, size_t total, const std::string& status) {
      s.err << atual << "/" << total << ": " << para_terminal(status) << "\n";
    };
  std::signal(SIGINT, ao_interromper);
  BatchResult r = analisar_lote(corpus, provedor.get(), pedido.modo, pedido.categorias, pedido.coluna, opcoes);
  // From here on Ctrl+C ends the process instead of setting an event that the finished batch no
  // longer reads.
  std::signal(SIGINT, SIG_DFL);
  if (r.cancelado) {
    s.err << "Análise cancelada; o resultado não foi armazenado.\n";
    return 1;
  }
  auto id = armazenar_resultado_ia(store.get(), fonte, r, pedido);
  // Failed texts neither prevent storage nor change the exit code; they are only reported.
  if (r.falhas > 0) s.err << r.falhas << " texto(s) sem análise válida (" << descrever_falhas(r) << ").\n";
  imprimir_dataset(a, s, *id,
                   Object{{"sucessos", r.sucessos},
                          {"falhas", r.falhas},
                          {"falhas_por_codigo", Value(r.falhas_por_codigo)},
                          {"requisicoes", r.requisicoes},
                          {"tokens", Value(r.tokens)}});
  return 0;
}

}  // namespace

// The option names declared here must match the keys that ia reads from its arguments.
void registrar_comandos_ia(std::vector<DefinicaoComando>& l) {
  l.push_back({{"ia",
                "PROJETO --modo M",
                "Analisa o dataset ativo com IA e guarda o resultado como dataset derivado.",
                {"PROJETO"},
                1,
                {{"modo", "M", "Manual, Assistido ou Automático"},
                 {"provedor", "P", "Google Gemini, OpenRouter, Codex ou Claude Code (padrão: preferência do projeto)"},
                 {"modelo", "M", "modelo (padrão: o configurado para o provedor)"},
                 {"categorias", "ARQUIVO.json", "lista de objetos com nome, descrição, inclusão, exclusão, exemplos"},
                 {"coluna", "C", "coluna de texto (padrão: texto_limpo ou texto)"}}},
               ia});
}

}  // namespace corvela::cli
