// YAML dictionaries as text-analysis packages write them: a mapping from
// category to a list of terms, categories nested at will. Scalars are read as
// written: a term such as "no" or "null" is a word, not a value.
#include <yaml-cpp/yaml.h>

#include "common/errors.h"
#include "common/unicode.h"
#include "services/corpus/dicionarios.h"

namespace corvela {

namespace {

constexpr const char* kFormato = "YAML";
// Real dictionaries nest a few levels.
constexpr int kProfundidadeMaxima = 32;

[[noreturn]] void recusar(const YAML::Node& no, const std::string& motivo) {
  throw ValueError("Dicionário YAML inválido na linha " + std::to_string(no.Mark().line + 1) + ": " + motivo);
}

class Leitura {
 public:
  dicionarios_interno::Montagem montagem{kFormato};

  // The terms under `categoria`: a list, one term, or nested categories.
  void valor(const std::string& categoria, const YAML::Node& no, int profundidade) {
    if (profundidade > kProfundidadeMaxima) recusar(no, "categorias aninhadas demais.");
    switch (no.Type()) {
      case YAML::NodeType::Null:
      case YAML::NodeType::Undefined:
        return;
      case YAML::NodeType::Scalar:
        termo(categoria, no);
        return;
      case YAML::NodeType::Sequence:
        for (const auto& item : no) {
          if (item.IsMap())
            mapa(categoria, item, profundidade + 1);
          else if (item.IsScalar())
            termo(categoria, item);
          else if (!item.IsNull())
            recusar(item, "uma lista de termos só pode conter termos ou categorias.");
        }
        return;
      case YAML::NodeType::Map:
        mapa(categoria, no, profundidade + 1);
        return;
    }
  }

  void mapa(const std::string& pai, const YAML::Node& no, int profundidade) {
    for (const auto& par : no) {
      if (!par.first.IsScalar()) recusar(par.first, "o nome de uma categoria deve ser um texto.");
      std::string nome = aparar(par.first.Scalar());
      if (nome.empty()) recusar(par.first, "categoria sem nome.");
      valor(pai.empty() ? nome : pai + "/" + nome, par.second, profundidade);
    }
  }

 private:
  void termo(const std::string& categoria, const YAML::Node& no) {
    if (categoria.empty()) recusar(no, "termo fora de uma categoria.");
    std::string t = aparar(no.Scalar());
    if (t.empty()) return;
    montagem.termo(categoria, t);
  }
};

}  // namespace

DicionarioLido ler_dicionario_yaml(std::string_view bruto) {
  const std::string_view texto = dicionarios_interno::texto_utf8(bruto, kFormato);
  YAML::Node raiz;
  try {
    raiz = YAML::Load(std::string(texto));
  } catch (const YAML::Exception& e) {
    throw ValueError("Dicionário YAML inválido na linha " + std::to_string(e.mark.line + 1) + ": " + e.msg);
  }
  if (!raiz.IsMap()) throw ValueError("O dicionário YAML precisa ser um mapa de categorias para listas de termos.");
  Leitura leitura;
  leitura.mapa("", raiz, 0);
  return leitura.montagem.concluir();
}

}  // namespace corvela
