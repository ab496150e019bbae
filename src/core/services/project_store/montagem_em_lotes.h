#pragma once
// Builds a table from stored records on a second thread, a batch at a time,
// while the caller keeps reading rows (and hashing them) from the database:
// loading a dataset of a million records keeps both cores busy.
#include <future>
#include <string>
#include <string_view>
#include <vector>

#include "services/project_store/montador_tabela.h"

namespace corvela::store_interno {

class MontagemEmLotes {
 public:
  explicit MontagemEmLotes(MontadorTabela& montador);
  ~MontagemEmLotes();
  MontagemEmLotes(const MontagemEmLotes&) = delete;
  MontagemEmLotes& operator=(const MontagemEmLotes&) = delete;

  void adicionar(std::string_view payload, std::string_view record_id, std::string_view source_record_id);
  // Waits for every record added; false when one of them was not a JSON object
  // (the records after it are not built).
  bool concluir();

 private:
  struct Linha {
    std::string payload, record_id, source_record_id;
  };
  void entregar();
  void montar();

  MontadorTabela& montador_;
  std::vector<Linha> lendo_, montando_;
  size_t n_lendo_ = 0, n_montando_ = 0;
  bool corrompido_ = false;
  std::future<void> montagem_;
};

}  // namespace corvela::store_interno
