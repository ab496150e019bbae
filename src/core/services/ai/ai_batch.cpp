/*
 * Sends the texts of a table to an AI provider one row at a time and gathers answers, statuses and
 * counts. The corpus is first copied and given its result columns; manual mode stops there, with
 * no provider involved. Otherwise a single-use batch object walks the rows, retries failures
 * marked as retryable, writes each outcome into the copy and the journal, and adds up the totals.
 * The copy is moved into the result only after the batch has finished with it, because the batch
 * holds it by reference.
 */
#include "services/ai/ai_batch.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "common/celula.h"
#include "common/unicode.h"
#include "services/ai/provider_manager.h"

namespace corvela {

namespace {

struct ColunaResposta {
  const char* campo;
  const char* coluna;
};

// Pairs each answer field with its table column; `registrar_resposta` walks this list, so a field
// missing here would never reach the table. Every column named must also be in
// COLUNAS_RESULTADO_IA, which is what creates it.
constexpr ColunaResposta CAMPOS_PARA_COLUNAS[] = {
    {"categoria_principal", "categoria_principal_ia"},
    {"categorias_secundarias", "categorias_secundarias_ia"},
    {"justificativa", "justificativa_ia"},
    {"evidencias_textuais", "evidencias_textuais_ia"},
    {"grau_confianca", "grau_confianca_ia"},
    {"observacoes_interpretativas", "observacoes_interpretativas_ia"},
    {"ironia_provavel", "ironia_provavel_ia"},
    {"sarcasmo_provavel", "sarcasmo_provavel_ia"},
    {"girias_expressoes_idiomaticas", "girias_expressoes_idiomaticas_ia"},
    {"possiveis_referencias_culturais", "possiveis_referencias_culturais_ia"},
    {"problemas_de_traducao", "problemas_de_traducao_ia"},
    {"requer_validacao_humana", "requer_validacao_humana_ia"},
};

// The corpus copy with every result column, identifiers and mode filled.
RecordTable preparar_tabela(const RecordTable& corpus, const std::string& modo) {
  RecordTable tabela = corpus;
  // Columns the corpus already has keep their values, so earlier results stay in a row until a new
  // answer overwrites them.
  for (const char* coluna : COLUNAS_RESULTADO_IA)
    if (!tabela.has_column(coluna))
      tabela.set_column(coluna, std::vector<Value>(tabela.rows(), Value("")), dtype::OBJECT);
  // Blank identifiers are filled from `record_id` if that column exists, else from `comment_id`,
  // else from the row index counted from 0. The choice is made once for the whole table, not per
  // row.
  const char* origem = tabela.has_column("record_id")    ? "record_id"
                       : tabela.has_column("comment_id") ? "comment_id"
                                                         : nullptr;
  std::vector<Value>& ids = tabela.column("id_texto").cells.mutavel();
  for (size_t i = 0; i < tabela.rows(); ++i) {
    if (!aparar(_texto(ids[i])).empty()) continue;
    ids[i] = origem ? Value(_texto(tabela.at(i, origem))) : Value(std::to_string(i));
  }
  tabela.set_column("modo_analise", std::vector<Value>(tabela.rows(), Value(modo)), dtype::OBJECT);
  // The mode is written over every row, even where the corpus already had a `modo_analise` column.
  return tabela;
}

// An answer field as a cell: arrays joined with "; " (their elements must be
// texts), everything else as it came.
Value celula_da_resposta(const Value& valor) {
  if (!valor.is_list()) return valor;
  std::string junto;
  const List& itens = valor.as_list();
  for (size_t i = 0; i < itens.size(); ++i) {
    if (!itens[i].is_text()) throw ValueError("Elemento não textual em uma lista da resposta.");
    if (i > 0) junto += "; ";
    junto += itens[i].as_text();
  }
  return junto;
}

// Runs one batch over a prepared table. It keeps references to the table, provider, categories and
// options, which must outlive it, and `executar` moves the result out, so an object serves for a
// single run.
class Lote {
 public:
  Lote(RecordTable& tabela, AIProvider& provider, std::string modo, const List& categorias,
       std::string_view coluna_texto, const OpcoesLote& opcoes)
      : tabela_(tabela), provider_(provider), modo_(std::move(modo)), categorias_(categorias),
        coluna_texto_(coluna_texto), opcoes_(opcoes), jornal_(opcoes.jornal ? opcoes.jornal : jornal_diario_legado()),
        contexto_(opcoes.contexto.is_null() ? Value(Object{}) : opcoes.contexto) {}

  BatchResult executar();

 private:
  bool cancelado() const { return opcoes_.cancel_event && opcoes_.cancel_event->is_set(); }
  std::string analisar_linha(size_t linha, bool& parar);
  void registrar_resposta(size_t linha, const std::string& id, const AIResponse& r);
  void registrar_falha(size_t linha, const std::string& id, const AIProviderError& erro);
  // Counts a failed text, not a failed attempt: retries that later succeed never get here. A code
  // seen for the first time has no integer stored, so its count starts from 0 and becomes 1.
  void contar_falha(const std::string& codigo) {
    ++resultado_.falhas;
    const Value& antes = resultado_.falhas_por_codigo.get(codigo);
    resultado_.falhas_por_codigo.set(codigo, (antes.is_int() ? antes.as_int() : 0) + 1);
  }
  void esperar(double segundos) const {
    if (opcoes_.esperar)
      opcoes_.esperar(segundos);
    else
      std::this_thread::sleep_for(std::chrono::duration<double>(segundos));
  }
  // Matches on part of the mode, which `analisar_lote` has already put in lower case: any mode
  // containing "assist" yields a suggestion, the others an automatic classification.
  std::string status_de_sucesso() const {
    return modo_.find("assist") != std::string::npos ? "sugestão gerada" : "classificado automaticamente";
  }

  RecordTable& tabela_;
  AIProvider& provider_;
  std::string modo_;
  const List& categorias_;
  std::string coluna_texto_;
  const OpcoesLote& opcoes_;
  RegistroJornal jornal_;
  Value contexto_;
  BatchResult resultado_;
};

void Lote::registrar_resposta(size_t linha, const std::string& id, const AIResponse& r) {
  // All answer cells are converted before the first write to the table. A list holding a non-text
  // element throws here, so a refused answer leaves none of its fields in the row.
  std::vector<std::pair<const char*, Value>> celulas;
  for (const auto& [campo, coluna] : CAMPOS_PARA_COLUNAS)
    celulas.emplace_back(coluna, celula_da_resposta(r.parsed.get(campo)));
  std::string provedor = r.provedor.empty() ? provider_.nome_provedor() : r.provedor;
  // The backend is kept only when the answer itself names OpenRouter; for other providers both the
  // cell and the journal get an empty text.
  std::string backend = r.provedor == "OpenRouter" ? r.backend_provider : "";
  // A missing return code is null in the journal but an empty text in the table cell.
  Value codigo = r.return_code ? Value(*r.return_code) : Value();
  tabela_.set(linha, "status_ia", status_de_sucesso());
  tabela_.set(linha, "provedor_ia", provedor);
  tabela_.set(linha, "tipo_acesso_ia", r.access_type);
  tabela_.set(linha, "executavel_ia", r.executable);
  tabela_.set(linha, "versao_cli_ia", r.provider_version);
  tabela_.set(linha, "codigo_retorno_ia", r.return_code ? Value(*r.return_code) : Value(""));
  tabela_.set(linha, "openrouter_backend_provider", backend);
  tabela_.set(linha, "modelo_ia", r.model);
  tabela_.set(linha, "versao_prompt", r.prompt_version);
  tabela_.set(linha, "hash_prompt", r.prompt_hash);
  for (auto& [coluna, valor] : celulas) tabela_.set(linha, coluna, std::move(valor));
  // Adds this answer's usage to the batch totals. Names outside the three initial ones get their
  // own total, and a value that is not an integer counts as 0.
  for (const auto& [nome, valor] : r.usage) {
    int64_t soma = resultado_.tokens.get(nome).is_int() ? resultado_.tokens.get(nome).as_int() : 0;
    resultado_.tokens.set(nome, soma + (valor.is_int() ? valor.as_int() : 0));
  }
  jornal_("análise por IA", Object{{"provedor", provedor},
                                   {"tipo_acesso", r.access_type},
                                   {"executavel", r.executable},
                                   {"versao_cli", r.provider_version},
                                   {"codigo_retorno", codigo},
                                   {"openrouter_backend_provider", backend},
                                   {"modelo", r.model},
                                   {"versao_prompt", r.prompt_version},
                                   {"hash_prompt", r.prompt_hash},
                                   {"modo_analise", modo_},
                                   {"identificador_texto", id},
                                   {"categorias_utilizadas", categorias_},
                                   {"parametros_modelo", Object{{"timeout", provider_.timeout}}},
                                   {"resultado_retornado", r.parsed},
                                   {"decisao_posterior_pesquisador",
                                    modo_.find("assist") != std::string::npos ? "pendente" : "requer revisão"},
                                   {"tokens", r.usage}});
}

void Lote::registrar_falha(size_t linha, const std::string& id, const AIProviderError& erro) {
  // The status is set before the journal is called, so the row shows its failure even if the
  // journal throws.
  tabela_.set(linha, "status_ia", "falha: " + erro.codigo);
  jornal_("análise por IA", Object{{"provedor", provider_.nome_provedor()},
                                   {"modelo", provider_.model},
                                   {"modo_analise", modo_},
                                   {"identificador_texto", id},
                                   {"status", "falha"},
                                   {"codigo_erro", erro.codigo},
                                   {"decisao_posterior_pesquisador", "pendente"}});
}

// One row: the request with its retries. Returns the row's status.
std::string Lote::analisar_linha(size_t linha, bool& parar) {
  // The text and identifier are read once, so each retry sends the same text.
  std::string texto = _texto(tabela_.at(linha, coluna_texto_));
  std::string id = _texto(tabela_.at(linha, "id_texto"));
  // Still empty when the source column had no value for this row; the row index then identifies
  // the text in the journal, while the table cell stays empty.
  if (id.empty()) id = std::to_string(linha);
  // Leaves only through the return below; `continue` is the retry path. With `max_retentativas` at
  // 2, a retryable failure gets at most three attempts.
  for (int retentativas = 0;; ++retentativas) {
    try {
      // Counted before the call, so failed attempts and retries are included: ten texts of which
      // two needed one retry make 12 requests.
      ++resultado_.requisicoes;
      AIResponse resposta = provider_.analyze_text(texto, categorias_, contexto_);
      // Inside the try on purpose: an exception while recording the answer makes the row a
      // failure, and the success below is not counted.
      registrar_resposta(linha, id, resposta);
      ++resultado_.sucessos;
    } catch (const AIProviderError& erro) {
      if (erro.retentavel && retentativas < opcoes_.max_retentativas) {
        // The wait doubles with each retry: 2^0 = 1 second, then 2^1 = 2 seconds.
        esperar(std::pow(2.0, retentativas));
        continue;
      }
      contar_falha(erro.codigo);
      // These two codes end the whole batch, not just this row; any other code lets the next row
      // go ahead.
      parar = erro.codigo == "fallback_cancelado" || erro.codigo == "fallback_interrompido";
      // A journal that fails while noting a failure must not bring down the batch, so the
      // exception is dropped; the failure has already been counted.
      try {
        registrar_falha(linha, id, erro);
      } catch (const std::exception&) {
      }
    } catch (const std::exception&) {
      // Errors that are not an AIProviderError are never retried and do not stop the batch. This
      // status replaces a success status that may have been written before the exception.
      tabela_.set(linha, "status_ia", "falha: erro inesperado");
      contar_falha("erro inesperado");
    }
    // Read back from the table so that the callback reports exactly what the row stores.
    return _texto(tabela_.at(linha, "status_ia"));
  }
}

BatchResult Lote::executar() {
  // The provider gets the same event the row loop checks, and it is set before the first request.
  provider_.set_cancel_event(opcoes_.cancel_event);
  resultado_.tokens = Object{{"input_tokens", 0}, {"output_tokens", 0}, {"total_tokens", 0}};
  const size_t total = tabela_.rows();
  for (size_t linha = 0; linha < total; ++linha) {
    // Checked before each row. Only the first row not sent is marked "cancelado"; those after it
    // keep the status they had, and the callback is not called for the marked row.
    if (cancelado()) {
      tabela_.set(linha, "status_ia", "cancelado");
      break;
    }
    bool parar = false;
    std::string status = analisar_linha(linha, parar);
    if (opcoes_.callback) opcoes_.callback(linha + 1, total, status);
    // Comes after the callback, so the row that stopped the batch is still reported.
    if (parar) break;
  }
  // Asked again here, so a cancellation during the last row counts too. A batch ended by `parar`
  // without the event being set is not reported as cancelled.
  resultado_.cancelado = cancelado();
  auto* gerente = dynamic_cast<AIProviderManager*>(&provider_);
  // A manager with counters of its own knows how many requests each provider received, so their
  // sum replaces the count of calls made here. Any other provider gets a single entry built from
  // this batch's attempts and successes.
  if (gerente && !gerente->contadores.empty()) {
    int64_t soma = 0;
    for (const auto& [nome, c] : gerente->contadores) soma += c["requisicoes"].as_int();
    resultado_.requisicoes = soma;
    resultado_.contadores = gerente->contadores;
  } else {
    resultado_.contadores = Object{
        {provider_.nome_provedor(), Object{{"requisicoes", resultado_.requisicoes}, {"textos", resultado_.sucessos}}}};
  }
  jornal_("lote de IA concluído", Object{{"modo", modo_},
                                         {"quantidade_textos", static_cast<int64_t>(total)},
                                         {"sucessos", resultado_.sucessos},
                                         {"falhas", resultado_.falhas},
                                         {"cancelado", resultado_.cancelado},
                                         {"requisicoes", resultado_.requisicoes},
                                         {"tokens", resultado_.tokens},
                                         {"contadores_provedores", resultado_.contadores}});
  return std::move(resultado_);
}

}  // namespace

BatchResult analisar_lote(const RecordTable& corpus, AIProvider* provider, std::string_view modo,
                          const List& categorias, std::string_view coluna_texto, const OpcoesLote& opcoes) {
  // Checked before the mode, so manual mode needs an existing text column as well.
  if (!corpus.has_column(coluna_texto))
    throw ValueError("A coluna de texto '" + std::string(coluna_texto) + "' não foi encontrada.");
  std::string modo_minusculo = minusculas(modo);
  RecordTable tabela = preparar_tabela(corpus, modo_minusculo);
  if (modo_minusculo == "manual" || modo_minusculo == "modo manual") {
    tabela.set_column("status_ia", std::vector<Value>(tabela.rows(), Value("manual — não enviado")), dtype::OBJECT);
    // As in the batch, an empty journal option falls back to the legacy diary.
    RegistroJornal jornal = opcoes.jornal ? opcoes.jornal : jornal_diario_legado();
    jornal("classificação manual",
           Object{{"quantidade_textos", static_cast<int64_t>(tabela.rows())}, {"modo", "Manual"}});
    BatchResult resultado;
    resultado.dataframe = std::move(tabela);
    return resultado;
  }
  // Tested only after the manual branch has returned, which is why a null provider is accepted
  // there.
  if (!provider) throw ValueError("Selecione um provedor de IA ou use o modo Manual.");
  BatchResult resultado = Lote(tabela, *provider, modo_minusculo, categorias, coluna_texto, opcoes).executar();
  for (const char* coluna : COLUNAS_RESULTADO_IA) {
    // Result columns were created as OBJECT, so their type is inferred now that the cells are
    // filled. Columns the corpus brought keep their own type, and `decisao_pesquisador` is left as
    // OBJECT.
    if (std::string_view(coluna) == "decisao_pesquisador" || corpus.has_column(coluna)) continue;
    Column& c = tabela.column(coluna);
    c.dtype = inferir_dtype(c.cells);
  }
  resultado.dataframe = std::move(tabela);
  return resultado;
}

}  // namespace corvela
