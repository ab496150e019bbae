// Exchange codebooks: their codes are the categories a researcher already
// uses elsewhere; the terms are still to be written.
#include <pugixml.hpp>

#include <cstring>

#include "common/errors.h"
#include "common/unicode.h"
#include "services/corpus/dicionarios.h"

namespace corvela {

namespace {

constexpr const char* kFormato = "REFI-QDA codebook (.qdc)";
constexpr int kProfundidadeMaxima = 64;

// The name without a namespace prefix.
bool chamado(const pugi::xml_node& no, const char* nome) {
  const char* n = no.name();
  const char* dois_pontos = std::strrchr(n, ':');
  return std::strcmp(dois_pontos ? dois_pontos + 1 : n, nome) == 0;
}

pugi::xml_node filho(const pugi::xml_node& no, const char* nome) {
  for (pugi::xml_node f : no.children())
    if (chamado(f, nome)) return f;
  return {};
}

// A code is codable unless it says isCodable="false"; a code that is not
// (a grouping) gives no category and no part of its children's names.
void codigos(dicionarios_interno::Montagem& montagem, const pugi::xml_node& pai, const std::string& caminho,
             int profundidade) {
  if (profundidade > kProfundidadeMaxima) throw ValueError("Livro de códigos com códigos aninhados demais.");
  for (pugi::xml_node c : pai.children()) {
    if (!chamado(c, "Code")) continue;
    std::string nome = aparar(c.attribute("name").value());
    if (nome.empty()) throw ValueError("Livro de códigos inválido: um código não tem nome.");
    const bool codificavel = std::strcmp(c.attribute("isCodable").value(), "false") != 0 &&
                             std::strcmp(c.attribute("isCodable").value(), "0") != 0;
    std::string categoria = caminho;
    if (codificavel) {
      categoria = caminho.empty() ? nome : caminho + "/" + nome;
      montagem.termo(categoria, "", aparar(filho(c, "Description").text().get()));
    }
    codigos(montagem, c, categoria, profundidade + 1);
  }
}

}  // namespace

DicionarioLido ler_dicionario_qdc(std::string_view bruto) {
  const std::string_view texto = dicionarios_interno::texto_utf8(bruto, kFormato);
  pugi::xml_document doc;
  // No entity expansion beyond XML's own: pugixml never loads a DTD.
  pugi::xml_parse_result r = doc.load_buffer(texto.data(), texto.size(), pugi::parse_default, pugi::encoding_utf8);
  if (!r) {
    size_t linha = 1;
    for (ptrdiff_t i = 0; i < r.offset && static_cast<size_t>(i) < texto.size(); ++i) linha += texto[i] == '\n';
    throw ValueError("Livro de códigos ilegível na linha " + std::to_string(linha) + ": " + r.description());
  }
  const pugi::xml_node raiz = doc.document_element();
  const pugi::xml_node lista = filho(raiz, "Codes");
  if (!chamado(raiz, "CodeBook") || !lista)
    throw ValueError("O arquivo não é um livro de códigos (CodeBook com Codes).");
  dicionarios_interno::Montagem montagem(kFormato);
  codigos(montagem, lista, "", 0);
  return montagem.concluir();
}

}  // namespace corvela
