#pragma once
// The Iramuteq text corpus: one header line and one text line per comment,
// written so that the tool's own reading finds exactly one text per comment.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/acompanhamento.h"
#include "common/record_table.h"

namespace corvela {

struct IramuteqEscrito {
  size_t vazios_omitidos = 0;      // rows left out for having no text
  size_t sem_letras_omitidos = 0;  // rows left out for having no letter or digit
  std::string hash;                // SHA-256 of the bytes written
};

// Writes the corpus; rows whose text is empty (or only white space) are left
// out, as the tool would drop them, and so are rows whose text has no letter
// or digit ("....", emoji or symbols only): the tool finds no segment in them,
// and as the last text it fails to build the corpus at all.
IramuteqEscrito escrever_iramuteq(const RecordTable& corpus, const std::filesystem::path& destino,
                                  std::string_view coluna_texto, const Acompanhamento& acompanhamento = {});

}  // namespace corvela
