// Text services on 1,000,000 generated YouTube-like comments (the shared
// corpus generator): cleaning and anonymisation, lexical classification with a
// 1,000-term dictionary, and the exploratory analysis with the process's peak
// memory. The exploratory analysis runs a second time on texts drawn from a
// 6,000-word Zipf vocabulary, whose many distinct n-grams and word pairs are
// the hard case for its counting.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/record_table.h"
#include "gerador_corpus.h"
#include "memoria.h"
#include "services/corpus/exploratory.h"
#include "services/corpus/lexical.h"
#include "services/corpus/limpeza.h"

using namespace corvela;

namespace {

// CORVELA_BENCH_LINHAS overrides the corpus size (for profiling runs).
size_t linhas_do_corpus() {
  // Unset or empty falls back to a million rows. Text that does not start with a number makes
  // `stoul` throw.
  const char* v = std::getenv("CORVELA_BENCH_LINHAS");
  return v && *v ? std::stoul(v) : 1'000'000;
}

// Small xorshift generator: each call scrambles the 64-bit state and returns it, so a given seed
// repeats the same sequence. The seed must not be zero, because shifts and xors of zero give zero
// and the sequence would never leave it.
struct Sorteio {
  uint64_t s;
  uint64_t proximo() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
  }
  // Result lies in 0 to n - 1; n must not be zero, since it is the divisor.
  size_t ate(size_t n) { return static_cast<size_t>(proximo() % n); }
  // chance(4) holds when the draw from 0 to 99 is 0, 1, 2 or 3.
  bool chance(int por_cento) { return ate(100) < static_cast<size_t>(por_cento); }
};

// Order matters: `vocabulario` puts this list first and `palavra_zipf` favours low positions, so
// "de" comes out most often. Its 96 entries end before position 160, where the filler terms of
// `dicionario_mil` begin.
const std::vector<std::string> COMUNS = {
    "de",        "a",          "o",      "que",      "e",        "do",        "da",         "em",      "um",
    "para",      "é",          "com",    "não",      "uma",      "os",        "no",         "se",      "na",
    "por",       "mais",       "as",     "dos",      "como",     "mas",       "foi",        "ao",      "ele",
    "das",       "tem",        "à",      "seu",      "sua",      "ou",        "ser",        "quando",  "muito",
    "há",        "nos",        "já",     "está",     "eu",       "também",    "só",         "pelo",    "pela",
    "até",       "isso",       "ela",    "entre",    "era",      "depois",    "sem",        "mesmo",   "aos",
    "ter",       "seus",       "quem",   "nas",      "me",       "esse",      "eles",       "estão",   "você",
    "tinha",     "foram",      "essa",   "num",      "nem",      "suas",      "meu",        "às",      "minha",
    "têm",       "numa",       "pelos",  "elas",     "ônibus",   "ciclovia",  "prefeitura", "governo", "vídeo",
    "canal",     "comentário", "cidade", "saúde",    "educação", "segurança", "trânsito",   "metrô",   "tarifa",
    "bicicleta", "pedestre",   "ódio",   "vergonha", "parabéns", "kkkk"};
const std::vector<std::string> SILABAS = {"ca", "ção", "pe", "ri",  "lo",   "ma", "tu",  "ne",
                                          "vi", "sa",  "ra", "gue", "ções", "dá", "mé",  "ti",
                                          "co", "bra", "si", "lei", "nho",  "ão", "que", "pô"};
const std::vector<std::string> EMOJIS = {"😂", "👏", "❤️", "😡", "🚲", "☀", "🙏", "😢"};

// The common words followed by made-up ones of two to four syllables, up to 6,000 entries. Repeats
// are not filtered out, so the same made-up word may sit at several positions.
std::vector<std::string> vocabulario(Sorteio& g) {
  std::vector<std::string> v = COMUNS;
  while (v.size() < 6000) {
    std::string w;
    for (size_t k = 0, n = 2 + g.ate(3); k < n; ++k) w += SILABAS[g.ate(SILABAS.size())];
    v.push_back(w);
  }
  return v;
}

// Zipf-like choice of a word: a few words are very common, most are rare.
size_t palavra_zipf(Sorteio& g, size_t n) {
  // u is uniform in [0, 1), and n raised to u spreads evenly over orders of magnitude. With n =
  // 6000, u = 0 gives position 0 and u = 0.5 gives 77.46, hence position 76; position 0 alone
  // takes about 8% of the draws. The `min` keeps the result inside the list.
  double u = static_cast<double>(g.proximo() % 1'000'000) / 1'000'000.0;
  return std::min(n - 1, static_cast<size_t>(std::pow(static_cast<double>(n), u)) - 1);
}

// Builds 4 to 33 words, then adds the optional parts by percentage. Each chance consumes a draw
// whether or not it succeeds, so adding, removing or moving one changes all the comments that
// follow from the same generator.
std::string comentario(Sorteio& g, const std::vector<std::string>& vocab) {
  std::string t;
  const size_t n = 4 + g.ate(30);
  for (size_t i = 0; i < n; ++i) {
    std::string w = vocab[palavra_zipf(g, vocab.size())];
    // `w` is a copy, so the vocabulary keeps its lower case. Only the first byte is changed, which
    // works for ASCII letters; a word such as "ônibus" starts with a multi-byte character and
    // stays as it is in a UTF-8 locale. The cast keeps such bytes from reaching `toupper` as
    // negative values.
    if (i == 0 || g.chance(4)) w[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(w[0])));
    if (!t.empty()) t += g.chance(3) ? "  " : " ";
    t += w;
    if (g.chance(6)) t += g.chance(50) ? "," : "!";
  }
  if (g.chance(5)) t += " https://www.youtube.com/watch?v=" + std::to_string(g.proximo() % 100000);
  if (g.chance(3)) t += " escreve pra fulano" + std::to_string(g.ate(999)) + "@gmail.com";
  // The mention goes in front of everything built so far, while the other optional parts are
  // appended.
  if (g.chance(8)) t = "@usuario_" + std::to_string(g.ate(5000)) + " " + t;
  if (g.chance(2)) t += " liga (11) 9" + std::to_string(1000 + g.ate(8999)) + "-" + std::to_string(1000 + g.ate(8999));
  if (g.chance(15)) t += " " + EMOJIS[g.ate(EMOJIS.size())] + EMOJIS[g.ate(EMOJIS.size())];
  // Passing 200 limits hashtags to the first 200 vocabulary entries.
  if (g.chance(8)) t += " #" + vocab[palavra_zipf(g, 200)];
  return t;
}

// Built on the first call and then shared by the benchmarks that use it. They call it before their
// timed loop, so generation stays out of their times.
const RecordTable& corpus() {
  static const RecordTable t = gerar_corpus(linhas_do_corpus(), 20240611);
  return t;
}

// Same lazy construction, but with a single "texto" column. The vocabulary and the comments draw
// from one generator, so changing the vocabulary's size or syllables also changes the word
// choices.
const RecordTable& corpus_vocabulario_amplo() {
  static const RecordTable t = [] {
    Sorteio g{0x9E3779B97F4A7C15ULL};
    auto vocab = vocabulario(g);
    std::vector<Value> textos;
    for (size_t i = 0, n = linhas_do_corpus(); i < n; ++i) textos.emplace_back(comentario(g, vocab));
    RecordTable r;
    r.set_column("texto", std::move(textos));
    return r;
  }();
  return t;
}

// Builds 1,000 rows over 40 categories, 25 terms in each. The first 16 terms come from
// `presentes`, the rest from the made-up part of the vocabulary.
RecordTable dicionario_mil() {
  Sorteio g{42};
  auto vocab = vocabulario(g);
  RecordTable d(std::vector<std::string>{"categoria", "termo"});
  // Mostly terms that never occur, some that do (single words and phrases).
  const std::vector<std::string> presentes = {
      "governo",  "saúde",   "educação", "são paulo", "imposto",      "escola",        "mentira", "verdade",
      "pesquisa", "ciência", "dinheiro", "eleição",   "não concordo", "muito absurdo", "brasil",  "ninguém"};
  for (size_t i = 0; i < 1000; ++i) {
    // Row 16 takes vocab[160] and row 999 vocab[5075], so the step of 5 never wraps and never
    // lands on the common words.
    std::string termo = i < presentes.size() ? presentes[i] : vocab[80 + (i * 5) % (vocab.size() - 80)];
    // Every tenth filler becomes a two-word phrase: row 20 joins vocab[180] and vocab[220].
    if (i >= presentes.size() && i % 10 == 0) termo += " " + vocab[80 + (i * 7) % (vocab.size() - 80)];
    d.append_row(std::vector<Value>{"categoria_" + std::to_string(i % 40), termo});
  }
  return d;
}

// The table and the secret are prepared before the loop, so only the cleaning is timed, along with
// freeing each result. `DoNotOptimize` keeps the compiler from dropping a result nobody reads.
void BM_Limpeza(benchmark::State& state) {
  const RecordTable& c = corpus();
  const SegredoPseudonimo segredo = novo_segredo_pseudonimo();
  for (auto _ : state) benchmark::DoNotOptimize(limpar_anonimizar(c, true, true, segredo, "texto", false));
  state.counters["pico_MB"] = pico_memoria_mb();
}

// The count of "alta" rows runs inside the timed loop and is part of the figure. It is overwritten
// on each pass, so the counter reports the last one.
void BM_Classificacao(benchmark::State& state) {
  const RecordTable& c = corpus();
  const RecordTable d = dicionario_mil();
  size_t classificados = 0;
  for (auto _ : state) {
    RecordTable r = classificar_lexical(c, d);
    classificados = static_cast<size_t>(std::count(r.column("confianca_operacional").cells.begin(),
                                                   r.column("confianca_operacional").cells.end(), Value("alta")));
  }
  state.counters["classificados"] = static_cast<double>(classificados);
  state.counters["pico_MB"] = pico_memoria_mb();
}

void BM_Exploratorio(benchmark::State& state) {
  const RecordTable& c = corpus();
  for (auto _ : state) benchmark::DoNotOptimize(analisar_exploratorio(c));
  state.counters["pico_MB"] = pico_memoria_mb();
}

// Differs from `BM_Exploratorio` in its table alone, so comparing the two shows what the wider
// vocabulary costs.
void BM_ExploratorioVocabularioAmplo(benchmark::State& state) {
  const RecordTable& c = corpus_vocabulario_amplo();
  for (auto _ : state) benchmark::DoNotOptimize(analisar_exploratorio(c));
  state.counters["pico_MB"] = pico_memoria_mb();
}

}  // namespace

// The services use every core: CPU is the whole process's, time is wall time.
BENCHMARK(BM_Limpeza)->Unit(benchmark::kMillisecond)->Iterations(2)->MeasureProcessCPUTime()->UseRealTime();
// A fixed count of two passes stops the library from choosing its own number of repetitions, which
// would be long at this corpus size.
BENCHMARK(BM_Classificacao)->Unit(benchmark::kMillisecond)->Iterations(2)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_Exploratorio)->Unit(benchmark::kMillisecond)->Iterations(2)->MeasureProcessCPUTime()->UseRealTime();
// Registered last: in the default order its table does not exist yet while the other three run, so
// it adds nothing to their memory.
BENCHMARK(BM_ExploratorioVocabularioAmplo)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
