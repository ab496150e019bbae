/*
 * Builds a network from one dataset's comments, measures it and writes it to a file that the
 * project records as an export. The calculation writes no file: it returns the request, the
 * dataset it settled on, the network and the metrics in one value, which is what the export step
 * then writes and records. The two steps can run apart or joined in one call. Reading the thread
 * of a single comment is separate and builds no network.
 */
#include "services/stage_actions/acao_redes.h"

#include "common/celula.h"
#include "common/errors.h"
#include "services/project_store/project_store.h"
#include "services/redes/construcao_rede.h"
#include "services/redes/conversas.h"
#include "services/redes/pseudonimo_autor.h"
#include "services/stage_actions/saida_da_etapa.h"

namespace corvela {

namespace {

std::vector<std::string> colunas_lidas() {
  std::vector<std::string> c = {"comment_id", "video_id", "autor", "texto_original", "texto", "curtidas"};
  for (const auto& pai : COLUNAS_COMENTARIO_PAI()) c.push_back(pai);
  return c;
}

Object parametros_da_rede(const RedeCalculada& c, const ArquivosRede& arquivos) {
  Object p{{"tipo", nome_do_tipo_rede(c.pedido.tipo)},
           {"identificar", c.pedido.identificar},
           {"respostas_sem_pai", c.rede.respostas_sem_pai},
           {"metricas", metricas_em_json(c.metricas)}};
  // Only present when the format wrote the nodes to a file of their own.
  if (arquivos.nos) {
    p.set("arquivo_nos", arquivos.nos->string());
    p.set("hash_nos", arquivos.hash_nos);
  }
  return p;
}

void parar_se_cancelado(const PedidoRede& pedido) {
  // A request without an event cannot be cancelled and passes.
  if (pedido.cancelamento && pedido.cancelamento->is_set()) throw ValueError("Cálculo da rede cancelado.");
}

}  // namespace

RedeCalculada calcular_rede(ProjectStore& store, const PedidoRede& pedido) {
  RedeCalculada c;
  // The id is settled here and kept beside the request, whose own field may stay empty. The export
  // uses this one, so changing the active dataset in between does not move the record.
  c.dataset_id = pedido.dataset_id.empty() ? store.active_dataset_id() : pedido.dataset_id;
  if (c.dataset_id.empty()) throw ValueError("Nenhum dataset ativo. Selecione um dataset para calcular a rede.");
  c.pedido = pedido;
  RecordTable corpus = store.carregar_colunas(c.dataset_id, colunas_lidas());
  parar_se_cancelado(pedido);
  OpcoesRede opcoes{.identificar = pedido.identificar, .pseudonimo = pseudonimo_do_autor(store)};
  c.rede = construir_rede(corpus, pedido.tipo, opcoes);
  parar_se_cancelado(pedido);
  c.metricas = calcular_metricas(c.rede);
  return c;
}

ArquivosRede exportar_rede_e_registrar(ProjectStore& store, const RedeCalculada& calculada, FormatoRede formato,
                                       const std::filesystem::path& destino) {
  // Comes first, so that a refused destination is never written to.
  recusar_saida_do_projeto(&store, destino, "exports");
  // Written before it is recorded, because the record carries the file's hash. If recording
  // throws, the file stays on disk.
  ArquivosRede arquivos = escrever_rede(calculada.rede, formato, destino);
  Object parametros = parametros_da_rede(calculada, arquivos);
  store.registrar_exportacao(calculada.dataset_id, "rede/" + nome_do_formato_rede(formato), arquivos.arquivo,
                             parametros, arquivos.hash);
  if (calculada.pedido.identificar)
    store.registrar_evento("rede com nomes identificados",
                           Object{{"tipo", nome_do_tipo_rede(calculada.pedido.tipo)},
                                  {"formato", nome_do_formato_rede(formato)},
                                  {"arquivo", arquivos.arquivo.string()}},
                           calculada.dataset_id);
  return arquivos;
}

RedeExportada calcular_e_exportar_rede(ProjectStore& store, const PedidoRede& pedido, FormatoRede formato,
                                       const std::filesystem::path& destino) {
  // A cancelled or failed calculation throws here, before the destination is touched.
  RedeExportada r{calcular_rede(store, pedido), {}};
  r.arquivos = exportar_rede_e_registrar(store, r.calculada, formato, destino);
  return r;
}

RecordTable conversa_no_dataset(ProjectStore& store, std::string_view comment_id, std::string_view dataset_id) {
  const std::vector<std::string> mostradas = {"comment_id", "data_publicacao", "autor", "texto"};
  std::vector<std::string> lidas = mostradas;
  // The parent columns are needed only to follow the thread; the final `select` drops them again.
  for (const auto& pai : COLUNAS_COMENTARIO_PAI()) lidas.push_back(pai);
  RecordTable t = store.carregar_colunas(dataset_id, lidas);
  if (!t.has_column("comment_id")) throw ValueError("O dataset não tem a coluna comment_id.");
  const auto& ids = t.column("comment_id").cells;
  for (size_t i = 0; i < t.rows(); ++i) {
    // Null ids are skipped before the comparison as text. If an id is repeated, the first row that
    // has it decides the thread.
    if (ids[i].is_null() || _texto(ids[i]) != comment_id) continue;
    std::vector<std::string> presentes;
    // Selects only among columns the dataset really has, so one without `autor`, for example,
    // still shows its thread.
    for (const auto& c : mostradas)
      if (t.has_column(c)) presentes.push_back(c);
    return t.take(conversa_do_comentario(t, i)).select(presentes);
  }
  throw ValueError("O comentário " + std::string(comment_id) + " não está no dataset.");
}

}  // namespace corvela
