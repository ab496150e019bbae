#pragma once
// Three threads on two videos: replies that @name another replier, a
// multi-word name, a self-reply, mentions of unknown names and of an author
// of the other video, an e-mail address, a reply whose parent was not
// collected and one known only by its PARENT.REPLY id.
#include <string_view>

#include "common/record_table.h"

namespace corvela::teste {

inline RecordTable corpus_de_conversas() {
  struct Linha {
    const char *id, *video, *autor, *texto, *pai, *data;
    int curtidas;
  };
  const Linha linhas[] = {
      {"t1", "v1", "Ana", "Primeiro comentário", "", "2024-01-01T10:00:00Z", 5},
      {"t1.r1", "v1", "Bia", "concordo", "t1", "2024-01-01T11:00:00Z", 1},
      {"t1.r2", "v1", "Caio", "@Bia não acho", "t1", "2024-01-01T12:00:00Z", 0},
      {"t1.r3", "v1", "Ana", "obrigada a todos", "t1", "2024-01-01T13:00:00Z", 2},
      {"t1.r4", "v1", "Bia", "@Ana valeu", "t1", "2024-01-01T11:30:00Z", 0},
      {"t1.r5", "v1", "Maria Clara", "Ótimo ponto", "t1", "2024-01-01T14:00:00Z", 0},
      {"t2", "v1", "Caio", "Outro assunto", "", "2024-01-02T10:00:00Z", 3},
      {"t2.r1", "v1", "Ana", "@Zé Ninguém quem?", "t2", "2024-01-02T11:00:00Z", 0},
      {"t2.r2", "v1", "Bia", "@Maria Clara. sim", "t2", "2024-01-02T12:00:00Z", 0},
      {"t3", "v2", "@Dani", "Vídeo dois", "", "2024-01-03T10:00:00Z", 7},
      {"t3.r1", "v2", "Ana", "@Dani boa", "", "2024-01-03T11:00:00Z", 1},
      {"x9.r1", "v2", "Eva", "respondendo ao nada", "x9", "2024-01-03T12:00:00Z", 0},
      {"t4", "v2", "Bia", "Oi @Caio e @Fulano, escrevam para bia@mail.com", "", "2024-01-03T13:00:00Z", 4},
  };
  RecordTable t(std::vector<std::string>{"comment_id", "video_id", "texto", "texto_original", "autor",
                                         "data_publicacao", "curtidas", "tipo", "comentario_pai"});
  for (const auto& l : linhas)
    t.append_row(std::vector<Value>{
        Value(l.id), Value(l.video), Value(l.texto), Value(l.texto), Value(l.autor), Value(l.data), Value(l.curtidas),
        Value(std::string_view(l.id).find('.') == std::string_view::npos ? "principal" : "resposta"), Value(l.pai)});
  return t;
}

}  // namespace corvela::teste
