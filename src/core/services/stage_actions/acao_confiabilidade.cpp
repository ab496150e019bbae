/*
 * Turns a table of codings into agreement measures, journals them, and presents them as tables, a
 * workbook and a report paragraph. Cells become codes through one function, so units and
 * categories are compared as normalised text. The evaluation computes everything before it writes
 * to the project, then registers the source files and the event in one recording that is concluded
 * last. The report paragraph is built later from the journalled events alone, so the keys written
 * in the summary and those read there must stay in step.
 */
#include "services/stage_actions/acao_confiabilidade.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <set>

#include "common/celula.h"
#include "common/errors.h"
#include "common/tempo.h"
#include "common/unicode.h"
#include "platform/xlsx_planilhas.h"
#include "services/corpus/corpus.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/gravacao_etapa.h"
#include "services/stage_actions/saida_da_etapa.h"

namespace corvela {

namespace {

// Three decimals with a decimal comma: 0.8234 becomes "0,823".
std::string numero_br(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", v);
  std::string s(buf);
  for (char& c : s)
    if (c == '.') c = ',';
  return s;
}

// A measure without a value shows the reason in its place, so the cell is text in both cases.
std::string medida_br(const Medida& m) { return m.valor ? numero_br(*m.valor) : m.motivo; }

// A semicolon parts the bounds because the comma is already the decimal sign, as in "[0,512;
// 0,874]".
std::string intervalo_br(const std::optional<std::pair<double, double>>& ic) {
  return ic ? "[" + numero_br(ic->first) + "; " + numero_br(ic->second) + "]" : "";
}

// The whole trimmed text must be the number: "12a" stops the parse at the "a" and is refused, as
// are an empty text, a leading "+" and a value too large for 64 bits.
int64_t inteiro_da_opcao(const std::string& nome, const std::string& texto, int64_t minimo) {
  std::string limpo = aparar(texto);
  int64_t v = 0;
  auto [ptr, erro] = std::from_chars(limpo.data(), limpo.data() + limpo.size(), v);
  if (limpo.empty() || erro != std::errc() || ptr != limpo.data() + limpo.size() || v < minimo)
    throw ValueError("A opção " + nome + " deve ser um número inteiro a partir de " + std::to_string(minimo) + ".");
  return v;
}

// Keeps the journal entry small: measures are copied as they are, but the list of disagreements is
// reduced to its length. A key missing from the document is skipped, except "discordancias", which
// must be a list. secao_confiabilidade reads several of these keys back.
Object resumo_para_o_diario(const Object& documento) {
  Object r;
  for (const char* chave :
       {"unidades", "codificadores", "nivel", "concordancia_percentual", "kappa_cohen", "kappa_cohen_ic95",
        "kappa_fleiss", "alfa_krippendorff", "alfa_ic95", "bootstrap", "indefinidas"})
    if (documento.contains(chave)) r.set(chave, documento.get(chave));
  r.set("discordancias", static_cast<int64_t>(documento.get("discordancias").as_list().size()));
  return r;
}

RecordTable tabela_por_categoria(const ResultadoConfiabilidade& r) {
  RecordTable t({"categoria", "concordancia_especifica", "codificacoes"});
  for (const auto& c : r.por_categoria) t.append_row({Value(c.categoria), valor_json(c.concordancia), c.codificacoes});
  return t;
}

// Codes are placed by position, so each disagreement must hold them in the order of the coder
// names. A unit a coder left uncoded gets a null cell.
RecordTable tabela_de_discordancias(const ResultadoConfiabilidade& r, const std::vector<std::string>& codificadores) {
  std::vector<std::string> nomes{"unidade"};
  nomes.insert(nomes.end(), codificadores.begin(), codificadores.end());
  RecordTable t(nomes);
  for (const auto& d : r.discordancias) {
    std::vector<Value> linha{Value(d.unidade)};
    for (const auto& c : d.codigos) linha.push_back(c ? Value(*c) : Value(nullptr));
    t.append_row(std::move(linha));
  }
  return t;
}

}  // namespace

std::optional<std::string> codigo_da_celula(const Value& v) {
  // A real NaN counts as blank, like a null, and so never becomes a category of its own.
  if (v.is_null() || (v.is_real() && std::isnan(v.as_real()))) return std::nullopt;
  // A column with one fractional code is read as reals: its 2.0 is still the code 2.
  if (v.is_real() && v.as_real() == std::floor(v.as_real()) && std::abs(v.as_real()) < 1e15)
    return std::to_string(static_cast<int64_t>(v.as_real()));
  std::string texto = aparar(_texto(v));
  if (texto.empty()) return std::nullopt;
  return texto;
}

// parametros_confiabilidade reads these by position (level, seed, resamples), so a new option
// belongs at the end. The static list is built once, and the returned reference stays valid.
const std::vector<OpcaoDaAnalise>& opcoes_confiabilidade() {
  static const std::vector<OpcaoDaAnalise> opcoes = {
      {"nivel", "NIVEL", "nominal", "nível de medida dos códigos", {"nominal", "ordinal", "intervalo", "razao"}},
      {"semente", "S", "42", "semente da reamostragem do intervalo do alfa", {}},
      {"reamostragens", "N", "1000", "reamostragens do intervalo de 95% do alfa", {}},
  };
  return opcoes;
}

ParametrosConfiabilidade parametros_confiabilidade(
    const std::function<std::optional<std::string>(const std::string&)>& valor_de) {
  // Only an absent option takes its default. One given as an empty text stays empty, and the
  // integer options then refuse it.
  auto valor = [&](const OpcaoDaAnalise& o) { return aparar(valor_de(o.nome).value_or(o.padrao)); };
  const auto& opcoes = opcoes_confiabilidade();
  ParametrosConfiabilidade p;
  p.nivel = nivel_por_nome(valor(opcoes[0]));
  p.bootstrap.semente = static_cast<uint64_t>(inteiro_da_opcao(opcoes[1].nome, valor(opcoes[1]), 0));
  p.bootstrap.reamostragens = static_cast<int>(inteiro_da_opcao(opcoes[2].nome, valor(opcoes[2]), 0));
  return p;
}

// The loop also runs when inicio equals the size, to take the piece after a final separator. For
// "A,B" the pieces end at 1 and 3, then inicio becomes 4 and the loop stops. An empty list yields
// one empty piece, which is dropped.
std::vector<std::string> separar_nomes(std::string_view lista, char separador) {
  std::vector<std::string> out;
  size_t inicio = 0;
  while (inicio <= lista.size()) {
    size_t virgula = std::min(lista.find(separador, inicio), lista.size());
    std::string nome = aparar(lista.substr(inicio, virgula - inicio));
    if (!nome.empty()) out.push_back(std::move(nome));
    inicio = virgula + 1;
  }
  return out;
}

Codificacoes codificacoes_da_tabela(const RecordTable& tabela, const std::string& unidade,
                                    const std::vector<std::string>& codificadores) {
  if (!tabela.has_column(unidade)) throw ValueError("A coluna de unidade '" + unidade + "' não foi encontrada.");
  for (const auto& c : codificadores)
    if (!tabela.has_column(c)) throw ValueError("A coluna do codificador '" + c + "' não foi encontrada.");
  // A coder listed twice would be compared with itself and raise the agreement.
  if (std::set<std::string>(codificadores.begin(), codificadores.end()).size() != codificadores.size())
    throw ValueError("Um codificador foi informado mais de uma vez.");
  Codificacoes d;
  d.codificadores = codificadores;
  std::set<std::string> vistas;
  for (size_t i = 0; i < tabela.rows(); ++i) {
    // The unit goes through the same conversion as the codes, so rows named 2 and 2.0 are the same
    // unit and the second is refused as repeated.
    auto id = codigo_da_celula(tabela.at(i, unidade));
    if (!id) throw ValueError("A linha " + std::to_string(i + 2) + " não identifica a unidade.");
    if (!vistas.insert(*id).second) throw ValueError("A unidade " + *id + " aparece mais de uma vez.");
    std::vector<std::optional<std::string>> codigos;
    for (const auto& c : codificadores) codigos.push_back(codigo_da_celula(tabela.at(i, c)));
    d.unidades.push_back(*id);
    d.codigos.push_back(std::move(codigos));
  }
  return d;
}

// Without a store it only computes and returns. With one, the check for an editable project comes
// first, so a read-only project is refused before the resampling is run.
ConfiabilidadeRegistrada avaliar_e_registrar(ProjectStore* store, const Codificacoes& dados,
                                             const ParametrosConfiabilidade& parametros,
                                             const std::vector<std::filesystem::path>& arquivos,
                                             const std::optional<std::string>& dataset_id) {
  if (store) store->_garantir_editavel();
  ConfiabilidadeRegistrada r{dados, avaliar_confiabilidade(dados, parametros.nivel, parametros.bootstrap), {}};
  r.documento = resultado_em_json(r.resultado, dados);
  if (!store) return r;
  // Opened only after the computation has succeeded. An exception while registering a file or the
  // event leaves before concluir() is reached.
  GravacaoDaEtapa gravacao(store);
  List fontes;
  for (const auto& arquivo : arquivos) {
    Object fonte = store->registrar_fonte_auxiliar(arquivo, "codificações de confiabilidade");
    fontes.emplace_back(
        Object{{"arquivo", fonte.get("name")}, {"hash", fonte.get("hash")}, {"source_id", fonte.get("source_id")}});
  }
  List nomes(dados.codificadores.begin(), dados.codificadores.end());
  // The event keeps the coder names and each file's name, hash and source id, which tie the
  // figures to the exact files they came from.
  Object detalhes{
      {"arquivos", fontes}, {"nomes_codificadores", nomes}, {"resultados", resumo_para_o_diario(r.documento)}};
  store->registrar_evento(EVENTO_CONFIABILIDADE, detalhes, dataset_id);
  gravacao.concluir();
  return r;
}

ConfiabilidadeRegistrada avaliar_arquivo_e_registrar(ProjectStore* store, const std::filesystem::path& arquivo,
                                                     const std::string& unidade,
                                                     const std::vector<std::string>& codificadores,
                                                     const ParametrosConfiabilidade& parametros,
                                                     const std::optional<std::filesystem::path>& saida) {
  // A refused output path must stop the run here, before the file is read and anything is
  // journalled.
  if (saida) recusar_saida_do_projeto(store, *saida, "reports");
  Codificacoes dados = codificacoes_da_tabela(ler_corpus(arquivo), unidade, codificadores);
  ConfiabilidadeRegistrada r = avaliar_e_registrar(store, dados, parametros, {arquivo}, std::nullopt);
  if (!saida) return r;
  escrever_relatorio_confiabilidade(r, *saida);
  // An export is recorded against a dataset, so with no active one the workbook is written but not
  // recorded. The evaluation itself is journalled without a dataset.
  if (store && !store->active_dataset_id().empty())
    store->registrar_exportacao(
        store->active_dataset_id(), "XLSX/confiabilidade", *saida,
        Object{{"arquivo_codificacoes", arquivo.filename().string()}, {"nivel", nome_do_nivel(parametros.nivel)}});
  return r;
}

// The row for Cohen's kappa appears only when the result has one, so rows should be found by their
// label and not by position. The alpha row states the resamples and the seed, which are needed to
// reproduce its interval.
RecordTable tabela_de_medidas(const ResultadoConfiabilidade& r) {
  RecordTable t({"medida", "valor", "intervalo_95", "observacao"});
  t.append_row({Value("Unidades"), Value(r.unidades), Value(""), Value("")});
  t.append_row({Value("Codificadores"), Value(r.codificadores), Value(""), Value("")});
  t.append_row({Value("Concordância percentual"), Value(medida_br(r.concordancia_percentual)), Value(""),
                Value("média, por unidade, dos pares de codificadores que concordam")});
  if (r.kappa_cohen)
    t.append_row({Value("Kappa de Cohen"), Value(medida_br(r.kappa_cohen->kappa)),
                  Value(intervalo_br(r.kappa_cohen->ic95)),
                  Value(r.kappa_cohen->erro_padrao ? "erro-padrão " + numero_br(*r.kappa_cohen->erro_padrao) : "")});
  t.append_row({Value("Kappa de Fleiss"), Value(medida_br(r.kappa_fleiss.kappa)), Value(""),
                Value(std::to_string(r.kappa_fleiss.unidades) + " unidades")});
  t.append_row(
      {Value(std::string("Alfa de Krippendorff (") + nome_do_nivel(r.nivel) + ")"), Value(medida_br(r.alfa.alfa)),
       Value(intervalo_br(r.alfa.ic95)),
       Value(interpretacao_do_alfa(r.alfa.alfa) + " Bootstrap: " + std::to_string(r.alfa.bootstrap.reamostragens) +
             " reamostragens, semente " + std::to_string(r.alfa.bootstrap.semente) + ".")});
  return t;
}

RecordTable tabela_de_confusao(const MatrizConfusao& m, const std::vector<std::string>& codificadores) {
  std::vector<std::string> nomes{codificadores[0] + " \\ " + codificadores[1]};
  nomes.insert(nomes.end(), m.categorias.begin(), m.categorias.end());
  RecordTable t(nomes);
  for (size_t i = 0; i < m.categorias.size(); ++i) {
    std::vector<Value> linha{Value(m.categorias[i])};
    for (int64_t n : m.contagens[i]) linha.emplace_back(n);
    t.append_row(std::move(linha));
  }
  return t;
}

void escrever_relatorio_confiabilidade(const ConfiabilidadeRegistrada& r, const std::filesystem::path& destino) {
  std::vector<PlanilhaDoLivro> planilhas{{"Medidas", tabela_de_medidas(r.resultado), std::nullopt},
                                         {"Por categoria", tabela_por_categoria(r.resultado), std::nullopt}};
  // The matrix sheet is left out when the result has none, so the position of the last sheet
  // varies.
  if (r.resultado.confusao)
    planilhas.push_back({"Matriz de confusão", tabela_de_confusao(*r.resultado.confusao, r.dados.codificadores), {}});
  planilhas.push_back({"Discordâncias", tabela_de_discordancias(r.resultado, r.dados.codificadores), std::nullopt});
  escrever_xlsx_planilhas(planilhas, destino);
}

// Walks the events in the order the store gives them and writes one line for each computation or
// adjudication, skipping other kinds. Double coding and the comparison with the AI share one
// branch, so both events must keep their figures under "resultados" with the same keys.
std::string secao_confiabilidade(const ProjectStore& store) {
  std::string texto;
  auto linha = [&](const std::string& l) { texto += (texto.empty() ? "" : "\n") + l; };
  for (const Object& e : store.eventos()) {
    const std::string nome = _texto(e.get("event"));
    const Value& d = e.get("details");
    if (nome == EVENTO_CONFIABILIDADE || nome == "concordância com a IA") {
      const Value& r = d["resultados"];
      // A measure that was journalled without a number prints as "indefinido", so the sentence
      // keeps its shape.
      auto numero = [&](const char* chave) {
        const Value& v = r[chave];
        return v.is_number() ? numero_br(v.as_number()) : std::string("indefinido");
      };
      // A date that cannot be put in readable form is printed as it was stored.
      linha(std::string(nome == EVENTO_CONFIABILIDADE ? "Codificação dupla" : "Pesquisador e IA") + " (" +
            data_legivel_com_fuso(_texto(e.get("created_at"))).value_or(_texto(e.get("created_at"))) +
            "): " + _texto(r["unidades"]) + " unidades, nível " + _texto(r["nivel"]) + "; concordância " +
            numero("concordancia_percentual") + ", kappa de Cohen " + numero("kappa_cohen") + ", kappa de Fleiss " +
            numero("kappa_fleiss") + ", alfa de Krippendorff " + numero("alfa_krippendorff") +
            "; semente do bootstrap " + _texto(r["bootstrap"]["semente"]) + ".");
    } else if (nome == "adjudicação de discordância") {
      linha("Adjudicação da unidade " + _texto(d["record_id"]) + ": categoria final " + _texto(d["categoria_final"]) +
            ", por " + _texto(d["researcher"]) + ".");
    }
  }
  return texto.empty() ? "Nenhuma medida de confiabilidade foi registrada." : texto;
}

}  // namespace corvela
