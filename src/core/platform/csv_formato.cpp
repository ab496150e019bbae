/*
 * Works out how a CSV's bytes are encoded and which character separates its fields, and translates
 * both to and from the names people use for them. The encoding is judged from raw bytes. The
 * separator is judged by scanning the opening records once per candidate and comparing field
 * counts. Detection and conversion of Windows-1252 share one table, so bytes that pass the first
 * are not refused by the second. The functions keep no state between calls.
 */
#include "platform/csv_formato.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "common/errors.h"
#include "common/unicode.h"
#include "common/utf8_valido.h"

namespace corvela {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr char kCandidatos[] = {',', ';', '\t', '|'};
// Enough lines to see a file's shape without reading a large one twice.
constexpr size_t kLinhasDaAmostra = 50;

// Code points of 0x80–0x9F in Windows-1252; 0 where the byte is undefined.
constexpr std::array<uint16_t, 32> kFaixa80 = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                               0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                               0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                               0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Outside 0x80–0x9F a byte is its own code point: 0xE7 stays U+00E7, while 0x80 becomes U+20AC. A
// result of 0 means either an undefined byte or a real NUL, which the caller must tell apart.
uint16_t ponto_de(unsigned char b) { return b >= 0x80 && b < 0xA0 ? kFaixa80[b - 0x80] : b; }

// Three bytes are enough because a 16-bit code point never needs four. U+20AC takes the last
// branch and becomes E2 82 AC.
void anexar_utf8(std::string& out, uint16_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Position of the first byte with no Windows-1252 character, or npos. The NUL byte is excluded
// because it maps to 0 legitimately.
size_t primeiro_indefinido(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size(); ++i)
    if (ponto_de(static_cast<unsigned char>(bytes[i])) == 0 && bytes[i] != '\0') return i;
  return std::string_view::npos;
}

// The field count of each of the first records, quotes respected.
std::vector<size_t> campos_por_registro(std::string_view t, char separador) {
  std::vector<size_t> contagens;
  // Starts at 1 because a record has one field more than it has separators.
  size_t campos = 1;
  bool entre_aspas = false, vazio = true;
  for (size_t i = 0; i < t.size() && contagens.size() < kLinhasDaAmostra; ++i) {
    char c = t[i];
    if (entre_aspas) {
      if (c != '"') continue;
      if (i + 1 < t.size() && t[i + 1] == '"')
        ++i;  // a doubled quote inside the field
      else
        entre_aspas = false;
      continue;
    }
    if (c == '"') {
      entre_aspas = true;
      vazio = false;
    } else if (c == separador) {
      ++campos;
      vazio = false;
    } else if (c == '\n' || c == '\r') {
      // In a CRLF the CR closes the record and the LF then finds it empty, so the pair counts
      // once. Blank lines add nothing for the same reason.
      if (!vazio) contagens.push_back(campos);
      campos = 1;
      vazio = true;
    } else {
      vazio = false;
    }
  }
  // Counts a last record that has no line break after it, including one whose quote was still open
  // at the end.
  if (!vazio && contagens.size() < kLinhasDaAmostra) contagens.push_back(campos);
  return contagens;
}

}  // namespace

// The mark is tested first because it is itself valid UTF-8 and would otherwise be reported as
// plain UTF-8. Pure ASCII comes out as UTF-8.
std::string detectar_codificacao(std::string_view bytes) {
  if (bytes.starts_with(kBom)) return std::string(CODIFICACAO_UTF8_BOM);
  if (posicao_utf8_invalido(bytes) == std::string_view::npos) return std::string(CODIFICACAO_UTF8);
  if (size_t ruim = primeiro_indefinido(bytes); ruim != std::string_view::npos)
    throw ValueError("O CSV não está em UTF-8 nem em Windows-1252 (byte 0x" +
                     std::string(1, "0123456789ABCDEF"[static_cast<unsigned char>(bytes[ruim]) >> 4]) +
                     std::string(1, "0123456789ABCDEF"[static_cast<unsigned char>(bytes[ruim]) & 0xF]) + " na linha " +
                     std::to_string(linha_de(bytes, ruim)) + ").");
  return std::string(CODIFICACAO_WINDOWS_1252);
}

char detectar_separador(std::string_view texto) {
  char melhor = ',';
  // Starting at 1 keeps a candidate that splits nothing from winning. For "a;b;c" followed by
  // "1,5;2;3" the comma gives 1 and 2 fields and is inconsistent, while the semicolon gives 3 and
  // 3 and is chosen.
  size_t melhores_colunas = 1;
  for (char candidato : kCandidatos) {
    std::vector<size_t> contagens = campos_por_registro(texto, candidato);
    if (contagens.empty()) continue;
    bool consistente = std::all_of(contagens.begin(), contagens.end(), [&](size_t n) { return n == contagens[0]; });
    // A tie keeps the earlier candidate: the comma first, as the format's own rule.
    if (consistente && contagens[0] > melhores_colunas) {
      melhor = candidato;
      melhores_colunas = contagens[0];
    }
  }
  return melhor;
}

std::string de_windows_1252(std::string_view bytes) {
  // Checked before converting, since ponto_de would turn an undefined byte into a NUL in the
  // output.
  if (size_t ruim = primeiro_indefinido(bytes); ruim != std::string_view::npos)
    throw ValueError("O CSV tem um byte sem caractere em Windows-1252 na linha " +
                     std::to_string(linha_de(bytes, ruim)) + ".");
  std::string out;
  // The extra eighth is only room for accented letters, which grow to two bytes or more; the
  // string still grows if it falls short.
  out.reserve(bytes.size() + bytes.size() / 8);
  for (unsigned char b : bytes) anexar_utf8(out, ponto_de(b));
  return out;
}

std::string nome_do_separador(char separador) {
  switch (separador) {
    case ';':
      return "ponto e vírgula";
    case '\t':
      return "tabulação";
    case '|':
      return "barra vertical";
    default:
      return "vírgula";
  }
}

char separador_por_nome(std::string_view nome) {
  std::string n = casefold(aparar(nome));
  // The untrimmed name is compared with a real tab, so the match does not depend on what trimming
  // does to it. "\\t" is a backslash and a t, as typed on a command line.
  if (nome == "\t" || n == "tab" || n == "\\t" || n == "tabulação" || n == "tabulacao") return '\t';
  if (n == "," || n == "vírgula" || n == "virgula") return ',';
  if (n == ";" || n == "ponto e vírgula" || n == "ponto e virgula") return ';';
  if (n == "|" || n == "barra vertical") return '|';
  throw ValueError("Separador desconhecido: \"" + std::string(nome) + "\". Use , ; tab ou |.");
}

std::string codificacao_por_nome(std::string_view nome) {
  // Each accepted spelling returns one of the shared constants, so the result compares equal to
  // what detectar_codificacao returns.
  std::string n = casefold(aparar(nome));
  if (n == "utf-8" || n == "utf8") return std::string(CODIFICACAO_UTF8);
  if (n == "utf-8-bom" || n == "utf-8 com bom" || n == "utf-8-sig") return std::string(CODIFICACAO_UTF8_BOM);
  if (n == "windows-1252" || n == "cp1252" || n == "latin1" || n == "latin-1" || n == "iso-8859-1")
    return std::string(CODIFICACAO_WINDOWS_1252);
  throw ValueError("Codificação desconhecida: \"" + std::string(nome) + "\". Use utf-8, utf-8-bom ou windows-1252.");
}

Object registro_da_leitura(const FormatoCsv& formato, const OpcoesLeituraCsv& imposto, size_t colunas) {
  // "detectado" is true for whatever the caller left unset: with only the separator imposed, it
  // holds false for "separador" and true for "codificacao".
  Object registro{{"separador", std::string(1, formato.separador)},
                  {"separador_nome", nome_do_separador(formato.separador)},
                  {"codificacao", formato.codificacao},
                  {"colunas", static_cast<int64_t>(colunas)},
                  {"detectado", Object{{"separador", !imposto.separador.has_value()},
                                       {"codificacao", !imposto.codificacao.has_value()}}}};
  if (imposto.coluna_texto) registro.set("coluna_texto", *imposto.coluna_texto);
  return registro;
}

}  // namespace corvela
