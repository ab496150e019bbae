/*
 * Collects the comments of a playlist video by video and can resume after a stop.
 * coletar_playlist_com_checkpoint loads or creates a record, Execucao keeps that record and its
 * video lists in step, and the project store saves it as a checkpoint. Each unfinished video is
 * fetched, stored and confirmed before the next one starts. A cancelled run or a reached limit
 * returns the record, while a failed video is noted in it and the error thrown on.
 */
#include "services/collection/collection_manager.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "common/celula.h"
#include "common/errors.h"
#include "common/tempo.h"
#include "common/unicode.h"
#include "services/collection/youtube.h"
#include "services/project_store/project_store.h"

namespace corvela {

namespace {

// Text values of a stored list, empty ones dropped, first occurrence kept.
std::vector<std::string> lista_normalizada(const Value& lista) {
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

// Non-numeric values count as 0 and reals lose their fraction, so a record without a count can
// still be resumed.
int64_t inteiro(const Value& v) {
  if (v.is_int()) return v.as_int();
  if (v.is_real()) return static_cast<int64_t>(v.as_real());
  return 0;
}

// The run's state: the checkpoint record and what is derived from it.
class Execucao {
 public:
  // callback is kept as a reference, so the function passed in must outlive this object.
  Execucao(ProjectStore& projeto, Object registro, const CallbackColeta& callback)
      : projeto_(projeto), registro_(std::move(registro)), callback_(callback) {}

  Object& registro() { return registro_; }

  // videos_ and concluidos_ are copies of lists in the record. This has to run after the record is
  // loaded or replaced through registro(), or the pending list and the progress counts would come
  // from stale copies.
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
  int64_t confirmados() const { return inteiro(registro_.get("comentarios_confirmados")); }

  // Does not check for a repeat; the collection loop has already skipped finished videos. With 120
  // comments confirmed and 35 new rows the count becomes 155. The change stays in memory until
  // salvar.
  void marcar_concluido(const std::string& video, int64_t linhas) {
    concluidos_.push_back(video);
    registro_.set("videos_concluidos", como_lista(concluidos_));
    recalcular_pendentes();
    Value paginas = registro_.get("paginas_concluidas");
    if (!paginas.is_object()) paginas = Object{};
    paginas.as_object().set(video, "todas");
    registro_.set("paginas_concluidas", std::move(paginas));
    registro_.set("comentarios_confirmados", confirmados() + linhas);
    registro_.set("ultima_execucao", agora_iso());
  }

  // Sets whichever state it is given, "em andamento" included, and does not save.
  void encerrar(std::string_view estado) {
    registro_.set("estado", std::string(estado));
    recalcular_pendentes();
    registro_.set("ultima_execucao", agora_iso());
  }

  void anotar_erro(Object erro) {
    Value erros = registro_.get("erros");
    if (!erros.is_list()) erros = List{};
    erro.set("data", agora_iso());
    erros.as_list().push_back(std::move(erro));
    registro_.set("erros", std::move(erros));
  }

  // Keeps the id the store returns. emitir reports it and guardar_linhas writes it into the
  // dataset's parameters, so the first save must come before both.
  void salvar() { registro_.set("checkpoint_id", projeto_.salvar_checkpoint_coleta(registro_)); }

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
  // Derived afresh from the two lists, so the pending videos keep the order of videos_.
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

Object novo_registro(const std::string& playlist_id) {
  return Object{{"source", std::string(FONTE_COLETA_YOUTUBE)},
                {"playlist_id", playlist_id},
                {"videos", List{}},
                {"videos_concluidos", List{}},
                {"paginas_concluidas", Object{}},
                {"erros", List{}},
                {"estado", "em andamento"},
                {"dataset_id", ""},
                {"comentarios_confirmados", 0},
                {"ultima_execucao", agora_iso()}};
}

// A checkpoint id the store does not find starts a new record instead of failing. One that belongs
// to another playlist is refused, as its videos would be mixed with this one's.
Object carregar_ou_criar(ProjectStore& projeto, const std::string& playlist_id,
                         const std::optional<std::string>& checkpoint_id) {
  std::optional<Object> salvo;
  if (checkpoint_id && !checkpoint_id->empty()) salvo = projeto.obter_checkpoint_coleta(*checkpoint_id);
  if (!salvo) return novo_registro(playlist_id);
  const Value& dono = salvo->get("playlist_id");
  if ((dono.is_null() ? std::string() : _texto(dono)) != playlist_id)
    throw ValueError("O checkpoint selecionado pertence a outra playlist.");
  return *salvo;
}

// Stores one video's rows: appended to the collection's dataset, or the
// dataset created with them.
void guardar_linhas(ProjectStore& projeto, Object& registro, const RecordTable& linhas, const std::string& playlist_id,
                    int64_t limite) {
  const Value& dataset = registro.get("dataset_id");
  std::string dataset_id = dataset.is_null() ? std::string() : _texto(dataset);
  if (!dataset_id.empty()) {
    projeto.anexar_dataframe_dataset(dataset_id, linhas);
    return;
  }
  OpcoesImportacao opcoes;
  opcoes.stage = "coleta";
  opcoes.source_format = std::string(FONTE_COLETA_YOUTUBE);
  opcoes.origin = std::string(FONTE_COLETA_YOUTUBE);
  opcoes.parameters = Object{
      {"playlist_id", playlist_id}, {"limite_por_video", limite}, {"checkpoint_id", registro.get("checkpoint_id")}};
  // The id goes into the record so that later videos are appended to this dataset instead of
  // creating their own.
  registro.set("dataset_id", projeto.importar_dataframe(linhas, "Coleta playlist " + playlist_id, opcoes));
}

}  // namespace

Object coletar_playlist_com_checkpoint(ProjectStore& projeto, std::string_view playlist_id, std::string_view api_key,
                                       int64_t limite, bool incluir_respostas, int64_t max_videos, int64_t max_total,
                                       const std::optional<std::string>& checkpoint_id, CancelEventPtr cancel_event,
                                       const CallbackColeta& callback) {
  std::string playlist = aparar(playlist_id);
  if (playlist.empty()) throw ValueError("Informe o identificador da playlist.");
  if (!cancel_event) cancel_event = novo_cancel_event();

  Execucao execucao(projeto, carregar_ou_criar(projeto, playlist, checkpoint_id), callback);
  Object& registro = execucao.registro();
  if (!registro.contains("limite_por_video")) registro.set("limite_por_video", limite);
  if (!registro.contains("incluir_respostas")) registro.set("incluir_respostas", incluir_respostas);
  // The playlist is listed only when the record has no videos, so a resumed run works through the
  // list it stored.
  if (lista_normalizada(registro.get("videos")).empty()) {
    List videos;
    for (const Object& entrada : listar_videos_playlist(playlist, api_key, 30.0, max_videos))
      videos.push_back(entrada.get("video_id"));
    registro.set("videos", std::move(videos));
  }
  execucao.normalizar();
  // A resumed record may still carry "cancelada" or "erro", so it is put back to running before
  // the first save.
  execucao.encerrar("em andamento");
  execucao.salvar();
  execucao.emitir("iniciada");

  const std::vector<std::string> videos = execucao.videos();
  for (const std::string& video : videos) {
    if (execucao.concluido(video)) continue;
    // Cancelling takes effect between videos: coletar_comentarios is not given the event, so a
    // fetch under way is not interrupted by it.
    if (cancel_event->is_set()) {
      execucao.encerrar("cancelada");
      execucao.salvar();
      execucao.emitir("cancelada", video);
      return registro;
    }
    // Sets aside the full limit for the next video before fetching it. With limite 100 and
    // max_total 1000, 900 confirmed comments still allow a video, while 901 end the run.
    if (execucao.confirmados() + limite > max_total) {
      execucao.anotar_erro(Object{{"mensagem", "Limite operacional de " + std::to_string(max_total) +
                                                   " comentários atingido antes do vídeo seguinte."}});
      execucao.encerrar("limite_cota");
      execucao.salvar();
      execucao.emitir("limite_cota", video);
      return registro;
    }
    execucao.emitir("video_em_andamento", video);
    // The steps below change the record before the commit, so a copy is needed to undo them if one
    // fails.
    Object antes = registro;
    try {
      RecordTable linhas =
          coletar_comentarios({video}, limite, std::string(api_key), incluir_respostas, 30.0, 1, max_total);
      // The rows and the checkpoint that confirms them are committed together,
      // so a stop between the two can neither lose nor count a video twice.
      TransacaoProjeto transacao = projeto.transaction();
      // A video without comments stores no rows but is still marked finished, so a resume does not
      // fetch it again.
      if (!linhas.empty()) guardar_linhas(projeto, registro, linhas, playlist, limite);
      execucao.marcar_concluido(video, static_cast<int64_t>(linhas.rows()));
      execucao.salvar();
      transacao.commit();
    } catch (const std::exception& e) {
      std::string mensagem = e.what();
      registro = std::move(antes);
      // Restoring the record is not enough: the lists must be rebuilt from it, or the failed video
      // could remain marked as finished. The transaction object is already destroyed at this
      // point, so the save below happens outside it.
      execucao.normalizar();
      execucao.anotar_erro(Object{{"video_id", video}, {"mensagem", mensagem}});
      execucao.encerrar("erro");
      execucao.salvar();
      execucao.emitir("erro", video, mensagem);
      throw;
    }
    // Sent after the commit and outside the try, so a callback that throws does not get a stored
    // video recorded as an error.
    execucao.emitir("video_concluido", video);
  }
  execucao.encerrar("concluida");
  execucao.salvar();
  execucao.emitir("concluida");
  return registro;
}

}  // namespace corvela
