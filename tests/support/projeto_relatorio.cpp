/*
 * Drives one project through its stages in a fixed order, each stage taking the dataset id, and
 * mostly the table, that the one before it returned. The AI step calls no provider: a result table
 * is made up here from the sample and then stored and decided on through the ordinary actions. Of
 * the counts handed back, those for cleaning, classification and sampling are measured from the
 * results, while the collected and decision counts are constants that must agree with the rows
 * used.
 */
#include "projeto_relatorio.h"

#include "common/celula.h"
#include "services/ai/ai_batch.h"
#include "services/ai/ai_prompts.h"
#include "services/stage_actions/acao_amostragem.h"
#include "services/stage_actions/acao_classificacao.h"
#include "services/stage_actions/acao_exportacao.h"
#include "services/stage_actions/acao_ia.h"
#include "services/stage_actions/acao_limpeza.h"
#include "services/stage_actions/decisoes_ia.h"

namespace fs = std::filesystem;

namespace corvela::teste {

namespace {

// An even number, so the alternating video ids give 617 comments each, the figure cobertura states
// per video. Changing it means changing the coverage too.
constexpr int64_t kComentarios = 1234;

RecordTable comentarios() {
  RecordTable t({"comment_id", "video_id", "texto", "autor", "tipo"});
  for (int64_t i = 0; i < kComentarios; ++i) {
    const std::string n = std::to_string(i);
    // Texts cycle through three kinds: 412 with "ônibus" and a link, 411 with "escola", and 411
    // containing neither dictionary term.
    std::string texto = i % 3 == 0   ? "O ônibus atrasou de novo, veja https://exemplo.org/" + n
                        : i % 3 == 1 ? "A escola do bairro melhorou " + n
                                     : "Sem tema definido " + n;
    t.append_row(
        {Value("c" + n), Value(i % 2 ? "videoB" : "videoA"), Value(texto), Value("Autor " + n), Value("principal")});
  }
  return t;
}

Object cobertura() {
  auto video = [](const char* id, const char* titulo, int64_t coletados, int64_t esperados, const char* situacao) {
    return Value(Object{{"video_id", id},
                        {"titulo", titulo},
                        {"esperados", esperados},
                        {"coletados", coletados},
                        {"respostas_esperadas", int64_t{0}},
                        {"respostas_coletadas", int64_t{0}},
                        {"situacao", situacao}});
  };
  // videoB has 617 of 700 expected, so the totals are 617 + 700 = 1317 expected against 1234
  // collected, and the 83 missing make the whole partial.
  return Object{{"videos", List{video("videoA", "Transporte na cidade", 617, 617, "completa"),
                                video("videoB", "Escolas do bairro", 617, 700, "parcial")}},
                {"totais", Object{{"videos", int64_t{2}},
                                  {"esperados", int64_t{1317}},
                                  {"coletados", kComentarios},
                                  {"respostas_esperadas", int64_t{0}},
                                  {"respostas_coletadas", int64_t{0}}}},
                {"situacao", "parcial"}};
}

RecordTable dicionario() {
  RecordTable d({"categoria", "termo", "observação"});
  d.append_row({Value("mobilidade"), Value("ônibus"), Value("")});
  d.append_row({Value("educação"), Value("escola"), Value("")});
  return d;
}

// What a batch run of the AI screen returns for the sample.
BatchResult resultado_simulado(const RecordTable& amostra) {
  BatchResult r;
  r.dataframe = amostra;
  const size_t n = amostra.rows();
  std::vector<Value> ids;
  // Each result row keeps the record_id of its own sample row, as text; the columns below repeat
  // one value for all n rows, and all n count as successes.
  for (size_t i = 0; i < n; ++i) ids.emplace_back(_texto(amostra.at(i, "record_id")));
  r.dataframe.set_column("id_texto", std::move(ids));
  r.dataframe.set_column("provedor_ia", std::vector<Value>(n, Value("OpenRouter")));
  r.dataframe.set_column("modelo_ia", std::vector<Value>(n, Value("modelo-simulado")));
  r.dataframe.set_column("versao_prompt", std::vector<Value>(n, Value(PROMPT_VERSION)));
  r.dataframe.set_column("categoria_principal_ia", std::vector<Value>(n, Value("mobilidade")));
  r.dataframe.set_column("justificativa_ia", std::vector<Value>(n, Value("Menciona transporte.")));
  r.sucessos = static_cast<int64_t>(n);
  return r;
}

}  // namespace

ProjetoDoRelatorio projeto_com_todas_as_etapas(const fs::path& pasta) {
  ProjetoDoRelatorio p;
  p.store = ProjectStore::create(pasta, "Estudo de mobilidade", "Comentários sobre transporte e escolas.", "Ana");
  // A plain alias: p keeps ownership, and returning p moves the pointer without moving the store
  // itself.
  ProjectStore* store = p.store.get();

  OpcoesImportacao coleta;
  coleta.stage = "coleta";
  coleta.source_format = "YouTube Data API v3";
  coleta.origin = "YouTube Data API v3";
  coleta.parameters = Object{{"video_ids", List{Value("videoA"), Value("videoB")}},
                             {"limite_por_video", int64_t{1000}},
                             {"incluir_respostas", false}};
  const RecordTable brutos = comentarios();
  const std::string coletado = store->importar_dataframe(brutos, "Coleta YouTube", coleta);
  // Coverage is attached to the id the import returned, so it cannot be registered earlier.
  store->registrar_cobertura(coletado, cobertura());
  p.coletados = kComentarios;

  const ResultadoEtapa limpo = processar_limpeza(store, store->carregar_dataset(coletado), coletado, true, true);
  p.confirmacoes = static_cast<int64_t>(limpo.tabela.rows());

  // The dictionary is saved before dicionario_inicial asks the store for the one to classify with.
  store->salvar_dicionario(dicionario(), "Dicionário de temas");
  DicionarioDaClassificacao dic = dicionario_inicial(store);
  const ResultadoEtapa classificado = classificar_e_registrar(store, limpo.tabela, limpo.dataset_id, dic);
  p.classificados = static_cast<int64_t>(contar_classificados(classificado.tabela));

  // The decisions further down use rows 0 to 4 of this sample, so it must hold at least five
  // records.
  const ResultadoEtapa amostra =
      amostrar_e_registrar(store, classificado.tabela, classificado.dataset_id, "categorias_lexicais", 4, 42);
  p.amostrados = static_cast<int64_t>(amostra.tabela.rows());

  PedidoAnaliseIA pedido;
  pedido.modo = "Assistido";
  pedido.provedor = "OpenRouter";
  pedido.modelo = "modelo-simulado";
  BatchResult lote = resultado_simulado(amostra.tabela);
  const std::string analisado = *armazenar_resultado_ia(store, amostra.dataset_id, lote, pedido);

  // The authorship names the stored analysis, so the AI result has to be saved before any decision
  // is made.
  const AutoriaDecisaoIA autoria{"Ana", "Assistido", analisado};
  // Rows 0 to 2 are accepted, row 3 rejected and row 4 edited. No row is decided twice, which is
  // what makes the constants 3, 1 and 1 below right; change them together.
  RecordTable aceitas = lote.dataframe.take({0, 1, 2});
  registrar_decisao_ia(store, aceitas, DECISAO_ACEITA, autoria);
  RecordTable rejeitada = lote.dataframe.take({3});
  registrar_decisao_ia(store, rejeitada, DECISAO_REJEITADA, autoria);
  // Unlike the other two decisions, the edit receives the full table and the index of the row to
  // change.
  RecordTable editada = lote.dataframe;
  const std::string revisado = *editar_sugestao_ia(store, editada, 4, {"educação", "Fala da escola.", ""}, autoria);
  p.aceitas = 3;
  p.rejeitadas = 1;
  p.editadas = 1;

  // The table is loaded again by the id the edit returned, so the CSV comes from the stored
  // dataset and not from the copy in memory.
  exportar_e_registrar(store, store->carregar_dataset(revisado), revisado, "CSV",
                       store->root() / "exports" / "corpus_revisado.csv");
  return p;
}

}  // namespace corvela::teste
