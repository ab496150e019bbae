/*
 * Loads a corpus file into a table and suggests which of its columns play known roles. The file
 * extension picks the reader; spreadsheets and CSV go to the platform readers, while the two JSON
 * forms are read here. Both JSON readers check the text's encoding, collect one object per record
 * and hand them to a shared step that turns records into columns. The role suggestion works
 * separately, on the column names of a finished table.
 */
#include "services/corpus/corpus.h"

#include <array>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "common/arquivos.h"
#include "common/errors.h"
#include "common/json_text.h"
#include "common/unicode.h"
#include "common/utf8_valido.h"
#include "platform/csv.h"
#include "platform/limites_leitura.h"
#include "platform/texto_celula.h"
#include "platform/xls_reader.h"
#include "platform/xlsx_reader.h"

namespace fs = std::filesystem;

namespace corvela {

namespace {

// Used both when the document is not a list and when one of its items is not an object.
const char* const kRecusaObjetos = "O arquivo JSON precisa conter uma lista de objetos, um por registro.";

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// The file's text, with a leading byte-order mark left out; bytes that are not
// UTF-8 are refused as the CSV reader refuses them.
std::string texto_de_arquivo(const fs::path& caminho, const char* formato) {
  tamanho_de_arquivo_comum(caminho);
  std::string texto = ler_arquivo(caminho);
  if (std::string_view(texto).starts_with(kBom)) texto.erase(0, kBom.size());
  // The mark is already gone at this point, so the reported position is counted in the text
  // without it.
  if (size_t ruim = posicao_utf8_invalido(texto); ruim != std::string_view::npos)
    throw ValueError(std::string("O arquivo ") + formato + " não está em UTF-8 (linha " +
                     std::to_string(linha_de(texto, ruim)) + ", posição " + std::to_string(ruim) + ").");
  return texto;
}

// Columns in the order their names first appear; a record without a member
// has a null there. The cells are counted before any is spent, since records
// with disjoint members pad every other record.
RecordTable tabela_de_objetos(std::vector<Object>& registros, size_t bytes, const fs::path& caminho) {
  // The keys and `nomes` are views of the member names inside `registros`, so the records must
  // stay in place, with their names untouched, until the columns have been named.
  std::unordered_map<std::string_view, size_t> indice;
  std::vector<std::string_view> nomes;
  // The index is the number of names known so far, and a repeated name changes nothing: {a, b}
  // followed by {c, a} gives a = 0, b = 1, c = 2.
  for (const Object& r : registros)
    for (const auto& membro : r)
      if (indice.try_emplace(membro.first, nomes.size()).second) nomes.push_back(membro.first);
  // The product can far exceed the file: 10,000 records with one distinct name each ask for 100
  // million cells.
  verificar_celulas(registros.size(), nomes.size(), bytes, caminho);
  std::vector<std::vector<Value>> colunas(nomes.size(), std::vector<Value>(registros.size()));
  // Only the values are moved out; the names have to survive because the index still looks at
  // them.
  for (size_t l = 0; l < registros.size(); ++l)
    for (auto& membro : registros[l]) colunas[indice.at(membro.first)][l] = std::move(membro.second);
  RecordTable tabela;
  for (size_t c = 0; c < nomes.size(); ++c) tabela.set_column(std::string(nomes[c]), std::move(colunas[c]));
  normalizar_colunas(tabela, NumerosMistos::Exatos);
  return tabela;
}

RecordTable ler_json_corpus(const fs::path& caminho) {
  std::string texto = texto_de_arquivo(caminho, "JSON");
  Value documento = ler_json(texto);
  if (!documento.is_list()) throw ValueError(kRecusaObjetos);
  std::vector<Object> registros;
  registros.reserve(documento.as_list().size());
  for (Value& item : documento.as_list()) {
    if (!item.is_object()) throw ValueError(kRecusaObjetos);
    // The object is moved out of the parsed document, so its contents are not held twice.
    registros.push_back(std::move(item.as_object()));
  }
  return tabela_de_objetos(registros, texto.size(), caminho);
}

// Parses each line as a document of its own, so an error can name the line it came from. One bad
// line refuses the whole file.
RecordTable ler_jsonl(const fs::path& caminho) {
  std::string conteudo = texto_de_arquivo(caminho, "JSONL");
  std::string_view texto = conteudo;
  std::vector<Object> registros;
  size_t numero = 0;
  while (!texto.empty()) {
    // A last line without a newline gives npos: substr then takes the rest, and remove_prefix
    // below empties the view, which ends the loop.
    size_t fim = texto.find('\n');
    std::string linha = aparar(texto.substr(0, fim));
    texto.remove_prefix(fim == std::string_view::npos ? texto.size() : fim + 1);
    // Counted before blank lines are skipped, so the number in a message is the line's place in
    // the file.
    ++numero;
    if (linha.empty()) continue;
    Value v;
    try {
      v = ler_json(linha);
    } catch (const ValueError& e) {
      throw ValueError("Linha " + std::to_string(numero) + " do arquivo JSONL inválida: " + e.what());
    }
    if (!v.is_object()) throw ValueError("Linha " + std::to_string(numero) + " do arquivo JSONL não é um objeto JSON.");
    registros.push_back(std::move(v.as_object()));
  }
  return tabela_de_objetos(registros, conteudo.size(), caminho);
}

// A role and the labels that suggest it, in order of preference.
struct Papel {
  const char* nome;
  std::vector<const char*> rotulos;
};

// The labels pass through normalizar_rotulo before being compared, so their accents, underscores
// and letter case make no difference. The order of the roles is also the order of the mapping. The
// list is built once, on the first call.
const std::array<Papel, 5>& papeis() {
  static const std::array<Papel, 5> p{{
      {"texto",
       {"texto", "texto original", "texto limpo", "comentario", "comentários", "comment", "content", "body", "text"}},
      {"autor", {"autor", "author", "autor nome", "usuario", "usuário", "user", "username"}},
      {"data_publicacao",
       {"data", "data publicacao", "data_publicacao", "published at", "published_at", "created at", "created_at"}},
      {"source_id", {"source id", "source_id", "fonte", "origem"}},
      {"video_id", {"video id", "video_id", "id video", "id_video"}},
  }};
  return p;
}

}  // namespace

CorpusLido ler_corpus_com_leitura(const fs::path& caminho, const OpcoesLeituraCsv& opcoes) {
  std::string extensao = casefold(caminho.extension().string());
  if (extensao == ".csv" || extensao == ".txt") {
    CsvLido lido = ler_csv_com_formato(caminho, opcoes);
    return {std::move(lido.tabela), std::move(lido.leitura)};
  }
  // The options apply to CSV and TXT alone; other formats ignore them and return an empty
  // `leitura`.
  return {ler_corpus(caminho), Object{}};
}

RecordTable ler_corpus(const fs::path& caminho) {
  // Folding the case lets ".XLSX" reach the same reader as ".xlsx".
  std::string extensao = casefold(caminho.extension().string());
  if (extensao == ".csv" || extensao == ".txt") return ler_csv(caminho);
  if (extensao == ".xlsx") return ler_xlsx(caminho);
  if (extensao == ".xls") return ler_xls(caminho);
  if (extensao == ".json") return ler_json_corpus(caminho);
  if (extensao == ".jsonl" || extensao == ".ndjson") return ler_jsonl(caminho);
  throw ValueError("Formato não suportado. Use CSV, XLSX, JSON ou JSONL.");
}

std::string normalizar_rotulo(std::string_view rotulo) {
  std::string ascii;
  // NFKD splits "ç" into "c" and a combining mark. Every byte of a non-ASCII character in UTF-8 is
  // 0x80 or above, so testing single bytes drops the mark whole and keeps the letter.
  for (char c : nfkd(rotulo))
    if (static_cast<unsigned char>(c) < 0x80) ascii += c;
  std::string out;
  // A separator is only remembered, and written when another kept character follows. This leaves
  // no space at either end and one between words: "__ID--Video " becomes "id video".
  bool separar = false;
  for (char c : casefold(ascii)) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      if (separar && !out.empty()) out += ' ';
      separar = false;
      out += c;
    } else {
      separar = true;
    }
  }
  return out;
}

Object inferir_mapeamento_colunas(const RecordTable& corpus) {
  std::map<std::string, std::string, std::less<>> disponiveis;
  // Maps the normalized label to the real column name. When two names normalize alike, the later
  // column replaces the earlier one.
  for (const auto& nome : corpus.column_names()) disponiveis[normalizar_rotulo(nome)] = nome;
  Object mapeamento;
  std::set<std::string> usadas;
  for (const Papel& papel : papeis()) {
    // The order of the labels decides, not that of the columns: with both "text" and "comentario"
    // present, texto takes "comentario". A role whose labels all fail is left out of the mapping.
    for (const char* rotulo : papel.rotulos) {
      auto it = disponiveis.find(normalizar_rotulo(rotulo));
      if (it == disponiveis.end() || usadas.contains(it->second)) continue;
      mapeamento.set(papel.nome, it->second);
      usadas.insert(it->second);
      break;
    }
  }
  return mapeamento;
}

}  // namespace corvela
