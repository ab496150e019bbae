#pragma once
// The columns of every collected corpus table, in their order.
#include <string>
#include <vector>

namespace corvela {

inline const std::vector<std::string> COLUNAS_CORPUS = {
    "comment_id",      "video_id",         "texto",    "texto_original", "autor", "autor_channel_id",
    "data_publicacao", "data_atualizacao", "curtidas", "respostas",      "tipo"};

}  // namespace corvela
