#include "platform/csv.h"

#include <cstring>
#include <string_view>

#include "common/arquivos.h"
#include "common/celula.h"
#include "common/errors.h"
#include "platform/arquivo_saida.h"
#include "platform/texto_celula.h"

namespace corvela {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Position of the first byte that is not valid UTF-8, or npos.
size_t utf8_invalido(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  size_t n = s.size(), i = 0;
  while (i < n) {
    unsigned char c = p[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t extra = (c >= 0xC2 && c <= 0xDF) ? 1 : (c >= 0xE0 && c <= 0xEF) ? 2 : (c >= 0xF0 && c <= 0xF4) ? 3 : 0;
    if (!extra || i + extra >= n) return i;
    for (size_t k = 1; k <= extra; ++k)
      if ((p[i + k] & 0xC0) != 0x80) return i;
    if ((c == 0xE0 && p[i + 1] < 0xA0) || (c == 0xED && p[i + 1] > 0x9F) || (c == 0xF0 && p[i + 1] < 0x90) ||
        (c == 0xF4 && p[i + 1] > 0x8F))
      return i;
    i += extra + 1;
  }
  return std::string_view::npos;
}

size_t linha_de(std::string_view texto, size_t pos) {
  size_t linha = 1;
  for (size_t i = 0; i < pos && i < texto.size(); ++i) linha += texto[i] == '\n';
  return linha;
}

// Splits the text into records of fields, one call per record.
class Leitor {
 public:
  explicit Leitor(std::string_view texto) : t_(texto) {}

  bool fim() const { return p_ >= t_.size(); }
  size_t posicao() const { return p_; }

  // Reads one record into `campos`; returns false for a blank line.
  bool registro(std::vector<std::string>& campos) {
    campos.clear();
    if (fim_de_linha()) return false;
    while (true) {
      campos.emplace_back();
      campo(campos.back());
      if (fim() || fim_de_linha()) return true;
      ++p_;  // the comma
    }
  }

 private:
  // Consumes a line end at the cursor.
  bool fim_de_linha() {
    if (p_ < t_.size() && t_[p_] == '\n') {
      ++p_;
      return true;
    }
    if (p_ < t_.size() && t_[p_] == '\r') {
      p_ += (p_ + 1 < t_.size() && t_[p_ + 1] == '\n') ? 2 : 1;
      return true;
    }
    return false;
  }

  void campo(std::string& out) {
    if (p_ < t_.size() && t_[p_] == '"') {
      entre_aspas(out);
      return;
    }
    size_t inicio = p_;
    while (p_ < t_.size()) {
      char c = t_[p_];
      if (c == ',' || c == '\n' || c == '\r') break;
      ++p_;
    }
    out.assign(t_.data() + inicio, p_ - inicio);
  }

  void entre_aspas(std::string& out) {
    size_t abertura = p_++;
    while (true) {
      const void* achado = std::memchr(t_.data() + p_, '"', t_.size() - p_);
      if (!achado)
        throw ValueError("Aspas não fechadas no CSV a partir da linha " + std::to_string(linha_de(t_, abertura)) + ".");
      size_t q = static_cast<const char*>(achado) - t_.data();
      out.append(t_.data() + p_, q - p_);
      p_ = q + 1;
      if (p_ < t_.size() && t_[p_] == '"') {
        out += '"';
        ++p_;
        continue;
      }
      break;
    }
    // Text after the closing quote belongs to the field, as lenient readers do.
    size_t inicio = p_;
    while (p_ < t_.size() && t_[p_] != ',' && t_[p_] != '\n' && t_[p_] != '\r') ++p_;
    out.append(t_.data() + inicio, p_ - inicio);
  }

  std::string_view t_;
  size_t p_ = 0;
};

bool precisa_aspas(std::string_view s) {
  for (char c : s)
    if (c == ',' || c == '"' || c == '\n' || c == '\r') return true;
  return false;
}

void anexar_campo(std::string& out, std::string_view s) {
  if (!precisa_aspas(s)) {
    out += s;
    return;
  }
  out += '"';
  for (char c : s) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace

RecordTable ler_csv(const std::filesystem::path& caminho) {
  std::string conteudo = ler_arquivo(caminho);
  std::string_view texto = conteudo;
  if (texto.starts_with(kBom)) texto.remove_prefix(kBom.size());
  if (size_t ruim = utf8_invalido(texto); ruim != std::string_view::npos)
    throw ValueError("O CSV não está em UTF-8 (linha " + std::to_string(linha_de(texto, ruim)) + ").");

  Leitor leitor(texto);
  std::vector<std::string> campos;
  while (!leitor.fim() && !leitor.registro(campos)) {
  }
  std::vector<std::string> nomes = nomes_unicos(campos);
  std::vector<std::vector<std::string>> colunas(nomes.size());
  while (!leitor.fim()) {
    size_t inicio = leitor.posicao();
    if (!leitor.registro(campos)) continue;
    if (campos.size() > nomes.size())
      throw ValueError("A linha " + std::to_string(linha_de(texto, inicio)) + " do CSV tem " +
                       std::to_string(campos.size()) + " campos; o cabeçalho tem " + std::to_string(nomes.size()) + ".");
    for (size_t i = 0; i < nomes.size(); ++i) {
      if (i < campos.size()) colunas[i].push_back(std::move(campos[i]));
      else colunas[i].emplace_back();
    }
  }
  RecordTable tabela;
  for (size_t i = 0; i < nomes.size(); ++i) tabela.set_column(nomes[i], tipar_textos(std::move(colunas[i])));
  return tabela;
}

void escrever_csv(const RecordTable& tabela, const std::filesystem::path& caminho) {
  ArquivoSaida saida(caminho);
  std::string& out = saida.buffer();
  out += kBom;
  const auto& colunas = tabela.columns();
  // A line holding one empty field is quoted so that it is not a blank line.
  auto fim_de_linha = [&](size_t inicio) {
    if (colunas.size() == 1 && out.size() == inicio) out += "\"\"";
    out += '\n';
  };
  size_t inicio = out.size();
  for (size_t c = 0; c < colunas.size(); ++c) {
    if (c) out += ',';
    anexar_campo(out, colunas[c].name);
  }
  fim_de_linha(inicio);
  std::string celula;
  for (size_t l = 0; l < tabela.rows(); ++l) {
    inicio = out.size();
    for (size_t c = 0; c < colunas.size(); ++c) {
      if (c) out += ',';
      const Value& v = colunas[c].cells[l];
      if (v.is_text()) {
        anexar_campo(out, v.as_text());
      } else if (!v.is_null()) {
        celula.clear();
        anexar_texto(celula, v);
        anexar_campo(out, celula);
      }
    }
    fim_de_linha(inicio);
    saida.talvez_descarregar();
  }
  saida.fechar();
}

}  // namespace corvela
