#pragma once
// Reply threads: which comment a reply answers, and a thread in reading order.
#include <string>
#include <string_view>
#include <vector>

#include "common/record_table.h"

namespace corvela {

// Columns that may carry the parent link, in the order looked for: the
// collection's own, then the names other tools export.
const std::vector<std::string>& COLUNAS_COMENTARIO_PAI();
// The first of them the table has, or empty.
std::string coluna_comentario_pai(const RecordTable& corpus);

// The thread's top-level comment a row answers: the stored link when there is
// one, else the part before the dot of a reply id in the API's PARENT.REPLY
// form (datasets collected before the link was kept); empty for a top-level comment.
std::string_view comentario_pai(std::string_view pai_guardado, std::string_view comment_id);

// The rows of the thread a row belongs to: its top-level comment (when in the
// dataset) first, then the replies by publication date, ties in stored order.
std::vector<size_t> conversa_do_comentario(const RecordTable& corpus, size_t linha);

}  // namespace corvela
