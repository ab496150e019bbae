#pragma once
// The "Criar novo projeto" form of the launcher.
#include <QDialog>
#include <string>

class QLineEdit;
class QPlainTextEdit;

namespace corvela {

class FormularioCriacao : public QDialog {
  Q_OBJECT

 public:
  explicit FormularioCriacao(QWidget* parent);

  QLineEdit* nome = nullptr;
  QPlainTextEdit* descricao = nullptr;
  QLineEdit* pesquisador = nullptr;
  QLineEdit* local = nullptr;

 signals:
  void criar_pedido();
};

}  // namespace corvela
