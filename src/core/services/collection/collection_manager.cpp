/*
 * Turns a list of video ids into one stored dataset, video by video, with a checkpoint record as
 * the shared state. coletar_lista_com_checkpoint loads or creates that record, wraps it in
 * Execucao, fills in the video list and the expected counts, saves once to obtain a checkpoint id,
 * and then loops over the unfinished videos. Execucao also holds two vectors derived from the
 * record, so replacing the record must be followed by normalizar(). The local encerrar lambda ends
 * a run by saving the record, then the coverage, then sending the event. The playlist entry point
 * checks its id and delegates to the list version.
 */
#include "services/collection/collection_manager.h"

#include <algorithm>
#include <map>
#include <unordered_set>
#include <vector>

#include "common/celula.h"
#include "common/errors.h"
#include "common/tempo.h"
#include "common/unicode.h"
#include "services/collection/cobertura.h"
#include "services/collection/cota_youtube.h"
#include "services/collection/falhas_youtube.h"
#include "services/collection/videos.h"
#include "services/collection/youtube.h"
#include "services/project_store/project_store.h"

namespace corvela {

namespace {

// Text values of a stored list, empty ones dropped, first occurrence kept.
std::vector<std::string> lista_normalizada(const Value& lista) {
  // A value that is not a list gives an empty result, so such a field reads as having no entries.
  // For example "a", "", "b", "a" becomes "a", "b".
  std::vector<std::string> itens;
  if (!lista.is_list()) return itens;
  std::unordered_set<std::string> vistos;
  for (const Value& v : lista.as_list()) {
    std::string texto = v.is_null() ? std::string() : _texto(v);
    if (!texto.empty() && vistos.insert(texto).second) itens.push_back(std::move(texto));
  }
  return itens;
}

List como_lista(const std::vector<std::string>& itens) { return List(itens.begin(), itens.end()); }

// The run's state: the checkpoint record and what is derived from it.
class Execucao {
 public:
  // The record is owned here, while the project and the callback are held by reference and must
  // outlive the object.
  Execucao(ProjectStore& projeto, Object registro, const CallbackColeta& callback)
      : projeto_(projeto), registro_(std::move(registro)), callback_(callback) {}

  // Gives write access to the owned record. Replacing it or its lists through this reference
  // leaves videos_ and concluidos_ stale until normalizar() runs.
  Object& registro() { return registro_; }

  // Rebuilds the vectors from the record and writes the cleaned lists back, so a duplicate in a
  // stored list affects neither the loop nor the counts. The pending list comes last because it is
  // computed from both vectors.
  void normalizar() {
    videos_ = lista_normalizada(registro_.get("videos"));
    concluidos_ = lista_normalizada(registro_.get("videos_concluidos"));
    registro_.set("videos", como_lista(videos_));
    registro_.set("videos_concluidos", como_lista(concluidos_));
    recalcular_pendentes();
  }

  const std::vector<std::string>& videos() const { return videos_; }
  bool concluido(const std::string& video) const {
    return std::find(concluidos_.begin(), concluidos_.end(), video) != concluidos_.end();
  }
  int64_t confirmados() const { return contagem_de(registro_.get("comentarios_confirmados")); }

  // Records the video as finished in memory; nothing is durable until salvar(). A repeated id is
  // not checked, so a second call for the same video would add its rows to the total again. The
  // collection loop prevents that by skipping finished videos.
  void marcar_concluido(const std::string& video, int64_t linhas, const std::string& desfecho) {
    concluidos_.push_back(video);
    // The map is copied out, changed and set back. A value of another type is replaced by an empty
    // object first, so a record without a usable map still works.
    Value desfechos = registro_.get("desfechos_videos");
    if (!desfechos.is_object()) desfechos = Object{};
    desfechos.as_object().set(video, desfecho);
    registro_.set("desfechos_videos", std::move(desfechos));
    registro_.set("videos_concluidos", como_lista(concluidos_));
    recalcular_pendentes();
    Value paginas = registro_.get("paginas_concluidas");
    if (!paginas.is_object()) paginas = Object{};
    paginas.as_object().set(video, "todas");
    registro_.set("paginas_concluidas", std::move(paginas));
    registro_.set("comentarios_confirmados", confirmados() + linhas);
    registro_.set("ultima_execucao", agora_iso());
  }

  // Sets the state and refreshes the pending list and the timestamp, without saving. It also opens
  // a run, with the state "em andamento".
  void encerrar(std::string_view estado) {
    registro_.set("estado", std::string(estado));
    recalcular_pendentes();
    registro_.set("ultima_execucao", agora_iso());
  }

  // Entries accumulate across resumed runs. Call it before the save that ends the run, or the
  // entry stays in memory.
  void anotar_erro(Object erro) {
    Value erros = registro_.get("erros");
    if (!erros.is_list()) erros = List{};
    erro.set("data", agora_iso());
    erros.as_list().push_back(std::move(erro));
    registro_.set("erros", std::move(erros));
  }

  // The store returns the checkpoint's id, which goes into the record so that later saves, events
  // and the dataset's parameters carry it. A new run's first save sends a record that has no id
  // yet.
  void salvar() { registro_.set("checkpoint_id", projeto_.salvar_checkpoint_coleta(registro_)); }

  // Reports the record as it is in memory, so save before emitting when the event should describe
  // durable progress. Without a callback it does nothing.
  void emitir(std::string_view estado, const std::string& video = "", const std::string& erro = "") const {
    if (!callback_) return;
    callback_(Object{{"estado", std::string(estado)},
                     {"checkpoint_id", registro_.get("checkpoint_id")},
                     {"videos_concluidos", static_cast<int64_t>(concluidos_.size())},
                     {"total_videos", static_cast<int64_t>(videos_.size())},
                     {"comentarios", confirmados()},
                     {"video_atual", video},
                     {"erro", erro}});
  }

 private:
  // Keeps the list's order: with videos A, B, C and B finished, the result is A, C. The field is
  // recomputed rather than edited, so it follows the two vectors.
  void recalcular_pendentes() {
    List pendentes;
    for (const auto& v : videos_)
      if (!concluido(v)) pendentes.push_back(v);
    registro_.set("videos_pendentes", std::move(pendentes));
  }

  ProjectStore& projeto_;
  Object registro_;
  const CallbackColeta& callback_;
  std::vector<std::string> videos_;
  std::vector<std::string> concluidos_;
};

// The origin's id is stored under the field named by origem.chave, the same field
// carregar_ou_criar compares on resume. An origin without videos leaves the list empty, which
// later triggers the playlist listing.
Object novo_registro(const OrigemColeta& origem) {
  List videos(origem.videos.begin(), origem.videos.end());
  return Object{{"source", std::string(FONTE_COLETA_YOUTUBE)},
                {origem.chave, origem.id},
                {"videos", std::move(videos)},
                {"videos_concluidos", List{}},
                {"paginas_concluidas", Object{}},
                {"desfechos_videos", Object{}},
                {"erros", List{}},
                {"estado", "em andamento"},
                {"dataset_id", ""},
                {"comentarios_confirmados", 0},
                {"unidades_gastas", 0},
                {"ultima_execucao", agora_iso()}};
}

// An absent or empty checkpoint id, or one for which the store gives no record, starts a new
// record instead of failing. A record that is found must carry this origin's id, otherwise the run
// would mix one list's videos into another's dataset.
Object carregar_ou_criar(ProjectStore& projeto, const OrigemColeta& origem,
                         const std::optional<std::string>& checkpoint_id) {
  std::optional<Object> salvo;
  if (checkpoint_id && !checkpoint_id->empty()) salvo = projeto.obter_checkpoint_coleta(*checkpoint_id);
  if (!salvo) return novo_registro(origem);
  const Value& dono = salvo->get(origem.chave);
  if ((dono.is_null() ? std::string() : _texto(dono)) != origem.id)
    throw ValueError(origem.chave == "playlist_id" ? "O checkpoint selecionado pertence a outra playlist."
                                                   : "O checkpoint selecionado pertence a outra lista de vídeos.");
  return *salvo;
}

// Stores one video's rows: appended to the collection's dataset, or the
// dataset created with them.
void guardar_linhas(ProjectStore& projeto, Object& registro, const RecordTable& linhas, const OrigemColeta& origem,
                    int64_t limite) {
  const Value& dataset = registro.get("dataset_id");
  std::string dataset_id = dataset.is_null() ? std::string() : _texto(dataset);
  // The first video with rows creates the dataset and later ones append to it. The new id is put
  // in the record, which must be saved in the same transaction, or a resumed run would not know
  // the dataset and would create another.
  if (!dataset_id.empty()) {
    projeto.anexar_dataframe_dataset(dataset_id, linhas);
    return;
  }
  OpcoesImportacao opcoes;
  opcoes.stage = "coleta";
  opcoes.source_format = std::string(FONTE_COLETA_YOUTUBE);
  opcoes.origin = std::string(FONTE_COLETA_YOUTUBE);
  opcoes.parameters =
      Object{{origem.chave, origem.id}, {"limite_por_video", limite}, {"checkpoint_id", registro.get("checkpoint_id")}};
  std::string nome = origem.nome_dataset.empty() ? "Coleta playlist " + origem.id : origem.nome_dataset;
  registro.set("dataset_id", projeto.importar_dataframe(linhas, nome, opcoes));
}

// The comment counts the API gives for the videos not yet asked about, kept in
// the checkpoint so that a resumed run compares against what was seen first.
void guardar_esperados(Object& registro, const std::vector<std::string>& videos, std::string_view api_key) {
  Value esperados = registro.get("esperados_videos");
  if (!esperados.is_object()) esperados = Object{};
  // A video missing from the answer gets no entry, so it is asked about again on resume. The map
  // is stored after the request succeeds, so a failure leaves the record as it was.
  std::vector<std::string> faltam;
  for (const auto& v : videos)
    if (!esperados.as_object().contains(v)) faltam.push_back(v);
  if (faltam.empty()) return;
  RecordTable meta = metadados_videos(faltam, api_key);
  for (size_t i = 0; i < meta.rows(); ++i)
    esperados.as_object().set(_texto(meta.at(i, "video_id")),
                              Object{{"titulo", meta.at(i, "titulo")}, {"comentarios", meta.at(i, "comentarios")}});
  registro.set("esperados_videos", std::move(esperados));
}

// A count that is not an integer, such as a hidden one kept as null, becomes nullopt, which keeps
// an unknown count apart from zero.
std::map<std::string, EsperadoVideo> esperados_de(const Object& registro) {
  std::map<std::string, EsperadoVideo> mapa;
  const Value& e = registro.get("esperados_videos");
  if (!e.is_object()) return mapa;
  for (const auto& [video, v] : e.as_object()) {
    const Value& n = v["comentarios"];
    mapa[video] = {_texto(v["titulo"]), n.is_int() ? std::optional<int64_t>(n.as_int()) : std::nullopt};
  }
  return mapa;
}

// The coverage of the dataset the run fills, with the videos still pending
// counted as interrupted.
void registrar_cobertura_da_execucao(ProjectStore& projeto, const Object& registro,
                                     const std::vector<std::string>& videos) {
  std::string dataset_id = _texto(registro.get("dataset_id"));
  // There is no dataset to measure when the run stopped before a video gave rows, and a read-only
  // demo project is not written to.
  if (dataset_id.empty() || projeto.demo_read_only()) return;
  // Outcomes other than "coletado" are passed on first, then the pending videos. This relies on
  // videos_pendentes being a current list, which Execucao::encerrar() provides by recomputing it.
  std::map<std::string, std::string> desfechos;
  if (const Value& d = registro.get("desfechos_videos"); d.is_object())
    for (const auto& [video, situacao] : d.as_object())
      if (_texto(situacao) != "coletado") desfechos[video] = _texto(situacao);
  for (const Value& v : registro.get("videos_pendentes").as_list())
    desfechos[_texto(v)] = std::string(SITUACAO_INTERROMPIDA);
  RecordTable linhas = projeto.carregar_colunas(dataset_id, {"video_id", "tipo", "respostas"});
  Object cobertura = cobertura_como_objeto(calcular_cobertura(linhas, videos, esperados_de(registro), desfechos));
  cobertura.set("checkpoint_id", registro.get("checkpoint_id"));
  projeto.registrar_cobertura(dataset_id, cobertura);
}

}  // namespace

std::string rotulo_do_estado_de_coleta(std::string_view estado) {
  static const std::map<std::string_view, std::string_view> rotulos = {{"iniciada", "iniciada"},
                                                                       {"em andamento", "em andamento"},
                                                                       {"video_em_andamento", "vídeo em andamento"},
                                                                       {"video_concluido", "vídeo concluído"},
                                                                       {"concluida", "concluída"},
                                                                       {"cancelada", "cancelada"},
                                                                       {"limite_cota", "limite de cota atingido"},
                                                                       {"erro", "interrompida por erro"}};
  auto it = rotulos.find(estado);
  return std::string(it == rotulos.end() ? estado : it->second);
}

// A video passes through the finished check, the cancel check, the total check, the collection and
// the transaction, in that order. Cancellation and the total limit return the record normally,
// while an exhausted quota or another failure while collecting is recorded and then thrown.
Object coletar_lista_com_checkpoint(ProjectStore& projeto, const OrigemColeta& origem, std::string_view api_key,
                                    int64_t limite, bool incluir_respostas, int64_t max_videos, int64_t max_total,
                                    const std::optional<std::string>& checkpoint_id, CancelEventPtr cancel_event,
                                    const CallbackColeta& callback) {
  if (aparar(origem.id).empty()) throw ValueError("Informe a origem dos vídeos da coleta.");
  // A missing event is replaced by a fresh one so the loop can test it without a null check.
  if (!cancel_event) cancel_event = novo_cancel_event();
  // The thread's counter keeps growing across runs, so this run's spending is the difference from
  // this starting value.
  const int64_t unidades_no_inicio = unidades_gastas_na_thread();

  Execucao execucao(projeto, carregar_ou_criar(projeto, origem, checkpoint_id), callback);
  Object& registro = execucao.registro();
  // A resumed checkpoint keeps the settings it was created with; these are filled in when the
  // record lacks them.
  if (!registro.contains("limite_por_video")) registro.set("limite_por_video", limite);
  if (!registro.contains("incluir_respostas")) registro.set("incluir_respostas", incluir_respostas);
  // Adds this run's units to those of earlier runs: with 120 stored, a counter of 500 at the start
  // and 530 now, the record gets 150. It must run once per run, because a second call would add
  // the same difference again.
  auto contar_unidades_da_execucao = [&] {
    registro.set("unidades_gastas",
                 contagem_de(registro.get("unidades_gastas")) + (unidades_gastas_na_thread() - unidades_no_inicio));
  };
  // The record is saved before the coverage is computed, so a coverage failure cannot lose the
  // checkpoint. When the run itself succeeded, that failure is thrown and the final event is not
  // sent.
  auto encerrar = [&](std::string_view estado, const std::string& video = "", const std::string& erro = "") {
    execucao.encerrar(estado);
    contar_unidades_da_execucao();
    execucao.salvar();
    try {
      registrar_cobertura_da_execucao(projeto, registro, execucao.videos());
    } catch (const std::exception&) {
      // A run that failed reports its own failure, not the coverage's.
      if (erro.empty()) throw;
    }
    execucao.emitir(estado, video, erro);
  };
  try {
    // A stored list is reused on resume, so videos added to the playlist since then do not change
    // the run. The API is asked when the list is empty.
    if (lista_normalizada(registro.get("videos")).empty()) {
      List videos;
      for (const Object& entrada : listar_videos_playlist(origem.id, api_key, 30.0, max_videos))
        videos.push_back(entrada.get("video_id"));
      registro.set("videos", std::move(videos));
    }
    execucao.normalizar();
    guardar_esperados(registro, execucao.videos(), api_key);
  } catch (const CotaEsgotada& f) {
    // The quota may run out before the lists were normalized, and the final save and coverage read
    // them. If the listing itself failed, the list stays empty and a resumed run lists the
    // playlist again. Other exceptions leave this block without being recorded.
    execucao.normalizar();
    std::string relato = relato_de_cota_esgotada(f, unidades_gastas_na_thread() - unidades_no_inicio);
    execucao.anotar_erro(Object{{"mensagem", relato}});
    encerrar("limite_cota", "", relato);
    throw RuntimeError(relato);
  }
  // This save must come before the loop, because the "iniciada" event and the new dataset's
  // parameters use the checkpoint id it provides.
  execucao.encerrar("em andamento");
  execucao.salvar();
  execucao.emitir("iniciada");

  const std::vector<std::string> videos = execucao.videos();
  for (const std::string& video : videos) {
    if (execucao.concluido(video)) continue;
    // Cancellation is seen between videos: the event is not passed to coletar_videos, so a video
    // already being collected is finished first.
    if (cancel_event->is_set()) {
      encerrar("cancelada", video);
      return registro;
    }
    // The check assumes the next video may fill its whole limit, so the total cannot be passed
    // midway. With 9950 confirmed, a limit of 100 and a maximum of 10000, 10050 is too many and
    // the run stops before the video.
    if (execucao.confirmados() + limite > max_total) {
      execucao.anotar_erro(Object{{"mensagem", "Limite operacional de " + std::to_string(max_total) +
                                                   " comentários atingido antes do vídeo seguinte."}});
      encerrar("limite_cota", video);
      return registro;
    }
    execucao.emitir("video_em_andamento", video);
    // A transaction covers the project's storage but not this object. The copy lets the handlers
    // undo a dataset id or a finished mark that was set in memory before the failure.
    Object antes = registro;
    try {
      ColetaDeVideos coleta =
          coletar_videos({video}, limite, std::string(api_key), incluir_respostas, 30.0, 1, max_total);
      auto desfecho = coleta.situacoes.find(video);
      // The rows and the checkpoint that confirms them are committed together,
      // so a stop between the two can neither lose nor count a video twice.
      TransacaoProjeto transacao = projeto.transaction();
      if (!coleta.tabela.empty()) guardar_linhas(projeto, registro, coleta.tabela, origem, limite);
      // A video with no rows is also marked finished, with its outcome, so it is not retried on
      // resume. One absent from situacoes counts as "coletado".
      execucao.marcar_concluido(video, static_cast<int64_t>(coleta.tabela.rows()),
                                desfecho == coleta.situacoes.end() ? "coletado" : desfecho->second);
      execucao.salvar();
      transacao.commit();
    } catch (const CotaEsgotada& f) {
      // The record is restored first and the vectors rebuilt from it; the error is noted after
      // that, since restoring would erase it. The video is pending again and will be retried on
      // resume.
      registro = std::move(antes);
      execucao.normalizar();
      std::string relato = relato_de_cota_esgotada(f, unidades_gastas_na_thread() - unidades_no_inicio);
      execucao.anotar_erro(Object{{"video_id", video}, {"mensagem", relato}});
      encerrar("limite_cota", video, relato);
      throw RuntimeError(relato);
    } catch (const std::exception& e) {
      // Same order of recovery as for the quota, but the original exception is rethrown, so the
      // caller sees its type.
      std::string mensagem = e.what();
      registro = std::move(antes);
      execucao.normalizar();
      execucao.anotar_erro(Object{{"video_id", video}, {"mensagem", mensagem}});
      encerrar("erro", video, mensagem);
      throw;
    }
    execucao.emitir("video_concluido", video);
  }
  // Also reached directly when a resumed checkpoint has no pending videos, which then just
  // refreshes the record and its coverage.
  encerrar("concluida");
  return registro;
}

Object coletar_playlist_com_checkpoint(ProjectStore& projeto, std::string_view playlist_id, std::string_view api_key,
                                       int64_t limite, bool incluir_respostas, int64_t max_videos, int64_t max_total,
                                       const std::optional<std::string>& checkpoint_id, CancelEventPtr cancel_event,
                                       const CallbackColeta& callback) {
  // The trimmed id is what gets stored and compared on resume, so surrounding spaces do not make
  // the same playlist look like another.
  std::string playlist = aparar(playlist_id);
  if (playlist.empty()) throw ValueError("Informe o identificador da playlist.");
  return coletar_lista_com_checkpoint(projeto, OrigemColeta{"playlist_id", playlist, {}, ""}, api_key, limite,
                                      incluir_respostas, max_videos, max_total, checkpoint_id, cancel_event, callback);
}

}  // namespace corvela
