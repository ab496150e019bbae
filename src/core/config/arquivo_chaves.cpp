/*
 * Reads and edits NAME=value text line by line. Reading and replacing share nome_da_linha, so both
 * agree on which line defines a variable. The helpers pass views into the caller's text, which
 * must outlive them; only finished names, values and lines are copied into strings.
 */
#include "config/arquivo_chaves.h"

#include "common/unicode.h"

namespace corvela {

namespace {

std::vector<std::string_view> linhas(std::string_view t) {
  std::vector<std::string_view> out;
  size_t ini = 0;
  // A final newline adds no empty line: "A\n\nB\n" gives "A", "" and "B".
  while (ini < t.size()) {
    size_t fim = t.find('\n', ini);
    if (fim == std::string_view::npos) fim = t.size();
    out.push_back(t.substr(ini, fim - ini));
    ini = fim + 1;
  }
  return out;
}

// Dropping '\r' lets files with CRLF line ends read like the others.
std::string_view sem_espacos(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The variable a line defines, or "" for blanks, comments and odd lines.
std::string_view nome_da_linha(std::string_view linha, std::string_view* resto = nullptr) {
  std::string_view s = sem_espacos(linha);
  if (s.empty() || s.front() == '#') return {};
  if (s.starts_with("export ")) s = sem_espacos(s.substr(7));
  // The first "=" splits the line, so a value may hold more of them: A=b=c gives A and b=c.
  size_t igual = s.find('=');
  if (igual == std::string_view::npos) return {};
  if (resto) *resto = sem_espacos(s.substr(igual + 1));
  return sem_espacos(s.substr(0, igual));
}

std::string valor_lido(std::string_view v) {
  // The length test keeps a lone quote character from serving as both opening and closing quote.
  if (v.size() >= 2 && (v.front() == '\'' || v.front() == '"') && v.back() == v.front()) {
    char aspa = v.front();
    std::string out;
    std::string_view dentro = v.substr(1, v.size() - 2);
    for (size_t i = 0; i < dentro.size(); ++i) {
      // A backslash is dropped only before the enclosing quote or another backslash: 'a\'b' gives
      // a'b, while 'a\nb' keeps its backslash.
      if (dentro[i] == '\\' && i + 1 < dentro.size() && (dentro[i + 1] == aspa || dentro[i + 1] == '\\')) ++i;
      out += dentro[i];
    }
    return out;
  }
  // A comment in a bare value needs a space before it: abc#1 stays whole, abc #1 gives abc.
  size_t comentario = v.find(" #");
  if (comentario != std::string_view::npos) v = sem_espacos(v.substr(0, comentario));
  return std::string(v);
}

bool so_letras_e_digitos(std::string_view v) {
  // An empty value is not bare, so linha_de_chave writes it as a pair of quotes.
  if (v.empty()) return false;
  for (size_t i = 0; i < v.size();)
    if (!eh_alfanumerico(proximo_codigo(v, i))) return false;
  return true;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> ler_arquivo_chaves(std::string_view conteudo) {
  std::vector<std::pair<std::string, std::string>> out;
  for (std::string_view linha : linhas(conteudo)) {
    std::string_view resto;
    std::string_view nome = nome_da_linha(linha, &resto);
    if (!nome.empty()) out.emplace_back(std::string(nome), valor_lido(resto));
  }
  return out;
}

std::string linha_de_chave(std::string_view nome, std::string_view valor) {
  std::string linha(nome);
  linha += '=';
  if (so_letras_e_digitos(valor)) return linha + std::string(valor);
  linha += '\'';
  for (char c : valor) {
    if (c == '\'') linha += '\\';
    linha += c;
  }
  return linha + '\'';
}

std::string substituir_variavel(std::string_view conteudo, std::string_view nome, std::string_view valor) {
  std::string nova = linha_de_chave(nome, valor);
  std::string out;
  bool trocada = false;
  for (std::string_view linha : linhas(conteudo)) {
    if (!trocada && nome_da_linha(linha) == nome) {
      out += nova;
      trocada = true;
    } else {
      out += linha;
    }
    // Puts back the newline that linhas cut off, and gives one to a last line that had none. Other
    // lines are copied as they stand, so comments and blank lines survive.
    out += '\n';
  }
  if (!trocada) out += nova + '\n';
  return out;
}

}  // namespace corvela
