// The export's warning names every column that may lead to a person, also
// after cleaning: pseudonymised authors, the unedited text and the ids of the
// comment and its video.
#include <gtest/gtest.h>

#include "services/stage_actions/acao_exportacao.h"

using namespace corvela;

TEST(CamposIdentificaveis, TodaColunaQueLevaAUmaPessoaEAvisada) {
  RecordTable t;
  for (const char* c : {"texto", "texto_original", "autor", "autor_channel_id", "author_name", "author_channel_id",
                        "comment_id", "video_id", "curtidas", "record_id", "text_original", "user_id", "author"})
    t.set_column(c, std::vector<Value>{Value("x")});
  EXPECT_EQ(colunas_identificaveis(t),
            (std::vector<std::string>{"author", "author_channel_id", "author_name", "autor", "autor_channel_id",
                                      "comment_id", "text_original", "texto_original", "user_id", "video_id"}));
  RecordTable so_texto;
  so_texto.set_column("texto", std::vector<Value>{Value("x")});
  EXPECT_TRUE(colunas_identificaveis(so_texto).empty());
}
