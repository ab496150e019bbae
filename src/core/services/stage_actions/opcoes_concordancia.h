#pragma once
// The options of the three reading tools (concordance, collocations,
// keyness), declared once: the command line builds its options and the
// screen its fields from these lists, and both hand the values they got, as
// text, to the same readers. The two front ends cannot drift apart.
#include <map>
#include <string>
#include <vector>

#include "services/corpus/concordancia.h"
#include "services/corpus/concordancia_colocacoes.h"
#include "services/corpus/concordancia_palavras_chave.h"

namespace corvela {

enum class TipoOpcao {
  Texto,
  Inteiro,
  Escolha,  // one of `valores`
  Chave,    // on or off: "1" or absent
};

struct OpcaoAnalise {
  std::string nome;    // --nome on the command line, the key of the values
  std::string rotulo;  // the field's label on the screen
  TipoOpcao tipo = TipoOpcao::Texto;
  std::string padrao;  // as text; empty for none
  std::string ajuda;
  std::vector<std::string> valores{};
  std::string falta{};  // the refusal when the option is required and empty
};

// Option name → value as typed; a missing or empty value takes the default.
using ValoresOpcoes = std::map<std::string, std::string>;

const std::vector<OpcaoAnalise>& OPCOES_KWIC();
const std::vector<OpcaoAnalise>& OPCOES_COLOCACOES();
const std::vector<OpcaoAnalise>& OPCOES_PALAVRAS_CHAVE();

// ValueError naming the field for a required value left empty, a whole number
// that is not one, or a choice outside its values.
ParametrosConcordancia parametros_kwic(const ValoresOpcoes& valores);
ParametrosColocacoes parametros_colocacoes(const ValoresOpcoes& valores);
ParametrosPalavrasChave parametros_palavras_chave(const ValoresOpcoes& valores);

}  // namespace corvela
