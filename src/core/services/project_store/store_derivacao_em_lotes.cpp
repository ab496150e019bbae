// A derived dataset written batch by batch as its parent is read: a stage
// that changes each record on its own never holds the corpus whole.
#include <algorithm>

#include "common/errors.h"
#include "services/project_store/gravador_registros.h"
#include "services/project_store/project_store.h"
#include "services/project_store/store_interno.h"

namespace corvela {

using namespace store_interno;

namespace {

const char* MSG_LINHAS_TROCADAS =
    "A derivação em lotes precisa devolver as mesmas linhas da origem, na mesma ordem e com o mesmo record_id.";

// The derived batch keeps the parent's rows: its ids are the parent's,
// unique within it, so the writer needs no set of them.
void exigir_mesmas_linhas(const RecordTable& lote, const RecordTable& derivado) {
  if (derivado.rows() != lote.rows() || !derivado.has_column("record_id") || !lote.has_column("record_id"))
    throw ValueError(MSG_LINHAS_TROCADAS);
  const auto& ids = derivado.column("record_id").cells;
  const auto& do_pai = lote.column("record_id").cells;
  for (size_t i = 0; i < ids.size(); ++i)
    if (!ids[i].is_text() || ids[i].as_text().empty() || !(ids[i] == do_pai[i])) throw ValueError(MSG_LINHAS_TROCADAS);
}

// Each row keeps its own original text, or takes its parent row's (its
// texto_original, or else its texto).
void levar_texto_original(const RecordTable& lote, RecordTable& derivado) {
  const char* origem = lote.has_column("texto_original") ? "texto_original" : "texto";
  const Column* do_pai = lote.has_column(origem) ? &lote.column(origem) : nullptr;
  const Column* proprio = derivado.has_column("texto_original") ? &derivado.column("texto_original") : nullptr;
  if (proprio && std::none_of(proprio->cells.begin(), proprio->cells.end(), sem_texto_proprio)) {
    derivado.set_column("texto_original", proprio->cells);
    return;
  }
  std::vector<Value> valores;
  valores.reserve(derivado.rows());
  for (size_t i = 0; i < derivado.rows(); ++i) {
    if (proprio && !sem_texto_proprio(proprio->cells[i]))
      valores.push_back(proprio->cells[i]);
    else
      valores.push_back(do_pai ? do_pai->cells[i] : Value());
  }
  derivado.set_column("texto_original", std::move(valores));
}

// The type contract of the whole result from its batches: the same columns
// in each, and each column's type the one inferred over all its cells, as a
// batch holding only nulls says "object" without deciding anything.
class ContratoDosLotes {
 public:
  void juntar(const RecordTable& lote) {
    const List contrato = contrato_da_tabela(lote);
    if (lotes_ == 0) {
      for (size_t c = 0; c < contrato.size(); ++c) colunas_.push_back(tipo(contrato[c], lote, c));
    } else {
      if (contrato.size() != colunas_.size()) throw ValueError(MSG_COLUNAS);
      for (size_t c = 0; c < contrato.size(); ++c) {
        if (contrato[c]["name"].as_text() != colunas_[c].nome) throw ValueError(MSG_COLUNAS);
        colunas_[c] = combinar(colunas_[c], tipo(contrato[c], lote, c));
      }
    }
    ++lotes_;
  }
  List lista() const {
    List contrato;
    for (const Tipo& t : colunas_) contrato.push_back(Object{{"name", t.nome}, {"dtype", t.dtype}});
    return contrato;
  }

 private:
  static constexpr const char* MSG_COLUNAS =
      "Os lotes de uma derivação precisam ter as mesmas colunas, na mesma ordem.";
  struct Tipo {
    std::string nome, dtype;
    bool so_nulos = false;
  };
  static Tipo tipo(const Value& item, const RecordTable& lote, size_t c) {
    Tipo t{item["name"].as_text(), item["dtype"].as_text()};
    if (t.dtype == dtype::OBJECT) {
      t.so_nulos = true;
      for (const Value& v : lote.columns()[c].cells)
        if (!v.is_null()) {
          t.so_nulos = false;
          break;
        }
    }
    return t;
  }
  static Tipo combinar(const Tipo& a, const Tipo& b) {
    if (a.so_nulos) return b;
    if (b.so_nulos || a.dtype == b.dtype) return a;
    const bool datas = a.dtype.starts_with("datetime") && b.dtype.starts_with("datetime");
    return {a.nome, datas ? dtype::DATETIME : dtype::OBJECT};
  }
  std::vector<Tipo> colunas_;
  size_t lotes_ = 0;
};

// The parent's stored count, for the progress only: the read confirms it.
int64_t registros_declarados(Database& db, const std::string& dataset_id) {
  Statement s =
      db.prepare("SELECT record_count FROM datasets WHERE dataset_id = ? AND typeof(record_count) = 'integer'");
  s.bind(1, dataset_id);
  return s.step() ? s.column_int(0) : 0;
}

}  // namespace

std::string ProjectStore::criar_dataset_derivado_em_lotes(std::string_view parent_dataset_id,
                                                          const DerivarLote& derivar, std::string_view name,
                                                          std::string_view stage, const Object& parameters,
                                                          std::string_view origin, const Acompanhamento& acompanhamento,
                                                          size_t linhas_por_lote) {
  _garantir_editavel();
  auto trava = travar();
  std::string pai(parent_dataset_id);
  std::optional<std::string> source_id = _fonte_do_pai(pai);
  const size_t total = static_cast<size_t>(std::max<int64_t>(0, registros_declarados(db_, pai)));
  TransacaoProjeto t = transaction();
  std::string filho = _abrir_dataset(name, stage, source_id, origin.empty() ? pai : origin);
  GravadorRegistros gravador(db_, filho, origin.empty() ? pai : origin, info().project_id, total);
  ContratoDosLotes contrato;
  ler_em_lotes(
      pai,
      [&](RecordTable&& lote) {
        RecordTable derivado = derivar(lote, gravador.linhas(), total);
        exigir_mesmas_linhas(lote, derivado);
        levar_texto_original(lote, derivado);
        lote = RecordTable();
        contrato.juntar(derivado);
        gravador.gravar(derivado, total, acompanhamento, true);
      },
      nullptr, linhas_por_lote);
  const size_t registros = gravador.linhas();
  _fechar_dataset(filho, parameters, gravador.concluir(), registros, contrato.lista());
  _registrar_derivacao(pai, filho, stage, parameters, registros);
  t.commit();
  hashes_validados_[filho] = marcador_mudancas();
  return filho;
}

}  // namespace corvela
