// Derived datasets: a new version linked to its parent by lineage and a
// processing run, carrying each record's original text forward.
#include <unordered_map>

#include "common/celula.h"
#include "common/errors.h"
#include "common/json_text.h"
#include "common/tempo.h"
#include "common/uuid.h"
#include "services/project_store/project_store.h"
#include "services/project_store/store_interno.h"

namespace corvela {

// Judged on the value _valor_json gives, not on the raw cell: null or empty text there means the
// row has no text of its own and must take its parent's.
bool store_interno::sem_texto_proprio(const Value& v) {
  Value n = _valor_json(v);
  return n.is_null() || (n.is_text() && n.as_text().empty());
}

namespace {

using store_interno::sem_texto_proprio;

// Every row keeps its own original text: the parent's texts cannot change it.
bool todos_com_proprio(const RecordTable& frame) {
  // A frame without rows answers false, so it takes the longer route that loads the parent.
  if (frame.rows() == 0 || !frame.has_column("texto_original")) return false;
  for (const Value& v : frame.column("texto_original").cells)
    if (sem_texto_proprio(v)) return false;
  return true;
}

// Shared by both routes, so a mismatch is refused with the same words whether or not the parent
// was loaded.
const char* MSG_SEM_CORRESPONDENCIA =
    "Não foi possível preservar o texto original: a derivação precisa manter record_id ou o mesmo número de "
    "linhas da origem.";

}  // namespace

// A row's own text wins; otherwise it takes the parent row's texto_original, or its texto when the
// parent lacks that column. Rows are paired by record_id when both tables have it, and by position
// only when the counts are equal.
RecordTable ProjectStore::_preservar_texto_original(std::string_view parent_dataset_id, const RecordTable& frame) {
  if (todos_com_proprio(frame)) return texto_original_proprio(std::string(parent_dataset_id), frame);
  RecordTable pai = carregar_dataset(parent_dataset_id);
  if (pai.rows() == 0) return frame;
  const char* origem = pai.has_column("texto_original") ? "texto_original" : "texto";
  // A parent without any text column has nothing to carry: its rows give null.
  auto valor_pai = [&](size_t linha) -> Value { return pai.has_column(origem) ? pai.at(linha, origem) : Value(); };
  bool tem_proprio = frame.has_column("texto_original");
  // The pointer leads into the frame's own cell, so it holds only while the frame is unchanged;
  // nullptr sends the row to its parent's text.
  auto proprio = [&](size_t linha) -> const Value* {
    if (!tem_proprio) return nullptr;
    const Value& v = frame.at(linha, "texto_original");
    return sem_texto_proprio(v) ? nullptr : &v;
  };

  std::vector<Value> valores;
  valores.reserve(frame.rows());
  if (frame.has_column("record_id") && pai.has_column("record_id")) {
    std::unordered_map<std::string, size_t> por_id;
    const auto& ids_pai = pai.column("record_id").cells;
    // emplace keeps the first parent row when an id repeats.
    for (size_t i = 0; i < ids_pai.size(); ++i) por_id.emplace(_texto(ids_pai[i]), i);
    std::vector<std::string> sem_par;
    const auto& ids = frame.column("record_id").cells;
    for (size_t i = 0; i < frame.rows(); ++i) {
      // Own text is taken before the id is looked up, so a row whose id the parent lacks is
      // accepted if it brings its text.
      if (const Value* v = proprio(i)) {
        valores.push_back(*v);
        continue;
      }
      auto it = por_id.find(_texto(ids[i]));
      if (it == por_id.end()) {
        // From here valores falls behind the frame's rows; the throw after the loop keeps the
        // shorter list from being used.
        sem_par.push_back(_texto(ids[i]));
        continue;
      }
      valores.push_back(valor_pai(it->second));
    }
    if (!sem_par.empty()) {
      std::string amostra;
      // With five unmatched ids the message names the first three.
      for (size_t i = 0; i < sem_par.size() && i < 3; ++i) amostra += (i ? ", " : "") + sem_par[i];
      throw ValueError("A derivação contém registros sem correspondência na origem (" + amostra +
                       "). Use um dataset derivado da versão correta ou faça uma importação externa.");
    }
  } else if (frame.rows() == pai.rows()) {
    // Row i takes the text of parent row i, so a frame without usable ids must keep the parent's
    // order.
    for (size_t i = 0; i < frame.rows(); ++i) {
      const Value* v = proprio(i);
      valores.push_back(v ? *v : valor_pai(i));
    }
  } else {
    throw ValueError(MSG_SEM_CORRESPONDENCIA);
  }
  RecordTable copia = frame;
  if (copia.rows() > 0) copia.set_column("texto_original", std::move(valores));
  return copia;
}

// The same result as carrying from the parent when no row needs the parent's
// text, without loading the parent: it is still validated, and its number of
// records still decides between keeping the frame and refusing it.
RecordTable ProjectStore::texto_original_proprio(const std::string& pai, const RecordTable& frame) {
  auto trava = travar();
  _validar_hash_dataset(pai);
  Statement s = db_.prepare("SELECT COUNT(*) FROM dataset_records WHERE dataset_id = ?");
  s.bind(1, pai);
  s.step();
  const auto linhas_pai = static_cast<size_t>(s.column_int(0));
  // Mirrors the other route: a parent without records returns the frame as it came, before any
  // count is compared.
  if (linhas_pai == 0) return frame;
  // A filtered frame of 90 rows from a parent of 100 passes if it has record_id and is refused if
  // it does not.
  if (!frame.has_column("record_id") && linhas_pai != frame.rows()) throw ValueError(MSG_SEM_CORRESPONDENCIA);
  RecordTable copia = frame;
  Column& coluna = copia.column("texto_original");
  // The cells stay as they are; only the column's type is inferred anew from them.
  coluna.dtype = inferir_dtype(coluna.cells);
  return copia;
}

std::string ProjectStore::criar_dataset_derivado(std::string_view parent_dataset_id, const RecordTable& frame,
                                                 std::string_view name, std::string_view stage,
                                                 const Object& parameters, std::string_view origin,
                                                 const Acompanhamento& acompanhamento) {
  // The parent's source and the original texts are settled before the transaction opens, so a
  // refused frame writes nothing. The dataset, its lineage, its run and the event then share one
  // commit.
  _garantir_editavel();
  auto trava = travar();
  std::string pai(parent_dataset_id);
  std::optional<std::string> source_id = _fonte_do_pai(pai);
  RecordTable tabela = _preservar_texto_original(pai, frame);
  TransacaoProjeto t = transaction();
  std::string filho =
      _criar_dataset(tabela, name, stage, source_id, parameters, origin.empty() ? pai : origin, false, acompanhamento);
  _registrar_derivacao(pai, filho, stage, parameters, tabela.rows());
  t.commit();
  // Noted only after the commit, so a creation that throws leaves no entry for the child.
  hashes_validados_[filho] = marcador_mudancas();
  return filho;
}

// Also serves as the check that the parent exists: an unknown id throws, while a parent without a
// source gives nullopt.
std::optional<std::string> ProjectStore::_fonte_do_pai(const std::string& pai) {
  Statement fonte = db_.prepare("SELECT source_id FROM datasets WHERE dataset_id = ?");
  fonte.bind(1, pai);
  if (!fonte.step()) throw ValueError("O dataset de origem não existe neste projeto.");
  if (fonte.is_null(0)) return std::nullopt;
  return fonte.column_text(0);
}

// Opens no transaction of its own: the caller must hold one and commit it, so the child never
// stands without its lineage. The stage is written as the relation, the operation and the
// project's current stage.
void ProjectStore::_registrar_derivacao(const std::string& pai, const std::string& filho, std::string_view stage,
                                        const Object& parameters, size_t registros) {
  std::string parametros_json = json_armazenado(_sanitizar_evento(parameters));
  std::string agora = agora_iso();
  Statement linhagem = db_.prepare(
      "INSERT INTO dataset_lineage(parent_dataset_id, child_dataset_id, relation, parameters_json, created_at) "
      "VALUES (?, ?, ?, ?, ?)");
  linhagem.bind(1, pai).bind(2, filho).bind(3, stage).bind(4, parametros_json).bind(5, agora).run();
  Statement run = db_.prepare(
      "INSERT INTO processing_runs(run_id, operation, input_dataset_id, output_dataset_id, parameters_json, status, "
      "created_at, app_version) VALUES (?, ?, ?, ?, ?, 'concluído', ?, ?)");
  run.bind(1, uuid4()).bind(2, stage).bind(3, pai).bind(4, filho).bind(5, parametros_json).bind(6, agora);
  run.bind(7, APP_VERSION).run();
  // The new version becomes the project's active dataset in the same transaction that creates it.
  _definir_meta("active_dataset_id", filho);
  _definir_meta("current_stage", std::string(stage));
  _inserir_evento(
      "criação de nova versão",
      Object{{"parent_dataset_id", pai}, {"stage", std::string(stage)}, {"records", static_cast<int64_t>(registros)}},
      filho);
}

}  // namespace corvela
