#pragma once
// The review summary of a table of suggestions: counts per review state and
// of high and low operational confidence, and a shortcut to the priority cases.
#include <QFrame>
#include <functional>

class QLabel;

namespace corvela {

class RecordTable;

class PainelRevisao : public QFrame {
  Q_OBJECT

 public:
  PainelRevisao(QWidget* parent, std::function<void()> ao_prioritarios = {});

  // Recomputes the summary from a table of suggestions.
  void atualizar(const RecordTable& frame);
  QLabel* resumo = nullptr;

 private:
  std::function<void()> ao_prioritarios_;
};

}  // namespace corvela
