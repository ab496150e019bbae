/*
 * Brings review labels to one fixed set of states and uses them to prepare, count, select and
 * decide the rows of a table. Labels already in a table pass through normalizar_status_revisao(),
 * both when preparar_revisao() writes states and when resumo_revisao() counts them.
 * casos_prioritarios() takes the rows whose positions linhas_prioritarias() finds.
 * preparar_revisao() and aplicar_decisao() work on a copy and return it, so the caller keeps the
 * table it passed in.
 */
#include "services/corpus/review.h"

#include <algorithm>
#include <set>
#include <string_view>

#include "common/celula.h"
#include "common/errors.h"
#include "common/tempo.h"
#include "common/unicode.h"

namespace corvela {

namespace {

// Keys are compared with case-folded text, so a new key must be written in its folded form or it
// can't match.
const std::vector<std::pair<std::string_view, std::string_view>> ROTULOS_LEGADOS = {
    {"pendente", "Sugerido"},   {"em revisão", "Em revisão"}, {"aceita", "Aceito"},         {"aceito", "Aceito"},
    {"rejeitado", "Rejeitado"}, {"confirmado", "Confirmado"}, {"confirmada", "Confirmado"}, {"editado", "Editado"}};

const std::vector<std::string> COLUNAS_INDICADORAS = {"prioridade_revisao", "necessita_revisao", "contradicao",
                                                      "sarcasmo_provavel",  "ironia_provavel",   "giria",
                                                      "idioma_diferente"};

// Also compared after folding. Nothing is trimmed on the way here, unlike in
// normalizar_status_revisao().
const std::set<std::string> VALORES_INDICADORES = {"provável", "provavel", "sim", "alta", "true", "1"};

std::string dobrado(const Value& v) { return casefold(_texto(v)); }

// A column of the copy, created with nulls when missing.
Column& coluna_criada(RecordTable& t, const std::string& nome) {
  // Callers finish with one returned reference before asking for the next column, so none has to
  // survive a set_column().
  if (!t.has_column(nome)) t.set_column(nome, std::vector<Value>(t.rows()), dtype::OBJECT);
  return t.column(nome);
}

}  // namespace

// Trims first, then tries the legacy table without regard to case and the states themselves with
// it: " ACEITA " becomes "Aceito", while "sugerido" is in neither list and becomes `padrao`.
std::string normalizar_status_revisao(const Value& valor, const std::string& padrao) {
  std::string texto = aparar(_texto(valor));
  std::string chave = casefold(texto);
  for (const auto& [rotulo, estado] : ROTULOS_LEGADOS)
    if (chave == rotulo) return std::string(estado);
  // Compares `texto`, not the folded `chave`, because the states are stored with their capitals.
  if (std::find(ESTADOS_REVISAO.begin(), ESTADOS_REVISAO.end(), texto) != ESTADOS_REVISAO.end()) return texto;
  return padrao;
}

// With an existing status column, an unknown label becomes "Não analisado"; "Sugerido" is given
// only when the whole column is missing.
RecordTable preparar_revisao(const RecordTable& frame, const std::string& origem,
                             const std::optional<std::string>& campo_sugestao) {
  RecordTable t = frame;
  std::vector<Value> estados;
  estados.reserve(t.rows());
  const bool tem_status = t.has_column("status_revisao");
  for (size_t i = 0; i < t.rows(); ++i)
    estados.emplace_back(tem_status ? normalizar_status_revisao(t.at(i, "status_revisao")) : "Sugerido");
  t.set_column("status_revisao", std::move(estados), dtype::OBJECT);
  t.set_column("origem_sugestao", std::vector<Value>(t.rows(), Value(origem)), dtype::OBJECT);
  // An earlier suggestion date is kept, although the origin above is overwritten. New dates come
  // from one call, so the rows share one moment.
  if (!t.has_column("data_sugestao"))
    t.set_column("data_sugestao", std::vector<Value>(t.rows(), Value(agora_iso())), dtype::OBJECT);
  // A named column that doesn't exist is skipped without an error, and `valor_sugerido` is then
  // left as it was.
  if (campo_sugestao && t.has_column(*campo_sugestao)) {
    const Column& origem_valor = t.column(*campo_sugestao);
    t.set_column("valor_sugerido", origem_valor.cells, origem_valor.dtype);
  }
  return t;
}

// A null or empty table still gives every key, with zero counts.
Object resumo_revisao(const RecordTable* frame) {
  std::vector<int64_t> contagem(ESTADOS_REVISAO.size(), 0);
  int64_t alta = 0, baixa = 0, total = 0;
  if (frame && !frame->empty()) {
    total = static_cast<int64_t>(frame->rows());
    const bool tem_status = frame->has_column("status_revisao");
    const bool tem_confianca = frame->has_column("confianca_operacional");
    for (size_t i = 0; i < frame->rows(); ++i) {
      std::string estado = tem_status ? normalizar_status_revisao(frame->at(i, "status_revisao")) : "Não analisado";
      auto pos = std::find(ESTADOS_REVISAO.begin(), ESTADOS_REVISAO.end(), estado);
      // The lookup succeeds for each row, since the normaliser yields only states here, so the
      // seven counts add up to "Total". The two confidence counts need not: other values enter
      // neither.
      if (pos != ESTADOS_REVISAO.end()) ++contagem[static_cast<size_t>(pos - ESTADOS_REVISAO.begin())];
      if (!tem_confianca) continue;
      std::string confianca = dobrado(frame->at(i, "confianca_operacional"));
      if (confianca == "alta" || confianca == "high") ++alta;
      if (confianca == "baixa" || confianca == "low") ++baixa;
    }
  }
  Object resumo;
  for (size_t k = 0; k < ESTADOS_REVISAO.size(); ++k) resumo.set(ESTADOS_REVISAO[k], contagem[k]);
  resumo.set("Total", total);
  resumo.set("Alta confiança", alta);
  resumo.set("Baixa confiança", baixa);
  return resumo;
}

RecordTable casos_prioritarios(const RecordTable* frame) {
  if (!frame) return RecordTable();
  return frame->take(linhas_prioritarias(frame));
}

// Goes through the rows once in ascending order, so a row with several flags is listed once.
// Without an indicator or confidence column the result is empty.
std::vector<size_t> linhas_prioritarias(const RecordTable* frame) {
  if (!frame) return {};
  std::vector<const Column*> indicadores;
  for (const auto& nome : COLUNAS_INDICADORAS)
    if (frame->has_column(nome)) indicadores.push_back(&frame->column(nome));
  const Column* confianca =
      frame->has_column("confianca_operacional") ? &frame->column("confianca_operacional") : nullptr;
  std::vector<size_t> linhas;
  if (!indicadores.empty() || confianca) {
    for (size_t i = 0; i < frame->rows(); ++i) {
      bool prioritaria = std::any_of(indicadores.begin(), indicadores.end(), [&](const Column* c) {
        return VALORES_INDICADORES.count(dobrado(c->cells[i])) > 0;
      });
      // Low confidence is a second chance, read only when no indicator has flagged the row.
      if (!prioritaria && confianca) {
        std::string v = dobrado(confianca->cells[i]);
        prioritaria = v == "baixa" || v == "low";
      }
      if (prioritaria) linhas.push_back(i);
    }
  }
  return linhas;
}

RecordTable aplicar_decisao(const RecordTable& frame, const std::vector<int64_t>& indices, const std::string& decisao,
                            const std::optional<std::vector<std::pair<int64_t, Value>>>& valor_final,
                            const std::string& justificativa) {
  // Only these four of the seven states are decisions; the others are refused before the table is
  // copied.
  static const std::set<std::string> DECISOES = {"Aceito", "Editado", "Rejeitado", "Confirmado"};
  if (!DECISOES.count(decisao)) throw ValueError("A decisão precisa ser Aceito, Editado, Rejeitado ou Confirmado.");
  RecordTable t = frame;
  const int64_t linhas = static_cast<int64_t>(t.rows());
  // The set drops repeats, and the range test drops foreign labels: with 5 rows, {3, 3, 9, -1}
  // leaves just 3.
  std::set<int64_t> selecionadas;
  for (int64_t i : indices)
    if (i >= 0 && i < linhas) selecionadas.insert(i);
  // Returning here keeps the decision columns from being created when no row was selected.
  if (selecionadas.empty()) return t;

  const std::string momento = agora_iso();
  Column& status = coluna_criada(t, "status_revisao");
  for (int64_t i : selecionadas) status.cells.mutavel()[static_cast<size_t>(i)] = decisao;
  Column& data = coluna_criada(t, "decisao_data");
  for (int64_t i : selecionadas) data.cells.mutavel()[static_cast<size_t>(i)] = momento;
  Column& motivo = coluna_criada(t, "justificativa_revisao");
  for (int64_t i : selecionadas) motivo.cells.mutavel()[static_cast<size_t>(i)] = justificativa;
  if (valor_final) {
    for (const auto& [rotulo, valor] : *valor_final) {
      // Values for unselected rows are ignored. If a label comes twice, the later value stays.
      if (!selecionadas.count(rotulo)) continue;
      coluna_criada(t, "valor_final").cells.mutavel()[static_cast<size_t>(rotulo)] = valor;
    }
  }
  // New columns start as OBJECT, so their type is inferred again once the cells are filled.
  // `valor_final` may be absent.
  for (const char* nome : {"status_revisao", "decisao_data", "justificativa_revisao", "valor_final"})
    if (t.has_column(nome)) t.column(nome).dtype = inferir_dtype(t.column(nome).cells);
  return t;
}

}  // namespace corvela
