// The processing chain of the methods report: one row per version from the
// source to the active dataset, saying in words what each stage changed.
#include "common/celula.h"
#include "services/stage_actions/acao_relatorio_formato.h"
#include "services/stage_actions/acao_relatorio_secoes.h"

namespace corvela {

namespace {

using Partes = std::vector<std::string>;

// Empty parts are skipped, so callers may add a phrase that turned out empty: "a", "" and "b" give
// "a; b".
std::string juntar(const Partes& partes) {
  std::string out;
  for (const std::string& p : partes)
    if (!p.empty()) out += (out.empty() ? "" : "; ") + p;
  return out;
}

// Only a stored boolean true counts; a number 1 or the text "true" reads as false.
bool verdadeiro(const Object& p, const char* chave) {
  const Value& v = p.get(chave);
  return v.is_bool() && v.as_bool();
}

// The decisions recorded against the version, by decision text.
std::string decisoes_da_versao(const LeituraDoProjeto& l, const VersaoDataset& v) {
  // Matches the version's own id only. Reviewed cleaning suggestions are recorded under the
  // derived version and so appear in its row, while a direct cleaning's confirmation is recorded
  // under the parent.
  Partes partes;
  for (const GrupoDecisoes& g : l.decisoes)
    if (g.dataset_id == v.dataset_id) partes.push_back(inteiro_br(g.quantidade) + " " + g.decision);
  return partes.empty() ? "" : "decisões registradas: " + juntar(partes);
}

std::string limpeza(const LeituraDoProjeto& l, const VersaoDataset& v) {
  const Object& p = v.parametros;
  Partes partes;
  // The key's presence is tested apart from its value, so that a recorded "no" is stated as links
  // kept and a missing parameter says nothing.
  if (p.contains("remover_urls"))
    partes.push_back(verdadeiro(p, "remover_urls") ? "links removidos" : "links mantidos");
  if (verdadeiro(p, "remover_emails")) partes.push_back("e-mails removidos");
  if (p.contains("anonimizar"))
    partes.push_back(verdadeiro(p, "anonimizar") ? "autores e menções substituídos por pseudônimos"
                                                 : "sem anonimização");
  if (verdadeiro(p, "revisao_sugestoes")) partes.push_back("cada sugestão de limpeza revisada antes de aplicar");
  // Counting changed texts compares two versions, so it needs a parent.
  if (v.pai)
    partes.push_back(
        contagem_br(l.store.contar_textos_alterados(*v.pai, v.dataset_id), "texto alterado", "textos alterados"));
  partes.push_back(decisoes_da_versao(l, v));
  return juntar(partes);
}

std::string classificacao(const LeituraDoProjeto& l, const VersaoDataset& v) {
  const Object& p = v.parametros;
  Partes partes;
  // The dictionary registered in the project is preferred because it gives a name and version;
  // without an id or an entry for it, the name in the parameters is used.
  const std::string id = _texto(p.get("dicionario_id"));
  Object info = id.empty() ? Object{} : l.store.dicionario_info(id);
  if (!info.empty())
    partes.push_back("dicionário " + _texto(info.get("name")) + ", versão " + valor_em_palavras(info.get("version")));
  else if (p.contains("dicionario"))
    partes.push_back("dicionário " + _texto(p.get("dicionario")));
  if (const Value& n = p.get("dicionario_linhas"); n.is_int())
    partes.push_back(contagem_br(n.as_int(), "termo", "termos"));
  // Texts without a category are counted and subtracted from the version's total. With 200
  // records, 30 "não classificado" and 5 empty, 165 of 200 have at least one category.
  int64_t sem_categoria = 0;
  for (const auto& [valor, quantos] : l.store.contar_por_valor(v.dataset_id, "categorias_lexicais"))
    if (valor == "não classificado" || valor.empty()) sem_categoria += quantos;
  const int64_t classificados = v.registros - sem_categoria;
  partes.push_back(inteiro_br(classificados) + " de " + inteiro_br(v.registros) + " textos (" +
                   percentual_br(classificados, v.registros) + ") com ao menos uma categoria");
  return juntar(partes);
}

// Also describes the reliability stage. Size, fraction and seed each appear only when stored as a
// number, so a sample drawn by size does not mention a fraction.
std::string amostragem(const LeituraDoProjeto& l, const VersaoDataset& v) {
  const Object& p = v.parametros;
  const std::string coluna = _texto(p.get("coluna"));
  Partes partes;
  if (!coluna.empty()) partes.push_back("estratos pela coluna " + coluna);
  if (const Value& n = p.get("tamanho"); n.is_int()) partes.push_back("até " + inteiro_br(n.as_int()) + " por estrato");
  // The fraction is stored from 0 to 1: 0.25 is shown as 25 %.
  if (const Value& f = p.get("fracao"); f.is_number())
    partes.push_back(decimal_br(100 * f.as_number()) + " % de cada estrato");
  if (const Value& s = p.get("semente"); s.is_int()) partes.push_back("semente " + inteiro_br(s.as_int()));
  if (!coluna.empty()) {
    const auto estratos = l.store.contar_por_valor(v.dataset_id, coluna);
    std::string lista;
    size_t mostrados = 0;
    for (const auto& [valor, quantos] : estratos) {
      // Stops after eight strata so that the table cell stays readable. With 11 strata, eight are
      // listed and the line below the loop adds " e mais 3".
      if (++mostrados > 8) break;
      lista += (lista.empty() ? "" : ", ") + (valor.empty() ? std::string("vazio") : valor) + " " + inteiro_br(quantos);
    }
    if (estratos.size() > 8) lista += " e mais " + inteiro_br(static_cast<int64_t>(estratos.size() - 8));
    partes.push_back(contagem_br(static_cast<int64_t>(estratos.size()), "estrato", "estratos") + ": " + lista);
  }
  return juntar(partes);
}

// Adds up the recorded analyses of this version, one phrase for each group of provider, model and
// prompt. `entrada` is the record count of the previous version in the chain.
std::string analise_ia(const LeituraDoProjeto& l, const VersaoDataset& v, int64_t entrada) {
  Partes partes;
  int64_t analisados = 0;
  for (const GrupoAnalisesIA& g : l.analises) {
    if (g.dataset_id != v.dataset_id) continue;
    analisados += g.quantidade;
    partes.push_back("provedor " + (g.provider.empty() ? std::string("não informado") : g.provider) + ", modelo " +
                     (g.model.empty() ? std::string("não informado") : g.model) + ", prompt " +
                     (g.prompt_version.empty() ? std::string("não informado") : g.prompt_version));
  }
  // Used only when no analysis group matched: provider and model then come from the parameters
  // stored with the version.
  if (partes.empty() && v.parametros.contains("provedor"))
    partes.push_back("provedor " + _texto(v.parametros.get("provedor")) + ", modelo " +
                     _texto(v.parametros.get("modelo")));
  if (v.parametros.contains("modo")) partes.push_back("modo " + _texto(v.parametros.get("modo")));
  partes.push_back(inteiro_br(entrada) + " textos enviados, " + inteiro_br(analisados) + " analisados");
  return juntar(partes);
}

std::string revisao_humana(const LeituraDoProjeto& l, const VersaoDataset& v) {
  Partes partes;
  for (const GrupoDecisoes& g : l.decisoes)
    if (g.dataset_id == v.dataset_id)
      partes.push_back(g.decision + " em " + contagem_br(g.quantidade, "texto", "textos"));
  if (const Value& r = v.parametros.get("pesquisador"); r.is_text() && !r.as_text().empty())
    partes.push_back("por " + r.as_text());
  return juntar(partes);
}

// The stage is tested before the parent, so a version of a known stage gets that stage's
// description even without one. The names must match the text each stage stores; an unknown stage
// with a parent falls back to its parameters and decisions in words.
std::string o_que_mudou(const LeituraDoProjeto& l, const VersaoDataset& v, int64_t entrada) {
  if (v.etapa == "limpeza e anonimização") return limpeza(l, v);
  if (v.etapa == "classificação lexical") return classificacao(l, v);
  if (v.etapa == "amostragem" || v.etapa == "confiabilidade") return amostragem(l, v);
  if (v.etapa == "análise por IA") return analise_ia(l, v, entrada);
  if (v.etapa == "revisão humana") return revisao_humana(l, v);
  if (!v.pai) return "corpus de origem: " + parametros_da_coleta(v.parametros);
  return juntar({parametros_em_palavras(v.parametros), decisoes_da_versao(l, v)});
}

}  // namespace

std::vector<BlocoRelatorio> blocos_cadeia(const LeituraDoProjeto& l) {
  if (l.cadeia.empty()) return {paragrafo_do_relatorio("Não há derivações registradas.")};
  std::vector<std::vector<Trecho>> linhas;
  // -1 marks the first row, because 0 is a possible record count.
  int64_t anterior = -1, passo = 0;
  for (const VersaoDataset* v : l.cadeia) {
    // Counts of 500, 500 and 120 along the chain are shown as "500", "500 → 500" and "500 → 120".
    // The first version has no predecessor, so its own count serves as its input.
    const int64_t entrada = anterior < 0 ? v->registros : anterior;
    const std::string registros =
        anterior < 0 ? inteiro_br(v->registros) : inteiro_br(entrada) + " → " + inteiro_br(v->registros);
    std::string mudou = o_que_mudou(l, *v, entrada);
    linhas.push_back({{inteiro_br(++passo)},
                      {etapa_em_palavras(v->etapa) + " (" + l.nome_da_versao(v->dataset_id) + ")"},
                      {data_br(v->criado_em)},
                      {registros},
                      {mudou.empty() ? "sem parâmetros registrados" : mudou}});
    // Set after the row is built, so the next version takes this count as its input.
    anterior = v->registros;
  }
  std::string texto = "Do corpus de origem ao dataset ativo, " +
                      contagem_br(static_cast<int64_t>(l.cadeia.size()), "versão", "versões") +
                      ", cada uma derivada da anterior sem apagá-la.";
  // Relies on the chain's versions all being among `versoes`, since an unsigned subtraction would
  // wrap below zero. With 5 versions and 3 in the chain, the text mentions 2 others.
  if (const size_t fora = l.versoes.size() - l.cadeia.size(); fora > 0)
    texto +=
        " " +
        contagem_br(static_cast<int64_t>(fora), "outra versão do projeto fica", "outras versões do projeto ficam") +
        " fora desta linha.";
  return {paragrafo_do_relatorio(texto),
          tabela_do_relatorio({"Passo", "Etapa", "Data", "Registros", "O que mudou"}, std::move(linhas))};
}

}  // namespace corvela
