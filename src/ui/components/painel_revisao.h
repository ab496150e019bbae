#pragma once
// The review summary of a table of suggestions: counts per review state and
// of high and low operational confidence, and a shortcut to the priority cases.
#include <QFrame>
#include <functional>

#include "common/value.h"

class QLabel;

namespace corvela {

class RecordTable;

class PainelRevisao : public QFrame {
  Q_OBJECT

 public:
  PainelRevisao(QWidget* parent, std::function<void()> ao_prioritarios = {});

  // Recomputes the summary from a table of suggestions.
  void atualizar(const RecordTable& frame);
  // Shows a summary already computed (by `resumo_revisao`), e.g. on a worker for a large table.
  void mostrar_resumo(const Object& resumo_calculado);
  QLabel* resumo = nullptr;

 private:
  std::function<void()> ao_prioritarios_;
};

}  // namespace corvela
