#pragma once
// The strip at the top of every screen of the read-only demonstration: it
// says that nothing can be changed here and offers the editable copy.
#include <QFrame>
#include <functional>

class QPushButton;

namespace corvela {

inline constexpr const char* TEXTO_SOMENTE_LEITURA =
    "Demonstração somente leitura — crie uma cópia editável para alterar";

class AvisoSomenteLeitura : public QFrame {
  Q_OBJECT

 public:
  AvisoSomenteLeitura(QWidget* parent, std::function<void()> criar_copia);

  QPushButton* botao_copia() const { return botao_copia_; }

 protected:
  void showEvent(QShowEvent* evento) override;

 private:
  QPushButton* botao_copia_ = nullptr;
};

}  // namespace corvela
