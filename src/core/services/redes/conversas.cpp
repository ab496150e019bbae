/*
 * Finds the parent of a reply and gathers whole threads. The network builder uses the column
 * lookup and comentario_pai, while conversa_do_comentario applies the same rules to rebuild one
 * thread from any of its rows. Threads are one level deep: each reply hangs from the top-level
 * comment.
 */
#include "services/redes/conversas.h"

#include <algorithm>

#include "common/errors.h"
#include "services/corpus/palavras.h"

namespace corvela {

const std::vector<std::string>& COLUNAS_COMENTARIO_PAI() {
  static const std::vector<std::string> nomes = {"comentario_pai", "parent_id", "parentId"};
  return nomes;
}

std::string coluna_comentario_pai(const RecordTable& corpus) {
  for (const auto& nome : COLUNAS_COMENTARIO_PAI())
    if (corpus.has_column(nome)) return nome;
  return {};
}

std::string_view comentario_pai(std::string_view pai_guardado, std::string_view comment_id) {
  if (!pai_guardado.empty()) return pai_guardado;
  size_t ponto = comment_id.find('.');
  // "abc.def" gives "abc". An id with no dot, or one that starts with a dot, has no parent part.
  if (ponto == std::string_view::npos || ponto == 0) return {};
  return comment_id.substr(0, ponto);
}

std::vector<size_t> conversa_do_comentario(const RecordTable& corpus, size_t linha) {
  if (!corpus.has_column("comment_id")) throw ValueError("O dataset não tem a coluna comment_id.");
  if (linha >= corpus.rows()) throw ValueError("Linha fora do dataset.");
  const std::string coluna_pai = coluna_comentario_pai(corpus);
  std::string r1, r2;
  // Returns a copy, since the reserve is reused by the next call and a view into it could change.
  auto texto = [&](size_t i, const char* coluna, std::string& reserva) -> std::string {
    return std::string(texto_celula(corpus.at(i, coluna), reserva));
  };
  auto pai_de = [&](size_t i) {
    std::string guardado = coluna_pai.empty() ? std::string() : texto(i, coluna_pai.c_str(), r1);
    std::string id = texto(i, "comment_id", r2);
    return std::string(comentario_pai(guardado, id));
  };
  std::string raiz = pai_de(linha);
  // A row without a parent is itself the top of its thread.
  if (raiz.empty()) raiz = texto(linha, "comment_id", r1);

  std::vector<size_t> respostas;
  std::optional<size_t> principal;
  for (size_t i = 0; i < corpus.rows(); ++i) {
    if (pai_de(i) == raiz)
      respostas.push_back(i);
    else if (!principal && texto(i, "comment_id", r1) == raiz)
      principal = i;
  }
  if (corpus.has_column("data_publicacao")) {
    // Dates are compared as text, so the order is chronological where the stored format sorts that
    // way.
    std::stable_sort(respostas.begin(), respostas.end(), [&](size_t a, size_t b) {
      return _texto(corpus.at(a, "data_publicacao")) < _texto(corpus.at(b, "data_publicacao"));
    });
  }
  // Added after sorting so that it stays first whatever its date.
  if (principal) respostas.insert(respostas.begin(), *principal);
  return respostas;
}

}  // namespace corvela
