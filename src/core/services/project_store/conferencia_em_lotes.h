#pragma once
// Checks stored records while the caller keeps reading rows (and hashing
// them) from the database: each batch is checked on a thread of its own and
// the results are joined in row order, so a dataset of a million records is
// checked with every core busy and without ever being held whole.
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <vector>

#include "services/project_store/conferencia_lote.h"

namespace corvela::store_interno {

class ConferenciaEmLotes {
 public:
  // Answers whether a repeated id was right (an earlier record had it).
  using IdCerto = std::function<bool(const IdRepetido&)>;

  struct Resultado {
    int64_t linhas = 0;
    bool corrompido = false;
    // The first record, in row order, whose stored columns differ.
    std::optional<Divergencia> divergencia;
  };

  explicit ConferenciaEmLotes(IdCerto id_certo);
  ~ConferenciaEmLotes();
  ConferenciaEmLotes(const ConferenciaEmLotes&) = delete;
  ConferenciaEmLotes& operator=(const ConferenciaEmLotes&) = delete;

  // Adds the current row of a LER_REGISTROS_CONFERIDOS statement.
  void adicionar(const Statement& s);
  // Waits for every batch and answers for all the rows added.
  Resultado concluir();

 private:
  struct Lote {
    std::vector<RegistroArmazenado> registros;
    size_t usados = 0;
    int64_t primeira_linha = 0;
    ConferenciaLote resultado;
  };
  struct Pendente {
    std::unique_ptr<Lote> lote;
    std::future<void> conferencia;
  };
  void despachar();
  void juntar_o_mais_antigo();

  IdCerto id_certo_;
  std::unique_ptr<Lote> lendo_;
  std::vector<std::unique_ptr<Lote>> livres_;
  std::deque<Pendente> pendentes_;
  Resultado resultado_;
};

}  // namespace corvela::store_interno
