#include "services/corpus/limpeza.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>

#include "common/celula.h"
#include "common/errors.h"
#include "common/espacos.h"
#include "common/hash_texto.h"
#include "common/paralelo.h"
#include "common/regex.h"
#include "common/tempo.h"
#include "common/unicode.h"
#include "services/auditoria/auditoria.h"
#include "services/corpus/colunas_paralelas.h"
#include "services/corpus/marcadores_anonimizacao.h"
#include "services/corpus/palavras.h"

namespace corvela {

namespace {

const Regex& padrao_link() {
  static const Regex r(R"(https?://\S+|www\.\S+)");
  return r;
}
const Regex& padrao_email() {
  static const Regex r(R"([\w.+-]+@[\w.-]+\.[A-Za-z]{2,})");
  return r;
}
const Regex& padrao_mencao() {
  static const Regex r(R"(@[A-Za-z0-9_]+)");
  return r;
}
const Regex& padrao_telefone() {
  static const Regex r(R"(\b(?:\+?\d[\d ()-]{7,}\d)\b)");
  return r;
}

// The patterns are run only on texts that could hold a match: most comments
// have no link, no at sign and no run of digits, and the scans below are much
// cheaper.
bool pode_ter_link(std::string_view t) {
  return t.find("http") != std::string_view::npos || t.find("www.") != std::string_view::npos;
}
bool pode_ter_arroba(std::string_view t) { return t.find('@') != std::string_view::npos; }

// An e-mail address needs an at sign and, at least two bytes later, a dot
// followed by two ASCII letters.
bool pode_ter_email(std::string_view t) {
  const size_t arroba = t.find('@');
  if (arroba == std::string_view::npos) return false;
  auto letra = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  for (size_t p = t.find('.', arroba + 2); p != std::string_view::npos && p + 2 < t.size(); p = t.find('.', p + 1))
    if (letra(t[p + 1]) && letra(t[p + 2])) return true;
  return false;
}

// 1 for the characters a telephone is made of (ASCII digits, space,
// parentheses, hyphen), 2 for the lead bytes from C4 on, which may start a
// decimal digit of another script (below U+0100 there is none).
constexpr std::array<uint8_t, 256> CLASSE_TELEFONE = [] {
  std::array<uint8_t, 256> c{};
  for (unsigned char b : std::string_view("0123456789 ()-")) c[b] = 1;
  for (unsigned b = 0xC4; b < 0x100; ++b) c[b] = 2;
  return c;
}();

// A possible telephone needs nine code points in a row that are decimal
// digits, spaces, parentheses or hyphens.
bool pode_ter_telefone(std::string_view t) {
  bool algum_digito = false;
  for (char c : t) {
    const auto b = static_cast<unsigned char>(c);
    algum_digito |= (b >= '0' && b <= '9') || b >= 0xC4;
  }
  if (!algum_digito) return false;
  size_t seguidos = 0;
  for (size_t i = 0; i < t.size();) {
    const uint8_t classe = CLASSE_TELEFONE[static_cast<unsigned char>(t[i])];
    bool conta = classe == 1;
    if (classe == 2) {
      conta = eh_digito_decimal(proximo_codigo(t, i));
    } else {
      // Other bytes, trailing ones included, never start a digit.
      ++i;
    }
    seguidos = conta ? seguidos + 1 : 0;
    if (seguidos >= 9) return true;
  }
  return false;
}

// Writes the text into `out` with every match replaced by `marca`; false,
// with `out` untouched, when nothing matches. None of the patterns matches an
// empty text.
bool substituir(const Regex& padrao, std::string_view texto, std::string_view marca, std::string& out) {
  RegexMatch m;
  if (!padrao.search(texto, &m)) return false;
  out.clear();
  size_t ultimo = 0;
  do {
    out.append(texto.substr(ultimo, m.inicio - ultimo));
    out += marca;
    ultimo = m.fim;
  } while (padrao.search(texto, &m, ultimo));
  out.append(texto.substr(ultimo));
  return true;
}

void exigir_coluna(const RecordTable& corpus, const std::string& coluna_texto) {
  if (!corpus.has_column(coluna_texto))
    throw ValueError("A coluna de texto '" + coluna_texto + "' não foi encontrada.");
}

// Authors repeat across a corpus: each distinct value of the range is hashed once.
void anonimizar_identidades(const Column& coluna, const Pseudonimizador& codigo_anonimo, size_t inicio, size_t fim,
                            std::vector<Value>& out) {
  std::unordered_map<std::string, std::string, HashTexto, std::equal_to<>> codigos;
  std::string reserva;
  for (size_t i = inicio; i < fim; ++i) {
    std::string_view texto = texto_celula(coluna.cells[i], reserva);
    if (em_branco(texto)) {
      out[i] = std::string();
      continue;
    }
    auto pos = codigos.find(texto);
    if (pos == codigos.end()) pos = codigos.emplace(texto, codigo_anonimo(texto)).first;
    out[i] = pos->second;
  }
}

bool eh_identidade(const std::string& nome) {
  return std::find(COLUNAS_IDENTIDADE.begin(), COLUNAS_IDENTIDADE.end(), nome) != COLUNAS_IDENTIDADE.end();
}

const char* flag(bool b) { return b ? "True" : "False"; }

std::string motivos(std::string_view original, bool remover_urls, bool anonimizar) {
  std::vector<std::string_view> lista;
  if (remover_urls && pode_ter_link(original) && padrao_link().search(original)) lista.push_back("URL");
  if (pode_ter_email(original) && padrao_email().search(original)) lista.push_back("e-mail");
  if (anonimizar && pode_ter_arroba(original) && padrao_mencao().search(original)) lista.push_back("usuário");
  if (lista.empty()) return "normalização de espaços";
  std::string out;
  for (size_t i = 0; i < lista.size(); ++i) {
    if (i) out += "; ";
    out += lista[i];
  }
  return out;
}

}  // namespace

std::string limpar_texto(const Value& valor, bool remover_urls, bool anonimizar) {
  // Buffers that keep their capacity from text to text, so that a cleaned
  // text costs one allocation: its own.
  thread_local std::string atual, outro;
  std::string reserva;
  normalizar_espacos(texto_celula(valor, reserva), atual);
  const bool link = remover_urls && pode_ter_link(atual);
  const bool arroba = pode_ter_arroba(atual);
  // Replacing never joins what surrounded a match into a telephone: the
  // marks hold letters.
  const bool telefone = anonimizar && pode_ter_telefone(atual);
  // Most comments hold nothing to replace and are already normalised.
  if (!link && !arroba && !telefone) return atual;
  bool trocou = false;
  auto aplicar = [&](const Regex& padrao, std::string_view marca) {
    if (!substituir(padrao, atual, marca, outro)) return;
    std::swap(atual, outro);
    trocou = true;
  };
  if (link) aplicar(padrao_link(), MARCA_URL);
  // E-mail addresses go before mentions, so no domain is ever taken for a mention.
  if (arroba && pode_ter_email(atual)) aplicar(padrao_email(), MARCA_EMAIL);
  if (anonimizar && arroba && pode_ter_arroba(atual)) aplicar(padrao_mencao(), MARCA_USUARIO);
  if (telefone && pode_ter_telefone(atual)) aplicar(padrao_telefone(), MARCA_TELEFONE);
  // The marks bring their own spaces; a text left as it was is already normal.
  if (!trocou) return atual;
  normalizar_espacos(atual, outro);
  return outro;
}

RecordTable limpar_anonimizar(const RecordTable& corpus, bool remover_urls, bool anonimizar,
                              const SegredoPseudonimo& segredo, const std::string& coluna_texto, bool registrar,
                              const Acompanhamento& acompanhamento) {
  exigir_coluna(corpus, coluna_texto);
  if (anonimizar) exigir_segredo(segredo);
  const std::vector<Column>& colunas = corpus.columns();
  const size_t n = corpus.rows();
  auto trocada = [&](const Column& c) { return c.name == coluna_texto || (anonimizar && eh_identidade(c.name)); };
  std::vector<size_t> trocadas;
  for (size_t k = 0; k < colunas.size(); ++k)
    if (trocada(colunas[k])) trocadas.push_back(k);
  // The changed columns are filled by row range on every core; the others
  // are shared with the input.
  std::vector<std::vector<Value>> saida = colunas_nulas(trocadas.size(), n);
  em_paralelo(
      n,
      [&](size_t inicio, size_t fim) {
        std::optional<Pseudonimizador> pseudonimo;
        for (size_t j = 0; j < trocadas.size(); ++j) {
          const Column& c = colunas[trocadas[j]];
          if (c.name == coluna_texto) {
            for (size_t i = inicio; i < fim; ++i) saida[j][i] = limpar_texto(c.cells[i], remover_urls, anonimizar);
          } else {
            if (!pseudonimo) pseudonimo.emplace(segredo);
            anonimizar_identidades(c, *pseudonimo, inicio, fim, saida[j]);
          }
        }
      },
      acompanhamento);
  RecordTable t;
  for (size_t k = 0, j = 0; k < colunas.size(); ++k) {
    const Column& c = colunas[k];
    if (trocada(c))
      t.set_column(c.name, std::move(saida[j++]), dtype::OBJECT);
    else
      t.set_column(c.name, c.cells, c.dtype);
  }
  if (registrar) registrar_limpeza(t.rows(), remover_urls, anonimizar);
  return t;
}

void registrar_limpeza(size_t linhas, bool remover_urls, bool anonimizar) {
  registrar_operacao("limpeza", "linhas=" + std::to_string(linhas) + ", urls=" + flag(remover_urls) +
                                    ", anonimização=" + flag(anonimizar));
}

RecordTable sugerir_limpeza(const RecordTable& corpus, bool remover_urls, bool anonimizar,
                            const SegredoPseudonimo& segredo, const std::string& coluna_texto,
                            const Acompanhamento& acompanhamento) {
  exigir_coluna(corpus, coluna_texto);
  RecordTable limpo = limpar_anonimizar(corpus, remover_urls, anonimizar, segredo, coluna_texto, false, acompanhamento);
  const size_t n = corpus.rows();
  const Column& textos = corpus.column(coluna_texto);
  const Column& sugeridos = limpo.column(coluna_texto);
  std::vector<Value> razoes(n), prioridades(n);
  em_paralelo(n, [&](size_t inicio, size_t fim) {
    std::string reserva;
    for (size_t i = inicio; i < fim; ++i) {
      std::string_view original = texto_celula(textos.cells[i], reserva);
      bool mudou = original != sugeridos.cells[i].as_text();
      razoes[i] = mudou ? motivos(original, remover_urls, anonimizar) : std::string();
      prioridades[i] = mudou ? "alta" : "normal";
    }
  });
  RecordTable t = corpus;
  // The cleaned columns are shared with the suggestion columns, not copied.
  t.set_column("texto_sugerido", limpo.column(coluna_texto).cells, dtype::OBJECT);
  if (anonimizar)
    for (const auto& nome : COLUNAS_IDENTIDADE)
      if (t.has_column(nome)) t.set_column(nome + "_sugerido", limpo.column(nome).cells, dtype::OBJECT);
  t.set_column("limpeza_status", std::vector<Value>(n, Value("pendente")), dtype::OBJECT);
  t.set_column("status_revisao", std::vector<Value>(n, Value("Sugerido")), dtype::OBJECT);
  t.set_column("estado_decisao", std::vector<Value>(n, Value("em revisão")), dtype::OBJECT);
  t.set_column("origem_sugestao", std::vector<Value>(n, Value("regra determinística")), dtype::OBJECT);
  t.set_column("data_sugestao", std::vector<Value>(n, Value(agora_iso())), dtype::OBJECT);
  t.set_column("motivos_limpeza", std::move(razoes), dtype::OBJECT);
  t.set_column("prioridade_revisao", std::move(prioridades), dtype::OBJECT);
  return t;
}

std::vector<std::string> identidades_sugeridas(const RecordTable& sugestoes) {
  std::vector<std::string> nomes;
  for (const auto& nome : COLUNAS_IDENTIDADE)
    if (sugestoes.has_column(nome) && sugestoes.has_column(nome + "_sugerido")) nomes.push_back(nome);
  return nomes;
}

RecordTable aplicar_sugestoes_limpeza(const RecordTable& sugestoes, const std::string& coluna_texto,
                                      const std::vector<std::string>& status_aceitos) {
  if (!sugestoes.has_column(coluna_texto) || !sugestoes.has_column("texto_sugerido") ||
      !sugestoes.has_column("limpeza_status"))
    throw ValueError("As sugestões precisam conter texto, texto_sugerido e limpeza_status.");
  std::set<std::string> aceitos;
  for (const auto& s : status_aceitos) aceitos.insert(casefold(s));
  for (const char* s : {"aceito", "aceita", "confirmado", "confirmada"}) aceitos.insert(s);

  const size_t n = sugestoes.rows();
  const bool tem_status = sugestoes.has_column("status_revisao");
  std::vector<bool> aceita(n);
  for (size_t i = 0; i < n; ++i)
    aceita[i] = aceitos.count(casefold(_texto(sugestoes.at(i, "limpeza_status")))) ||
                (tem_status && aceitos.count(casefold(_texto(sugestoes.at(i, "status_revisao")))));

  RecordTable t = sugestoes;
  Column& texto = t.column(coluna_texto);
  const Column& sugerido = sugestoes.column("texto_sugerido");
  std::vector<Value>& textos = texto.cells.mutavel();
  for (size_t i = 0; i < n; ++i)
    if (aceita[i]) textos[i] = sugerido.cells[i];
  texto.dtype = inferir_dtype(textos);
  for (const auto& nome : identidades_sugeridas(sugestoes))
    t.set_column(nome, sugestoes.column(nome + "_sugerido").cells, dtype::OBJECT);

  auto decidir = [&](const char* coluna, const char* sim, const char* nao) {
    if (!t.has_column(coluna)) return;
    std::vector<Value> v;
    v.reserve(n);
    for (size_t i = 0; i < n; ++i) v.emplace_back(aceita[i] ? sim : nao);
    t.set_column(coluna, std::move(v), dtype::OBJECT);
  };
  decidir("estado_decisao", "confirmado", "rejeitado");
  decidir("status_revisao", "Confirmado", "Rejeitado");

  for (const char* nome : {"texto_sugerido", "limpeza_status", "motivos_limpeza"})
    if (t.has_column(nome)) t.drop_column(nome);
  for (const auto& nome : COLUNAS_IDENTIDADE)
    if (t.has_column(nome + "_sugerido")) t.drop_column(nome + "_sugerido");
  return t;
}

}  // namespace corvela
