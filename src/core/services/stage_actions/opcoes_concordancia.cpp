/*
 * Declares the options of three text analyses (concordance, collocations, keywords) and turns the
 * values typed for them into parameter structures. Each OPCOES_ table holds names, labels,
 * defaults, allowed values and the message for a missing value; the matching parametros_ function
 * reads through a Leitor built on that same table. Defaults and checks thus live in the tables,
 * and bad input surfaces as a ValueError. A name must match in both places, since a parametros_
 * function that asks for an undeclared option throws.
 */
#include "services/stage_actions/opcoes_concordancia.h"

#include <algorithm>
#include <charconv>

#include "common/errors.h"
#include "common/unicode.h"
#include "services/stage_actions/acao_exploratoria.h"

namespace corvela {

namespace {

const OpcaoAnalise COLUNA{"coluna", "Coluna de texto:", TipoOpcao::Texto, "texto", "coluna de texto (padrão: texto)"};
const OpcaoAnalise STOPWORDS{"stopwords", "Stopwords:", TipoOpcao::Texto, "", "stopwords separadas por vírgula"};

// The last field is the message thrown when the value is blank; the empty braces before it stand
// for the list of choices, which only Escolha options use.
OpcaoAnalise termo(const char* ajuda) {
  return {"termo", "Termo:", TipoOpcao::Texto, "", ajuda, {}, "Informe o termo da busca."};
}

OpcaoAnalise frequencia_minima(const char* ajuda) {
  return {"min-freq", "Frequência mínima:", TipoOpcao::Inteiro, "3", ajuda};
}

// Reads the values against their declaration.
class Leitor {
 public:
  // Keeps references only, so the table and the values must outlive the reader. The tables are
  // function statics, and the readers here are locals of the functions that receive the values.
  Leitor(const std::vector<OpcaoAnalise>& opcoes, const ValoresOpcoes& valores) : opcoes_(opcoes), valores_(valores) {}

  // Every other reader goes through here. A missing or blank value takes the default, and only if
  // that is blank too does the option's own message apply. For janela in the concordance, "  "
  // gives "8"; for termo it throws.
  std::string texto(const std::string& nome) const {
    const OpcaoAnalise& o = opcao(nome);
    auto it = valores_.find(nome);
    std::string v = it == valores_.end() ? std::string() : aparar(it->second);
    if (v.empty()) v = o.padrao;
    if (v.empty() && !o.falta.empty()) throw ValueError(o.falta);
    // The default passes through this check as well, so it must be one of the listed choices.
    if (o.tipo == TipoOpcao::Escolha && std::find(o.valores.begin(), o.valores.end(), v) == o.valores.end())
      throw ValueError("Valor inválido em " + rotulo(o) + ": " + v + ".");
    return v;
  }
  int64_t inteiro(const std::string& nome) const {
    const std::string v = texto(nome);
    // Only an option without a default gets here blank, such as limite, which then yields 0.
    if (v.empty()) return 0;
    int64_t n = 0;
    const char* fim = v.data() + v.size();
    // from_chars does not accept a leading plus sign, so it is stepped over: "+12" gives 12.
    // Requiring the parse to end at fim rejects "12a", and a number too large for int64_t fails
    // with the same message.
    auto [parou, erro] = std::from_chars(v.data() + (v.front() == '+'), fim, n);
    if (erro != std::errc() || parou != fim) throw ValueError(rotulo(opcao(nome)) + " deve ser um número inteiro.");
    return n;
  }
  // Presence is what counts: any text that is not blank turns the switch on, even "0". To turn it
  // off, leave the option out or blank.
  bool chave(const std::string& nome) const { return !texto(nome).empty(); }
  std::vector<std::string> lista(const std::string& nome) const { return separar_stopwords(texto(nome)); }

 private:
  // Only names asked for by the code are looked up, so an extra key in the values is ignored, not
  // reported.
  const OpcaoAnalise& opcao(const std::string& nome) const {
    for (const auto& o : opcoes_)
      if (o.nome == nome) return o;
    throw ValueError("Opção desconhecida: " + nome);
  }
  // Labels carry a colon for the form; it is dropped inside messages, so "Limite de linhas:" reads
  // "Limite de linhas deve ser um número inteiro."
  static std::string rotulo(const OpcaoAnalise& o) {
    return o.rotulo.ends_with(':') ? o.rotulo.substr(0, o.rotulo.size() - 1) : o.rotulo;
  }

  const std::vector<OpcaoAnalise>& opcoes_;
  const ValoresOpcoes& valores_;
};

}  // namespace

// Built on the first call and kept until the program ends, so the returned reference can be held.
const std::vector<OpcaoAnalise>& OPCOES_KWIC() {
  static const std::vector<OpcaoAnalise> opcoes = {
      termo("palavra, expressão de várias palavras ou curinga * no início ou no fim"),
      {"regex", "Expressão regular", TipoOpcao::Chave, "", "o termo é uma expressão regular aplicada a cada palavra"},
      {"janela", "Janela (palavras):", TipoOpcao::Inteiro, "8", "palavras de cada lado (padrão 8)"},
      COLUNA,
      {"ordenar",
       "Ordenar por:",
       TipoOpcao::Escolha,
       "ordem",
       "esquerda, direita ou ordem do dataset (padrão: ordem)",
       {"esquerda", "direita", "ordem"}},
      {"limite", "Limite de linhas:", TipoOpcao::Inteiro, "", "no máximo N linhas (padrão: todas)"},
  };
  return opcoes;
}

const std::vector<OpcaoAnalise>& OPCOES_COLOCACOES() {
  static const std::vector<OpcaoAnalise> opcoes = {
      termo("a palavra-nó (palavra, expressão ou curinga *)"),
      {"janela", "Janela (palavras):", TipoOpcao::Inteiro, "5", "palavras de cada lado do nó (padrão 5)"},
      frequencia_minima("coocorrências mínimas de um colocado (padrão 3)"),
      {"medida",
       "Ordenar por:",
       TipoOpcao::Escolha,
       "ll",
       "ll, pmi, t ou dice (padrão: ll)",
       {"ll", "pmi", "t", "dice"}},
      COLUNA,
      STOPWORDS,
  };
  return opcoes;
}

// grupo and alvo carry a message and are therefore required; referencia has neither default nor
// message, so a blank one passes.
const std::vector<OpcaoAnalise>& OPCOES_PALAVRAS_CHAVE() {
  static const std::vector<OpcaoAnalise> opcoes = {
      {"grupo",
       "Coluna de grupo:",
       TipoOpcao::Texto,
       "",
       "coluna que separa as partes (ex.: video_id)",
       {},
       "Informe a coluna de grupo."},
      {"alvo",
       "Valor-alvo:",
       TipoOpcao::Texto,
       "",
       "valor da coluna nas linhas da parte-alvo",
       {},
       "Informe o valor-alvo."},
      {"referencia", "Referência:", TipoOpcao::Texto, "",
       "valor da parte de referência (padrão: todas as outras linhas)"},
      frequencia_minima("frequência mínima nas duas partes juntas (padrão 3)"),
      COLUNA,
      STOPWORDS,
  };
  return opcoes;
}

ParametrosConcordancia parametros_kwic(const ValoresOpcoes& valores) {
  const Leitor l(OPCOES_KWIC(), valores);
  ParametrosConcordancia p;
  p.termo = l.texto("termo");
  p.regex = l.chave("regex");
  p.janela = l.inteiro("janela");
  p.coluna_texto = l.texto("coluna");
  const std::string ordem = l.texto("ordenar");
  // texto has already refused anything outside the declared choices, so the last branch can only
  // mean "ordem". A choice added to the table needs a branch here too, or it would silently fall
  // into that one.
  p.ordenar = ordem == "esquerda"  ? OrdemConcordancia::Esquerda
              : ordem == "direita" ? OrdemConcordancia::Direita
                                   : OrdemConcordancia::Ordem;
  p.limite = l.inteiro("limite");
  return p;
}

ParametrosColocacoes parametros_colocacoes(const ValoresOpcoes& valores) {
  const Leitor l(OPCOES_COLOCACOES(), valores);
  ParametrosColocacoes p;
  p.termo = l.texto("termo");
  p.janela = l.inteiro("janela");
  p.min_freq = l.inteiro("min-freq");
  const std::string medida = l.texto("medida");
  // The final branch stands for "ll", the default; as with the ordering above, a new measure must
  // be added both here and in the table.
  p.medida = medida == "pmi"    ? MedidaAssociacao::PMI
             : medida == "t"    ? MedidaAssociacao::T
             : medida == "dice" ? MedidaAssociacao::Dice
                                : MedidaAssociacao::LL;
  p.coluna_texto = l.texto("coluna");
  p.stopwords = l.lista("stopwords");
  return p;
}

ParametrosPalavrasChave parametros_palavras_chave(const ValoresOpcoes& valores) {
  const Leitor l(OPCOES_PALAVRAS_CHAVE(), valores);
  ParametrosPalavrasChave p;
  p.grupo = l.texto("grupo");
  p.alvo = l.texto("alvo");
  // Left absent when blank, so that "all the other rows" stays distinct from a reference value.
  if (std::string referencia = l.texto("referencia"); !referencia.empty()) p.referencia = std::move(referencia);
  p.min_freq = l.inteiro("min-freq");
  p.coluna_texto = l.texto("coluna");
  p.stopwords = l.lista("stopwords");
  return p;
}

}  // namespace corvela
