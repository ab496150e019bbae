/*
 * Turns corpus rows into text sources, and undecided AI suggestions into notes. `identificar` must
 * see the rows first, to fix each source's GUID; `no_lote` then sets the batch that the writing
 * methods read. Callers pass row numbers of the whole corpus, and the cell readers subtract the
 * batch's first row. The GUIDs of selections, AI codings and notes derive from the source's, so a
 * reference and its target agree without a table linking them.
 */
#include "services/corpus/exportacao_qdpx_fontes.h"

#include <charconv>
#include <cmath>
#include <set>
#include <string_view>
#include <unordered_set>

#include "common/celula.h"
#include "common/tempo.h"
#include "common/unicode.h"
#include "platform/xml_escrita.h"

namespace corvela {

namespace {

constexpr const char* kColunasVariaveis[] = {"video_id", "tipo",      "data_publicacao",
                                             "curtidas", "respostas", "categorias_lexicais"};
// Compared exactly with the stored decision: only these two texts turn an AI category into a
// coding.
constexpr const char* kAceita = "aceita pelo pesquisador";
constexpr const char* kEditada = "editada pelo pesquisador";

// Prefixes are tested, so the width does not matter: "int32" and "int64" both give Integer. An
// unknown dtype falls back to Text.
std::string tipo_da_coluna(const std::string& dtype) {
  if (dtype.rfind("int", 0) == 0 || dtype.rfind("uint", 0) == 0) return "Integer";
  if (dtype.rfind("float", 0) == 0) return "Float";
  if (dtype == "bool") return "Boolean";
  if (dtype.rfind("datetime", 0) == 0) return "DateTime";
  return "Text";
}

// The value as the variable's type writes it; nothing for a cell that has no such value.
std::optional<std::string> valor_tipado(const Value& v, const std::string& tipo) {
  if (v.is_null()) return std::nullopt;
  // The cell must hold the declared type itself. A text cell in an Integer column yields nothing,
  // not a converted or malformed value.
  if (tipo == "Integer") {
    if (v.is_int()) return std::to_string(v.as_int());
    return std::nullopt;
  }
  if (tipo == "Float") {
    if (!v.is_number() || !std::isfinite(v.as_number())) return std::nullopt;
    // Fixed notation avoids exponents, so a large or tiny number is spelled out digit by digit.
    // The largest double takes 309 digits and the smallest some 326 characters, which is why the
    // buffer is this long.
    char buf[400];
    auto [fim, erro] = std::to_chars(buf, buf + sizeof buf, v.as_number(), std::chars_format::fixed);
    if (erro != std::errc()) return std::nullopt;
    return std::string(buf, fim);
  }
  if (tipo == "Boolean") {
    if (v.is_bool()) return v.as_bool() ? "true" : "false";
    return std::nullopt;
  }
  if (tipo == "DateTime") {
    if (v.is_datetime()) return texto_iso(v.as_datetime());
    return std::nullopt;
  }
  return _texto(v);
}

// A stored moment as the schema's date-time, or nothing when it is not one.
std::optional<std::string> data_hora_xsd(const std::string& iso) {
  auto t = ler_iso(iso);
  if (!t) return std::nullopt;
  return texto_iso(*t);
}

}  // namespace

std::vector<VariavelQda> variaveis_do_corpus(const RecordTable& corpus, const std::string& dataset_id) {
  std::vector<VariavelQda> vs;
  for (const char* nome : kColunasVariaveis) {
    int c = corpus.column_index(nome);
    if (c < 0) continue;
    const Column& coluna = corpus.columns()[static_cast<size_t>(c)];
    // `coluna` points into the table passed in, so it serves only while that table lives and is
    // the current batch.
    vs.push_back({guid_qda("variavel", dataset_id + "\n" + nome), nome, tipo_da_coluna(coluna.dtype), &coluna});
  }
  return vs;
}

// Must run before the rows of a new batch are written: `escrever_variavel` indexes the column by
// the row's place in the batch.
void ligar_variaveis(std::vector<VariavelQda>& variaveis, const RecordTable& lote) {
  for (VariavelQda& v : variaveis) v.coluna = &lote.column(v.nome);
}

const std::vector<std::string>& COLUNAS_VARIAVEIS_QDA() {
  static const std::vector<std::string> nomes(std::begin(kColunasVariaveis), std::end(kColunasVariaveis));
  return nomes;
}

UsuariosQda usuarios_do_estudo(const EstudoParaQda& estudo) {
  UsuariosQda u;
  // Researchers' keys carry a "pesquisador" prefix, so one named like the program still gets a
  // GUID of their own. Empty names are skipped and a repeated name is kept once.
  u.programa = guid_qda("usuario", "Corvela Lab");
  for (const std::string& p : estudo.pesquisadores)
    if (!p.empty()) u.pesquisador.emplace(p, guid_qda("usuario", "pesquisador\n" + p));
  return u;
}

// The study, the codebook and the users are kept by reference and must outlive this object.
FontesQda::FontesQda(const EstudoParaQda& estudo, const LivroDeCodigos& livro, const UsuariosQda& usuarios,
                     size_t linhas_previstas)
    : estudo_(estudo), livro_(livro), usuarios_(usuarios), agora_(agora_iso()) {
  if (estudo.dicionario) casador_.emplace(estudo.dicionario->termos);
  // `linhas_previstas` must cover every row to be identified, because growth beyond it could move
  // the strings that `vistos_` views.
  guids_.reserve(linhas_previstas);
  vistos_.reserve(linhas_previstas);
}

const std::vector<std::string>& FontesQda::COLUNAS_DA_IDENTIFICACAO() {
  static const std::vector<std::string> nomes = {"record_id", "id_texto", "comment_id", "categoria_principal_ia",
                                                 "decisao_pesquisador"};
  return nomes;
}

const std::vector<std::string>& FontesQda::COLUNAS_DAS_NOTAS() {
  static const std::vector<std::string> nomes = {"record_id",           "id_texto",
                                                 "comment_id",          "categoria_principal_ia",
                                                 "decisao_pesquisador", "categorias_secundarias_ia",
                                                 "justificativa_ia",    "grau_confianca_ia"};
  return nomes;
}

// Batches must come in corpus order, without gaps, starting at row 0: each GUID is appended, and
// later found by its row number.
void FontesQda::identificar(const RecordTable& lote, size_t primeira) {
  no_lote(lote, primeira);
  // A project's record ids are unique and keep a source's identifier across
  // exports; a table from elsewhere may repeat an id, and its row then tells
  // them apart. An id is seen again when its source's GUID is: the set reads
  // the GUIDs kept for the document instead of a copy of every id.
  for (size_t i = primeira; i < primeira + lote.rows(); ++i) {
    std::string id = identificador(i);
    guids_.push_back(guid_qda("fonte", estudo_.dataset_id + "\n" + id));
    // The first row with an id keeps the plain GUID. If rows 4 and 9 both hold "c1", row 9 gets
    // the GUID of "c1" plus "linha 9". The overwritten string is never one that the set views: an
    // empty id skips the insertion, and a repeated one fails it.
    if (id.empty() || !vistos_.insert(guids_.back()).second)
      guids_.back() = guid_qda("fonte", estudo_.dataset_id + "\n" + id + "\nlinha " + std::to_string(i));
    pendentes_ += tem_sugestao_pendente(i);
  }
}

// Swapping with an empty set gives the memory back, which `clear` need not do.
void FontesQda::concluir_identificacao() { std::unordered_set<std::string_view>().swap(vistos_); }

// Keeps only a pointer, so the batch must stay alive while its rows are read.
void FontesQda::no_lote(const RecordTable& lote, size_t primeira) {
  lote_ = &lote;
  primeira_ = primeira;
}

// With a batch starting at row 1000, row 1003 is read from its row 3. A missing column reads as an
// empty cell.
std::string FontesQda::texto_da_celula(size_t linha, const char* coluna) const {
  if (!lote_->has_column(coluna)) return "";
  return _texto(lote_->at(linha - primeira_, coluna));
}

std::string FontesQda::identificador(size_t linha) const {
  for (const char* c : {"record_id", "id_texto", "comment_id"}) {
    std::string id = aparar(texto_da_celula(linha, c));
    if (!id.empty()) return id;
  }
  return "";
}

std::string FontesQda::nome(size_t linha) const {
  for (const char* c : {"comment_id", "record_id"}) {
    std::string id = aparar(texto_da_celula(linha, c));
    if (!id.empty()) return id;
  }
  return "linha_" + std::to_string(linha);
}

// The identifier is trimmed before the lookup, so the keys of `decisoes` must be trimmed too.
const DecisaoDaExportacao* FontesQda::decisao(size_t linha) const {
  auto it = estudo_.decisoes.find(identificador(linha));
  return it == estudo_.decisoes.end() ? nullptr : &it->second;
}

// Any entry in `decisoes`, whatever it says, ends the wait, and so does a filled
// `decisao_pesquisador`. A rejected suggestion therefore gets neither a note nor a coding.
bool FontesQda::tem_sugestao_pendente(size_t linha) const {
  if (categoria_ia(*lote_, linha - primeira_).empty()) return false;
  const DecisaoDaExportacao* d = decisao(linha);
  return !d && aparar(texto_da_celula(linha, "decisao_pesquisador")).empty();
}

// Returns the shared buffer, which the next call overwrites. A caller that needs the text for
// longer must copy it, as `escrever_fonte` does with the source's text.
const std::string& FontesQda::limpo(std::string_view texto, QdaEscrito& conta) {
  limpo_.clear();
  conta.caracteres_descartados += limpar_para_xml(texto, limpo_);
  return limpo_;
}

void FontesQda::escrever_fonte(EscritorXml& xml, size_t linha, const std::vector<VariavelQda>& variaveis,
                               QdaEscrito& conta) {
  xml.abrir("TextSource");
  xml.atributo("guid", guids_[linha]);
  xml.atributo("name", limpo(nome(linha), conta));
  xml.atributo("creatingUser", usuarios_.programa);
  xml.atributo("creationDateTime", agora_);
  // Selection offsets count Unicode code points of the text as written, after the clean-up.
  const std::string texto = limpo(texto_da_celula(linha, "texto"), conta);
  xml.elemento_com_texto("PlainTextContent", texto);
  escrever_selecoes(xml, linha, texto, conta);
  escrever_codificacao_ia(xml, linha, conta);
  if (tem_sugestao_pendente(linha)) {
    xml.abrir("NoteRef");
    // `escrever_nota` derives the same GUID. Notes must be written for exactly the rows that pass
    // this test, or the reference has no target.
    xml.atributo("targetGUID", guid_qda("nota", guids_[linha]));
    xml.fechar();
  }
  for (const VariavelQda& v : variaveis) escrever_variavel(xml, v, linha, conta);
  xml.fechar();
  ++conta.fontes;
}

void FontesQda::escrever_selecoes(EscritorXml& xml, size_t linha, const std::string& texto, QdaEscrito& conta) {
  if (!casador_ || texto.empty()) return;
  const TextoDobrado dobrado = dobrar_com_origem(texto);
  // The search runs over the folded text, whose positions may differ from those of the written
  // text, so each match is mapped back before its offsets are used.
  casador_->procurar(dobrado.dobrado, [&](uint32_t padrao, size_t inicio, size_t fim) {
    const auto [de, ate] = dobrado.no_original(inicio, fim);
    const auto& regras = casador_->regras_do_padrao(padrao);
    // Pattern and start are both in the key: one pattern found twice in a text, or two patterns
    // starting at the same place, give different GUIDs.
    const std::string guid =
        guid_qda("selecao", guids_[linha] + "\n" + std::to_string(padrao) + "\n" + std::to_string(de));
    xml.abrir("PlainTextSelection");
    xml.atributo("guid", guid);
    // Several rules can share one pattern; the first lends its term as the selection's name.
    xml.atributo("name", limpo(casador_->regras()[regras.front()].termo, conta));
    xml.atributo("startPosition", std::to_string(de));
    xml.atributo("endPosition", std::to_string(ate));
    xml.atributo("creatingUser", usuarios_.programa);
    std::set<std::string> codificadas;
    for (uint32_t r : regras) {
      const std::string& categoria = casador_->regras()[r].categoria;
      // Rules with categories A, B and A give two codings. A second A would also repeat the GUID,
      // which derives from the selection and the code.
      if (!codificadas.insert(categoria).second) continue;
      // `at` throws for an unknown category, so the codebook must come from the same dictionary as
      // the matcher.
      const std::string& codigo = livro_.guid_da_categoria_lexical.at(categoria);
      xml.abrir("Coding");
      xml.atributo("guid", guid_qda("codificacao", guid + "\n" + codigo));
      xml.atributo("creatingUser", usuarios_.programa);
      xml.abrir("CodeRef");
      xml.atributo("targetGUID", codigo);
      xml.fechar();
      xml.fechar();
      ++conta.codificacoes;
    }
    xml.fechar();
    ++conta.selecoes;
  });
}

void FontesQda::escrever_codificacao_ia(EscritorXml& xml, size_t linha, QdaEscrito& conta) {
  const DecisaoDaExportacao* d = decisao(linha);
  if (!d || (d->decisao != kAceita && d->decisao != kEditada)) return;
  const std::string categoria = categoria_ia(*lote_, linha - primeira_);
  if (categoria.empty()) return;
  xml.abrir("Coding");
  // A source has at most one such coding, so its own GUID is enough as the key.
  xml.atributo("guid", guid_qda("codificacao ia", guids_[linha]));
  auto usuario = usuarios_.pesquisador.find(d->pesquisador);
  // A researcher not among the declared users, or a date that cannot be read, leaves the attribute
  // out; the coding itself is still written.
  if (usuario != usuarios_.pesquisador.end()) xml.atributo("creatingUser", usuario->second);
  if (auto quando = data_hora_xsd(d->criado_em)) xml.atributo("creationDateTime", *quando);
  xml.abrir("CodeRef");
  // The codebook must have been built from all the rows. Both sides read the category through
  // `categoria_ia`, so the trimmed keys agree.
  xml.atributo("targetGUID", livro_.guid_da_categoria_ia.at(categoria));
  xml.fechar();
  xml.fechar();
  ++conta.codificacoes;
}

void FontesQda::escrever_variavel(EscritorXml& xml, const VariavelQda& v, size_t linha, QdaEscrito& conta) {
  std::optional<std::string> valor = valor_tipado(v.coluna->cells[linha - primeira_], v.tipo);
  // A cell without a usable value writes no element at all, not an empty one.
  if (!valor) return;
  xml.abrir("VariableValue");
  xml.abrir("VariableRef");
  xml.atributo("targetGUID", v.guid);
  xml.fechar();
  // The element's name comes from the type: Integer gives "IntegerValue".
  xml.elemento_com_texto(v.tipo + "Value", limpo(*valor, conta));
  xml.fechar();
}

// Does not check that the suggestion is pending: the caller selects the rows with
// `tem_sugestao_pendente` and sets their batch first.
void FontesQda::escrever_nota(EscritorXml& xml, size_t linha, QdaEscrito& conta) {
  std::string texto =
      "Sugestão da IA ainda não decidida pelo pesquisador (não é uma codificação).\nCategoria principal: " +
      categoria_ia(*lote_, linha - primeira_);
  for (auto [coluna, rotulo] :
       {std::pair{"categorias_secundarias_ia", "Categorias secundárias"},
        std::pair{"justificativa_ia", "Justificativa"}, std::pair{"grau_confianca_ia", "Grau de confiança"}}) {
    std::string valor = aparar(texto_da_celula(linha, coluna));
    // Blank or missing columns add no line, so a label never stands without a value.
    if (!valor.empty()) texto += std::string("\n") + rotulo + ": " + valor;
  }
  xml.abrir("Note");
  xml.atributo("guid", guid_qda("nota", guids_[linha]));
  xml.atributo("name", limpo("Sugestão da IA — " + nome(linha), conta));
  xml.atributo("creatingUser", usuarios_.programa);
  xml.atributo("creationDateTime", agora_);
  xml.elemento_com_texto("PlainTextContent", limpo(texto, conta));
  xml.fechar();
  ++conta.notas;
}

}  // namespace corvela
