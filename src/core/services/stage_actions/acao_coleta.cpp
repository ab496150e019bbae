/*
 * Collects the comments of a list of videos, measures how complete the result is and stores both.
 * `coletar_videos_e_registrar` cleans the ids, asks what each video should hold, collects,
 * compares the two and saves the table before its coverage. The other functions supply the
 * configured limits and the checkpoints that a playlist run can resume.
 */
#include "services/stage_actions/acao_coleta.h"

#include <algorithm>
#include <map>

#include "common/celula.h"
#include "common/tempo.h"
#include "common/unicode.h"
#include "config/config.h"
#include "services/collection/cobertura.h"
#include "services/collection/cota_youtube.h"
#include "services/collection/videos.h"
#include "services/collection/youtube.h"
#include "services/project_store/project_store.h"

namespace corvela {

// The defaults declared in `LimitesColeta` are passed as the fallback for each setting, so they
// are kept in one place.
LimitesColeta limites_de_coleta() {
  Object c = carregar_configuracao();
  LimitesColeta l;
  l.comentarios_por_video = config_inteiro(c, "limites", "comentarios_por_video", l.comentarios_por_video);
  l.max_videos_por_coleta = config_inteiro(c, "limites", "max_videos_por_coleta", l.max_videos_por_coleta);
  l.max_comentarios_total = config_inteiro(c, "limites", "max_comentarios_total", l.max_comentarios_total);
  return l;
}

std::optional<std::string> armazenar_coleta(ProjectStore* store, const RecordTable& tabela,
                                            const PedidoColetaVideos& pedido) {
  // Without a project the collection still succeeds; its table simply gets no dataset id.
  if (!store) return std::nullopt;
  List ids;
  for (const auto& v : pedido.video_ids) ids.emplace_back(v);
  OpcoesImportacao opcoes;
  opcoes.stage = "coleta";
  opcoes.source_format = "YouTube Data API v3";
  opcoes.origin = "YouTube Data API v3";
  opcoes.parameters = Object{{"video_ids", std::move(ids)},
                             {"limite_por_video", pedido.limite_por_video},
                             {"incluir_respostas", pedido.incluir_respostas}};
  return store->importar_dataframe(tabela, "Coleta YouTube " + agora_local_minutos(), opcoes);
}

const std::set<std::string>& ESTADOS_RETOMAVEIS() {
  // Built on first use and kept for the whole run, so the returned reference stays valid. A run
  // still marked "em andamento" counts as resumable too.
  static const std::set<std::string> estados = {"erro", "cancelada", "limite_cota", "em andamento"};
  return estados;
}

std::vector<Object> checkpoints_retomaveis(const ProjectStore* store, const std::optional<std::string>& playlist_id) {
  if (!store) return {};
  std::vector<Object> lista = store->listar_checkpoints_coleta(ESTADOS_RETOMAVEIS());
  // Drops the checkpoints of other playlists and keeps the order in which the store listed the
  // rest.
  if (playlist_id)
    std::erase_if(lista, [&](const Object& cp) { return _texto(cp.get("playlist_id")) != *playlist_id; });
  return lista;
}

namespace {

// What the API said of each video when the collection started.
std::map<std::string, EsperadoVideo> esperados_dos_videos(const std::vector<std::string>& ids,
                                                          const std::string& api_key) {
  std::map<std::string, EsperadoVideo> esperados;
  RecordTable meta = metadados_videos(ids, api_key);
  for (size_t i = 0; i < meta.rows(); ++i) {
    // A count that is not an integer becomes absent rather than 0, so an unknown total is not
    // taken for a video without comments.
    const Value& n = meta.at(i, "comentarios");
    esperados[_texto(meta.at(i, "video_id"))] = {_texto(meta.at(i, "titulo")),
                                                 n.is_int() ? std::optional<int64_t>(n.as_int()) : std::nullopt};
  }
  return esperados;
}

}  // namespace

ResultadoColeta coletar_videos_e_registrar(ProjectStore* store, const PedidoColetaVideos& pedido,
                                           const std::string& api_key, const LimitesColeta& limites) {
  std::vector<std::string> ids;
  // Trims each id, skips empty ones and keeps the first of any repeats: " a", "b", "a" become "a",
  // "b".
  for (const auto& v : pedido.video_ids)
    if (std::string id = aparar(v); !id.empty() && std::find(ids.begin(), ids.end(), id) == ids.end())
      ids.push_back(id);
  // Read before the metadata request so that its cost is included. The counter belongs to the
  // thread and keeps running, so the cost is a difference: 120 before and 127 after give 7.
  const int64_t antes = unidades_gastas_na_thread();
  std::map<std::string, EsperadoVideo> esperados;
  // Without ids or a key no metadata is requested, and the coverage is worked out with no expected
  // figures.
  if (!ids.empty() && !api_key.empty()) esperados = esperados_dos_videos(ids, api_key);
  ColetaDeVideos coleta = coletar_videos(ids, pedido.limite_por_video, api_key, pedido.incluir_respostas, 30.0,
                                         limites.max_videos_por_coleta, limites.max_comentarios_total);
  ResultadoColeta r;
  r.tabela = std::move(coleta.tabela);
  r.cobertura = cobertura_como_objeto(calcular_cobertura(r.tabela, ids, esperados, coleta.situacoes));
  r.cobertura.set("unidades_gastas", unidades_gastas_na_thread() - antes);
  // The table is stored first because the coverage is recorded under the new dataset's id. Without
  // a project the coverage is still returned to the caller.
  r.dataset_id = armazenar_coleta(store, r.tabela, pedido);
  if (store && r.dataset_id) store->registrar_cobertura(*r.dataset_id, r.cobertura);
  return r;
}

}  // namespace corvela
