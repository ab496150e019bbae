#pragma once
// The wheel over a table (or any scrolling box) inside a scrolled page: the
// box scrolls while it can, then the page takes over, as in a browser.
#include <QObject>

class QScrollArea;

namespace corvela {

class RolagemDaPagina : public QObject {
  Q_OBJECT

 public:
  explicit RolagemDaPagina(QScrollArea* pagina);
  // Follows every scrolling box now inside the page (again after new ones appear).
  void acompanhar_caixas();

 protected:
  bool eventFilter(QObject* alvo, QEvent* evento) override;

 private:
  QScrollArea* pagina_;
};

}  // namespace corvela
