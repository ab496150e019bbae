/*
 * Cleans a corpus and stores the result as a derived dataset, together with the human decision
 * behind it. In the reviewed route, a preview table passes through functions that each return a
 * copy with decisions in `status_revisao` and `limpeza_status`, and is then consolidated. The
 * direct route cleans without a preview, either on a table in memory or on a stored version batch
 * by batch. The preview and the direct routes get their pseudonym key from one function, and both
 * storing functions work under a `GravacaoDaEtapa` that is concluded last.
 */
#include "services/stage_actions/acao_limpeza.h"

#include "common/celula.h"
#include "common/errors.h"
#include "common/unicode.h"
#include "services/corpus/limpeza.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/gravacao_etapa.h"
#include "services/stage_actions/importacao.h"

namespace corvela {

// The store is asked for its key only when anonymising, so a cleaning without pseudonyms never
// reaches `segredo_pseudonimos`.
SegredoPseudonimo segredo_da_limpeza(ProjectStore* store, bool anonimizar) {
  if (!anonimizar) return {};
  return store ? SegredoPseudonimo(store->segredo_pseudonimos()) : novo_segredo_pseudonimo();
}

// Takes its key where `processar_limpeza` takes it, so inside a project the preview and the direct
// cleaning both work with the project's key.
RecordTable gerar_previa_limpeza(ProjectStore* store, const RecordTable& corpus, bool remover_urls, bool anonimizar,
                                 const Acompanhamento& acompanhamento) {
  return sugerir_limpeza(corpus, remover_urls, anonimizar, segredo_da_limpeza(store, anonimizar), "texto",
                         acompanhamento.no_passo("Limpando"));
}

size_t contar_pendentes_limpeza(const RecordTable& sugestoes) {
  if (!sugestoes.has_column("status_revisao")) return sugestoes.rows();
  size_t n = 0;
  // Statuses are compared as text: a table with "Sugerido", "Aceito", "Em revisão" and "Rejeitado"
  // gives 2.
  for (const Value& v : sugestoes.column("status_revisao").cells) {
    std::string s = _texto(v);
    if (s == "Sugerido" || s == "Em revisão") ++n;
  }
  return n;
}

RecordTable aceitar_pendentes_limpeza(const RecordTable& sugestoes) {
  RecordTable t = sugestoes;
  // Starts from the cleaning states already there, or from nulls, so that rows not pending are
  // written back as they were.
  std::vector<Value> limpeza_status =
      t.has_column("limpeza_status") ? t.column("limpeza_status").cells.vetor() : std::vector<Value>(t.rows());
  // Without a review column there are no earlier decisions to keep: every row is marked accepted,
  // and no `status_revisao` is added.
  if (!t.has_column("status_revisao")) {
    t.set_column("limpeza_status", std::vector<Value>(t.rows(), Value("aceita")), "object");
    return t;
  }
  std::vector<Value> status = t.column("status_revisao").cells;
  for (size_t i = 0; i < t.rows(); ++i) {
    std::string s = _texto(status[i]);
    if (s == "Sugerido" || s == "Em revisão" || s == "pendente") {
      status[i] = Value("Aceito");
      limpeza_status[i] = Value("aceita");
    }
  }
  t.set_column("status_revisao", std::move(status), "object");
  t.set_column("limpeza_status", std::move(limpeza_status), "object");
  return t;
}

namespace {

// A column of the table, created with nulls when missing.
Column& coluna_criada(RecordTable& t, const std::string& nome) {
  if (!t.has_column(nome)) t.set_column(nome, std::vector<Value>(t.rows()), "object");
  return t.column(nome);
}

// The preview pseudonymised its authors exactly when the option asks for it.
void exigir_mesma_anonimizacao(const RecordTable& sugestoes, bool anonimizar) {
  // A table with none of the identity columns has nothing to compare and passes with either
  // choice.
  bool tem_identidade = false;
  for (const auto& nome : COLUNAS_IDENTIDADE) tem_identidade |= sugestoes.has_column(nome);
  // Catches both mismatches: anonymising is wanted but the preview suggests no identities (true ==
  // true), or it is not wanted and the preview does suggest some (false == false).
  if (tem_identidade && identidades_sugeridas(sugestoes).empty() == anonimizar)
    throw ValueError(
        "A prévia foi gerada com outra escolha em \"Anonimizar identificadores\". Gere a prévia novamente antes de "
        "processar.");
}

}  // namespace

size_t contar_sugestoes_com_mudanca(const RecordTable& sugestoes) { return linhas_com_mudanca(sugestoes).size(); }

// Both columns must already exist, as nothing here creates them. Rows count from zero: if the
// second and fourth of four differ, the result is 1 and 3, ready to pass to
// `decidir_sugestoes_limpeza`.
std::vector<size_t> linhas_com_mudanca(const RecordTable& sugestoes) {
  const auto& textos = sugestoes.column("texto").cells;
  const auto& sugeridos = sugestoes.column("texto_sugerido").cells;
  std::vector<size_t> linhas;
  for (size_t i = 0; i < textos.size(); ++i)
    if (!(textos[i] == sugeridos[i])) linhas.push_back(i);
  return linhas;
}

RecordTable decidir_sugestoes_limpeza(const RecordTable& sugestoes, const std::vector<size_t>& linhas,
                                      DecisaoSugestao decisao) {
  const bool aceita = decisao == DecisaoSugestao::Aceitar;
  RecordTable t = sugestoes;
  // Both columns are created before either reference below is taken, because creating the second
  // could move the first.
  coluna_criada(t, "status_revisao");
  coluna_criada(t, "limpeza_status");
  std::vector<Value>& status = t.column("status_revisao").cells.mutavel();
  std::vector<Value>& limpeza = t.column("limpeza_status").cells.mutavel();
  for (size_t linha : linhas) {
    // Keeps a row number from a longer table from writing outside the vectors. A repeated row just
    // receives the same values again.
    if (linha >= t.rows()) continue;
    status[linha] = Value(aceita ? "Aceito" : "Rejeitado");
    limpeza[linha] = Value(aceita ? "aceita" : "rejeitada");
  }
  return t;
}

RecordTable editar_sugestao_limpeza(const RecordTable& sugestoes, size_t linha, std::string_view texto) {
  // Refused here rather than skipped, since the researcher's text would otherwise be dropped
  // without notice.
  if (linha >= sugestoes.rows()) throw ValueError("A sugestão escolhida não existe na prévia.");
  RecordTable t = sugestoes;
  // Copied before any column is added: adding one may move the others.
  Value anterior = coluna_criada(t, "texto_sugerido").cells[linha];
  // Must come before the next line, which overwrites the suggestion. Only one step is kept:
  // editing A to B and then B to C leaves B in `valor_sugerido`.
  coluna_criada(t, "valor_sugerido").cells.mutavel()[linha] = std::move(anterior);
  t.column("texto_sugerido").cells.mutavel()[linha] = Value(aparar(texto));
  // "Editado" is not one of the pending statuses, so `aceitar_pendentes_limpeza` leaves this row
  // alone.
  coluna_criada(t, "status_revisao").cells.mutavel()[linha] = Value("Editado");
  coluna_criada(t, "limpeza_status").cells.mutavel()[linha] = Value("aceita");
  return t;
}

namespace {

constexpr const char* NOME = "Limpeza e anonimização";
// Stored with each version. The report's processing chain compares against this exact text to
// choose its cleaning description, so the two must change together.
constexpr const char* ETAPA = "limpeza e anonimização";
constexpr const char* MSG_SEM_CORPUS = "Selecione um corpus antes de processar.";

// The report reads these keys back to say what the cleaning did; renaming one there or here loses
// its phrase. Removing e-mails is not an option of the stage, so it is recorded as a constant.
Object parametros_da_limpeza(bool remover_urls, bool anonimizar, bool revisao) {
  Object parametros{{"remover_urls", remover_urls},
                    {"remover_emails", true},
                    {"anonimizar", anonimizar},
                    {"revisao_sugestoes", revisao}};
  if (anonimizar) parametros.set("pseudonimizacao", ESQUEMA_PSEUDONIMO);
  return parametros;
}

// The researcher's confirmation of a direct cleaning, on every record of the parent.
void confirmar_processamento(ProjectStore& store, const std::string& origem_id, const RecordTable& linhas,
                             const Acompanhamento& acompanhamento) {
  // An empty researcher name is replaced so that the confirmation is not recorded with a blank
  // author. The batch route passes `linhas` with nothing but `record_id`.
  const std::string pesquisador = store.info().researcher;
  store.registrar_decisoes_humanas(origem_id, linhas, pesquisador.empty() ? "não informado" : pesquisador, "confirmada",
                                   "Confirmação explícita do processamento determinístico pelo botão Processar corpus.",
                                   acompanhamento.no_passo("Registrando decisões"));
}

}  // namespace

ResultadoEtapa processar_limpeza(ProjectStore* store, RecordTable corpus, const std::optional<std::string>& origem_id,
                                 bool remover_urls, bool anonimizar, const RecordTable* sugestoes,
                                 const Acompanhamento& acompanhamento) {
  if (corpus.empty()) throw ValueError(MSG_SEM_CORPUS);
  if (sugestoes) exigir_mesma_anonimizacao(*sugestoes, anonimizar);
  ResultadoEtapa r;
  acompanhamento.verificar();
  // With suggestions, the table comes from them alone: the corpus served only for the emptiness
  // check, and `remover_urls` only reaches the recorded parameters.
  r.tabela = sugestoes ? aplicar_sugestoes_limpeza(*sugestoes)
                       : limpar_anonimizar(corpus, remover_urls, anonimizar, segredo_da_limpeza(store, anonimizar),
                                           "texto", true, acompanhamento.no_passo("Limpando"));
  corpus = RecordTable();
  // Opened before the derived dataset is created, so that the dataset and its decisions fall under
  // the same recording. An exception on the way leaves `concluir` uncalled.
  GravacaoDaEtapa gravacao(store);
  r.dataset_id = criar_derivado(store, r.tabela, NOME, ETAPA,
                                parametros_da_limpeza(remover_urls, anonimizar, sugestoes != nullptr), "", origem_id,
                                acompanhamento.no_passo("Gravando"));
  if (!store) return r;
  // Reviewed suggestions are recorded against the new version, while a direct cleaning is
  // confirmed against the version it came from.
  if (sugestoes && r.dataset_id) {
    store->registrar_decisoes_humanas(*r.dataset_id, *sugestoes, store->info().researcher, "aceita",
                                      "Aceitação explícita das sugestões de limpeza na interface.",
                                      acompanhamento.no_passo("Registrando decisões"));
  } else if (origem_id) {
    confirmar_processamento(*store, *origem_id, r.tabela, acompanhamento);
  }
  // The last point where a stop is noticed, just before the recording is concluded.
  acompanhamento.verificar();
  gravacao.concluir();
  return r;
}

ResultadoLimpeza limpar_dataset_e_registrar(ProjectStore& store, const std::string& dataset_id, bool remover_urls,
                                            bool anonimizar, const Acompanhamento& acompanhamento,
                                            size_t linhas_por_lote) {
  if (store.contar_registros(dataset_id) <= 0) throw ValueError(MSG_SEM_CORPUS);
  acompanhamento.verificar();
  // Obtained once, outside the batch function, so that an author who appears in two batches is
  // pseudonymised with the same key in both.
  const SegredoPseudonimo segredo = segredo_da_limpeza(&store, anonimizar);
  const Acompanhamento limpando = acompanhamento.no_passo("Limpando");
  // Only the identifiers are kept, for the researcher's confirmation of every record.
  std::vector<Value> ids;
  ResultadoLimpeza r;
  GravacaoDaEtapa gravacao(&store);
  r.dataset_id = store.criar_dataset_derivado_em_lotes(
      dataset_id,
      [&](const RecordTable& lote, size_t antes, size_t total) {
        RecordTable limpo =
            limpar_anonimizar(lote, remover_urls, anonimizar, segredo, "texto", false, limpando.na_parte(antes, total));
        const auto& do_lote = limpo.column("record_id").cells;
        // Gathered in batch order from the cleaned rows, the same ones handed back for storing.
        ids.insert(ids.end(), do_lote.begin(), do_lote.end());
        return limpo;
      },
      NOME, ETAPA, parametros_da_limpeza(remover_urls, anonimizar, false), "", acompanhamento.no_passo("Gravando"),
      linhas_por_lote);
  // The total over the batches: 100, 100 and 40 rows give 240, and the cleaning is registered once
  // with that number.
  r.registros = ids.size();
  registrar_limpeza(r.registros, remover_urls, anonimizar);
  RecordTable linhas;
  linhas.set_column("record_id", std::move(ids), dtype::OBJECT);
  confirmar_processamento(store, dataset_id, linhas, acompanhamento);
  acompanhamento.verificar();
  gravacao.concluir();
  return r;
}

}  // namespace corvela
