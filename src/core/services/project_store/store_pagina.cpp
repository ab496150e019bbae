// The dataset browser's query: search, filters and order run inside SQLite
// with bound values only; a page parses no more than its own payloads. The
// search reads the payloads' values, which the content hash vouches for.
#include <algorithm>
#include <cctype>
#include <future>
#include <optional>
#include <thread>
#include <vector>

#include "common/celula.h"
#include "common/errors.h"
#include "common/unicode.h"
#include "services/project_store/busca_valores.h"
#include "services/project_store/montador_tabela.h"
#include "services/project_store/project_store.h"
#include "services/project_store/store_interno.h"

namespace corvela {

using namespace store_interno;

namespace {

// A field of the query: a column of dataset_records, or a payload member (read
// with json_extract and a bound path to sort; its values searched to filter).
// Only these fixed names enter the SQL.
struct Campo {
  const char* chave;
  const char* coluna;  // nullptr for a payload member
  const char* membro;
};

// Filters read the payload, which the content hash vouches for, rather than
// the columns beside it.
constexpr Campo FILTROS[] = {
    {"video_id", nullptr, "video_id"},
    {"data", nullptr, "data_publicacao"},
    {"data_publicacao", nullptr, "data_publicacao"},
    {"idioma", nullptr, "idioma"},
    {"categoria", nullptr, "categorias_lexicais"},
    {"status_revisao", nullptr, "status_revisao"},
    {"origem", nullptr, "origem_sugestao"},
    {"modelo_ia", nullptr, "modelo_ia"},
    {"provedor", nullptr, "provedor_ia"},
    {"amostra", nullptr, "estrato_teste"},
};

constexpr Campo ORDENACOES[] = {
    {"row_order", "row_order", nullptr},
    {"texto", "text_value", nullptr},
    {"video_id", "video_id", nullptr},
    {"data_publicacao", nullptr, "data_publicacao"},
    {"status_revisao", nullptr, "status_revisao"},
};

template <size_t N>
const Campo* procurar(const Campo (&tabela)[N], std::string_view chave) {
  for (const auto& c : tabela)
    if (chave == c.chave) return &c;
  return nullptr;
}

// The field's SQL, binding the JSON path of a payload member.
std::string expressao(const Campo& campo, std::vector<Value>& valores) {
  if (campo.coluna) return campo.coluna;
  valores.emplace_back(std::string("$.\"") + campo.membro + "\"");
  return "json_extract(payload_json, ?)";
}

// A column the dataset's type contract names, whose name fits in a bound JSON
// path. Any other name, whatever it holds, never reaches the query.
bool coluna_ordenavel(const List& contrato, std::string_view nome) {
  if (nome.empty() || nome.find_first_of("\"\\") != std::string_view::npos) return false;
  for (const auto& item : contrato) {
    const Value& coluna = item.is_object() ? item["name"] : item;
    if (coluna.is_text() && coluna.as_text() == nome) return true;
  }
  return false;
}

std::string maiusculas(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::toupper(c); });
  return out;
}

}  // namespace

ClausulaPaginada ProjectStore::_consulta_paginada(std::string_view dataset_id, std::string_view busca,
                                                  const Object& filtros, std::string_view ordenacao,
                                                  std::string_view direcao) const {
  ClausulaPaginada c;
  c.condicao = "dataset_id = ?";
  c.valores.emplace_back(std::string(dataset_id));
  if (std::string termo = termo_de_busca(busca); !termo.empty()) {
    c.condicao += " AND valores_contem(payload_json, ?)";
    c.valores.emplace_back(std::move(termo));
  }
  for (const auto& [chave, valor] : filtros) {
    const Campo* campo = procurar(FILTROS, chave);
    if (!campo || valor.is_null()) continue;
    const std::string texto = _texto(valor);
    std::string termo = termo_de_busca(texto);
    if (termo.empty() || texto == "Todos") continue;
    c.condicao += " AND valores_contem(payload_json, ?, ?)";
    c.valores.emplace_back(std::move(termo));
    c.valores.emplace_back(std::string(campo->membro));
  }
  const std::string sentido = maiusculas(direcao) == "DESC" ? " DESC" : " ASC";
  if (const Campo* ordem = procurar(ORDENACOES, ordenacao)) {
    c.ordem = expressao(*ordem, c.valores_ordem) + sentido;
  } else if (ordenacao == "record_id" || ordenacao == "source_record_id") {
    c.ordem = std::string(ordenacao) + sentido;
  } else if (coluna_ordenavel(contrato_dataset(dataset_id), ordenacao)) {
    c.valores_ordem.emplace_back("$.\"" + std::string(ordenacao) + "\"");
    c.ordem = "json_extract(payload_json, ?)" + sentido;
  } else {
    c.ordem = "row_order" + sentido;
  }
  if (c.ordem.rfind("row_order ", 0) != 0) c.ordem += ", row_order ASC";
  return c;
}

namespace {

int vincular(Statement& s, const std::vector<Value>& valores, int primeiro = 1) {
  for (const auto& v : valores) s.bind(primeiro++, v);
  return primeiro;
}

// Above this many records a search's count is split into parts of the
// dataset's order, each but the first counted on a connection of its own on
// another core: as many parts as there are cores, up to four. A million
// records are scanned in a quarter of the time.
constexpr int64_t kRegistrosParaContarEmPartes = 200000;
constexpr unsigned kMaximoDePartes = 4;

// The records from row_order `desde` to before `ate`, either end open when absent.
int64_t contar(const Database& db, const ClausulaPaginada& c, std::optional<int64_t> desde = {},
               std::optional<int64_t> ate = {}) {
  registrar_busca_valores(db);
  Statement s = db.prepare("SELECT COUNT(*) FROM dataset_records WHERE " + c.condicao +
                           (desde ? " AND row_order >= ?" : "") + (ate ? " AND row_order < ?" : ""));
  int proximo = vincular(s, c.valores);
  if (desde) s.bind(proximo++, *desde);
  if (ate) s.bind(proximo, *ate);
  s.step();
  return s.column_int(0);
}

}  // namespace

int64_t ProjectStore::contar_registros_filtrados(std::string_view dataset_id, std::string_view busca,
                                                 const Object& filtros) {
  auto trava = travar();
  std::string id = dataset_escolhido(dataset_id);
  if (id.empty()) return 0;
  _validar_hash_dataset(id);
  ClausulaPaginada c = _consulta_paginada(id, busca, filtros, "row_order", "ASC");
  // Without search or filters every record matches: the stored count says how
  // many, once checked against the records.
  const int64_t registros = registros_conferidos(id);
  if (c.valores.size() == 1) return registros;
  // The other connection sees what this one does only outside a transaction;
  // the store's lock keeps this program's other writes out meanwhile.
  if (registros < kRegistrosParaContarEmPartes || db_.in_transaction()) return contar(db_, c);
  Statement extremos = db_.prepare("SELECT MIN(row_order), MAX(row_order) FROM dataset_records WHERE dataset_id = ?");
  extremos.bind(1, id);
  extremos.step();
  const int64_t primeiro = extremos.column_int(0);
  const auto partes = static_cast<int64_t>(std::clamp(std::thread::hardware_concurrency(), 2u, kMaximoDePartes));
  const int64_t passo = (extremos.column_int(1) - primeiro) / partes + 1;
  // Part k counts from its own start to the next part's; the first and the last are open-ended.
  auto inicio = [&](int64_t parte) { return primeiro + passo * parte; };
  std::vector<std::future<int64_t>> outras;
  for (int64_t parte = 1; parte < partes; ++parte)
    outras.push_back(std::async(std::launch::async, [&, parte] {
      return contar(outra_conexao(), c, inicio(parte),
                    parte + 1 < partes ? std::optional<int64_t>(inicio(parte + 1)) : std::nullopt);
    }));
  int64_t total = contar(db_, c, std::nullopt, inicio(1));
  for (auto& outra : outras) total += outra.get();
  return total;
}

RecordTable ProjectStore::carregar_dataset_pagina(const ConsultaPagina& consulta) {
  if (consulta.limite < 1 || consulta.deslocamento < 0) throw ValueError("Limite e deslocamento devem ser válidos.");
  auto trava = travar();
  std::string id = dataset_escolhido(consulta.dataset_id);
  if (id.empty()) return RecordTable();
  _validar_hash_dataset(id);
  ClausulaPaginada c = _consulta_paginada(id, consulta.busca, consulta.filtros, consulta.ordenacao, consulta.direcao);
  registrar_busca_valores(db_);
  Statement s = db_.prepare("SELECT record_id, source_record_id, payload_json FROM dataset_records WHERE " +
                            c.condicao + " ORDER BY " + c.ordem + " LIMIT ? OFFSET ?");
  int proximo = vincular(s, c.valores);
  proximo = vincular(s, c.valores_ordem, proximo);
  s.bind(proximo, consulta.limite).bind(proximo + 1, consulta.deslocamento);
  MontadorTabela montador;
  while (s.step()) {
    try {
      montador.adicionar_registro(s.column_view(2), s.column_view(0), s.column_view(1));
    } catch (const ValueError&) {
      throw ValueError(msg_registro_corrompido(id));
    }
  }
  if (montador.linhas() == 0) return RecordTable();
  List contrato = contrato_dataset(id);
  return _restaurar_tipos(std::move(montador).tabela(), contrato);
}

}  // namespace corvela
