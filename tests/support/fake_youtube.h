#pragma once
// A local stand-in for the YouTube Data API v3 on 127.0.0.1: serves
// playlistItems, commentThreads, comments, i18nLanguages and videos from an
// in-memory model in the API's JSON shapes, injects failures on demand and
// records every request it receives.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace corvela::teste {

struct ComentarioFalso {
  ComentarioFalso() = default;
  ComentarioFalso(std::string identificador, std::string conteudo)
      : id(std::move(identificador)), texto(std::move(conteudo)) {}
  std::string id;
  std::string texto;
  std::string autor = "Autor";
  std::string canal_autor = "UCautor";  // empty: authorChannelId left out
  std::string publicado = "2024-01-02T03:04:05Z";
  std::string atualizado = "2024-01-02T03:04:05Z";
  int64_t curtidas = 0;
  bool sem_texto_original = false;  // only textDisplay is sent
};

struct ThreadFalsa {
  ComentarioFalso principal;
  std::vector<ComentarioFalso> respostas;
  size_t respostas_inline = 5;  // how many replies travel inside the thread
};

struct VideoFalso {
  VideoFalso() = default;
  explicit VideoFalso(std::string identificador) : id(std::move(identificador)) {}
  std::string id;
  std::string titulo = "Vídeo de teste";
  std::string canal = "Canal de teste";
  std::string channel_id = "UCcanal";
  std::string descricao = "Descrição";
  std::string publicado = "2024-01-01T00:00:00Z";
  std::string duracao = "PT5M";
  std::vector<std::string> tags = {"pesquisa", "teste"};
  int64_t visualizacoes = 1000;
  int64_t curtidas = 50;
  bool comentarios_desativados = false;  // commentThreads answers 403 commentsDisabled
  bool privado = false;                  // left out of videos; commentThreads answers 403 forbidden
  std::vector<ThreadFalsa> threads;
};

// A channel: channels answers for its id or its handle with its uploads playlist.
struct CanalFalso {
  std::string id;
  std::string handle;  // with the leading "@"
  std::string envios;  // a playlist added with adicionar_playlist
};

// One injected failure. It applies to requests of `recurso` ("" = any) whose
// query has `parametro` = `valor` (when `parametro` is set), from the
// `no_pedido`-th such request on (1-based), `vezes` times (0 = always).
struct FalhaFalsa {
  enum class Tipo { Status, CorpoNaoJson, ErroEmSucesso, Atraso };
  Tipo tipo = Tipo::Status;
  std::string recurso;
  std::string parametro;
  std::string valor;
  int no_pedido = 1;
  int vezes = 1;
  int status = 500;    // Status and CorpoNaoJson
  std::string motivo;  // error.errors[].reason
  std::string mensagem = "Falha simulada.";
  int atraso_ms = 0;  // Atraso: then the normal answer

  // An HTTP error with the API's error body.
  static FalhaFalsa http(std::string recurso, int status, std::string motivo = "backendError");
  // An answer whose body is not JSON.
  static FalhaFalsa nao_json(std::string recurso, int status);
  // Status 200 with an `error` object in the body.
  static FalhaFalsa erro_em_sucesso(std::string recurso, std::string mensagem = "Falha simulada.");
  static FalhaFalsa atraso(std::string recurso, int ms);
  FalhaFalsa& quando(std::string parametro, std::string valor);
  FalhaFalsa& no(int n_esimo);
  FalhaFalsa& sempre();
};

struct PedidoFalso {
  std::string recurso;  // e.g. "commentThreads"
  std::vector<std::pair<std::string, std::string>> parametros;
  std::string alvo;  // path and query as received
  // The first value of a query parameter, or "" when absent.
  std::string parametro(const std::string& nome) const;
  bool tem(const std::string& nome) const;
};

class FakeYoutube {
 public:
  static constexpr const char* CHAVE_VALIDA = "CHAVE-FALSA-0123456789abcdef";

  FakeYoutube();
  ~FakeYoutube();  // stops the server and clears CORVELALAB_YOUTUBE_API_BASE
  FakeYoutube(const FakeYoutube&) = delete;
  FakeYoutube& operator=(const FakeYoutube&) = delete;

  // Starts serving and points CORVELALAB_YOUTUBE_API_BASE at this server.
  void iniciar();
  std::string base() const;

  // The model (may change between requests).
  void adicionar_video(VideoFalso video);
  // `n_threads` threads, each with `respostas_por_thread` replies (texts in Portuguese).
  VideoFalso& gerar_video(const std::string& id, size_t n_threads, size_t respostas_por_thread = 0);
  VideoFalso& video(const std::string& id);
  // Playlist entries in order; an empty id stands for a deleted video.
  void adicionar_playlist(const std::string& id, std::vector<std::string> videos);
  // Its items then carry the video only in snippet.resourceId, as some real answers do.
  void omitir_detalhes_da_playlist(const std::string& id);
  void definir_chave_valida(std::string chave);
  // search matches `q` in the titles (case as given) and publishedAfter/Before
  // against each video's `publicado`, in the order the videos were added.
  void adicionar_canal(CanalFalso canal);

  void injetar(FalhaFalsa falha);
  void limpar_falhas();

  std::vector<PedidoFalso> pedidos() const;
  std::vector<PedidoFalso> pedidos_de(const std::string& recurso) const;
  void limpar_pedidos();

 private:
  struct Estado;
  std::unique_ptr<Estado> estado_;
};

// A video identifier of 11 characters built from a short tag, e.g. "v1" → "v1_________".
std::string id_video(const std::string& tag);

}  // namespace corvela::teste
