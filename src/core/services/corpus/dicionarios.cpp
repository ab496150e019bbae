/*
 * Picks a reader for a foreign dictionary by its file extension and holds the pieces the readers
 * share. A file is checked for size, read whole and handed to one of three format readers. Each
 * reader passes the text through `texto_utf8`, adds rows to a `Montagem` and ends with `concluir`,
 * so the term limit and the counts work alike for all formats. `descrever_leitura` then turns
 * those counts into a sentence.
 */
#include "services/corpus/dicionarios.h"

#include "common/arquivos.h"
#include "common/errors.h"
#include "common/unicode.h"
#include "common/utf8_valido.h"
#include "platform/limites_leitura.h"

namespace fs = std::filesystem;

namespace corvela {

namespace {

// Far above any real dictionary; a larger file, or one whose aliases or
// categories multiply into more terms, is a mistake, not a dictionary.
constexpr size_t kMaximoBytes = size_t{64} << 20;
constexpr size_t kMaximoTermos = size_t{1} << 20;

std::string extensao(const fs::path& arquivo) { return casefold(arquivo.extension().string()); }

}  // namespace

namespace dicionarios_interno {

Montagem::Montagem(std::string formato) { lido_.formato = std::move(formato); }

void Montagem::termo(const std::string& categoria, const std::string& termo, const std::string& observacao) {
  // The limit counts rows, not distinct terms: one term in three categories uses three of the
  // 1,048,576.
  if (termos_.size() >= kMaximoTermos)
    throw ValueError("O dicionário passa de " + std::to_string(kMaximoTermos) + " termos.");
  // Recorded even when the term is empty, so a codebook without terms still reports its
  // categories.
  vistas_.insert(categoria);
  if (!termo.empty()) ++lido_.termos_preenchidos;
  // A lone "*" has no prefix to match and is not counted; "amor*" is.
  if (termo.size() > 1 && termo.back() == '*') ++lido_.curingas;
  categorias_.emplace_back(categoria);
  termos_.emplace_back(termo);
  observacoes_.emplace_back(observacao);
}

// Moves the columns and the result out, so a `Montagem` can be closed only once.
DicionarioLido Montagem::concluir() {
  lido_.categorias = vistas_.size();
  lido_.termos.set_column("categoria", std::move(categorias_), "object");
  lido_.termos.set_column("termo", std::move(termos_), "object");
  lido_.termos.set_column("observação", std::move(observacoes_), "object");
  return std::move(lido_);
}

std::string_view texto_utf8(std::string_view texto, std::string_view formato) {
  // The returned view points into the caller's buffer, which must outlive it.
  if (texto.substr(0, 3) == "\xEF\xBB\xBF") texto.remove_prefix(3);
  if (size_t p = posicao_utf8_invalido(texto); p != std::string_view::npos)
    throw ValueError("O dicionário " + std::string(formato) + " não está em UTF-8 (linha " +
                     std::to_string(linha_de(texto, p)) + ").");
  return texto;
}

}  // namespace dicionarios_interno

bool e_dicionario_de_outro_formato(const fs::path& arquivo) {
  const std::string e = extensao(arquivo);
  return e == ".dic" || e == ".yaml" || e == ".yml" || e == ".qdc";
}

DicionarioLido ler_dicionario_de_outro_formato(const fs::path& arquivo) {
  // Checked before reading, so an oversized file is never loaded.
  if (tamanho_de_arquivo_comum(arquivo) > kMaximoBytes)
    throw FileError("O dicionário " + arquivo.filename().string() + " passa de 64 MB.");
  const std::string texto = ler_arquivo(arquivo);
  const std::string e = extensao(arquivo);
  if (e == ".dic") return ler_dicionario_dic(texto);
  if (e == ".qdc") return ler_dicionario_qdc(texto);
  if (e == ".yaml" || e == ".yml") return ler_dicionario_yaml(texto);
  throw ValueError("Formato de dicionário não reconhecido: " + arquivo.filename().string());
}

std::string descrever_leitura(const DicionarioLido& lido) {
  auto n = [](size_t v, const char* um, const char* varios) {
    return std::to_string(v) + " " + (v == 1 ? um : varios);
  };
  std::string texto = "Formato: " + lido.formato + "; " + n(lido.categorias, "categoria", "categorias") + ", " +
                      n(lido.termos_preenchidos, "termo", "termos");
  if (lido.curingas > 0)
    texto += ", " + std::to_string(lido.curingas) +
             " com curinga (*), mantidos como termos com * (a classificação os aplica como prefixo de palavra)";
  return texto + ".";
}

}  // namespace corvela
