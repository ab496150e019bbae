/*
 * Builds the tree of codes and streams it as XML. The dictionary's categories enter when
 * `MontagemDoLivro` is constructed, each batch of rows may then add AI categories, and `concluir`
 * joins the two parents. The maps from category to GUID are filled together with the tree, and the
 * codings look their targets up in them, so every row must have passed through `acrescentar`
 * before the book is used.
 */
#include "services/corpus/exportacao_qdpx_codigos.h"

#include <algorithm>

#include "common/celula.h"
#include "common/unicode.h"
#include "common/uuid.h"
#include "platform/xml_escrita.h"

namespace corvela {

namespace {

// Distinct, readable on light and dark backgrounds.
constexpr const char* kCores[] = {"#1F77B4", "#FF7F0E", "#2CA02C", "#D62728", "#9467BD", "#8C564B",
                                  "#E377C2", "#7F7F7F", "#BCBD22", "#17BECF", "#393B79", "#AD494A"};
constexpr const char* kCorDosGrupos = "#555555";

// The palette has twelve colours and wraps around: children 0 and 12 share the first one.
std::string cor(size_t i) { return kCores[i % std::size(kCores)]; }

CodigoQda codigos_do_dicionario(const DicionarioDaExportacao& dic, std::map<std::string, std::string>& guids) {
  CodigoQda raiz{guid_qda("dicionario", dic.id),
                 "Dicionário: " + dic.nome + " v" + std::to_string(dic.versao),
                 kCorDosGrupos,
                 "Categorias do dicionário temático que classificou o dataset.",
                 {}};
  std::map<std::string, std::vector<std::string>> observacoes;
  const RecordTable& t = dic.termos;
  for (size_t i = 0; i < t.rows(); ++i) {
    std::string categoria = aparar(_texto(t.at(i, "categoria")));
    if (categoria.empty() || aparar(_texto(t.at(i, "termo"))).empty()) continue;
    // `emplace` succeeds only on a category's first row, so later rows add remarks but no second
    // child. The colour follows the child's position, hence the order of the rows. The
    // dictionary's id is part of the key, so equal names in two dictionaries get different GUIDs.
    if (guids.emplace(categoria, guid_qda("categoria lexical", dic.id + "\n" + categoria)).second)
      raiz.filhos.push_back({guids[categoria], categoria, cor(raiz.filhos.size()), "", {}});
    std::string obs = t.has_column("observação") ? aparar(_texto(t.at(i, "observação"))) : "";
    auto& lista = observacoes[categoria];
    if (!obs.empty() && std::find(lista.begin(), lista.end(), obs) == lista.end()) lista.push_back(obs);
  }
  // A category's remarks may be spread over many rows, so descriptions are joined only after the
  // last one, one distinct remark per line.
  for (CodigoQda& filho : raiz.filhos)
    for (const std::string& obs : observacoes[filho.nome])
      filho.descricao += (filho.descricao.empty() ? "" : "\n") + obs;
  return raiz;
}

// Children are written nested inside their parent. `limpo` is one buffer shared by the whole
// recursion: what `limpar` returns holds only until its next call, so it is handed to the writer
// at once.
size_t escrever_codigo(EscritorXml& xml, const CodigoQda& c, std::string& limpo) {
  size_t descartados = 0;
  auto limpar = [&](std::string_view texto) -> const std::string& {
    limpo.clear();
    descartados += limpar_para_xml(texto, limpo);
    return limpo;
  };
  xml.abrir("Code");
  xml.atributo("guid", c.guid);
  xml.atributo("name", limpar(c.nome));
  xml.atributo("isCodable", c.filhos.empty() ? "true" : "false");
  xml.atributo("color", c.cor);
  if (!c.descricao.empty()) xml.elemento_com_texto("Description", limpar(c.descricao));
  for (const CodigoQda& filho : c.filhos) descartados += escrever_codigo(xml, filho, limpo);
  xml.fechar();
  return descartados;
}

}  // namespace

// The kind comes before the key, so one key under two kinds gives two GUIDs. A change to the
// prefix or to a kind would change the identifiers of later exports.
std::string guid_qda(std::string_view tipo, std::string_view chave) {
  std::string nome = "corvela-lab:qda:";
  nome += tipo;
  nome += ':';
  nome += chave;
  return uuid5_url(nome);
}

// Counts two levels only. Parents with 5 and 3 children give 6 + 4 = 10.
size_t LivroDeCodigos::total() const {
  size_t n = 0;
  for (const CodigoQda& r : raizes) n += 1 + r.filhos.size();
  return n;
}

std::string categoria_ia(const RecordTable& corpus, size_t linha) {
  static const std::string kColuna = "categoria_principal_ia";
  if (!corpus.has_column(kColuna)) return "";
  return aparar(_texto(corpus.at(linha, kColuna)));
}

MontagemDoLivro::MontagemDoLivro(const std::optional<DicionarioDaExportacao>& dic)
    : ia_{guid_qda("ia", ""),
          "IA",
          kCorDosGrupos,
          "Categorias principais sugeridas pela análise contextual por IA.",
          {}} {
  if (dic) livro_.raizes.push_back(codigos_do_dicionario(*dic, livro_.guid_da_categoria_lexical));
}

void MontagemDoLivro::acrescentar(const RecordTable& lote) {
  for (size_t i = 0; i < lote.rows(); ++i) {
    std::string categoria = categoria_ia(lote, i);
    // The map lives as long as the assembly, so a category already met in an earlier batch is
    // skipped too.
    if (categoria.empty() ||
        !livro_.guid_da_categoria_ia.emplace(categoria, guid_qda("categoria ia", categoria)).second)
      continue;
    ia_.filhos.push_back({livro_.guid_da_categoria_ia[categoria],
                          categoria,
                          cor(ia_.filhos.size()),
                          "Categoria sugerida pela IA; codifica apenas os textos aceitos ou editados pelo pesquisador.",
                          {}});
  }
}

// Moves the members out, so the object is spent afterwards. The "IA" parent joins only when some
// row named a category.
LivroDeCodigos MontagemDoLivro::concluir() && {
  if (!ia_.filhos.empty()) livro_.raizes.push_back(std::move(ia_));
  return std::move(livro_);
}

LivroDeCodigos montar_livro_de_codigos(const RecordTable& corpus, const std::optional<DicionarioDaExportacao>& dic) {
  MontagemDoLivro montagem(dic);
  montagem.acrescentar(corpus);
  return std::move(montagem).concluir();
}

size_t escrever_codigos(EscritorXml& xml, const LivroDeCodigos& livro) {
  size_t descartados = 0;
  std::string limpo;
  xml.abrir("Codes");
  for (const CodigoQda& raiz : livro.raizes) descartados += escrever_codigo(xml, raiz, limpo);
  xml.fechar();
  return descartados;
}

}  // namespace corvela
