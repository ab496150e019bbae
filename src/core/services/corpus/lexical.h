#pragma once
// Lexical classification: every category of the thematic dictionary whose term
// occurs in a text as a whole word or phrase (or, for a term ending in "*", as
// the start of a word) is suggested for that text.
#include <string>

#include "common/acompanhamento.h"
#include "common/record_table.h"

namespace corvela {

// A classified copy of the corpus with `categorias_lexicais`,
// `termos_encontrados`, `origem_classificacao`, `status_revisao` and
// `confianca_operacional`. The dictionary needs `categoria` and `termo`.
RecordTable classificar_lexical(const RecordTable& corpus, const RecordTable& dicionario,
                                const std::string& coluna_texto = "texto", const Acompanhamento& acompanhamento = {});

}  // namespace corvela
