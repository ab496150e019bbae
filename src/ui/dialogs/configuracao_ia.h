#pragma once
// The modal dialog in which the researcher chooses the AI route of the open
// project (principal and reserve provider, models, fallback policy, mode and
// the local assistants' time limit), enters the remote services' keys, tests
// each provider and lists the models of each remote service. Keys never reach
// the project: they go to the in-memory key store and, when asked, to the
// credentials file and the desktop's secret store.
#include <QDialog>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/cancel_event.h"
#include "common/value.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QHBoxLayout;
class QVBoxLayout;

namespace corvela {

class ProjectStore;
class SeletorModelosOpenRouter;

class ConfiguracaoIAModal : public QDialog {
  Q_OBJECT

 public:
  using AoSalvar = std::function<void(const Object& configuracao)>;
  // The answer of a listing asked for by the model browser: (models, time).
  using RespostaListagem = std::function<void(std::vector<Object>, QString)>;

  // `projeto` may be empty (preferences kept in memory only).
  ConfiguracaoIAModal(QWidget* parent, std::shared_ptr<ProjectStore> projeto, AoSalvar on_saved = {});
  ~ConfiguracaoIAModal() override;
  // Opens the dialog modal above `parent` and returns at once; it is deleted when closed.
  static ConfiguracaoIAModal* abrir(QWidget* parent, std::shared_ptr<ProjectStore> projeto, AoSalvar on_saved = {});

  void salvar();
  // The key used by every operation of "Google Gemini" or "OpenRouter": the stored key while
  // its masked form is shown, otherwise the typed text trimmed.
  std::string _valor_chave(const std::string& provedor) const;
  bool alterado() const { return alterado_; }
  const std::vector<Object>& modelos_openrouter() const { return modelos_openrouter_; }
  const std::shared_ptr<std::set<std::string>>& favoritos() const { return favoritos_; }
  // Opens the OpenRouter model browser over this dialog and returns it.
  SeletorModelosOpenRouter* explorar_modelos();

  // The widgets, in visual order (tests reach them here).
  QComboBox* principal = nullptr;
  QComboBox* reserva = nullptr;
  QLineEdit* chave_gemini = nullptr;
  QComboBox* modelo_gemini = nullptr;
  QLineEdit* chave_openrouter = nullptr;
  QComboBox* modelo_openrouter = nullptr;
  QComboBox* modelo_codex = nullptr;
  QComboBox* modelo_claude = nullptr;
  QCheckBox* padrao_codex = nullptr;
  QCheckBox* padrao_claude = nullptr;
  QPushButton* cancelar_teste = nullptr;
  QLabel* status_codex = nullptr;
  QLabel* status_claude = nullptr;
  QComboBox* politica = nullptr;
  QComboBox* modo = nullptr;
  QCheckBox* salvar_chaves = nullptr;
  QLineEdit* timeout = nullptr;
  QLabel* status = nullptr;
  QPlainTextEdit* resultado = nullptr;

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;
  void done(int resultado_dialogo) override;

 private:
  // The row of "Salvar configuração" and "Cancelar", below the scrolling content.
  QHBoxLayout* botoes_ = nullptr;
  struct SlotChave {
    std::string armazenada;
    bool mascarada = false;
    QLineEdit* campo = nullptr;
  };

  // Building, top to bottom.
  void montar_rota(QVBoxLayout* layout);
  void montar_gemini(QVBoxLayout* layout);
  void montar_openrouter(QVBoxLayout* layout);
  void montar_locais(QVBoxLayout* layout);
  void montar_preferencias(QVBoxLayout* layout);
  QLineEdit* campo_chave(SlotChave& slot, const std::string& provedor);
  QComboBox* campo_modelo(const std::string& salvo);
  void ligar_alteracoes();

  // Actions.
  void marcar_alterado();
  void _testar(const std::string& provedor);
  void _testar_cli(const std::string& provedor);
  void _concluir_teste_cli(const std::string& provedor, bool sucesso, const std::string& mensagem);
  void _cancelar_teste();
  void _atualizar_modelos(const std::string& provedor, RespostaListagem resposta = {});
  void _aplicar_listagem(const std::string& provedor, const std::string& anterior, std::vector<Object> modelos,
                         const QString& hora);
  void _modelo_escolhido_no_seletor(const std::string& id);
  void _gravar_chaves();
  QLabel* status_cli(const std::string& provedor) const;

  std::shared_ptr<ProjectStore> projeto;
  AoSalvar on_saved;
  SlotChave gemini_, openrouter_;
  std::vector<Object> modelos_openrouter_;
  QString hora_listagem_openrouter_;
  std::shared_ptr<std::set<std::string>> favoritos_ = std::make_shared<std::set<std::string>>();
  Object configuracao_inicial_;
  bool principal_escolhido_ = false;
  bool alterado_ = false;
  bool fechado_ = false;
  CancelEventPtr cancelamento_local_ = novo_cancel_event();
};

}  // namespace corvela
