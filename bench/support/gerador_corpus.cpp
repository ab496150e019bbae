/*
 * Generates the synthetic comment table and the thousand-term dictionary. One seeded generator
 * feeds the whole table, so in a given build the same arguments repeat it, and a draw added or
 * moved changes what follows. Pools of videos and authors are drawn first; rows are then filled
 * column by column, with replies looking back at rows already written.
 */
#include "gerador_corpus.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "services/corpus_colunas.h"

namespace corvela {

namespace {

// The state advances by a fixed odd step and the output is mixed from a copy of it, so no seed,
// zero included, can make it stall.
class Sorteio {
 public:
  explicit Sorteio(uint64_t semente) : estado_(semente ^ 0x9E3779B97F4A7C15ULL) {}
  uint64_t proximo() {
    uint64_t z = (estado_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  size_t ate(size_t n) { return static_cast<size_t>(proximo() % n); }

 private:
  uint64_t estado_;
};

constexpr std::array PALAVRAS = {
    "eu",        "você",     "não",      "sim",      "muito",     "vídeo",      "canal",    "política",
    "governo",   "eleição",  "educação", "saúde",    "escola",    "professor",  "verdade",  "mentira",
    "concordo",  "discordo", "absurdo",  "parabéns", "obrigado",  "informação", "notícia",  "Brasil",
    "São Paulo", "ação",     "coração",  "opinião",  "população", "questão",    "situação", "ninguém",
    "também",    "está",     "porque",   "então",    "até",       "já",         "mais",     "menos",
    "pessoas",   "gente",    "sempre",   "nunca",    "hoje",      "amanhã",     "cidade",   "trabalho",
    "dinheiro",  "imposto",  "público",  "privado",  "ciência",   "pesquisa",   "dados",    "comentário",
};
constexpr std::array EXTRAS = {
    "https://www.exemplo.com.br/noticia?id=123",
    "http://youtu.be/abcDEF12345",
    "contato@exemplo.com.br",
    "fulano.silva@gmail.com",
    "@canaloficial",
    "@maria_souza",
    "😀",
    "👏👏",
    "🇧🇷",
    "😡",
    "kkkkkk",
    "#fato",
};
constexpr char ALFABETO[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string codigo(Sorteio& s, size_t n) {
  std::string out;
  out.reserve(n);
  // The alphabet has 64 symbols plus the terminating null; drawing below 64 leaves the null out.
  for (size_t i = 0; i < n; ++i) out += ALFABETO[s.ate(64)];
  return out;
}

// Draws 5 to 30 entries, multiplied by `vezes`: a factor of 3 gives 15 to 90. About one entry in
// nine comes from `EXTRAS`.
std::string texto(Sorteio& s, size_t vezes) {
  size_t palavras = (5 + s.ate(26)) * vezes;
  std::string out;
  for (size_t i = 0; i < palavras; ++i) {
    if (i) out += ' ';
    out += s.ate(9) == 0 ? EXTRAS[s.ate(EXTRAS.size())] : PALAVRAS[s.ate(PALAVRAS.size())];
  }
  out += s.ate(3) == 0 ? "!" : ".";
  return out;
}

// Days stop at 28 so that the date exists in every month.
std::string data(Sorteio& s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "2024-%02zu-%02zuT%02zu:%02zu:%02zuZ", 1 + s.ate(12), 1 + s.ate(28), s.ate(24),
                s.ate(60), s.ate(60));
  return buf;
}

}  // namespace

RecordTable gerar_corpus(size_t n, uint64_t semente, size_t comprimento_dos_textos) {
  Sorteio s(semente);
  // The + 1 keeps the pool from being empty for small n. A million rows give 125,001 authors, the
  // first 2,501 of which receive at least three quarters of the comments.
  const size_t n_autores = n / 8 + 1;
  std::vector<std::string> videos, autores, canais;
  for (size_t i = 0; i < 40; ++i) videos.push_back(codigo(s, 11));
  for (size_t i = 0; i < n_autores; ++i) {
    autores.push_back("@" + std::string(PALAVRAS[s.ate(PALAVRAS.size())]) + std::to_string(s.ate(100000)));
    canais.push_back("UC" + codigo(s, 22));
  }
  // Columns are filled by position, 0 to 11, and named from `COLUNAS_CORPUS` at the end, so the
  // two orders must agree.
  std::vector<std::vector<Value>> c(COLUNAS_CORPUS.size());
  for (auto& col : c) col.reserve(n);
  // Top-level comments so far and their videos: a reply answers a recent one, on its video.
  std::vector<size_t> principais, video_da_linha;
  for (size_t i = 0; i < n; ++i) {
    // A few authors write most comments.
    size_t a = s.ate(4) == 0 ? s.ate(n_autores) : s.ate(n_autores / 50 + 1);
    // The first row can never be a reply, as there is nothing to answer yet.
    bool resposta = s.ate(5) == 0 && !principais.empty();
    std::string t = texto(s, comprimento_dos_textos);
    std::string publicado = data(s);
    size_t video = s.ate(videos.size());
    std::string pai;
    if (resposta) {
      // Picks among the latest 200 top-level rows: with 1,000 of them, entries 800 to 999. `p` is
      // an earlier row, so its id is already in column 0.
      size_t p = principais[principais.size() - 1 - s.ate(std::min<size_t>(principais.size(), 200))];
      pai = c[0][p].as_text();
      video = video_da_linha[p];
      // The name is drawn from the busiest authors and need not be the one being answered.
      if (s.ate(3) == 0) t = autores[s.ate(n_autores / 50 + 1)] + " " + t;
    } else {
      principais.push_back(i);
    }
    video_da_linha.push_back(video);
    // The row number after a fixed-length prefix keeps ids unique even if the random codes
    // coincide.
    c[0].emplace_back("Ugz" + codigo(s, 20) + std::to_string(i));
    c[1].emplace_back(videos[video]);
    c[2].emplace_back(t);
    // The move must come after the copy above, because it gives up `t`.
    c[3].emplace_back(std::move(t));
    c[4].emplace_back(autores[a]);
    // The same index as the author's name, so each name stays with its channel; names may repeat
    // in the pool.
    c[5].emplace_back(canais[a]);
    c[6].emplace_back(publicado);
    c[7].emplace_back(s.ate(10) == 0 ? data(s) : publicado);
    c[8].emplace_back(static_cast<int64_t>(s.ate(7) == 0 ? s.ate(5000) : s.ate(5)));
    c[9].emplace_back(static_cast<int64_t>(resposta ? 0 : s.ate(4)));
    c[10].emplace_back(resposta ? "resposta" : "comentario");
    c[11].emplace_back(std::move(pai));
  }
  RecordTable tabela;
  for (size_t k = 0; k < COLUNAS_CORPUS.size(); ++k) tabela.set_column(COLUNAS_CORPUS[k], std::move(c[k]));
  return tabela;
}

size_t comentarios_do_benchmark() {
  const char* n = std::getenv("CORVELA_BENCH_REGISTROS");
  return n && *n ? std::stoul(n) : size_t{1'000'000};
}

// 1,000 terms in 40 categories: a few that the generated texts hold, most that they never do.
RecordTable dicionario_de_mil_termos() {
  const char* presentes[] = {"governo", "saúde",   "educação",       "são paulo",   "imposto",  "escola",
                             "mentira", "verdade", "pesquisa",       "ciência",     "dinheiro", "eleição",
                             "brasil",  "ninguém", "muito obrigado", "não concordo"};
  const char* silabas[] = {"ca", "ção", "pe", "ri", "lo", "ma", "tu", "ne", "vi", "sa", "ra", "gue"};
  RecordTable d(std::vector<std::string>{"categoria", "termo"});
  for (size_t i = 0; i < 1000; ++i) {
    std::string termo;
    if (i < std::size(presentes)) {
      termo = presentes[i];
    } else {
      // Writes i in base 12 with syllables as digits, lowest first: 16 gives "lo" then "ção". Row
      // 20 gives "vição" and, being a multiple of ten, gains " tuxa".
      for (size_t k = i; k > 0 || termo.size() < 4; k /= 12) termo += silabas[k % 12];
      if (i % 10 == 0) termo.append(" ").append(silabas[i % 7]).append("xa");
    }
    std::string categoria = "categoria_";
    categoria += std::to_string(i % 40);
    d.append_row(std::vector<Value>{categoria, termo});
  }
  return d;
}

}  // namespace corvela
