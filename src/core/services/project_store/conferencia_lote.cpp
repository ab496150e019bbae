#include "services/project_store/conferencia_lote.h"

#include <functional>
#include <string_view>

#include "common/celula.h"
#include "common/errors.h"
#include "common/json_text.h"
#include "common/record_table.h"
#include "services/project_store/registros_dataset.h"

namespace corvela::store_interno {

namespace {

// The payload members that LeitorLinhas reads to fill the stored columns.
constexpr std::array<std::string_view, 11> COLUNAS = {
    "record_id", "source_record_id", "comment_id",    "video_id", "texto", "texto_limpo",
    "text",      "texto_original",   "text_original", "autor",    "author"};
constexpr int COL_RECORD_ID = 0, COL_SOURCE_RECORD_ID = 1;

// Called for every member of every payload: most names differ in length or
// in their first letter, which are compared before the whole name.
int indice_coluna(std::string_view nome) {
  for (size_t i = 0; i < COLUNAS.size(); ++i)
    if (COLUNAS[i].size() == nome.size() && COLUNAS[i][0] == nome[0] && COLUNAS[i] == nome) return static_cast<int>(i);
  return -1;
}

// The checked columns of one record as the payload gives them, in a table of
// one row that is refilled record after record (so the memory of one record
// is reused by the next): a member the payload lacks is null, and record_id
// and source_record_id come from the stored row when the payload has none, as
// a whole load reads them. The payload holds the very values the stored
// columns were written from, so no type contract is applied.
class RegistroLido {
 public:
  RegistroLido() {
    membro_ = [this](std::string&& nome, Value&& valor) {
      int k = indice_coluna(nome);
      if (k < 0) return;
      tabela_.at(0, static_cast<size_t>(k)) = std::move(valor);
      tem_id_ = tem_id_ || k == COL_RECORD_ID;
      tem_origem_ = tem_origem_ || k == COL_SOURCE_RECORD_ID;
    };
  }
  RegistroLido(const RegistroLido&) = delete;
  RegistroLido& operator=(const RegistroLido&) = delete;

  // False when the payload is not a JSON object.
  bool ler(const RegistroArmazenado& registro) {
    using R = RegistroArmazenado;
    for (size_t k = 0; k < COLUNAS.size(); ++k) tabela_.at(0, k) = Value();
    tem_id_ = tem_origem_ = false;
    try {
      ler_membros_json(registro.campos[R::PAYLOAD], membro_);
    } catch (const ValueError&) {
      return false;
    }
    if (!tem_id_) tabela_.at(0, COL_RECORD_ID) = Value(registro.campos[R::RECORD_ID]);
    if (!tem_origem_) tabela_.at(0, COL_SOURCE_RECORD_ID) = Value(registro.campos[R::SOURCE_RECORD_ID]);
    return true;
  }

  // The first stored column that differs from what the payload gives.
  const char* coluna_divergente(const RegistroArmazenado& registro) const {
    using R = RegistroArmazenado;
    LinhaRegistro esperado;
    esperado.record_id = registro.campos[R::RECORD_ID];
    preencher_colunas(leitor_, 0, esperado);
    std::string origem = tem_origem_ ? _texto(tabela_.at(0, COL_SOURCE_RECORD_ID)) : std::string();
    esperado.source_record_id = origem.empty() ? esperado.record_id : origem;
    const struct {
      const char* nome;
      int campo;
      const std::string* esperado;
    } colunas[] = {{"comment_id", R::COMMENT_ID, &esperado.comment_id},
                   {"video_id", R::VIDEO_ID, &esperado.video_id},
                   {"text_value", R::TEXT_VALUE, &esperado.text_value},
                   {"text_original", R::TEXT_ORIGINAL, &esperado.text_original},
                   {"author_value", R::AUTHOR_VALUE, &esperado.author_value},
                   {"source_record_id", R::SOURCE_RECORD_ID, &esperado.source_record_id}};
    for (const auto& col : colunas)
      if (registro.campos[col.campo] != *col.esperado) return col.nome;
    return nullptr;
  }

  // The record_id the payload gives; where it has none, the stored one.
  std::string record_id() const { return _texto(tabela_.at(0, COL_RECORD_ID)); }

 private:
  static RecordTable uma_linha() {
    RecordTable t;
    for (auto nome : COLUNAS) t.set_column(std::string(nome), {Value()}, dtype::OBJECT);
    return t;
  }

  RecordTable tabela_ = uma_linha();
  LeitorLinhas leitor_{tabela_};
  std::function<void(std::string&&, Value&&)> membro_;
  bool tem_id_ = false, tem_origem_ = false;
};

}  // namespace

void RegistroArmazenado::ler(const Statement& s) {
  for (size_t k = 0; k < campos.size(); ++k) campos[k].assign(s.column_view(static_cast<int>(k)));
}

ConferenciaLote conferir_lote(const std::vector<RegistroArmazenado>& registros, size_t quantos,
                              int64_t primeira_linha) {
  ConferenciaLote r;
  RegistroLido lido;
  for (size_t i = 0; i < quantos; ++i) {
    const RegistroArmazenado& registro = registros[i];
    if (!lido.ler(registro)) {
      r.corrompido = true;
      return r;
    }
    // Past the batch's first difference, payloads are still read: one that
    // cannot be read is the graver finding.
    if (r.divergencia) continue;
    const std::string& record_id = registro.campos[RegistroArmazenado::RECORD_ID];
    int64_t linha = primeira_linha + static_cast<int64_t>(i);
    if (const char* coluna = lido.coluna_divergente(registro)) {
      r.divergencia = Divergencia{linha, record_id, coluna};
      continue;
    }
    std::string dado = lido.record_id();
    if (!dado.empty() && dado != record_id) r.ids_repetidos.push_back({linha, std::move(dado), record_id});
  }
  return r;
}

}  // namespace corvela::store_interno
