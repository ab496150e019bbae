// The closing parts of the methods report: the reliability measures, the
// exports, the limitations that follow from what the project holds, and the
// journal as an appendix table.
#include <map>

#include "common/celula.h"
#include "common/unicode.h"
#include "services/stage_actions/acao_confiabilidade.h"
#include "services/stage_actions/acao_relatorio_formato.h"
#include "services/stage_actions/acao_relatorio_secoes.h"

namespace corvela {

namespace {

// The limit counts bytes, not characters: an accented letter in UTF-8 takes two or more of it. The
// ellipsis is added after the cut, so a shortened text may be slightly longer than this.
constexpr size_t kDescricaoMaxima = 280;

// A hash is recognised by its key and its length together: 64 is the length of a SHA-256 written
// in hexadecimal. The digits themselves are not checked, and a text of another length is shown
// whole.
bool e_hash(std::string_view chave, const Value& v) {
  return chave.find("hash") != std::string_view::npos && v.is_text() && v.as_text().size() == 64;
}

// A stored detail as the appendix shows it: datasets by their names, hashes by
// their first digits (the exports table gives them whole).
std::string detalhe(const LeituraDoProjeto& l, std::string_view chave, const Value& v) {
  // The lookup is tried on any text, whatever its key, so parent_dataset_id and similar details
  // also show a name. It comes before the hash test, so a value that is a known dataset id is
  // never shortened.
  if (v.is_text() && l.versao(v.as_text())) return l.nome_da_versao(v.as_text());
  if (e_hash(chave, v)) return v.as_text().substr(0, 12) + "…";
  return valor_em_palavras(v);
}

// The storage layer names its details in English; the reader gets Portuguese.
std::string nome_do_detalhe(std::string_view chave) {
  // Built once, on the first call. The transparent comparison lets find take a string_view without
  // making a string of it.
  static const std::map<std::string, std::string, std::less<>> nomes = {{"records", "registros"},
                                                                        {"researcher", "pesquisador"},
                                                                        {"name", "nome"},
                                                                        {"stage", "etapa"},
                                                                        {"parent_dataset_id", "origem"},
                                                                        {"source_format", "formato da fonte"},
                                                                        {"format", "formato"},
                                                                        {"path", "arquivo"},
                                                                        {"fields", "campos"},
                                                                        {"version", "versão"},
                                                                        {"terms", "termos"},
                                                                        {"record_id", "registro"},
                                                                        {"project_id", "projeto"},
                                                                        {"details", "detalhes"}};
  auto it = nomes.find(chave);
  // A key that is not in the table keeps its own words, with underscores turned into spaces, so
  // new details appear in the appendix without a change here.
  return it == nomes.end() ? nome_em_palavras(chave) : it->second;
}

// The text starts with the name of the event's dataset, if it has one, followed by the details as
// "name: value" joined by semicolons. An event with neither gets a fixed phrase instead of an
// empty cell.
std::string descricao_do_evento(const LeituraDoProjeto& l, const Object& evento) {
  std::string texto;
  const Value& dataset = evento.get("dataset_id");
  if (dataset.is_text() && !dataset.as_text().empty()) texto = l.nome_da_versao(dataset.as_text());
  const Value& detalhes = evento.get("details");
  if (detalhes.is_object())
    for (const auto& [k, v] : detalhes.as_object()) {
      // The dataset already opens the text, so the same id in the details would repeat its name. A
      // dataset_id that differs from the event's own is still listed.
      if (k == "dataset_id" && dataset.is_text() && v == dataset) continue;
      texto += (texto.empty() ? "" : "; ") + nome_do_detalhe(k) + ": " + detalhe(l, k, v);
    }
  if (texto.size() > kDescricaoMaxima) {
    // The byte at corte is the first one to be dropped. If it continues a character, the cut moves
    // back to where that character starts: with a two-byte letter at 279 and 280, corte goes from
    // 280 to 279 and the whole letter is left out.
    size_t corte = kDescricaoMaxima;
    // Never inside a multi-byte character.
    while (corte > 0 && (static_cast<unsigned char>(texto[corte]) & 0xC0) == 0x80) --corte;
    texto = texto.substr(0, corte) + "…";
  }
  return texto.empty() ? "sem detalhes" : texto;
}

}  // namespace

std::vector<BlocoRelatorio> blocos_confiabilidade(const LeituraDoProjeto& l) {
  std::vector<BlocoRelatorio> blocos;
  const std::string texto = secao_confiabilidade(l.store);
  // Each line of the text becomes a paragraph. For "a\nb" the starts are 0 and 2, and the next
  // one, 4, is past the size of 3 and ends the loop. Because the test is <=, an empty text still
  // gives one empty paragraph, and so does a line break at the very end.
  for (size_t inicio = 0; inicio <= texto.size();) {
    size_t fim = texto.find('\n', inicio);
    if (fim == std::string::npos) fim = texto.size();
    blocos.push_back(paragrafo_do_relatorio(texto.substr(inicio, fim - inicio)));
    // Stepping over the line break also ends the loop: on the last line fim equals the size, and
    // the next start lies beyond it.
    inicio = fim + 1;
  }
  return blocos;
}

std::vector<BlocoRelatorio> blocos_exportacoes(const LeituraDoProjeto& l) {
  const std::vector<ExportacaoRegistrada> exportacoes = l.store.exportacoes();
  if (exportacoes.empty()) return {paragrafo_do_relatorio("Nenhum arquivo foi exportado deste projeto.")};
  std::vector<std::vector<Trecho>> linhas;
  // A missing hash is replaced by a phrase, and the flag beside it is then false, so the phrase is
  // not marked in the way a hash is.
  for (const ExportacaoRegistrada& e : exportacoes)
    linhas.push_back({{data_br(e.created_at)},
                      {e.format},
                      {l.nome_da_versao(e.dataset_id)},
                      {e.path_relative, true},
                      {e.file_hash.empty() ? "arquivo ausente ao registrar" : e.file_hash, !e.file_hash.empty()}});
  return {paragrafo_do_relatorio(
              "Cada arquivo exportado ficou registrado com o SHA-256 dos seus bytes, que permite conferir que um "
              "arquivo entregue é o mesmo que o projeto gerou:"),
          tabela_do_relatorio({"Data", "Formato", "Versão exportada", "Arquivo", "SHA-256"}, std::move(linhas))};
}

// What is said follows from the chain of the active dataset and not from all versions: a cleaning
// or a sample on another branch of the project changes nothing here. The chain must therefore run
// from the origin to the active dataset.
std::vector<BlocoRelatorio> blocos_limitacoes(const LeituraDoProjeto& l) {
  std::vector<BlocoRelatorio> blocos;
  const VersaoDataset* limpeza = nullptr;
  const VersaoDataset* amostra = nullptr;
  for (const VersaoDataset* v : l.cadeia) {
    // Later matches replace earlier ones, so with two cleanings in the chain the one nearest to
    // the active dataset decides what is said about anonymisation.
    if (v->etapa == "limpeza e anonimização") limpeza = v;
    // Both stages produce a sample, so a dataset drawn for double coding limits the results as
    // much as a stratified one.
    if (v->etapa == "amostragem" || v->etapa == "confiabilidade") amostra = v;
  }
  // Three cases: no cleaning in the chain, a cleaning with anonimizar stored as true, and any
  // other cleaning. A missing or non-boolean anonimizar falls into the last one, so anonymisation
  // is claimed only when the record says so.
  if (!limpeza)
    blocos.push_back(
        paragrafo_do_relatorio("O dataset ativo não passou pela limpeza e anonimização: textos e autores "
                               "estão como foram coletados ou importados."));
  else if (const Value& a = limpeza->parametros.get("anonimizar"); a.is_bool() && a.as_bool())
    blocos.push_back(paragrafo_do_relatorio(
        "Autores e menções foram substituídos por pseudônimos na limpeza; o texto original continua guardado no "
        "projeto, para auditoria, e não deve ser compartilhado."));
  else
    blocos.push_back(paragrafo_do_relatorio(
        "A limpeza foi feita sem anonimização: os autores e as menções continuam identificáveis no dataset ativo."));
  int64_t analisados = 0;
  for (const GrupoAnalisesIA& g : l.analises) analisados += g.quantidade;
  blocos.push_back(paragrafo_do_relatorio(
      analisados ? "A IA sugeriu categorias para " + contagem_br(analisados, "texto", "textos") +
                       "; as sugestões dependem do modelo e do prompt usados e só valem depois da decisão humana."
                 : "Nenhuma IA foi usada neste projeto."));
  // The size of the whole corpus is taken from the first dataset of the chain: a sample of 500
  // from an import of 12000 reads "500 registros de 12.000". With an empty chain neither sentence
  // is written, since there is no dataset to speak of.
  if (amostra && !l.cadeia.empty())
    blocos.push_back(paragrafo_do_relatorio(
        "O dataset ativo descende de uma amostra (" + l.nome_da_versao(amostra->dataset_id) + ", " +
        contagem_br(amostra->registros, "registro", "registros") + " de " + inteiro_br(l.cadeia.front()->registros) +
        " do corpus de origem): os resultados descrevem a amostra e não o corpus inteiro."));
  else if (!l.cadeia.empty())
    blocos.push_back(paragrafo_do_relatorio("O dataset ativo cobre o corpus inteiro, sem amostragem."));
  // A dataset without a coverage record gets no sentence about coverage at all, neither complete
  // nor incomplete.
  auto cobertura = l.store.cobertura_da_coleta(l.store.active_dataset_id());
  if (cobertura && _texto(cobertura->get("situacao")) != "completa")
    blocos.push_back(paragrafo_do_relatorio("A coleta ficou " + _texto(cobertura->get("situacao")) +
                                            ": nem todos os comentários que a API informava estão no corpus."));
  return blocos;
}

std::vector<BlocoRelatorio> blocos_diario(const LeituraDoProjeto& l) {
  const std::vector<Object> eventos = l.store.eventos();
  if (eventos.empty()) return {paragrafo_do_relatorio("O diário metodológico não tem eventos.")};
  std::vector<std::vector<Trecho>> linhas;
  // Rows keep the order in which the store returns the events, and the sentence above the table
  // promises oldest to newest. Sorting them in another way would need that wording changed too.
  for (const Object& e : eventos)
    linhas.push_back({{data_br(_texto(e.get("created_at")))}, {_texto(e.get("event"))}, {descricao_do_evento(l, e)}});
  return {paragrafo_do_relatorio("Apêndice: o diário metodológico do projeto, " +
                                 contagem_br(static_cast<int64_t>(eventos.size()), "evento", "eventos") +
                                 " do mais antigo ao mais recente."),
          tabela_do_relatorio({"Data", "Evento", "Descrição"}, std::move(linhas))};
}

}  // namespace corvela
