#pragma once
// Builds a table from stored records: columns in order of first appearance,
// null where a record lacks a member. Some columns start as a copy of
// another: texto_original repeats texto until a stage changes the text, and
// an imported record's source_record_id repeats its record_id. While every
// record repeats it, the table holds such a column once, both names sharing
// the cells.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/record_table.h"

namespace corvela::store_interno {

class MontadorTabela {
 public:
  // Room for this many records in every column to come.
  void reservar(size_t registros) { reserva_ = registros; }
  // Keeps only these members of the records, record_id and source_record_id
  // included only when named.
  void so_colunas(const std::vector<std::string>& nomes);
  bool guarda(const std::string& nome) const { return !filtro_ || filtro_->count(nome) > 0; }
  // An empty builder keeping the same members, for one batch of the records.
  MontadorTabela vazio_igual() const;
  // Drops the records, keeping the columns and their room for the next batch.
  void esvaziar();
  // Adds the stored record: its payload's members plus record_id and
  // source_record_id from the row where the payload lacks them. Throws
  // ValueError, adding nothing, when the payload is not a JSON object.
  void adicionar_registro(std::string_view payload, std::string_view record_id, std::string_view source_record_id);
  // Appends the records of `parte` after these, columns new to this table
  // joining in their order of appearance there.
  void absorver(MontadorTabela&& parte);
  size_t linhas() const { return linhas_; }
  RecordTable tabela() &&;

 private:
  size_t coluna(const std::string& nome);
  void guardar(size_t coluna, Value valor);
  // A column that may repeat another, and where its cells stand.
  struct Repeticao {
    const char* modelo;
    const char* copia;
    bool pode_repetir = true;        // every batch so far repeated the model
    std::optional<size_t> retida{};  // the copy's column while its cells are held back
  };
  // Whether this batch has both columns, the copy equal to the model in every record.
  bool repete(const Repeticao& r) const;
  void absorver_repeticao(Repeticao& r, const MontadorTabela& parte);
  // The copy's cells held back so far are written out from the model's.
  void escrever_copia(Repeticao& r);
  std::vector<Repeticao> repeticoes_{{"texto", "texto_original"}, {"record_id", "source_record_id"}};
  std::vector<std::string> nomes_;
  std::unordered_map<std::string, size_t> indice_;
  std::vector<std::vector<Value>> colunas_;
  size_t linhas_ = 0;
  size_t reserva_ = 0;
  std::shared_ptr<const std::unordered_set<std::string>> filtro_;
};

}  // namespace corvela::store_interno
