/*
 * Turns the stopword choice into a word list with a label, runs the exploratory analysis, stores
 * its tables when there is a project, and builds the text summary. The label travels separately
 * from the words: the caller passes it to explorar_e_registrar, which puts it among the result's
 * parameters. The summary then reads the tables of that same result.
 */
#include "services/stage_actions/acao_exploratoria.h"

#include "common/celula.h"
#include "common/unicode.h"
#include "services/corpus/stopwords_pt.h"
#include "services/project_store/project_store.h"

namespace corvela {

std::vector<std::string> separar_stopwords(std::string_view campo) {
  std::vector<std::string> out;
  size_t inicio = 0;
  // The bound is inclusive so that the piece after the last comma is read too. For "a, b" the
  // starts are 0 and 2, then 5 ends the loop; an empty field makes one pass and yields nothing.
  while (inicio <= campo.size()) {
    size_t virgula = campo.find(',', inicio);
    if (virgula == std::string_view::npos) virgula = campo.size();
    std::string peca = aparar(campo.substr(inicio, virgula - inicio));
    if (!peca.empty()) out.push_back(std::move(peca));
    inicio = virgula + 1;
  }
  return out;
}

EscolhaStopwords escolher_stopwords(const std::optional<std::string>& campo, bool sem_stopwords) {
  // Turning the words off wins over a given list.
  if (sem_stopwords) return {{}, "nenhuma"};
  if (campo) return {separar_stopwords(*campo), "lista do pesquisador"};
  return {STOPWORDS_PT_BR(), "lista padrão pt-BR"};
}

EscolhaStopwords stopwords_do_campo(std::string_view campo) {
  if (aparar(campo) == stopwords_pt_br_em_texto()) return {STOPWORDS_PT_BR(), "lista padrão pt-BR"};
  EscolhaStopwords e = escolher_stopwords(std::string(campo));
  // A field such as " , " parses to no words, so it is relabelled from the researcher's list to
  // none.
  if (e.palavras.empty()) e.origem = "nenhuma";
  return e;
}

ResultadoExploratoriaEtapa explorar_e_registrar(ProjectStore* store, const RecordTable& corpus,
                                                const std::optional<std::string>& origem_id,
                                                const ParametrosExploratorio& parametros,
                                                const std::string& origem_stopwords,
                                                const Acompanhamento& acompanhamento) {
  ResultadoExploratoriaEtapa r{analisar_exploratorio(corpus, parametros, acompanhamento.no_passo("Analisando")),
                               std::nullopt};
  acompanhamento.verificar();
  // The label must be set before the save below, which takes these parameters for the stored
  // record.
  if (!origem_stopwords.empty()) r.resultado.parametros.set("origem_stopwords", origem_stopwords);
  if (store) r.arquivo = store->salvar_analise_exploratoria({r.resultado.tabelas, r.resultado.parametros}, origem_id);
  return r;
}

std::string resumo_exploratorio(const ResultadoExploratoriaEtapa& r) {
  const RecordTable& descritivos = r.resultado.tabela("descritivos");
  auto valor_descritivo = [&](size_t linha) {
    // Rows are read by position, 0 for documents and 1 for tokens, so the order of descritivos
    // matters; a missing row shows "0".
    return linha < descritivos.rows() ? _texto(descritivos.at(linha, "valor")) : std::string("0");
  };
  std::string texto =
      "Documentos: " + valor_descritivo(0) + "\nTokens: " + valor_descritivo(1) + "\n\nTermos mais frequentes:";
  const RecordTable& freq = r.resultado.tabela("frequencias");
  // Nothing is sorted here: the first 20 rows are taken in the order the analysis left them.
  for (size_t i = 0; i < freq.rows() && i < 20; ++i)
    texto += "\n- " + _texto(freq.at(i, "termo")) + ": " + _texto(freq.at(i, "frequencia"));
  if (r.arquivo) texto += "\n\nResultado registrado em: " + r.arquivo->string();
  texto += "\n\nAs frequências são descritivas; não constituem evocações nem interpretação automática.";
  return texto;
}

}  // namespace corvela
