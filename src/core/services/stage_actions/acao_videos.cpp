/*
 * Lists YouTube videos for a request, and starts a comment collection from a video list stored in
 * the project. Both paths estimate their quota cost and check it before the work that spends it. A
 * listing is saved as a dataset along with its criteria and its estimated and actual cost; a
 * collection reads the ids back from such a dataset, narrows them by filter and marks, and hands
 * them to the collection with checkpoints. Requests that can't be met end in a ValueError with a
 * message for the user.
 */
#include "services/stage_actions/acao_videos.h"

#include <algorithm>
#include <unordered_set>

#include "common/celula.h"
#include "common/errors.h"
#include "common/tempo.h"
#include "common/unicode.h"
#include "services/collection/cota_youtube.h"
#include "services/project_store/project_store.h"

namespace corvela {

namespace {

// There is no default case, so a compiler that warns about unhandled enumerators can point here
// when an origin is added. Ids leaves the switch and shares the final return.
const char* nome_da_origem(OrigemVideos o) {
  switch (o) {
    case OrigemVideos::Busca:
      return "busca";
    case OrigemVideos::Canal:
      return "canal";
    case OrigemVideos::Playlist:
      return "playlist";
    case OrigemVideos::Ids:
      break;
  }
  return "ids";
}

// Only the criteria that belong to the chosen origin are recorded, so fields of the request that
// played no part don't appear in the dataset's parameters.
Object parametros_do_pedido(const PedidoVideos& p) {
  Object o{{"origem", nome_da_origem(p.origem)}, {"max", p.max}};
  switch (p.origem) {
    case OrigemVideos::Busca:
      o.set("busca", p.busca);
      // An open end is stored as null and not left out, so the record shows that no date was
      // given.
      o.set("de", p.de ? Value(*p.de) : Value());
      o.set("ate", p.ate ? Value(*p.ate) : Value());
      o.set("ordem", p.ordem);
      o.set("idioma", p.idioma);
      o.set("regiao", p.regiao);
      o.set("divisao", (p.de || p.ate) ? "uma série de pedidos por dia (UTC)" : "sem divisão por dia");
      break;
    case OrigemVideos::Canal:
      o.set("canal", p.canal);
      break;
    case OrigemVideos::Playlist:
      o.set("playlist", p.playlist);
      break;
    case OrigemVideos::Ids:
      o.set("ids", List(p.ids.begin(), p.ids.end()));
      break;
  }
  return o;
}

std::string nome_da_lista(const PedidoVideos& p) {
  switch (p.origem) {
    case OrigemVideos::Busca:
      return "Vídeos: busca \"" + p.busca + "\"";
    case OrigemVideos::Canal:
      return "Vídeos: canal " + p.canal;
    case OrigemVideos::Playlist:
      return "Vídeos: playlist " + p.playlist;
    case OrigemVideos::Ids:
      break;
  }
  // A list of ids has no search, channel or playlist to be named after, so the local time tells
  // one such list from another.
  return "Vídeos: lista " + agora_local_minutos();
}

// "coluna=valor" → the pair; ValueError otherwise.
std::pair<std::string, std::string> ler_filtro(const std::string& filtro) {
  // The first equals sign splits the filter, so "titulo=a=b" looks in titulo for "a=b". The value
  // may be empty, which selects the rows where that column is blank; the column name may not.
  size_t igual = filtro.find('=');
  if (igual == std::string::npos || igual == 0) throw ValueError("Use o filtro na forma \"coluna=valor\".");
  return {aparar(filtro.substr(0, igual)), aparar(filtro.substr(igual + 1))};
}

}  // namespace

int64_t estimar_e_exigir_cota_videos(const PedidoVideos& pedido) {
  int64_t estimadas = estimar_cota_videos(pedido);
  exigir_cota_suficiente(estimadas);
  return estimadas;
}

ResultadoEtapa listar_videos_e_registrar(ProjectStore* store, const PedidoVideos& pedido, const std::string& api_key) {
  // Asked before any quota is spent, since a list fetched for a project that can't be changed
  // could not be saved.
  if (store) store->_garantir_editavel();
  int64_t estimadas = estimar_e_exigir_cota_videos(pedido);
  // The cost is the difference between two readings of a counter kept per thread: 120 before and
  // 220 after give 100 units. It holds only while the listing makes its requests on this same
  // thread.
  const int64_t antes = unidades_gastas_na_thread();
  Object parametros = parametros_do_pedido(pedido);
  ResultadoEtapa r;
  r.tabela = listar_videos(pedido, api_key, parametros);
  parametros.set("unidades_estimadas", estimadas);
  parametros.set("unidades_gastas", unidades_gastas_na_thread() - antes);
  // Without a store the caller gets just the table; nothing is saved and dataset_id is not set.
  if (!store) return r;
  OpcoesImportacao opcoes;
  opcoes.stage = std::string(ETAPA_VIDEOS);
  opcoes.source_format = "YouTube Data API v3";
  opcoes.origin = "YouTube Data API v3";
  opcoes.parameters = std::move(parametros);
  r.dataset_id = store->importar_dataframe(r.tabela, nome_da_lista(pedido), opcoes);
  return r;
}

std::vector<std::string> videos_da_lista(ProjectStore& store, const PedidoColetaDeLista& pedido) {
  std::vector<std::string> colunas = {"video_id"};
  std::optional<std::pair<std::string, std::string>> filtro;
  if (pedido.filtro) {
    filtro = ler_filtro(*pedido.filtro);
    // The filter may be on video_id itself, which is already in the list of columns and must not
    // be asked for twice.
    if (filtro->first != "video_id") colunas.push_back(filtro->first);
  }
  RecordTable t = store.carregar_colunas(pedido.dataset_id, colunas);
  if (!t.has_column("video_id")) throw ValueError("O dataset escolhido não é uma lista de vídeos (falta video_id).");
  if (filtro && !t.has_column(filtro->first)) throw ValueError("Coluna do filtro inexistente: " + filtro->first + ".");
  // An empty set of marks means no restriction, not an empty selection. When both are given, a
  // video has to pass the filter and be marked.
  std::unordered_set<std::string> marcados(pedido.marcados.begin(), pedido.marcados.end());
  std::vector<std::string> videos;
  std::unordered_set<std::string> vistos;
  for (size_t i = 0; i < t.rows(); ++i) {
    std::string id = _texto(t.at(i, "video_id"));
    if (id.empty() || (filtro && _texto(t.at(i, filtro->first)) != filtro->second)) continue;
    if (!marcados.empty() && !marcados.count(id)) continue;
    // insert reports whether the id is new, so a video listed twice is collected once, and the
    // result keeps the order of the table.
    if (vistos.insert(id).second) videos.push_back(std::move(id));
  }
  if (videos.empty()) throw ValueError("Nenhum vídeo da lista corresponde ao pedido.");
  return videos;
}

// Both divisions round up. With 3 videos and a limit of 250, each video counts (250 + 99) / 100 =
// 3, and (3 + 49) / 50 adds 1, for 10 in all. A limit of 0 still counts one unit per video.
int64_t estimar_cota_coleta(size_t videos, int64_t limite) {
  int64_t n = static_cast<int64_t>(videos);
  return n * std::max<int64_t>(1, (limite + 99) / 100) + (n + 49) / 50;
}

Object coletar_lista_e_registrar(ProjectStore& store, const PedidoColetaDeLista& pedido, const std::string& api_key,
                                 const LimitesColeta& limites, CancelEventPtr cancelar,
                                 const CallbackColeta& progresso) {
  std::vector<std::string> videos = videos_da_lista(store, pedido);
  // Too many videos stop the collection instead of being cut to the limit, so the user decides
  // which ones to leave out.
  if (static_cast<int64_t>(videos.size()) > limites.max_videos_por_coleta)
    throw ValueError("A coleta foi limitada a " + std::to_string(limites.max_videos_por_coleta) +
                     " vídeos por execução para proteger a cota diária. Use --filtro ou marque menos vídeos.");
  // This has to stay before videos is moved into origem below, because the estimate needs its
  // size.
  exigir_cota_suficiente(estimar_cota_coleta(videos.size(), pedido.limite_por_video));
  std::string nome = "Coleta da lista de vídeos";
  for (const Object& d : store.datasets())
    if (_texto(d.get("dataset_id")) == pedido.dataset_id) nome = "Coleta de " + _texto(d.get("name"));
  OrigemColeta origem{"dataset_origem", pedido.dataset_id, std::move(videos), std::move(nome)};
  return coletar_lista_com_checkpoint(store, origem, api_key, pedido.limite_por_video, pedido.incluir_respostas,
                                      limites.max_videos_por_coleta, limites.max_comentarios_total,
                                      pedido.checkpoint_id, std::move(cancelar), progresso);
}

// An empty id stands for the active dataset. The result is always a real record: a missing dataset
// or missing coverage throws, whereas the report's coverage section writes a sentence for the same
// case.
Object cobertura_da_coleta(const ProjectStore& store, const std::string& dataset_id) {
  std::string id = dataset_id.empty() ? store.active_dataset_id() : dataset_id;
  if (id.empty()) throw ValueError("Nenhum dataset ativo no projeto.");
  std::optional<Object> c = store.cobertura_da_coleta(id);
  if (!c) throw ValueError("Nenhuma cobertura registrada para o dataset " + id + ". Ela é calculada após cada coleta.");
  return *c;
}

}  // namespace corvela
