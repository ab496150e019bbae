#pragma once
// The collection stage screen: a YouTube link or video identifiers in, comments
// out as a new dataset. A list of videos is collected in one call; a playlist
// of several videos is collected video by video with a checkpoint, so that a
// run can be cancelled between videos and resumed without repeating any.
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "common/value.h"
#include "modules/modulo_base.h"
#include "services/collection/videos.h"
#include "services/stage_actions/acao_coleta.h"
#include "services/stage_actions/resultado_etapa.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QTableWidget;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace corvela {

class Coleta : public ModuloBase {
  Q_OBJECT

 public:
  Coleta(QWidget* parent, std::shared_ptr<ProjectStore> projeto);

  // "Iniciar coleta".
  void executar() override;
  // "Interpretar fonte": the link becomes a video, a playlist, or the researcher's choice of both.
  void interpretar_fonte();
  // "Cancelar coleta": a playlist run stops before its next video.
  void cancelar();
  // The resume button: the newest resumable checkpoint runs again.
  void retomar();
  // "Continuar para Limpeza e anonimização".
  void continuar();
  // "Buscar vídeos": a YouTube search or a channel's uploads, on a worker, stored as a video list.
  void buscar_videos();
  // "Marcar todos": every video of the table is marked for the collection.
  void marcar_todos();
  // The videos of the table marked for the collection, in table order.
  std::vector<std::string> videos_marcados() const;

  // Videos and comments per run, read once from config.yaml.
  const int64_t max_videos;
  const int64_t max_total;
  // The playlist the researcher chose, kept across runs until a video alone is chosen.
  std::optional<std::string> playlist_id;
  // The checkpoint the current or last playlist run resumes.
  std::optional<std::string> checkpoint_id;

  QLineEdit* url = nullptr;
  QPushButton* botao_interpretar = nullptr;
  QLabel* status_fonte = nullptr;
  QPlainTextEdit* ids_videos = nullptr;
  QLineEdit* limite = nullptr;
  QCheckBox* incluir_respostas = nullptr;
  QPushButton* botao_iniciar = nullptr;
  QPushButton* botao_cancelar = nullptr;
  // Present only while a resumable checkpoint exists.
  QPushButton* botao_retomar = nullptr;
  QPushButton* botao_continuar = nullptr;
  QPlainTextEdit* caixa = nullptr;

  // "Encontrar vídeos": "Busca no YouTube" or "Canal".
  QComboBox* fonte_videos = nullptr;
  QLineEdit* busca = nullptr;
  QLineEdit* busca_de = nullptr;
  QLineEdit* busca_ate = nullptr;
  QComboBox* busca_ordem = nullptr;
  QLineEdit* busca_idioma = nullptr;
  QLineEdit* busca_regiao = nullptr;
  QLineEdit* canal = nullptr;
  QPushButton* botao_buscar_videos = nullptr;
  // The stored video list, one row per video with a check box; marked rows are what "Iniciar coleta" collects.
  QTableWidget* tabela_videos = nullptr;
  QPushButton* botao_marcar_todos = nullptr;
  std::optional<std::string> lista_videos_id;
  // Shown after each run: how complete each video's collection is.
  QTableWidget* tabela_cobertura = nullptr;

 private:
  Coleta(QWidget* parent, std::shared_ptr<ProjectStore> projeto, const LimitesColeta& limites);
  void montar_fonte();
  void montar_parametros(int64_t limite_padrao);
  void montar_botoes();
  void montar_busca_de_videos();
  void mostrar_campos_da_fonte();
  PedidoVideos pedido_de_videos() const;
  void lista_carregada(const ResultadoEtapa& lista);
  void coletar_marcados(const std::vector<std::string>& videos, int64_t limite_por_video, bool respostas,
                        const std::string& chave);
  void mostrar_cobertura_do_dataset(const std::string& dataset_id);
  void mostrar_cobertura(const Object& cobertura);

  void escolher_video(const std::string& video, const QString& mensagem);
  void carregar_playlist(const std::string& playlist);
  void playlist_carregada(const std::string& playlist, const std::vector<Object>& entradas);
  void preencher_ids(const std::vector<std::string>& ids, const QString& mensagem);

  std::vector<std::string> ids_informados() const;
  int64_t limite_informado() const;
  void iniciar_coleta(const PedidoColetaVideos& pedido, const std::string& chave, const QString& aviso_inicial);
  bool recusar_se_ocupada();
  OpcoesEtapa opcoes_da_coleta();
  void progresso_playlist(const Object& evento);
  void playlist_concluida(const Object& registro);
  void coleta_concluida(ResultadoColeta resultado);
  void salvar_sem_projeto(RecordTable tabela);
  void falha_ao_iniciar(const QString& mensagem);
  // After a failed run: how many comments its checkpoint keeps and how many videos are left.
  void anexar_o_que_ficou_guardado();
  void reconstruir_botao_retomar();

  void mostrar_status(const QString& texto, const QString& cor = {});
  void anexar(const QString& linha);

  QWidget* area_retomar_ = nullptr;
};

}  // namespace corvela
