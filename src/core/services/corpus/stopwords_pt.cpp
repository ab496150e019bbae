/*
 * Turns grouped word tables into one list without repeats and offers it as a vector or as a single
 * line of text. STOPWORDS_PT_BR() builds the vector on its first call and keeps it;
 * stopwords_pt_br_em_texto() joins that same vector, so both forms hold the same words in the same
 * order. To change the words, edit the groups: nothing else here holds a copy of them.
 */
#include "services/corpus/stopwords_pt.h"

#include <string_view>
#include <unordered_set>

namespace corvela {

namespace {

// Grouped by kind for the reader; a word of two kinds appears in both groups.
const char* const GRUPOS[] = {
    // articles
    "o", "a", "os", "as", "um", "uma", "uns", "umas",
    // prepositions and their contractions
    "de", "do", "da", "dos", "das", "dum", "duma", "duns", "dumas", "em", "no", "na", "nos", "nas", "num", "numa",
    "nuns", "numas", "por", "pelo", "pela", "pelos", "pelas", "para", "pra", "pro", "pras", "pros", "ao", "aos", "à",
    "às", "com", "sem", "sob", "sobre", "entre", "até", "após", "ante", "perante", "desde", "contra", "trás", "durante",
    "mediante", "conforme", "dele", "dela", "deles", "delas", "nele", "nela", "neles", "nelas", "deste", "desta",
    "destes", "destas", "disto", "desse", "dessa", "desses", "dessas", "disso", "daquele", "daquela", "daqueles",
    "daquelas", "daquilo", "neste", "nesta", "nestes", "nestas", "nisto", "nesse", "nessa", "nesses", "nessas", "nisso",
    "naquele", "naquela", "naqueles", "naquelas", "naquilo", "àquele", "àquela", "àqueles", "àquelas", "àquilo",
    "daqui", "dali", "daí", "donde",
    // personal, possessive, demonstrative, relative and indefinite pronouns
    "eu", "tu", "ele", "ela", "nós", "vós", "eles", "elas", "você", "vocês", "vc", "vcs", "me", "mim", "comigo", "te",
    "ti", "contigo", "se", "si", "consigo", "lhe", "lhes", "nos", "conosco", "vos", "convosco", "lo", "la", "los",
    "las", "meu", "minha", "meus", "minhas", "teu", "tua", "teus", "tuas", "seu", "sua", "seus", "suas", "nosso",
    "nossa", "nossos", "nossas", "vosso", "vossa", "vossos", "vossas", "este", "esta", "estes", "estas", "isto", "esse",
    "essa", "esses", "essas", "isso", "aquele", "aquela", "aqueles", "aquelas", "aquilo", "mesmo", "mesma", "mesmos",
    "mesmas", "próprio", "própria", "que", "quem", "qual", "quais", "cujo", "cuja", "cujos", "cujas", "onde", "quanto",
    "quanta", "quantos", "quantas", "algum", "alguma", "alguns", "algumas", "nenhum", "nenhuma", "todo", "toda",
    "todos", "todas", "tudo", "outro", "outra", "outros", "outras", "muito", "muita", "muitos", "muitas", "pouco",
    "pouca", "poucos", "poucas", "vários", "várias", "tanto", "tanta", "tantos", "tantas", "cada", "qualquer",
    "quaisquer", "alguém", "ninguém", "algo", "nada", "outrem",
    // conjunctions
    "e", "ou", "mas", "porém", "contudo", "todavia", "entretanto", "logo", "portanto", "pois", "porque", "porquê",
    "como", "quando", "enquanto", "embora", "conquanto", "nem", "também", "ora", "quer", "seja", "senão", "então",
    "assim", "tampouco",
    // ser
    "ser", "sou", "és", "é", "somos", "sois", "são", "era", "eras", "éramos", "eram", "fui", "foste", "foi", "fomos",
    "foram", "fora", "foras", "fôramos", "seria", "serias", "seríamos", "seriam", "serei", "serás", "será", "seremos",
    "serão", "sejas", "sejamos", "sejam", "fosse", "fosses", "fôssemos", "fossem", "for", "fores", "formos", "forem",
    "sido", "sendo",
    // estar
    "estar", "estou", "estás", "está", "estamos", "estais", "estão", "estava", "estavas", "estávamos", "estavam",
    "estive", "estiveste", "esteve", "estivemos", "estiveram", "estivera", "estaria", "estariam", "estarei", "estará",
    "estaremos", "estarão", "esteja", "estejas", "estejamos", "estejam", "estivesse", "estivessem", "estiver",
    "estiverem", "estando", "tá", "tô", "tão",
    // ter
    "ter", "tenho", "tens", "tem", "temos", "tendes", "têm", "tinha", "tinhas", "tínhamos", "tinham", "tive", "tiveste",
    "teve", "tivemos", "tiveram", "tivera", "teria", "teriam", "terei", "terá", "teremos", "terão", "tenha", "tenhas",
    "tenhamos", "tenham", "tivesse", "tivessem", "tiver", "tiverem", "tido", "tendo",
    // haver
    "haver", "hei", "há", "havemos", "hão", "havia", "haviam", "houve", "houveram", "houvera", "haveria", "haveriam",
    "haverá", "haverão", "haja", "hajam", "houvesse", "houvessem", "houver", "houverem", "havido", "havendo",
    // common adverbs and particles
    "não", "sim", "já", "ainda", "só", "somente", "apenas", "mais", "menos", "bem", "mal", "aqui", "aí", "ali", "lá",
    "cá", "acolá", "agora", "hoje", "ontem", "amanhã", "sempre", "nunca", "jamais", "talvez", "depois", "antes", "cedo",
    "tarde", "muito", "pouco", "bastante", "demais", "quase", "tão", "tanto", "bem", "aliás", "inclusive", "até",
    "mesmo", "sequer", "ademais", "afinal", "enfim", "aliás", "aonde", "lá", "daí", "aqui", "né", "aí", "eis", "cerca",
    "ali", "outrora", "logo"};

}  // namespace

// Built inside a function-local static, so the work is done once, on first use, and the language
// makes that first call safe from several threads. Callers get a reference to the shared vector,
// not a copy of their own, and can't change it through that reference.
const std::vector<std::string>& STOPWORDS_PT_BR() {
  static const std::vector<std::string> lista = [] {
    std::vector<std::string> unicas;
    // Views are enough here because they point at string literals, which outlive the set. Equality
    // is byte by byte: "a" and "à" are two entries, and a capitalised spelling would be a third.
    std::unordered_set<std::string_view> vistas;
    // insert() reports whether the word was new, so the first appearance fixes its place. "muito"
    // stands among the pronouns and again among the adverbs, and keeps its place among the
    // pronouns. A word may therefore be added to a second group without harm.
    for (const char* p : GRUPOS)
      if (vistas.insert(p).second) unicas.emplace_back(p);
    return unicas;
  }();
  // The static vector lives until the program ends, so callers may hold on to the reference.
  return lista;
}

// Joins the words afresh on each call and returns a string the caller owns; editing it has no
// effect on the shared vector.
std::string stopwords_pt_br_em_texto() {
  std::string texto;
  // The separator goes before each word except the first, so none trails at the end: "o", then "o,
  // a", then "o, a, os". Testing `texto` for emptiness works as the first-word test because the
  // groups contain no empty word.
  for (const auto& s : STOPWORDS_PT_BR()) texto += (texto.empty() ? "" : ", ") + s;
  return texto;
}

}  // namespace corvela
