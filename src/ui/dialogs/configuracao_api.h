#pragma once
// The window in which the researcher enters, saves and tests the personal
// YouTube Data API v3 key. A saved key is only ever shown masked, and it is
// written only to the per-user credentials file.
#include <QDialog>
#include <string>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace corvela {

class ConfiguracaoAPI : public QDialog {
  Q_OBJECT

 public:
  explicit ConfiguracaoAPI(QWidget* parent = nullptr);
  // Opens the window modal above `parent` and returns at once.
  static ConfiguracaoAPI* abrir(QWidget* parent);

  // The masked key while it is displayed, otherwise the typed text trimmed.
  std::string valor_atual() const;
  bool mascara_exibida() const { return _mascara_exibida; }
  void salvar();
  // Runs the key test on a worker; the result box and, for an invalid key, a
  // warning box report it.
  void testar();

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  void exibir_mascara();
  bool formato_aceito(const std::string& valor);

  std::string _chave_existente;
  bool _mascara_exibida = false;
  QLineEdit* campo_ = nullptr;
  QPushButton* botao_salvar_ = nullptr;
  QPushButton* botao_testar_ = nullptr;
  QPlainTextEdit* resultado_ = nullptr;
};

}  // namespace corvela
