#pragma once
// The AI analysis of every text of a corpus, one request per text, with the
// structured answers written into the AI result columns of a copy of the corpus.
#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "common/acompanhamento.h"
#include "common/cancel_event.h"
#include "common/record_table.h"
#include "services/ai/ai_providers.h"
#include "services/ai/jornal_ia.h"

namespace corvela {

inline constexpr std::array<const char*, 25> COLUNAS_RESULTADO_IA = {
    "id_texto",
    "status_ia",
    "provedor_ia",
    "tipo_acesso_ia",
    "executavel_ia",
    "versao_cli_ia",
    "codigo_retorno_ia",
    "openrouter_backend_provider",
    "modelo_ia",
    "versao_prompt",
    "hash_prompt",
    "modo_analise",
    "categoria_principal_ia",
    "categorias_secundarias_ia",
    "justificativa_ia",
    "evidencias_textuais_ia",
    "grau_confianca_ia",
    "observacoes_interpretativas_ia",
    "ironia_provavel_ia",
    "sarcasmo_provavel_ia",
    "girias_expressoes_idiomaticas_ia",
    "possiveis_referencias_culturais_ia",
    "problemas_de_traducao_ia",
    "requer_validacao_humana_ia",
    "decisao_pesquisador",
};

struct BatchResult {
  RecordTable dataframe;
  int64_t sucessos = 0;
  int64_t falhas = 0;
  Object falhas_por_codigo;  // {failure code: texts}, in order of first appearance
  bool cancelado = false;
  int64_t requisicoes = 0;
  Object tokens;      // "input_tokens", "output_tokens", "total_tokens" and any other reported count
  Object contadores;  // {provider name: {"requisicoes", "textos"}}
};

struct OpcoesLote {
  Value contexto;
  // (position from 1, total rows, status of the row), after each text.
  ProgressoDeUnidades callback;
  CancelEventPtr cancel_event;
  int max_retentativas = 2;
  // The open project's journal; empty means the legacy diary.
  RegistroJornal jornal;
  // Waits the back-off before a retry, in seconds; empty means sleeping.
  std::function<void(double)> esperar;
};

// `provider` may be null in Manual mode only. An answer that `analyze_text`
// refuses (outside the schema or the category list) is a failure of its text.
BatchResult analisar_lote(const RecordTable& corpus, AIProvider* provider, std::string_view modo,
                          const List& categorias, std::string_view coluna_texto, const OpcoesLote& opcoes = {});

// Writes a result table as "csv", "json" or "excel" and records the export in
// the legacy diary.
void exportar_resultado_ia(const RecordTable& corpus, const std::filesystem::path& destino, std::string_view formato);

}  // namespace corvela
