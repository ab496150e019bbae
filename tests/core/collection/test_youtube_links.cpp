/*
 * Checks two functions of the YouTube collection service: the parser that splits a link or bare
 * identifier into an optional video and an optional playlist, and the function that words an API
 * failure. The inputs are literals and the results are compared exactly, so the Portuguese texts
 * are pinned to the last character. No request is sent; the API answers are built from JSON text.
 */
#include <gtest/gtest.h>

#include "common/errors.h"
#include "common/json_text.h"
#include "mensagem_de_erro.h"
#include "services/collection/youtube.h"

namespace corvela {
namespace {

// An empty optional is an expectation too: the parser must leave that identifier unset.
struct CasoLink {
  std::string entrada;
  std::optional<std::string> video;
  std::optional<std::string> playlist;
};

TEST(InterpretarUrlYoutube, ReconheceVideoEPlaylist) {
  const std::string V = "dQw4w9WgXcQ", P = "PLabcdefgh_-12";
  // An identifier in the path beats a v parameter, so the AAAAAAAAAAA, BBBBBBBBBBB and CCCCCCCCCCC
  // rows still expect V. An invalid v or list is dropped by itself and does not spoil the other
  // one.
  const CasoLink casos[] = {
      {"https://www.youtube.com/watch?v=" + V + "&list=" + P, V, P},
      {"https://youtu.be/" + V + "?list=" + P, V, P},
      {"youtu.be/" + V + "/", V, std::nullopt},
      {"https://youtube.com/shorts/" + V, V, std::nullopt},
      {"https://m.youtube.com/live/" + V + "?v=AAAAAAAAAAA", V, std::nullopt},
      {"https://www.youtube.com/embed/" + V + "?v=BBBBBBBBBBB&list=" + P, V, P},
      {"https://youtu.be/" + V + "?v=CCCCCCCCCCC", V, std::nullopt},
      {"  " + V + "  ", V, std::nullopt},
      {"HTTPS://WWW.YouTube.COM/watch?feature=share&v=" + V, V, std::nullopt},
      {"https://www.youtube.com/playlist?list=" + P, std::nullopt, P},
      {"https://www.youtube.com/watch?v=dQw4w9WgXc&list=" + P, std::nullopt, P},    // 10-character v dropped
      {"https://www.youtube.com/watch?v=" + V + "&list=PLcurta", V, std::nullopt},  // short list dropped
  };
  for (const auto& c : casos) {
    IdentificadoresYoutube ids = interpretar_url_youtube(c.entrada);
    EXPECT_EQ(ids.video_id, c.video) << c.entrada;
    EXPECT_EQ(ids.playlist_id, c.playlist) << c.entrada;
  }
}

TEST(InterpretarUrlYoutube, RecusaComAMensagemCerta) {
  // A bare playlist identifier is refused, although a bare video identifier is accepted above. A v
  // of 12 characters is refused as well, not cut down to 11.
  const std::pair<std::string, std::string> casos[] = {
      {"", "Informe uma URL ou um identificador do YouTube."},
      {"   ", "Informe uma URL ou um identificador do YouTube."},
      {"PLabcdefghijklmnop", "A URL informada não parece ser do YouTube."},
      {"https://exemplo.com.br/video/dQw4w9WgXcQ", "A URL informada não parece ser do YouTube."},
      {"https://www.youtube.com/watch?v=dQw4w9WgXc", "Não foi encontrado um ID de vídeo ou playlist válido."},
      {"https://www.youtube.com/watch?v=dQw4w9WgXcQQ", "Não foi encontrado um ID de vídeo ou playlist válido."},
      {"https://youtu.be/", "Não foi encontrado um ID de vídeo ou playlist válido."},
      {"https://m.youtube.com/shorts/", "Não foi encontrado um ID de vídeo ou playlist válido."},
  };
  for (const auto& [entrada, mensagem] : casos) {
    EXPECT_EQ(teste::mensagem_de_erro<ValueError>([&] { interpretar_url_youtube(entrada); }), mensagem) << entrada;
  }
}

TEST(MensagemErroYoutube, PrimeiraCondicaoQueCasaVence) {
  // A plain string comes before the object that holds the reason, so an entry that is not an
  // object must not break the lookup.
  Value cota = ler_json(R"({"error": {"errors": ["x", {"reason": "dailyLimitExceeded"}]}})");
  // Here quotaExceeded is a bare string, not the reason of an object, and a 401 with this body
  // still gets the authorisation text.
  Value so_texto = ler_json(R"({"error": {"errors": ["quotaExceeded"]}})");
  const std::string ctx = "consultar a playlist";
  EXPECT_EQ(_mensagem_erro_youtube(403, cota, ctx),
            "A cota diária foi excedida durante consultar a playlist. Verifique o projeto associado à chave e tente "
            "novamente mais tarde.");
  EXPECT_EQ(
      _mensagem_erro_youtube(401, so_texto, ctx),
      "A API não autorizou consultar a playlist. Verifique a chave, a API habilitada e as permissões do projeto.");
  // The body is not even an object, so the status alone has to choose the message.
  EXPECT_EQ(_mensagem_erro_youtube(404, Value("não é objeto"), ctx),
            "O recurso solicitado não foi encontrado durante consultar a playlist.");
  EXPECT_EQ(_mensagem_erro_youtube(500, Object{}, ctx),
            "Não foi possível consultar a playlist. A API respondeu com status HTTP 500.");
}

}  // namespace
}  // namespace corvela
