/*
 * Carries a double coding from the draw to the settled disagreements. A sample is drawn by size or
 * share and stored as a derived dataset, each coder gets a workbook holding its units, and the
 * returned files are read back into one row of codes per unit. Export and import both identify
 * rows through id_da_unidade, so they must be given the same sample and category list for the
 * codes to match. Adjudication then writes one human decision at a time to the project, or only
 * validates it when there is no store.
 */
#include "services/stage_actions/codificacao_dupla.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "common/celula.h"
#include "common/errors.h"
#include "common/json_text.h"
#include "common/unicode.h"
#include "platform/xlsx_planilhas.h"
#include "services/corpus/amostragem.h"
#include "services/corpus/corpus.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/acao_confiabilidade.h"
#include "services/stage_actions/gravacao_etapa.h"
#include "services/stage_actions/importacao.h"
#include "services/stage_actions/saida_da_etapa.h"

namespace corvela {

namespace {

// Temporary column that puts every row in one stratum during an unstratified draw; it is dropped
// before the sample is stored.
constexpr const char* COLUNA_ESTRATO_UNICO = "__estrato_unico";

// The record's identifier as the project's research records find it.
std::string id_da_unidade(const RecordTable& amostra, size_t linha) {
  // The first column with a usable value wins, row by row, so a blank record_id falls through to
  // id_texto and then comment_id. The separate null test passes over a null cell whatever text it
  // converts to.
  for (const char* coluna : {"record_id", "id_texto", "comment_id"})
    if (amostra.has_column(coluna)) {
      std::string id = aparar(_texto(amostra.at(linha, coluna)));
      if (!id.empty() && !amostra.at(linha, coluna).is_null()) return id;
    }
  throw ValueError("O registro " + std::to_string(linha + 1) + " da amostra não tem identificador.");
}

// A coder's name as part of a file name: letters, digits, '-' and '_' kept.
std::string nome_de_arquivo(const std::string& codificador) {
  std::string out;
  // Bytes from 0x80 up are kept so that accented letters in UTF-8 are not cut apart. Different
  // names can end up equal here: "Ana B" and "Ana_B" both give "Ana_B", which the export refuses.
  for (unsigned char c : codificador) out += (std::isalnum(c) || c == '-' || c == '_' || c >= 0x80) ? char(c) : '_';
  return out.empty() ? "codificador" : out;
}

// One instruction per row in a single column, ending with the categories joined by "; ".
RecordTable instrucoes(const std::string& codificador, const std::vector<std::string>& categorias) {
  std::string lista;
  for (const auto& c : categorias) lista += (lista.empty() ? "" : "; ") + c;
  RecordTable t({"instrucoes"});
  for (const std::string& l : std::vector<std::string>{
           "Planilha de codificação de " + codificador + ".",
           "Leia cada texto e escolha, na coluna categoria, uma categoria da lista suspensa.",
           "Codifique de forma independente: não consulte outros codificadores nem sugestões automáticas.",
           "Deixe a célula vazia quando não puder codificar o texto.",
           "Não altere as colunas unidade e codificador nem a ordem das linhas.", "Categorias: " + lista})
    t.append_row({Value(l)});
  return t;
}

// A cell without a code reads as empty text, which the callers treat as left blank.
std::string celula(const RecordTable& t, size_t linha, const std::string& coluna) {
  return codigo_da_celula(t.at(linha, coluna)).value_or("");
}

// One coder's sheet: unit -> code (empty cells left out).
std::map<std::string, std::string> codigos_da_planilha(const RecordTable& t, const std::string& arquivo,
                                                       const std::string& coluna_codigo) {
  // A unit that appears twice keeps its last non-empty code; a blank repeat does not erase an
  // earlier one.
  std::map<std::string, std::string> out;
  for (size_t i = 0; i < t.rows(); ++i) {
    std::string unidade = celula(t, i, "unidade");
    std::string codigo = celula(t, i, coluna_codigo);
    // The row number is the one seen in a spreadsheet: the header is row 1, so index 0 is reported
    // as row 2.
    if (unidade.empty()) throw ValueError(arquivo + ": a linha " + std::to_string(i + 2) + " não tem unidade.");
    if (!codigo.empty()) out[unidade] = codigo;
  }
  return out;
}

// Null and NaN count as the same stratum. NaN never equals itself, so a plain comparison would
// break a run of missing values into strata of one row. Numbers match by value even when one is an
// integer and the other a real.
bool mesmo_estrato(const Value& a, const Value& b) {
  auto nulo = [](const Value& v) { return v.is_null() || (v.is_real() && std::isnan(v.as_real())); };
  if (nulo(a) || nulo(b)) return nulo(a) && nulo(b);
  if (a.is_number() && b.is_number()) return a.as_number() == b.as_number();
  return a.kind() == b.kind() && _texto(a) == _texto(b);
}

// Each stratum drawn whole: the sampler's front-to-back shuffle puts the rows
// a smaller sample would take first, so a share is the first part of each.
RecordTable amostrar_fracao(const RecordTable& corpus, const std::string& coluna, double fracao, int64_t semente) {
  // The size asked for is the row count of the whole corpus, which no stratum can exceed, so none
  // is cut short. It is at least 1 even for an empty corpus.
  RecordTable todas = amostrar(corpus, coluna, static_cast<int64_t>(std::max<size_t>(corpus.rows(), 1)), semente);
  const Column& estrato = todas.column(coluna);
  std::vector<size_t> linhas;
  // Each pass handles one run of equal strata, from i up to fim, and relies on the sampler
  // returning the rows of a stratum side by side.
  for (size_t i = 0; i < todas.rows();) {
    size_t fim = i + 1;
    while (fim < todas.rows() && mesmo_estrato(estrato.cells[fim], estrato.cells[i])) ++fim;
    // Rounds up, so 10% of 25 rows takes 3. The small subtraction absorbs floating-point excess:
    // 0.07 * 100 comes out slightly above 7 and would otherwise take 8 rows instead of 7.
    const auto n = static_cast<size_t>(std::ceil(fracao * static_cast<double>(fim - i) - 1e-9));
    for (size_t k = i; k < i + n; ++k) linhas.push_back(k);
    i = fim;
  }
  return todas.take(linhas);
}

}  // namespace

// Fills either the share or the size of the request and leaves it untouched when the text is
// refused.
void ler_tamanho_ou_fracao(const std::string& texto, const std::string& campo, PedidoAmostraDupla& pedido) {
  std::string limpo = aparar(texto);
  const bool percentual = !limpo.empty() && limpo.back() == '%';
  if (percentual) limpo = aparar(limpo.substr(0, limpo.size() - 1));
  std::optional<double> numero = codigo_numerico(limpo);
  // "10%" is stored as 0.1. The size keeps its former value, which does no harm because a share
  // takes precedence in the draw.
  if (percentual && numero && *numero > 0 && *numero <= 100) {
    pedido.fracao = *numero / 100;
    return;
  }
  // Only plain whole numbers pass: "30" does, while "30.0" and "3e1" are refused although their
  // value is whole. The 1e15 limit stays within the integers a double holds exactly, so the cast
  // loses nothing. Clearing the share matters, since one left from an earlier reading would
  // override this size.
  if (!percentual && numero && *numero == std::floor(*numero) && std::abs(*numero) < 1e15 &&
      limpo.find_first_of(".,eE") == std::string::npos) {
    pedido.tamanho = static_cast<int64_t>(*numero);
    pedido.fracao.reset();
    return;
  }
  throw ValueError("O campo " + campo + " deve conter um número inteiro ou uma porcentagem de 0 a 100 (como 10%).");
}

ResultadoEtapa amostrar_para_codificacao_dupla(ProjectStore* store, const RecordTable& corpus,
                                               const std::optional<std::string>& origem_id,
                                               const PedidoAmostraDupla& pedido) {
  const std::string coluna = aparar(pedido.coluna_estrato);
  // A share, when present, wins over the size; both ways use the request's seed.
  auto sortear = [&](const RecordTable& t, const std::string& c) {
    return pedido.fracao ? amostrar_fracao(t, c, *pedido.fracao, pedido.semente)
                         : amostrar(t, c, pedido.tamanho, pedido.semente);
  };
  ResultadoEtapa r;
  // The sampler needs a column to stratify by, so a copy of the corpus gets one with the constant
  // 0 and the whole dataset is drawn as a single stratum.
  if (coluna.empty()) {
    RecordTable com_estrato = corpus;
    com_estrato.set_column(COLUNA_ESTRATO_UNICO, std::vector<Value>(corpus.rows(), Value(int64_t{0})), "int64");
    r.tabela = sortear(com_estrato, COLUNA_ESTRATO_UNICO);
    r.tabela.drop_column(COLUNA_ESTRATO_UNICO);
  } else {
    r.tabela = sortear(corpus, coluna);
  }
  // Only the measure that was used is recorded, next to the seed and the stratum column, so the
  // parameters show how the sample was drawn. An empty "coluna" means an unstratified draw.
  Object parametros{{"coluna", coluna}, {"semente", pedido.semente}};
  if (pedido.fracao)
    parametros.set("fracao", *pedido.fracao);
  else
    parametros.set("tamanho", pedido.tamanho);
  r.dataset_id = criar_derivado(store, r.tabela, "Amostra para codificação dupla", ETAPA_CODIFICACAO_DUPLA, parametros,
                                "", origem_id);
  return r;
}

// The set answers whether a name was seen and the vector keeps the order. Names are compared after
// trimming, so "Apoio " in the dictionary and "Apoio" from the AI give one entry, in the
// dictionary's place.
std::vector<std::string> categorias_de_codificacao(const std::vector<std::string>& do_dicionario,
                                                   const std::vector<std::string>& da_ia) {
  std::vector<std::string> out;
  std::set<std::string> vistas;
  for (const auto* lista : {&do_dicionario, &da_ia})
    for (const auto& c : *lista) {
      std::string nome = aparar(c);
      if (!nome.empty() && vistas.insert(nome).second) out.push_back(nome);
    }
  return out;
}

// Reads the dictionary rows and the journal, then leaves trimming and duplicates to
// categorias_de_codificacao.
std::vector<std::string> categorias_do_projeto(const ProjectStore& store) {
  std::vector<std::string> do_dicionario, da_ia;
  RecordTable dicionario = store.dicionario_ativo();
  for (size_t i = 0; i < dicionario.rows(); ++i) do_dicionario.push_back(_texto(dicionario.at(i, "categoria")));
  for (const Object& e : store.eventos()) {
    const Value& usadas = e.get("details")["categorias_utilizadas"];
    if (_texto(e.get("event")) != "análise por IA" || !usadas.is_list()) continue;
    // Cleared at each matching event, so only the last one in the journal's order counts. An AI
    // event without a category list is skipped above and leaves the earlier list standing.
    da_ia.clear();
    // An entry may be an object with its name under "nome" or the bare name.
    for (const Value& c : usadas.as_list()) da_ia.push_back(c.is_object() ? _texto(c["nome"]) : _texto(c));
  }
  return categorias_de_codificacao(do_dicionario, da_ia);
}

// Arguments, unit identifiers and file names are all checked before the first workbook is written.
std::vector<std::filesystem::path> exportar_planilhas_de_codificacao(ProjectStore* store, const RecordTable& amostra,
                                                                     const std::vector<std::string>& codificadores,
                                                                     const std::vector<std::string>& categorias,
                                                                     const std::filesystem::path& pasta) {
  if (codificadores.size() < 2) throw ValueError("Informe ao menos dois codificadores.");
  if (categorias.empty())
    throw ValueError("Não há categorias: salve um dicionário temático ou informe categorias na tela de IA.");
  if (amostra.empty()) throw ValueError("Gere a amostra para codificação dupla antes de exportar.");
  // The rows every coder shares, in sample order. The category starts as null and the coder is
  // filled in per copy; no other sample column is carried over, which keeps the coding blind.
  RecordTable base({"unidade", "texto", "categoria", "codificador"});
  for (size_t i = 0; i < amostra.rows(); ++i)
    base.append_row({Value(id_da_unidade(amostra, i)),
                     amostra.has_column("texto") ? Value(_texto(amostra.at(i, "texto"))) : Value(""), Value(nullptr),
                     Value("")});
  // Clashes are looked for on the cleaned file name, not the coder's name, because two coders with
  // the same file name would overwrite each other's workbook. The same coder listed twice is
  // caught as well.
  std::map<std::string, std::string> dono_do_arquivo;
  for (const auto& codificador : codificadores) {
    auto [it, novo] = dono_do_arquivo.emplace(nome_de_arquivo(codificador), codificador);
    if (!novo)
      throw ValueError("Os codificadores \"" + it->second + "\" e \"" + codificador +
                       "\" teriam a mesma planilha: use nomes distintos.");
  }
  std::vector<std::filesystem::path> escritos;
  for (const auto& codificador : codificadores) {
    RecordTable folha = base;
    for (size_t i = 0; i < folha.rows(); ++i) folha.set(i, "codificador", codificador);
    std::filesystem::path destino = pasta / ("codificacao_" + nome_de_arquivo(codificador) + ".xlsx");
    recusar_saida_do_projeto(store, destino, "exports");
    // The drop-down is bound to the categoria column and offers the same list that the
    // instructions sheet spells out.
    escrever_xlsx_planilhas({{"Codificação", folha, ListaDeValores{"categoria", categorias, "Categorias"}},
                             {"Instruções", instrucoes(codificador, categorias), std::nullopt}},
                            destino);
    escritos.push_back(destino);
  }
  return escritos;
}

// Gathers the codes per coder first, from either file layout, then checks them against the sample
// and the categories, and only then builds the result.
Codificacoes importar_codificacoes(const std::vector<std::filesystem::path>& arquivos, const RecordTable& amostra,
                                   const std::vector<std::string>& codificadores,
                                   const std::vector<std::string>& categorias) {
  if (codificadores.size() < 2) throw ValueError("Informe ao menos dois codificadores.");
  // coder -> (unit -> code), and the file each coder's codes came from
  std::map<std::string, std::map<std::string, std::string>> por_codificador;
  // Kept so that an error found after all files are read can still name the file it came from.
  std::map<std::string, std::string> arquivo_de;
  for (const auto& arquivo : arquivos) {
    RecordTable t = ler_corpus(arquivo);
    const std::string nome = arquivo.filename().string();
    if (!t.has_column("unidade")) throw ValueError(nome + ": falta a coluna unidade.");
    // A workbook with both columns belongs to one coder, named by its first row; the other rows'
    // codificador cells are not consulted. A later file for the same coder replaces the earlier
    // one entirely.
    if (t.has_column("categoria") && t.has_column("codificador")) {
      std::string quem = t.rows() ? celula(t, 0, "codificador") : std::string();
      if (quem.empty()) throw ValueError(nome + ": a coluna codificador está vazia.");
      por_codificador[quem] = codigos_da_planilha(t, nome, "categoria");
      arquivo_de[quem] = nome;
      continue;
    }
    // Otherwise each requested coder with a column of that name is read, so one file can serve
    // several. A file with no such column adds nothing, and the missing coder is reported further
    // down.
    for (const auto& c : codificadores)
      if (t.has_column(c)) {
        por_codificador[c] = codigos_da_planilha(t, nome, c);
        arquivo_de[c] = nome;
      }
  }
  // The sample's order lives in d.unidades; the sets serve only for lookup.
  std::set<std::string> unidades, permitidas(categorias.begin(), categorias.end());
  Codificacoes d;
  d.codificadores = codificadores;
  for (size_t i = 0; i < amostra.rows(); ++i) {
    d.unidades.push_back(id_da_unidade(amostra, i));
    unidades.insert(d.unidades.back());
  }
  // A coder who returned a sheet with every code blank still has an entry and passes; only one
  // with no sheet or column is refused.
  for (const auto& c : codificadores)
    if (!por_codificador.count(c)) throw ValueError("Falta a planilha (ou coluna) do codificador " + c + ".");
  // Covers every sheet read, including one from a coder who was not asked for. Categories must
  // match the list exactly, and blank codes never reach this point.
  for (const auto& [quem, codigos] : por_codificador)
    for (const auto& [unidade, codigo] : codigos) {
      if (!unidades.count(unidade))
        throw ValueError(arquivo_de[quem] + ": a unidade " + unidade + " não pertence à amostra.");
      if (!permitidas.count(codigo))
        throw ValueError(arquivo_de[quem] + ": a categoria \"" + codigo + "\" da unidade " + unidade +
                         " não está na lista.");
    }
  // Each row of d.codigos follows d.unidades and each position in it follows codificadores. If the
  // first coder chose "Apoio" and the second left the unit blank, the row is "Apoio" and nullopt.
  for (const auto& unidade : d.unidades) {
    std::vector<std::optional<std::string>> linha;
    for (const auto& c : codificadores) {
      const auto& codigos = por_codificador[c];
      auto it = codigos.find(unidade);
      linha.push_back(it == codigos.end() ? std::nullopt : std::optional<std::string>(it->second));
    }
    d.codigos.push_back(std::move(linha));
  }
  return d;
}

void adjudicar_discordancia(ProjectStore* store, const std::string& amostra_id, const Adjudicacao& a) {
  if (store && store->demo_read_only())
    throw PermissionError("Crie uma cópia editável da demonstração para registrar decisões humanas.");
  if (aparar(a.pesquisador).empty())
    throw ValueError("Informe o nome, as iniciais ou o código do pesquisador responsável.");
  if (aparar(a.categoria_final).empty()) throw ValueError("Escolha a categoria final da unidade.");
  // Without a project the call ends as a validation and nothing is recorded.
  if (!store) return;
  // codificadores and codigos are read in parallel, so codigos needs an entry for every coder. A
  // unit a coder left blank is stored as null, which keeps the coder's name in the record.
  Object codigos;
  for (size_t c = 0; c < a.codificadores.size(); ++c)
    codigos.set(a.codificadores[c], a.codigos[c] ? Value(*a.codigos[c]) : Value(nullptr));
  // The decision is passed as a table of one row, whose record_id ties it to the unit.
  RecordTable linha({"record_id"});
  linha.append_row({Value(a.unidade)});
  // Opened before the decision and its journal event and concluded only after both have been
  // written; an exception in between skips concluir.
  GravacaoDaEtapa gravacao(store);
  store->registrar_decisoes_humanas(amostra_id, linha, aparar(a.pesquisador), aparar(a.categoria_final),
                                    json_armazenado(Object{{"codificacoes", codigos}}));
  store->registrar_evento(EVENTO_ADJUDICACAO,
                          Object{{"record_id", a.unidade},
                                 {"codificacoes", codigos},
                                 {"categoria_final", aparar(a.categoria_final)},
                                 {"researcher", aparar(a.pesquisador)}},
                          amostra_id);
  gravacao.concluir();
}

}  // namespace corvela
