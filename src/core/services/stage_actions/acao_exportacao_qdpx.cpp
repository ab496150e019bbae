/*
 * Gathers what the project knows about a dataset into an EstudoParaQda, writes it with the corpus
 * as a project or a codebook, and records the file. The dataset's lineage drives the gathering: it
 * leads to the classifying dictionary and decides which human decisions count. The study is
 * complete before writing starts, and the counts returned by the writer become the parameters of
 * the export record. resumo_qda turns those same counts into a sentence.
 */
#include "services/stage_actions/acao_exportacao_qdpx.h"

#include <set>

#include "common/json_text.h"
#include "common/unicode.h"
#include "services/corpus/corpus_em_lotes.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/acao_relatorio.h"
#include "services/stage_actions/decisoes_ia.h"

namespace corvela {

namespace {

// Text is returned as it is and an integer as decimal digits, so 12 gives "12"; any other kind of
// value becomes empty text, which callers treat as absent.
std::string texto_do_membro(const Object& o, std::string_view chave) {
  const Value& v = o.get(chave);
  if (v.is_text()) return v.as_text();
  if (v.is_int()) return std::to_string(v.as_int());
  return "";
}

// The dictionary version named by the nearest classification in the dataset's lineage.
std::optional<DicionarioDaExportacao> dicionario_que_classificou(const ProjectStore& store,
                                                                 const std::vector<std::string>& cadeia) {
  std::map<std::string, std::string> parametros;
  for (const Object& d : store.datasets())
    parametros[texto_do_membro(d, "dataset_id")] = texto_do_membro(d, "parameters_json");
  // The chain is walked in the order given and the first dataset naming a dictionary decides.
  // Datasets with no parameters, with JSON that is not an object or with no dictionary id are
  // passed over.
  for (const std::string& id : cadeia) {
    auto it = parametros.find(id);
    if (it == parametros.end() || it->second.empty()) continue;
    Value p = ler_json(it->second);
    if (!p.is_object()) continue;
    std::string dicionario_id = texto_do_membro(p.as_object(), "dicionario_id");
    if (dicionario_id.empty()) continue;
    Object info = store.dicionario_info(dicionario_id);
    // A named dictionary that the store has no data for ends the search: no older ancestor is
    // tried, since its dictionary is not the one that classified last.
    if (info.empty()) return std::nullopt;
    return DicionarioDaExportacao{dicionario_id, texto_do_membro(info, "name"), info.get("version").as_int(),
                                  store.dicionario_termos(dicionario_id)};
  }
  return std::nullopt;
}

// Other stages record their own decisions (a cleaning, a classification); only
// these three speak of an AI suggestion.
bool e_decisao_sobre_sugestao_ia(const std::string& d) {
  return d == DECISAO_ACEITA || d == DECISAO_EDITADA || d == DECISAO_REJEITADA;
}

// The methods report's project sections, as text.
std::string resumo_metodologico(ProjectStore* store) {
  SecoesRelatorio secoes = secoes_relatorio(store, "", "", "");
  // Drops the first three sections by position, so this depends on the order secoes_relatorio
  // builds them in and needs at least three of them.
  secoes.erase(secoes.begin(), secoes.begin() + 3);
  return relatorio_em_markdown(secoes);
}

}  // namespace

bool e_formato_qda(std::string_view formato) { return formato == FORMATO_QDPX || formato == FORMATO_QDC; }

EstudoParaQda estudo_do_projeto(ProjectStore* store, const std::optional<std::string>& dataset_id) {
  EstudoParaQda e;
  e.dataset_id = dataset_id.value_or("");
  // Without a project only the dataset id is filled in.
  if (!store) return e;
  e.nome_projeto = store->info().name;
  e.resumo = resumo_metodologico(store);
  std::vector<std::string> cadeia;
  if (dataset_id) {
    cadeia = store->ascendencia(*dataset_id);
    e.dicionario = dicionario_que_classificou(*store, cadeia);
  }
  // The set is for quick membership tests; the ordered chain was needed only for the dictionary
  // search. Without a dataset it stays empty, so no decision is kept.
  const std::set<std::string> linhagem(cadeia.begin(), cadeia.end());
  std::set<std::string> pesquisadores;
  // Oldest first: a later decision on the same record replaces an earlier one.
  store->percorrer_decisoes_humanas([&](const DecisaoHumanaLida& d) {
    // Names are collected before the lineage filter, so they cover researchers with decisions on
    // any dataset of the project, whereas decisoes holds only this lineage.
    if (!d.researcher.empty()) pesquisadores.insert(d.researcher);
    if (linhagem.count(d.dataset_id) && e_decisao_sobre_sugestao_ia(d.decision))
      e.decisoes[d.record_id] = {d.decision, d.researcher, d.created_at};
  });
  // Coming from a set, the names are sorted and without duplicates.
  e.pesquisadores.assign(pesquisadores.begin(), pesquisadores.end());
  return e;
}

QdaEscrito exportar_qda_e_registrar(ProjectStore* store, const CorpusEmLotes& corpus,
                                    const std::optional<std::string>& origem_id, std::string_view formato,
                                    const std::filesystem::path& destino, const Acompanhamento& acompanhamento) {
  const EstudoParaQda estudo = estudo_do_projeto(store, origem_id);
  acompanhamento.verificar();
  // Every format other than the codebook is written as a project, so callers should test the name
  // with e_formato_qda first.
  const QdaEscrito escrito = formato == FORMATO_QDC ? escrever_qdc(corpus, estudo, destino)
                                                    : escrever_qdpx(corpus, estudo, destino, acompanhamento);
  Object parametros{{"fontes", static_cast<int64_t>(escrito.fontes)},
                    {"codigos", static_cast<int64_t>(escrito.codigos)},
                    {"selecoes", static_cast<int64_t>(escrito.selecoes)},
                    {"codificacoes", static_cast<int64_t>(escrito.codificacoes)},
                    {"usuarios", static_cast<int64_t>(escrito.usuarios)},
                    {"caracteres_descartados", static_cast<int64_t>(escrito.caracteres_descartados)}};
  // The dictionary id is recorded only when the lineage led to one, tying the file to the exact
  // version used.
  if (estudo.dicionario) parametros.set("dicionario_id", estudo.dicionario->id);
  if (store && origem_id) store->registrar_exportacao(*origem_id, formato, destino, parametros);
  return escrito;
}

QdaEscrito exportar_qda_e_registrar(ProjectStore* store, const RecordTable& corpus,
                                    const std::optional<std::string>& origem_id, std::string_view formato,
                                    const std::filesystem::path& destino, const Acompanhamento& acompanhamento) {
  return exportar_qda_e_registrar(store, CorpusEmLotes::da_tabela(corpus), origem_id, formato, destino, acompanhamento);
}

std::string resumo_qda(const QdaEscrito& e) {
  auto n = [](size_t v, const char* um, const char* varios) {
    // Only 1 takes the singular: "0 fontes", "1 fonte", "2 fontes".
    return std::to_string(v) + " " + (v == 1 ? um : varios);
  };
  // A codebook has no sources or selections to report, so 12 codes give just "12 códigos."
  if (e.so_livro_de_codigos) return n(e.codigos, "código", "códigos") + ".";
  std::string texto = n(e.fontes, "fonte", "fontes") + ", " + n(e.codigos, "código", "códigos") + ", " +
                      n(e.selecoes, "trecho", "trechos") + ", " + n(e.codificacoes, "codificação", "codificações") +
                      ", " + n(e.usuarios, "usuário", "usuários");
  if (e.caracteres_descartados > 0)
    texto += "; " + n(e.caracteres_descartados, "caractere de controle removido", "caracteres de controle removidos") +
             " dos textos";
  return texto + ".";
}

}  // namespace corvela
