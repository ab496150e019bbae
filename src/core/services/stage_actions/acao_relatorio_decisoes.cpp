// The human decisions of the methods report counted by kind, and the AI's
// part in the work: the records grouped so that each count says what it counts.
#include <algorithm>
#include <map>

#include "services/stage_actions/acao_relatorio_formato.h"
#include "services/stage_actions/acao_relatorio_secoes.h"
#include "services/stage_actions/codificacao_dupla.h"
#include "services/stage_actions/decisoes_ia.h"

namespace corvela {

namespace {

// nome and etapa together identify a row of the decisions table. explicacao is printed below the
// table and may be shared by several kinds.
struct TipoDecisao {
  std::string nome;
  std::string etapa;
  std::string explicacao;
};

bool e_decisao_sobre_ia(std::string_view decisao) {
  return decisao == DECISAO_ACEITA || decisao == DECISAO_REJEITADA || decisao == DECISAO_EDITADA;
}

// The cleaning stage records its confirmation against the corpus it cleaned,
// one decision per record; the other kinds are told by their dataset's stage.
TipoDecisao tipo_da_decisao(const LeituraDoProjeto& l, const GrupoDecisoes& g) {
  const VersaoDataset* v = l.versao(g.dataset_id);
  // An unknown dataset leaves the stage empty, so the group skips the stage tests and is told by
  // its decision word, or by the fallback at the end.
  const std::string etapa = v ? v->etapa : "";
  // The order of these tests matters. A confirmation is recognised by its word alone, whatever
  // stage its dataset has, so it comes first.
  if (g.decision == "confirmada")
    return {"Confirmação da limpeza", etapa_em_palavras("limpeza e anonimização"),
            "Confirmação da limpeza: o pesquisador confirmou o processamento automático de limpeza; o programa "
            "registra uma decisão para cada registro do corpus processado, por isso este número acompanha o tamanho "
            "do corpus, e não o de escolhas feitas texto a texto."};
  // This must come before the test for AI decisions: an accepted cleaning suggestion would
  // otherwise match the same decision word and be counted as an accepted AI suggestion.
  if (etapa == "limpeza e anonimização")
    return {"Sugestão de limpeza " + g.decision, etapa_em_palavras(etapa),
            "Sugestão de limpeza revisada: uma decisão por texto cuja sugestão de limpeza o pesquisador examinou e "
            "aceitou, editou ou rejeitou antes de gerar a versão limpa."};
  if (e_decisao_sobre_ia(g.decision))
    return {"Sugestão da IA " + g.decision, etapa_em_palavras("revisão humana"),
            "Decisão sobre sugestão da IA: uma por texto cuja categoria sugerida pela IA o pesquisador aceitou, "
            "rejeitou ou editou; nenhuma sugestão entra no resultado sem essa decisão."};
  if (etapa == ETAPA_CODIFICACAO_DUPLA)
    return {"Adjudicação de discordância", etapa_em_palavras(etapa),
            "Adjudicação de discordância: uma por unidade em que os codificadores discordaram, com a categoria final "
            "escolhida pelo pesquisador."};
  // The fallback builds its explanation from the decision and the stage, so a decision word with
  // no case of its own still gets a row and a paragraph.
  return {"Decisão " + g.decision, etapa_em_palavras(etapa),
          "Decisão " + g.decision + ": registrada pelo pesquisador sobre registros da etapa " +
              etapa_em_palavras(etapa) + "."};
}

}  // namespace

// Two passes: the first adds up the groups that share a kind, the second writes the table, the
// summary sentence and the explanations from those sums, so the three agree.
std::vector<BlocoRelatorio> blocos_decisoes(const LeituraDoProjeto& l) {
  if (l.decisoes.empty()) return {paragrafo_do_relatorio("Nenhuma decisão humana foi registrada.")};
  // In the order of each kind's first decision.
  std::vector<std::string> ordem;
  // The map sorts by key, which is not the order the report wants; ordem keeps the order of first
  // appearance, and the map only holds the sums.
  std::map<std::string, std::pair<TipoDecisao, int64_t>> por_tipo;
  int64_t total = 0;
  for (const GrupoDecisoes& g : l.decisoes) {
    TipoDecisao tipo = tipo_da_decisao(l, g);
    // The line break keeps the two parts of the key apart, so the same name under two stages stays
    // two rows.
    const std::string chave = tipo.nome + "\n" + tipo.etapa;
    // try_emplace leaves an existing entry as it is, so novo is true only the first time a kind
    // turns up. Two groups of 3 and 4 decisions of one kind give a single key in ordem and a sum
    // of 7.
    auto [it, novo] = por_tipo.try_emplace(chave, tipo, 0);
    if (novo) ordem.push_back(chave);
    it->second.second += g.quantidade;
    total += g.quantidade;
  }
  std::vector<std::vector<Trecho>> linhas;
  std::vector<std::string> explicacoes;
  std::string resumo;
  for (const std::string& chave : ordem) {
    // at() finds each key, because a key enters ordem only together with its entry in the map.
    const auto& [tipo, quantos] = por_tipo.at(chave);
    linhas.push_back({{tipo.nome}, {tipo.etapa}, {inteiro_br(quantos)}});
    resumo += (resumo.empty() ? "" : "; ") + inteiro_br(quantos) + " " + tipo.nome;
    // The explanation is compared by its text. Accepted, rejected and edited AI suggestions make
    // three rows but share one explanation, which is then printed once, in the place of the first
    // of them.
    if (std::find(explicacoes.begin(), explicacoes.end(), tipo.explicacao) == explicacoes.end())
      explicacoes.push_back(tipo.explicacao);
  }
  std::vector<BlocoRelatorio> blocos{
      paragrafo_do_relatorio(
          "Ao todo, " + contagem_br(total, "decisão humana está registrada", "decisões humanas estão registradas") +
          ", por tipo: " + resumo + "."),
      tabela_do_relatorio({"Tipo de decisão", "Etapa", "Quantidade"}, std::move(linhas))};
  for (std::string& e : explicacoes) blocos.push_back(paragrafo_do_relatorio(std::move(e)));
  return blocos;
}

// Each stored group makes one row, in the order the store gave; nothing is merged here, so a
// provider appears as many times as it has groups.
std::vector<BlocoRelatorio> blocos_analises_ia(const LeituraDoProjeto& l) {
  if (l.analises.empty())
    return {paragrafo_do_relatorio("Nenhuma análise de IA foi registrada: a IA não participou deste estudo.")};
  int64_t total = 0;
  std::vector<std::vector<Trecho>> linhas;
  for (const GrupoAnalisesIA& g : l.analises) {
    total += g.quantidade;
    // Fields left blank in the records are named as such, so that no cell of the table is empty.
    auto ou = [](const std::string& s) { return s.empty() ? std::string("não informado") : s; };
    linhas.push_back({{l.nome_da_versao(g.dataset_id)},
                      {ou(g.provider)},
                      {ou(g.model)},
                      {ou(g.prompt_version)},
                      {inteiro_br(g.quantidade)}});
  }
  return {paragrafo_do_relatorio(contagem_br(total, "texto foi analisado", "textos foram analisados") +
                                 " por IA, uma análise registrada por texto, com o provedor, o modelo e a versão do "
                                 "prompt usados:"),
          tabela_do_relatorio({"Versão", "Provedor", "Modelo", "Versão do prompt", "Textos"}, std::move(linhas))};
}

std::vector<BlocoRelatorio> blocos_intervencao_ia(const LeituraDoProjeto& l) {
  int64_t analisados = 0;
  std::map<std::string, int64_t> por_provedor;
  for (const GrupoAnalisesIA& g : l.analises) {
    analisados += g.quantidade;
    // Groups of one provider are added together across datasets, models and prompt versions.
    // Groups without a provider share one entry, and the map lists the names in byte order.
    por_provedor[g.provider.empty() ? "não informado" : g.provider] += g.quantidade;
  }
  // The sum is tested and not the list, so groups that hold no texts also count as no use of AI.
  if (analisados == 0)
    return {paragrafo_do_relatorio("A IA não foi usada: todas as categorias vêm do dicionário ou do pesquisador.")};
  std::string provedores;
  for (const auto& [p, n] : por_provedor) provedores += (provedores.empty() ? "" : ", ") + p + " " + inteiro_br(n);
  int64_t aceitas = 0, rejeitadas = 0, editadas = 0;
  for (const GrupoDecisoes& g : l.decisoes) {
    if (g.decision == DECISAO_ACEITA) aceitas += g.quantidade;
    if (g.decision == DECISAO_REJEITADA) rejeitadas += g.quantidade;
    if (g.decision == DECISAO_EDITADA) editadas += g.quantidade;
  }
  return {paragrafo_do_relatorio(
      "A IA sugeriu categorias para " + contagem_br(analisados, "texto", "textos") + " (por provedor: " + provedores +
      "). As sugestões são apoio à leitura: o pesquisador aceitou " + inteiro_br(aceitas) + ", rejeitou " +
      inteiro_br(rejeitadas) + " e editou " + inteiro_br(editadas) + " delas, decisões contadas texto a texto.")};
}

}  // namespace corvela
