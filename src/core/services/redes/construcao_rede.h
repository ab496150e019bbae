#pragma once
// The three networks a corpus gives: who answers whom, who mentions whom, and
// which authors comment on which videos.
#include <functional>
#include <string>
#include <string_view>

#include "common/record_table.h"
#include "services/redes/rede.h"

namespace corvela {

struct OpcoesRede {
  // Stored names as labels; otherwise each name goes through `pseudonimo`
  // (a value already pseudonymised by the cleaning is kept as it is).
  bool identificar = false;
  std::function<std::string(std::string_view)> pseudonimo;  // also matches mentions in a cleaned dataset
};

// Reads comment_id, video_id, autor, texto_original (else texto), curtidas and
// the parent link; rows without an author take no part. People are told apart
// by their stored name, which is also what a mention names.
// - respostas: reply author -> author of the comment answered (the thread's
//   top-level comment, or the replier a reply opens by @naming); weight = replies.
// - mencoes: author -> each author of the same video named with @ (unknown
//   names become "externo" nodes); weight = mentions.
// - autor-video: author — video, undirected; weight = comments.
// Only nodes that take part in an edge are kept. Without video_id (a file from
// elsewhere) mentions are matched against every author of the dataset.
// ValueError when comment_id or autor is missing, or video_id for autor-video.
Rede construir_rede(const RecordTable& corpus, TipoRede tipo, const OpcoesRede& opcoes);

}  // namespace corvela
