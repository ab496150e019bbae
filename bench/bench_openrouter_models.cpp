// What one keystroke in the OpenRouter model browser costs besides the view's
// model reset: filtering and favourites-first ordering of a live-size listing
// (800 models, several times what the service offers today). A keystroke must
// stay far below what a typist notices (a few milliseconds).
#include <benchmark/benchmark.h>

#include <set>
#include <string>
#include <vector>

#include "services/ai/openrouter_models.h"

using namespace corvela;

namespace {

std::vector<Object> listagem(int quantidade) {
  const char* empresas[] = {"acme", "borealis", "cirrus", "deepseek", "mistralai", "qwen", "x-ai", "z-ai"};
  List itens;
  for (int i = 0; i < quantidade; ++i) {
    const std::string empresa = empresas[i % 8];
    Object item{
        {"id", empresa + "/modelo-" + std::to_string(i)},
        {"name", "Modelo " + std::to_string(i) + " de " + empresa},
        {"description", "Um modelo de linguagem de uso geral com contexto amplo e respostas rápidas."},
        {"context_length", 32000 + i},
        {"company", empresa},
        {"supported_parameters", List{"temperature", "top_p", i % 2 ? "response_format" : "tools"}},
        {"architecture", Object{{"input_modalities", List{"text", "image"}}, {"output_modalities", List{"text"}}}}};
    if (i % 3) item.set("pricing", Object{{"prompt", i % 3 == 1 ? "0" : "0.000001"}, {"completion", "0.000002"}});
    itens.push_back(item);
  }
  return normalizar_modelos(itens);
}

void BM_tecla_no_navegador(benchmark::State& estado, const char* busca, const char* filtro) {
  const std::vector<Object> modelos = listagem(800);
  const std::set<std::string> favoritos{"acme/modelo-8", "qwen/modelo-5", "borealis/modelo-1"};
  for (auto _ : estado) {
    auto linhas = ordenar_com_favoritos(filtrar_modelos(modelos, busca, filtro), favoritos);
    benchmark::DoNotOptimize(linhas);
  }
}

BENCHMARK_CAPTURE(BM_tecla_no_navegador, sem_busca, "", "Todos")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_tecla_no_navegador, busca_curta, "b", "Todos")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_tecla_no_navegador, busca_e_filtro, "bor", "Pagos")->Unit(benchmark::kMillisecond);

}  // namespace
