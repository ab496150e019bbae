#pragma once
// Builds a table from stored records while the caller keeps reading rows (and
// hashing them) from the database: each batch of records becomes a partial
// table on a thread of its own, which then joins it to the table after the
// batch before it, so loading a dataset of a million records keeps every core
// busy and leaves the reading thread only the reading.
#include <deque>
#include <future>
#include <memory>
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
  struct Lote {
    std::vector<Linha> linhas;
    size_t usadas = 0;
    MontadorTabela parte;
    bool corrompido = false;
    void montar();
  };
  struct Pendente {
    std::unique_ptr<Lote> lote;
    std::shared_future<void> juntado;  // built and joined to the table
  };
  void despachar();
  void juntar(Lote& lote);
  void reciclar_o_mais_antigo();

  MontadorTabela& montador_;
  std::unique_ptr<Lote> lendo_;
  std::vector<std::unique_ptr<Lote>> livres_;
  std::deque<Pendente> pendentes_;
  bool corrompido_ = false;
};

}  // namespace corvela::store_interno
