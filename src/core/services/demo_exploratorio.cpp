/*
 * Turns the exploratory analysis result into one list of named members, moving each table across
 * in order and adding the parameters last under "parametros".
 */
#include "services/demo_exploratorio.h"

#include "services/corpus/exploratory.h"

namespace corvela {

MembrosExploratorios analise_exploratoria_da_demonstracao(const RecordTable& corpus) {
  ResultadoExploratorio resultado = analisar_exploratorio(corpus);
  MembrosExploratorios membros;
  for (auto& [nome, tabela] : resultado.tabelas) membros.emplace_back(nome, std::move(tabela));
  membros.emplace_back("parametros", Value(std::move(resultado.parametros)));
  return membros;
}

}  // namespace corvela
