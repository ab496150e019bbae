/*
 * Writes a network to disk in the chosen format and reports paths and hashes. The XML formats are
 * built whole in memory by their own functions and saved as one file, while CSV becomes an edge
 * table and a node table. The two tables are joined by node ids made from the position in
 * rede.nos, so both must come from the same unchanged network.
 */
#include "services/redes/escrita_rede.h"

#include "common/errors.h"
#include "common/escrita_atomica.h"
#include "common/hashing.h"
#include "common/unicode.h"
#include "platform/csv.h"
#include "services/redes/atributos_no.h"

namespace corvela {

namespace {

// Column names network tools look for when they import a pair of tables.
RecordTable tabela_de_nos(const Rede& rede) {
  // Two fixed columns come first, so attribute k sits in column 2 + k. The same offset is used
  // when filling and when naming them.
  std::vector<std::vector<Value>> colunas(2 + ATRIBUTOS_NO().size());
  for (size_t i = 0; i < rede.nos.size(); ++i) {
    const NoRede& no = rede.nos[i];
    colunas[0].emplace_back("n" + std::to_string(i));
    colunas[1].emplace_back(no.rotulo);
    for (size_t k = 0; k < ATRIBUTOS_NO().size(); ++k) colunas[2 + k].push_back(ATRIBUTOS_NO()[k].valor(no));
  }
  RecordTable t;
  t.set_column("Id", std::move(colunas[0]));
  t.set_column("Label", std::move(colunas[1]));
  for (size_t k = 0; k < ATRIBUTOS_NO().size(); ++k) t.set_column(ATRIBUTOS_NO()[k].nome, std::move(colunas[2 + k]));
  return t;
}

// Ids repeat the "n" plus index form of the node table, so an edge from 0 to 3 reads n0, n3. The
// direction is the same on each row because it belongs to the whole network.
RecordTable tabela_de_arestas(const Rede& rede) {
  std::vector<Value> origem, destino, peso, tipo;
  const char* direcao = rede.dirigida ? "Directed" : "Undirected";
  for (const auto& a : rede.arestas) {
    origem.emplace_back("n" + std::to_string(a.origem));
    destino.emplace_back("n" + std::to_string(a.destino));
    peso.emplace_back(a.peso);
    tipo.emplace_back(direcao);
  }
  RecordTable t;
  t.set_column("Source", std::move(origem));
  t.set_column("Target", std::move(destino));
  t.set_column("Weight", std::move(peso));
  t.set_column("Type", std::move(tipo));
  return t;
}

std::filesystem::path caminho_dos_nos(const std::filesystem::path& destino) {
  std::filesystem::path nos = destino;
  // Only the last extension is split off: "rede.csv" gives "rede_nos.csv" and "a.b.csv" gives
  // "a.b_nos.csv", in the same folder.
  nos.replace_filename(destino.stem().string() + "_nos" + destino.extension().string());
  return nos;
}

}  // namespace

FormatoRede formato_rede_por_nome(std::string_view nome) {
  std::string n = casefold(nome);
  if (n == "gexf") return FormatoRede::Gexf;
  if (n == "graphml") return FormatoRede::Graphml;
  if (n == "csv") return FormatoRede::Csv;
  // The message repeats the name as typed, not the casefolded copy.
  throw ValueError("Formato de rede não suportado: " + std::string(nome) + ". Use gexf, graphml ou csv.");
}

std::string nome_do_formato_rede(FormatoRede formato) {
  switch (formato) {
    case FormatoRede::Gexf:
      return "gexf";
    case FormatoRede::Graphml:
      return "graphml";
    case FormatoRede::Csv:
      return "csv";
  }
  return {};
}

ArquivosRede escrever_rede(const Rede& rede, FormatoRede formato, const std::filesystem::path& destino) {
  ArquivosRede r;
  r.arquivo = destino;
  if (formato == FormatoRede::Csv) {
    // Labels may be stored names: a spreadsheet must not run one as a formula.
    r.nos = caminho_dos_nos(destino);
    // The node table goes first, so if writing it throws, the edge file is not touched.
    r.hash_nos = escrever_csv(tabela_de_nos(rede), *r.nos, {.proteger_formulas = true});
    r.hash = escrever_csv(tabela_de_arestas(rede), destino, {.proteger_formulas = true});
    return r;
  }
  std::string conteudo = formato == FormatoRede::Gexf ? gexf_da_rede(rede) : graphml_da_rede(rede);
  escrever_arquivo_atomico(destino, conteudo);
  // Hashes the same string that was handed to the writer, without reading the file back. The node
  // path and hash stay empty for these formats.
  r.hash = sha256_hex(conteudo);
  return r;
}

}  // namespace corvela
