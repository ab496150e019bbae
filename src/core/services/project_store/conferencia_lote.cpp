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

// The checked columns of one batch as the payloads give them: a member the
// payload lacks is null, and record_id and source_record_id come from the
// stored row when the payload has none, as a whole load reads them. The
// payload holds the very values the stored columns were written from, so no
// type contract is applied.
struct Colunas {
  std::array<std::vector<Value>, COLUNAS.size()> celulas;
  std::vector<char> tem_origem;
};

// False when a payload is not a JSON object.
bool ler_payloads(const std::vector<RegistroArmazenado>& registros, size_t quantos, Colunas& c) {
  for (auto& col : c.celulas) col.assign(quantos, Value());
  c.tem_origem.assign(quantos, 0);
  size_t i = 0;
  bool tem_id = false;
  const std::function<void(std::string&&, Value &&)> membro = [&](std::string&& nome, Value&& valor) {
    int k = indice_coluna(nome);
    if (k < 0) return;
    c.celulas[k][i] = std::move(valor);
    tem_id = tem_id || k == COL_RECORD_ID;
    if (k == COL_SOURCE_RECORD_ID) c.tem_origem[i] = 1;
  };
  for (; i < quantos; ++i) {
    const auto& campos = registros[i].campos;
    tem_id = false;
    try {
      ler_membros_json(campos[RegistroArmazenado::PAYLOAD], membro);
    } catch (const ValueError&) {
      return false;
    }
    if (!tem_id) c.celulas[COL_RECORD_ID][i] = Value(campos[RegistroArmazenado::RECORD_ID]);
    if (!c.tem_origem[i]) c.celulas[COL_SOURCE_RECORD_ID][i] = Value(campos[RegistroArmazenado::SOURCE_RECORD_ID]);
  }
  return true;
}

// The first stored column of row `i` that differs from what its payload gives.
const char* coluna_divergente(const RegistroArmazenado& registro, const LeitorLinhas& leitor, const RecordTable& t,
                              const Colunas& c, size_t i) {
  using R = RegistroArmazenado;
  LinhaRegistro esperado;
  esperado.record_id = registro.campos[R::RECORD_ID];
  preencher_colunas(leitor, i, esperado);
  std::string origem = c.tem_origem[i] ? _texto(t.at(i, COL_SOURCE_RECORD_ID)) : std::string();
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

}  // namespace

void RegistroArmazenado::ler(const Statement& s) {
  for (size_t k = 0; k < campos.size(); ++k) campos[k].assign(s.column_view(static_cast<int>(k)));
}

ConferenciaLote conferir_lote(const std::vector<RegistroArmazenado>& registros, size_t quantos,
                              int64_t primeira_linha) {
  ConferenciaLote r;
  Colunas c;
  if (!ler_payloads(registros, quantos, c)) {
    r.corrompido = true;
    return r;
  }
  RecordTable t;
  for (size_t k = 0; k < COLUNAS.size(); ++k)
    t.set_column(std::string(COLUNAS[k]), std::move(c.celulas[k]), dtype::OBJECT);
  LeitorLinhas leitor(t);
  for (size_t i = 0; i < quantos; ++i) {
    const RegistroArmazenado& registro = registros[i];
    const std::string& record_id = registro.campos[RegistroArmazenado::RECORD_ID];
    int64_t linha = primeira_linha + static_cast<int64_t>(i);
    if (const char* coluna = coluna_divergente(registro, leitor, t, c, i)) {
      r.divergencia = Divergencia{linha, record_id, coluna};
      return r;
    }
    // Where the payload has no record_id the stored one stands in, and agrees.
    std::string dado = _texto(t.at(i, COL_RECORD_ID));
    if (!dado.empty() && dado != record_id) r.ids_repetidos.push_back({linha, std::move(dado), record_id});
  }
  return r;
}

}  // namespace corvela::store_interno
