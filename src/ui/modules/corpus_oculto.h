#pragma once
// What a stage screen keeps of its corpus while another screen is shown and
// its stage has finished: the identifier of the dataset it read, not the
// table, which it reads again when shown (shared with a screen that still
// holds the same version). The window then holds one corpus, not one per
// screen visited.
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "common/record_table.h"

class QHideEvent;
class QWidget;

namespace corvela {

// Whether `evento` hid `tela` because another screen took its place: a
// minimised or closing window hides every screen, and that does not count.
bool outra_tela_no_lugar(const QWidget& tela, const QHideEvent& evento);

class CorpusOculto {
 public:
  // Lets `corpus` go (freed on a worker) when it was read from `dataset_id`:
  // a corpus read from no dataset could not be read again. Empty tables stay.
  void soltar(std::shared_ptr<const RecordTable>& corpus, const std::optional<std::string>& dataset_id);
  // The dataset to read again, once, now that the screen is shown; none when nothing was let go.
  std::optional<std::string> a_recarregar() { return std::exchange(solto_, std::nullopt); }
  // What was let go is no longer wanted: another dataset took its place.
  void esquecer() { solto_.reset(); }

 private:
  std::optional<std::string> solto_;
};

}  // namespace corvela
