/*
 * Suggests dictionary categories for every text of a corpus: each text is folded, searched with a
 * compiled matcher, and given the categories and terms of the rules whose patterns matched. The
 * matcher is built on the first call to classificar and reused by later ones, while a running row
 * count waits for the audit entry that registrar writes. Row ranges are handled in parallel and
 * fill preallocated columns, which are then moved into a copy of the corpus.
 */
#include "services/corpus/lexical.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "common/celula.h"
#include "common/errors.h"
#include "common/paralelo.h"
#include "common/unicode.h"
#include "services/auditoria/auditoria.h"
#include "services/corpus/casamento_lexical.h"
#include "services/corpus/colunas_paralelas.h"
#include "services/corpus/palavras.h"

namespace corvela {

namespace {

// The list holds pointers, not copies, so the strings passed in must outlive it. The first
// occurrence keeps its place.
void anexar_unico(std::vector<const std::string*>& lista, const std::string& item) {
  for (const std::string* s : lista)
    if (*s == item) return;
  lista.push_back(&item);
}

std::string juntar(const std::vector<const std::string*>& itens) {
  std::string out;
  for (size_t i = 0; i < itens.size(); ++i) {
    if (i) out += "; ";
    out += *itens[i];
  }
  return out;
}

// The suggested columns of one text, written at row `linha` of `saida`.
struct Classificacao {
  std::vector<Value>& categorias;
  std::vector<Value>& termos;
  std::vector<Value>& confiancas;
};

// Classifies the rows [inicio, fim); its scratch space is its own, so ranges
// run side by side.
void classificar_faixa(const Column& textos, const CasadorLexical& casador, size_t inicio, size_t fim,
                       Classificacao saida) {
  // visto[padrao] == linha + 1 once the pattern has matched in that row.
  std::vector<size_t> visto(casador.padroes(), 0);
  std::vector<uint32_t> casados, regras;
  std::vector<const std::string*> cats, ters;
  std::string texto, reserva;
  for (size_t linha = inicio; linha < fim; ++linha) {
    texto.clear();
    dobrar_em(texto_celula(textos.cells[linha], reserva), texto);
    casados.clear();
    casador.procurar(texto, [&](uint32_t padrao, size_t, size_t) {
      // Stamping the row number plus one spares clearing the array for every text and keeps row 0
      // apart from the initial zeros: a pattern found twice in row 0 is stamped 1 and skipped the
      // second time.
      if (visto[padrao] == linha + 1) return;
      visto[padrao] = linha + 1;
      casados.push_back(padrao);
    });
    regras.clear();
    for (uint32_t p : casados) {
      const auto& do_padrao = casador.regras_do_padrao(p);
      regras.insert(regras.end(), do_padrao.begin(), do_padrao.end());
    }
    // Patterns arrive in the order the search reports them; sorting the rule indices makes the
    // output follow rule order, so matches of rules 5 and 2 are listed as 2, then 5.
    std::sort(regras.begin(), regras.end());
    cats.clear();
    ters.clear();
    for (uint32_t r : regras) {
      // Categories and terms are deduplicated separately: rules (A, x) and (A, y) give "A" and "x;
      // y".
      anexar_unico(cats, casador.regras()[r].categoria);
      anexar_unico(ters, casador.regras()[r].termo);
    }
    saida.categorias[linha] = cats.empty() ? std::string("não classificado") : juntar(cats);
    saida.termos[linha] = juntar(ters);
    saida.confiancas[linha] = ters.empty() ? "baixa" : "alta";
  }
}

}  // namespace

RecordTable classificar_lexical(const RecordTable& corpus, const RecordTable& dicionario,
                                const std::string& coluna_texto, const Acompanhamento& acompanhamento) {
  ClassificadorLexical classificador(dicionario);
  RecordTable t = classificador.classificar(corpus, coluna_texto, acompanhamento);
  // Logged last, once the row and rule counts are set; if classificar throws, nothing is logged.
  classificador.registrar();
  return t;
}

ClassificadorLexical::ClassificadorLexical(const RecordTable& dicionario) : dicionario_(dicionario) {}

// Defined here because the header only forward-declares CasadorLexical, and unique_ptr needs the
// complete type to delete it.
ClassificadorLexical::~ClassificadorLexical() = default;

RecordTable ClassificadorLexical::classificar(const RecordTable& corpus, const std::string& coluna_texto,
                                              const Acompanhamento& acompanhamento) {
  if (!corpus.has_column(coluna_texto))
    throw ValueError("A coluna de texto '" + coluna_texto + "' não foi encontrada.");
  // If a check throws, casador_ stays null and the next call tries again.
  if (!casador_) {
    if (!dicionario_.has_column("categoria") || !dicionario_.has_column("termo"))
      throw ValueError("O dicionário precisa das colunas 'categoria' e 'termo'.");
    casador_ = std::make_unique<const CasadorLexical>(dicionario_);
  }
  const size_t n = corpus.rows();
  std::vector<std::vector<Value>> novas = colunas_nulas(5, n);
  std::vector<Value>& categorias = novas[0];
  std::vector<Value>& termos = novas[1];
  std::vector<Value>& origens = novas[2];
  std::vector<Value>& status = novas[3];
  std::vector<Value>& confiancas = novas[4];
  const Column& textos = corpus.column(coluna_texto);
  em_paralelo(
      n,
      [&](size_t inicio, size_t fim) {
        // Each range writes only its own indices of the shared vectors, so no lock is needed.
        classificar_faixa(textos, *casador_, inicio, fim, {categorias, termos, confiancas});
        std::fill(origens.begin() + inicio, origens.begin() + fim, Value("Regra lexical"));
        std::fill(status.begin() + inicio, status.begin() + fim, Value("Sugerido"));
      },
      acompanhamento);

  RecordTable t = corpus;
  t.set_column("categorias_lexicais", std::move(categorias), dtype::OBJECT);
  t.set_column("termos_encontrados", std::move(termos), dtype::OBJECT);
  t.set_column("origem_classificacao", std::move(origens), dtype::OBJECT);
  t.set_column("status_revisao", std::move(status), dtype::OBJECT);
  t.set_column("confianca_operacional", std::move(confiancas), dtype::OBJECT);
  // Batches add up: 100 rows, then 50, are logged as 150.
  linhas_ += n;
  return t;
}

void ClassificadorLexical::registrar() const {
  const size_t regras = casador_ ? casador_->regras().size() : 0;
  registrar_operacao("classificação", "linhas=" + std::to_string(linhas_) + ", regras=" + std::to_string(regras));
}

}  // namespace corvela
