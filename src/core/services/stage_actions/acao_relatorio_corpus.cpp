// The project, its active dataset, the collection's coverage and the sources
// of the corpus, as the methods report writes them.
#include "common/celula.h"
#include "services/stage_actions/acao_relatorio_formato.h"
#include "services/stage_actions/acao_relatorio_secoes.h"

namespace corvela {

// The members are filled from the store once, so the sections that read them describe the same
// moment, while anything asked through store is read again. por_id and cadeia hold pointers into
// versoes: versoes must not grow or be reordered after this constructor, and a plain copy of the
// struct would still point at the vector of the object it was copied from.
LeituraDoProjeto::LeituraDoProjeto(ProjectStore& s)
    : store(s), versoes(s.versoes()), decisoes(s.decisoes_agrupadas()), analises(s.analises_ia_agrupadas()) {
  for (const VersaoDataset& v : versoes) por_id[v.dataset_id] = &v;
  std::string ativo = s.active_dataset_id();
  if (ativo.empty()) return;
  // Inserting at the front reverses the order of the walk, so ids that come as C, B, A end up as
  // A, B, C, with the active dataset at the back. An id without a known version is skipped, not
  // stored as null, so readers of cadeia may dereference each entry.
  for (const std::string& id : s.ascendencia(ativo))
    if (const VersaoDataset* v = versao(id)) cadeia.insert(cadeia.begin(), v);
}

// The pointer belongs to this object and lasts as long as versoes does. An id that is not in
// por_id gives null, so callers have to test the result.
const VersaoDataset* LeituraDoProjeto::versao(std::string_view dataset_id) const {
  auto it = por_id.find(dataset_id);
  return it == por_id.end() ? nullptr : it->second;
}

// The number appears only from the second version on: "Corpus" at version 1 stays "Corpus", at
// version 3 it becomes "Corpus, versão 3". An empty id and an id nobody knows get different words,
// so the reader can tell "no version" from "a version that is not found".
std::string LeituraDoProjeto::nome_da_versao(std::string_view dataset_id) const {
  const VersaoDataset* v = versao(dataset_id);
  if (!v) return dataset_id.empty() ? "nenhuma versão" : "versão desconhecida";
  return v->versao > 1 ? v->nome + ", versão " + inteiro_br(v->versao) : v->nome;
}

std::vector<BlocoRelatorio> blocos_projeto(const LeituraDoProjeto& l) {
  const ProjetoInfo info = l.store.info();
  std::string texto = "Projeto " + info.name + ", criado em " + data_br(info.created_at);
  // The first sentence has to end either way: without a researcher the full stop comes right after
  // the date.
  texto += info.researcher.empty() ? "." : ", sob a responsabilidade de " + info.researcher + ".";
  if (!info.description.empty()) texto += " Descrição: " + info.description;
  std::vector<BlocoRelatorio> blocos{paragrafo_do_relatorio(texto)};
  if (l.store.is_demo())
    blocos.push_back(paragrafo_do_relatorio("Este é o projeto de demonstração, feito só de dados sintéticos."));
  return blocos;
}

std::vector<BlocoRelatorio> blocos_dataset_ativo(const LeituraDoProjeto& l) {
  // An empty chain means that no dataset is active, or that none of the ids in its ancestry has a
  // known version. The test must stay ahead of back(), which is undefined on an empty vector.
  if (l.cadeia.empty()) return {paragrafo_do_relatorio("O projeto ainda não tem dataset ativo.")};
  const VersaoDataset& v = *l.cadeia.back();
  return {paragrafo_do_relatorio("O dataset ativo, sobre o qual este relatório descreve o estudo, é " +
                                 l.nome_da_versao(v.dataset_id) + ": " +
                                 contagem_br(v.registros, "registro", "registros") + ", criado em " +
                                 data_br(v.criado_em) + " pela etapa " + etapa_em_palavras(v.etapa) + ".")};
}

std::vector<BlocoRelatorio> blocos_cobertura(const LeituraDoProjeto& l) {
  auto cobertura = l.store.cobertura_da_coleta(l.store.active_dataset_id());
  if (!cobertura) return {paragrafo_do_relatorio("Nenhuma cobertura de coleta registrada para o dataset ativo.")};
  // A count that is missing or not an integer is written as "não informado", so that it can't be
  // mistaken for a counted zero.
  auto numero = [](const Value& v) { return v.is_int() ? inteiro_br(v.as_int()) : std::string("não informado"); };
  std::vector<std::vector<Trecho>> linhas;
  for (const Value& v : cobertura->get("videos").as_list())
    linhas.push_back({{_texto(v["video_id"]), true},
                      {_texto(v["titulo"])},
                      {numero(v["coletados"])},
                      {numero(v["respostas_coletadas"])},
                      {numero(v["esperados"])},
                      {_texto(v["situacao"])}});
  // The totals come from the stored coverage record and are not summed from the rows above, so
  // both parts of the section depend on what was saved with the dataset.
  const Value& t = cobertura->get("totais");
  return {
      paragrafo_do_relatorio("Para cada vídeo coletado, a quantidade de comentários que a API do YouTube "
                             "informava no momento da coleta e o que o projeto guarda:"),
      tabela_do_relatorio({"Vídeo", "Título", "Comentários", "Respostas", "Esperados", "Situação"}, std::move(linhas)),
      paragrafo_do_relatorio("Ao todo, " + numero(t["coletados"]) + " comentários e " +
                             numero(t["respostas_coletadas"]) + " respostas de " + numero(t["esperados"]) +
                             " esperados em " + numero(t["videos"]) + " vídeo(s); coleta " +
                             _texto(cobertura->get("situacao")) + ".")};
}

// What was asked of the collection or import that made the dataset.
std::string parametros_da_coleta(const Object& p) {
  // Known keys become phrases in a fixed order, whatever their order in the object. Each is used
  // only when its value has the expected type; for instance two ids a and b give "2 vídeos (a,
  // b)".
  std::vector<std::string> partes;
  if (const Value& v = p.get("video_ids"); v.is_list())
    partes.push_back(contagem_br(static_cast<int64_t>(v.as_list().size()), "vídeo", "vídeos") + " (" +
                     valor_em_palavras(v) + ")");
  if (const Value& v = p.get("playlist_id"); v.is_text()) partes.push_back("playlist " + v.as_text());
  if (const Value& v = p.get("canal"); v.is_text()) partes.push_back("canal " + v.as_text());
  // Zero and negative limits both mean that no limit was set.
  if (const Value& v = p.get("limite_por_video"); v.is_int())
    partes.push_back(v.as_int() > 0 ? "até " + inteiro_br(v.as_int()) + " comentários por vídeo"
                                    : "sem limite de comentários por vídeo");
  if (const Value& v = p.get("incluir_respostas"); v.is_bool())
    partes.push_back(v.as_bool() ? "com as respostas" : "sem as respostas");
  // Whatever has no phrase of its own is listed generically after the phrases. The exclusion goes
  // by key name alone, so a known key with a null value is left out here too, and checkpoint_id is
  // never shown. A new phrase above needs its key added to this condition, or the value is printed
  // twice.
  Object outros;
  for (const auto& [k, v] : p)
    if (k != "video_ids" && k != "playlist_id" && k != "canal" && k != "limite_por_video" && k != "incluir_respostas" &&
        k != "checkpoint_id")
      outros.set(k, v);
  if (std::string resto = parametros_em_palavras(outros); !resto.empty()) partes.push_back(resto);
  std::string texto;
  for (const std::string& parte : partes) texto += (texto.empty() ? "" : "; ") + parte;
  return texto.empty() ? "sem parâmetros registrados" : texto;
}

std::vector<BlocoRelatorio> blocos_fontes(const LeituraDoProjeto& l) {
  const std::vector<FonteRegistrada> fontes = l.store.fontes();
  std::string texto = "O projeto guarda " + contagem_br(static_cast<int64_t>(l.versoes.size()), "versão", "versões") +
                      " de dados, vindas de " + contagem_br(static_cast<int64_t>(fontes.size()), "fonte", "fontes") +
                      ". Cada versão é imutável e tem seu próprio hash de conteúdo.";
  if (fontes.empty()) return {paragrafo_do_relatorio(texto)};
  std::vector<std::vector<Trecho>> linhas;
  for (const FonteRegistrada& f : fontes) {
    // A source may have no dataset, or one whose version is not found. Both cases give null, and
    // the row then falls back on the source's own kind and metadata and is labelled as an
    // auxiliary file.
    const VersaoDataset* v = f.dataset_id ? l.versao(*f.dataset_id) : nullptr;
    linhas.push_back({{f.name},
                      {(v ? etapa_em_palavras(v->etapa) : f.kind) + (f.format.empty() ? "" : " (" + f.format + ")")},
                      {data_br(f.imported_at)},
                      {v ? inteiro_br(v->registros) : "arquivo auxiliar"},
                      {v ? parametros_da_coleta(v->parametros) : parametros_em_palavras(f.metadata)},
                      {f.source_hash.empty() ? "—" : f.source_hash, !f.source_hash.empty()}});
  }
  return {paragrafo_do_relatorio(texto),
          tabela_do_relatorio({"Fonte", "Tipo", "Quando", "Registros", "Parâmetros da coleta", "SHA-256"},
                              std::move(linhas))};
}

}  // namespace corvela
