#pragma once
// The journal used when no project is open: every event is appended twice,
// as a JSON line for programs and as a readable line for people.
#include <string>
#include <string_view>
#include <vector>

#include "common/value.h"

namespace corvela::diario {

// Writes the event (details scrubbed) and returns the record
// {data_hora, evento, dados}.
Object registrar_evento(std::string_view evento, const Object& dados = {});
Object registrar_analise_ia(const Object& dados);
// Records read back in file order; a damaged line is skipped with a warning.
std::vector<Object> ler_eventos();
std::string resumo_metodologico();
// Scrubs secrets: sensitive member names, key-shaped texts and bearer credentials.
Value _limpar_segredos(const Value& valor);

}  // namespace corvela::diario
