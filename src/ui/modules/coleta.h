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
#include "services/stage_actions/acao_coleta.h"
#include "services/stage_actions/resultado_etapa.h"

class QCheckBox;
class QLabel;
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

 private:
  Coleta(QWidget* parent, std::shared_ptr<ProjectStore> projeto, const LimitesColeta& limites);
  void montar_fonte();
  void montar_parametros(int64_t limite_padrao);
  void montar_botoes();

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
  void coleta_concluida(ResultadoEtapa resultado);
  void salvar_sem_projeto(RecordTable tabela);
  void falha_ao_iniciar(const QString& mensagem);
  void reconstruir_botao_retomar();

  void mostrar_status(const QString& texto, const QString& cor = {});
  void anexar(const QString& linha);

  QWidget* area_retomar_ = nullptr;
};

}  // namespace corvela
