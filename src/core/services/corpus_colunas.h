#pragma once
// The columns of every collected corpus table, in their order. Datasets
// collected before `comentario_pai` existed end at `tipo`.
#include <string>
#include <vector>

namespace corvela {

inline const std::vector<std::string> COLUNAS_CORPUS = {
    "comment_id",      "video_id",         "texto",    "texto_original", "autor", "autor_channel_id",
    "data_publicacao", "data_atualizacao", "curtidas", "respostas",      "tipo",  "comentario_pai"};

}  // namespace corvela
