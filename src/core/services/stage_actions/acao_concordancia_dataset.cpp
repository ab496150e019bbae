/*
 * Answers a request for a reading tool on a stored dataset: it parses the options, settles which
 * dataset is meant, loads the columns needed, runs and journals the tool, and exports the table if
 * an output path was given. Options are parsed first, so a bad one fails before the store is read.
 * The export comes after the journalling, and both use the same parameters.
 */
#include "services/stage_actions/acao_concordancia_dataset.h"

#include "common/errors.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/acao_concordancia.h"

namespace corvela {

namespace {

// A dataset named in the request only has to exist and may be empty, while the active one must
// also hold records.
std::string dataset_pedido(ProjectStore& store, const PedidoLeitura& pedido) {
  if (!pedido.dataset_id.empty()) {
    if (!store.dataset_exists(pedido.dataset_id)) throw ValueError("O dataset informado não existe neste projeto.");
    return pedido.dataset_id;
  }
  const std::string ativo = store.active_dataset_id();
  if (ativo.empty() || store.contar_registros(ativo) == 0)
    throw ValueError("Ainda não há dataset ativo com registros.");
  return ativo;
}

// The table is moved into the result first, so the export has to read feita.tabela and not the
// emptied parameter.
LeituraFeita exportada(ProjectStore& store, const std::string& id, RecordTable tabela, const char* analise,
                       const Object& parametros, const PedidoLeitura& pedido) {
  LeituraFeita feita{std::move(tabela), std::nullopt};
  if (pedido.saida) feita.arquivo = exportar_leitura(&store, id, feita.tabela, analise, parametros, *pedido.saida);
  return feita;
}

}  // namespace

// Dataset order with a positive limit can stop at the first pages that fill it. Sorting by left or
// right context needs the whole corpus, since the first line in that order may lie in any row; a
// limit of zero or less takes that path too.
LeituraFeita kwic_do_dataset(ProjectStore& store, const PedidoLeitura& pedido) {
  const ParametrosConcordancia p = parametros_kwic(pedido.valores);
  const std::string id = dataset_pedido(store, pedido);
  if (p.ordenar == OrdemConcordancia::Ordem && p.limite > 0) {
    RecordTable tabela = primeiras_linhas_kwic(store, id, p, pedido.saida.has_value()).tabela;
    // p still holds the limit asked for, because the paged search counted down its own copy.
    registrar_kwic(&store, id, p, tabela.rows());
    LeituraFeita feita = exportada(store, id, std::move(tabela), "concordância", parametros_registrados(p), pedido);
    // Narrowed only after the export, so the file keeps the extra columns and the caller gets the
    // concordance ones.
    if (pedido.saida) feita.tabela = feita.tabela.select(COLUNAS_KWIC);
    return feita;
  }
  // A file carries every stored column of each line's row; the terminal only the five.
  const RecordTable corpus = pedido.saida ? store.carregar_dataset(id) : ler_para_leitura(&store, id, {p.coluna_texto});
  const auto linhas = kwic_e_registrar(&store, corpus, id, p);
  LeituraFeita feita = exportada(store, id, tabela_concordancia(corpus, linhas, pedido.saida.has_value()),
                                 "concordância", parametros_registrados(p), pedido);
  if (pedido.saida) feita.tabela = feita.tabela.select(COLUNAS_KWIC);
  return feita;
}

LeituraFeita colocacoes_do_dataset(ProjectStore& store, const PedidoLeitura& pedido) {
  const ParametrosColocacoes p = parametros_colocacoes(pedido.valores);
  const std::string id = dataset_pedido(store, pedido);
  const auto r = colocacoes_e_registrar(&store, ler_para_leitura(&store, id, {p.coluna_texto}), id, p);
  return exportada(store, id, tabela_colocacoes(r), "colocações", parametros_registrados(p), pedido);
}

// The group column is loaded with the text, since the tool needs it to tell target comments from
// reference ones.
LeituraFeita palavras_chave_do_dataset(ProjectStore& store, const PedidoLeitura& pedido) {
  const ParametrosPalavrasChave p = parametros_palavras_chave(pedido.valores);
  const std::string id = dataset_pedido(store, pedido);
  const auto r = palavras_chave_e_registrar(&store, ler_para_leitura(&store, id, {p.coluna_texto, p.grupo}), id, p);
  return exportada(store, id, tabela_palavras_chave(r), "palavras-chave", parametros_registrados(p), pedido);
}

}  // namespace corvela
