/*
 * Runs the concordance, collocation and keyword tools over a loaded table, then journals the
 * parameters with the size of the result. An event is written only after its tool returns, so a
 * run that throws leaves none. The paged concordance loads its own pages and does not journal, so
 * its caller passes the line count to registrar_kwic. The journal and the record of an exported
 * table can share one parameter object, which keeps their keys the same.
 */
#include "services/stage_actions/acao_concordancia.h"

#include <algorithm>
#include <limits>

#include "common/errors.h"
#include "common/escrita_atomica.h"
#include "common/hashing.h"
#include "common/unicode.h"
#include "platform/csv.h"
#include "platform/xlsx_writer.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/saida_da_etapa.h"

namespace fs = std::filesystem;

namespace corvela {

namespace {

const char* nome_da_ordem(OrdemConcordancia o) {
  switch (o) {
    case OrdemConcordancia::Esquerda:
      return "esquerda";
    case OrdemConcordancia::Direita:
      return "direita";
    case OrdemConcordancia::Ordem:
      break;
  }
  return "ordem";
}

const char* nome_da_medida(MedidaAssociacao m) {
  switch (m) {
    case MedidaAssociacao::PMI:
      return "pmi";
    case MedidaAssociacao::T:
      return "t";
    case MedidaAssociacao::Dice:
      return "dice";
    case MedidaAssociacao::LL:
      break;
  }
  return "ll";
}

// Rows read at a time when a concordance in dataset order stops at its limit.
constexpr int64_t PAGINA_KWIC = 20000;

List lista(const std::vector<std::string>& itens) { return List(itens.begin(), itens.end()); }

// The result sizes go beside "parametros" at the top level of the event, so no result key may have
// that name. Without a store it does nothing, which lets the tools run outside a project.
void registrar(ProjectStore* store, const std::optional<std::string>& origem_id, const char* evento, Object parametros,
               Object resultado) {
  if (!store) return;
  Object detalhes{{"parametros", std::move(parametros)}};
  for (const auto& [k, v] : resultado) detalhes.set(k, v);
  store->registrar_evento(evento, detalhes, origem_id);
}

}  // namespace

RecordTable ler_para_leitura(ProjectStore* store, const std::string& dataset_id, std::vector<std::string> colunas) {
  if (!store) return RecordTable();
  colunas.insert(colunas.begin(), {"record_id", "video_id"});
  return store->carregar_colunas(dataset_id, colunas);
}

Object parametros_registrados(const ParametrosConcordancia& p) {
  return Object{{"termo", p.termo},
                {"regex", p.regex},
                {"janela", p.janela},
                {"coluna", p.coluna_texto},
                {"ordenar", nome_da_ordem(p.ordenar)},
                {"limite", p.limite}};
}

Object parametros_registrados(const ParametrosColocacoes& p) {
  return Object{{"termo", p.termo},         {"janela", p.janela},
                {"min_freq", p.min_freq},   {"medida", nome_da_medida(p.medida)},
                {"coluna", p.coluna_texto}, {"stopwords", lista(p.stopwords)}};
}

// An absent reference is kept as a null under its key, so a record tells such a run from one with
// a named reference.
Object parametros_registrados(const ParametrosPalavrasChave& p) {
  return Object{{"grupo", p.grupo},
                {"alvo", p.alvo},
                {"referencia", p.referencia ? Value(*p.referencia) : Value()},
                {"min_freq", p.min_freq},
                {"coluna", p.coluna_texto},
                {"stopwords", lista(p.stopwords)}};
}

std::vector<LinhaConcordancia> kwic_e_registrar(ProjectStore* store, const RecordTable& corpus,
                                                const std::optional<std::string>& origem_id,
                                                const ParametrosConcordancia& p) {
  auto linhas = concordancia(corpus, p);
  registrar_kwic(store, origem_id, p, linhas.size());
  return linhas;
}

// Takes the parameters by value because the limit is counted down as pages yield lines. With a
// limit of 50 and 30 lines on the first page, the second is searched with a limit of 20. A limit
// of zero or less reads no page.
LinhasDoDataset primeiras_linhas_kwic(ProjectStore& store, const std::string& id, ParametrosConcordancia p,
                                      bool outras_colunas, std::optional<int64_t> ate_registros) {
  LinhasDoDataset r;
  // The cap bounds where pages start, not the rows read: with 25000, pages start at 0 and 20000,
  // and the second is still requested at its full size.
  const int64_t registros =
      std::min(store.contar_registros(id), ate_registros.value_or(std::numeric_limits<int64_t>::max()));
  for (int64_t inicio = 0; inicio < registros && p.limite > 0; inicio += PAGINA_KWIC) {
    const RecordTable pagina =
        store.carregar_dataset_pagina({.dataset_id = id, .limite = PAGINA_KWIC, .deslocamento = inicio});
    const auto linhas = concordancia(pagina, p);
    const RecordTable achadas = tabela_concordancia(pagina, linhas, outras_colunas);
    for (size_t i = 0; i < achadas.rows(); ++i) {
      r.tabela.append_row(achadas.row(i));
      // A line's row is relative to its page, so row 5 of the page starting at 20000 becomes
      // 20005. Pairing by index needs the table to keep one row per line, in the same order.
      r.posicoes.push_back(static_cast<size_t>(inicio) + linhas[i].linha);
    }
    p.limite -= static_cast<int64_t>(linhas.size());
  }
  // With no line appended the table has no columns yet; these let a caller select them on an empty
  // result too.
  if (r.tabela.cols() == 0) r.tabela = RecordTable(COLUNAS_KWIC);
  return r;
}

void registrar_kwic(ProjectStore* store, const std::optional<std::string>& origem_id, const ParametrosConcordancia& p,
                    size_t linhas) {
  registrar(store, origem_id, "concordância", parametros_registrados(p),
            Object{{"linhas", static_cast<int64_t>(linhas)}});
}

ResultadoColocacoes colocacoes_e_registrar(ProjectStore* store, const RecordTable& corpus,
                                           const std::optional<std::string>& origem_id, const ParametrosColocacoes& p) {
  auto r = colocacoes(corpus, p);
  registrar(store, origem_id, "colocações", parametros_registrados(p),
            Object{{"ocorrencias", static_cast<int64_t>(r.ocorrencias)},
                   {"colocados", static_cast<int64_t>(r.colocados.size())}});
  return r;
}

ResultadoPalavrasChave palavras_chave_e_registrar(ProjectStore* store, const RecordTable& corpus,
                                                  const std::optional<std::string>& origem_id,
                                                  const ParametrosPalavrasChave& p) {
  auto r = palavras_chave(corpus, p);
  registrar(store, origem_id, "palavras-chave", parametros_registrados(p),
            Object{{"comentarios_alvo", static_cast<int64_t>(r.comentarios_alvo)},
                   {"comentarios_referencia", static_cast<int64_t>(r.comentarios_referencia)},
                   {"palavras", static_cast<int64_t>(r.palavras.size())}});
  return r;
}

// Both refusals come before the output is opened, so a rejected destination is never written to.
// The extension is casefolded, so .CSV is accepted as well.
fs::path exportar_leitura(ProjectStore* store, const std::optional<std::string>& origem_id, const RecordTable& tabela,
                          std::string_view analise, const Object& parametros, const fs::path& destino) {
  const std::string extensao = casefold(destino.extension().string());
  if (extensao != ".csv" && extensao != ".xlsx") throw ValueError("Exporte a tabela para um arquivo .csv ou .xlsx.");
  recusar_saida_do_projeto(store, destino, "exports");
  std::string hash;
  {
    // The table is written to the temporary path, and a writer that throws never reaches
    // confirmar(). The inner block ends the life of saida before the file is hashed.
    SaidaAtomica saida(destino);
    // Only the CSV writer returns a hash. Excel allows at most 31 characters in a sheet name,
    // hence the cut for the workbook.
    if (extensao == ".csv")
      hash = escrever_csv(tabela, saida.temporario());
    else
      escrever_xlsx(tabela, saida.temporario(), std::string(analise.substr(0, 31)));
    saida.confirmar();
  }
  // Still empty for a workbook, whose hash is taken from the finished file at its final path.
  if (hash.empty()) hash = hash_arquivo(destino);
  if (store && origem_id) {
    Object registro{
        {"analise", std::string(analise)}, {"parametros", parametros}, {"linhas", static_cast<int64_t>(tabela.rows())}};
    store->registrar_exportacao(*origem_id, extensao == ".csv" ? "CSV" : "XLSX", destino, registro, hash);
  }
  return destino;
}

// Each column is looked up once, not once per cell; the pointers hold because the table does not
// change during the loop.
List linhas_em_json(const RecordTable& tabela, const std::vector<std::string>& chaves) {
  std::vector<const Column*> colunas;
  for (const auto& c : chaves) colunas.push_back(&tabela.column(c));
  List out;
  out.reserve(tabela.rows());
  for (size_t i = 0; i < tabela.rows(); ++i) {
    Object o;
    for (size_t k = 0; k < chaves.size(); ++k) o.set(chaves[k], colunas[k]->cells[i]);
    out.emplace_back(std::move(o));
  }
  return out;
}

}  // namespace corvela
