/*
 * Turns a table of comments into a graph of nodes and weighted edges. construir_rede reads the
 * columns into LeituraRede as text views, one of three builders walks the rows and asks
 * MontadorRede for nodes and edges, and contar then adds comments and likes to the nodes that
 * exist. Views and map keys point into the table or the reader's reserve, so both must outlive the
 * build. Degrees and communities are not set here.
 */
#include "services/redes/construcao_rede.h"

#include <cmath>
#include <deque>
#include <optional>
#include <unordered_map>

#include "common/celula.h"
#include "common/errors.h"
#include "common/espacos.h"
#include "common/hash_texto.h"
#include "services/redes/conversas.h"
#include "services/redes/mencoes.h"
#include "services/redes/pseudonimo_autor.h"

namespace corvela {

namespace {

using MapaDeNomes = std::unordered_map<std::string_view, size_t>;

// Gives 0 for null, for non-finite reals and for text that does not parse or overflows. Fractions
// are dropped and std::stoll stops at the first character it can't use, so 3.9 gives 3 and "12 x"
// gives 12.
int64_t inteiro(const Value& v) {
  if (v.is_int()) return v.as_int();
  if (v.is_real() && std::isfinite(v.as_real())) return static_cast<int64_t>(v.as_real());
  if (v.is_text()) {
    try {
      return std::stoll(v.as_text());
    } catch (const std::exception&) {
    }
  }
  return 0;
}

// The columns a network reads, as views of the table's texts (other cells
// are written once into a reserve that lives as long as the views).
class LeituraRede {
 public:
  LeituraRede(const RecordTable& t, TipoRede tipo) : linhas(t.rows()) {
    std::vector<const char*> exigidas = {"comment_id", "autor"};
    if (tipo == TipoRede::AutorVideo) exigidas.push_back("video_id");
    for (const char* nome : exigidas)
      if (!t.has_column(nome)) throw ValueError(std::string("O dataset não tem a coluna ") + nome + ".");
    id = ler(t, "comment_id");
    video = ler(t, "video_id");
    autor = ler(t, "autor");
    texto = ler(t, t.has_column("texto_original") ? "texto_original" : "texto");
    std::vector<std::string_view> guardado = ler(t, coluna_comentario_pai(t));
    pai.resize(linhas);
    for (size_t i = 0; i < linhas; ++i) pai[i] = comentario_pai(guardado[i], id[i]);
    curtidas.assign(linhas, 0);
    if (t.has_column("curtidas")) {
      const auto& c = t.column("curtidas").cells;
      for (size_t i = 0; i < linhas; ++i) curtidas[i] = inteiro(c[i]);
    }
  }

  size_t linhas;
  std::vector<std::string_view> id, video, autor, texto, pai;
  std::vector<int64_t> curtidas;

 private:
  std::vector<std::string_view> ler(const RecordTable& t, std::string_view nome) {
    std::vector<std::string_view> v(linhas);
    // A missing column reads as all empty, so the builders need no column checks. Without
    // video_id, every row falls into the same empty video scope.
    if (nome.empty() || !t.has_column(nome)) return v;
    const auto& cells = t.column(nome).cells;
    for (size_t i = 0; i < linhas; ++i) {
      const Value& c = cells[i];
      if (c.is_text())
        v[i] = c.as_text();
      else if (!c.is_null())
        v[i] = reserva_.emplace_back(_texto(c));
      // Blank cells become empty views, which lets later code test only empty().
      if (em_branco(v[i])) v[i] = {};
    }
    return v;
  }
  // A deque does not move its elements when it grows at the end, so views of earlier texts stay
  // valid. A vector of strings would break them on reallocation.
  std::deque<std::string> reserva_;
};

// One plain name is enough to answer false, and so is a dataset with no authors at all. Empty
// authors don't count either way.
bool todos_pseudonimizados(const std::vector<std::string_view>& autores) {
  bool algum = false;
  for (auto a : autores) {
    if (a.empty()) continue;
    if (!e_pseudonimo(a)) return false;
    algum = true;
  }
  return algum;
}

// The authors a mention may name, within a scope (a video, or a thread's
// repliers). In a dataset whose authors the cleaning pseudonymised, a
// mention's name is compared through the same pseudonym.
class NomesPorEscopo {
 public:
  NomesPorEscopo(const OpcoesRede& opcoes, bool pseudonimizado) : opcoes_(opcoes), pseudonimizado_(pseudonimizado) {}

  void adicionar(std::string_view escopo, std::string_view autor) {
    // The first author stored under a key wins; later duplicates are ignored.
    nomes_.emplace(chave(escopo, autor), autor);
    // The part of a mention searched later has no @, so a handle such as "@ana" is also filed as
    // "ana". Pseudonyms can't be cut this way; localizar tries both forms instead.
    if (!pseudonimizado_ && autor.starts_with('@')) nomes_.emplace(chave(escopo, autor.substr(1)), autor);
  }

  // The longest candidate name at the start of `resto` that an author of the scope has.
  std::optional<std::string_view> localizar(std::string_view escopo, std::string_view resto) const {
    // Candidates come shortest first, so walking them backwards prefers "Ana Maria" to "Ana" when
    // the scope has both.
    auto candidatos = nomes_candidatos(resto);
    for (auto c = candidatos.rbegin(); c != candidatos.rend(); ++c) {
      if (!pseudonimizado_) {
        if (auto p = nomes_.find(chave(escopo, *c)); p != nomes_.end()) return p->second;
        continue;
      }
      // The cleaning may have seen the name with or without its @, and the two give different
      // pseudonyms, so both are tried.
      for (const std::string& forma : {"@" + std::string(*c), std::string(*c)})
        if (auto p = nomes_.find(chave(escopo, opcoes_.pseudonimo(forma))); p != nomes_.end()) return p->second;
    }
    return std::nullopt;
  }

 private:
  static std::string chave(std::string_view escopo, std::string_view nome) {
    std::string k;
    k.reserve(escopo.size() + 1 + nome.size());
    // The separator keeps scope and name apart: without it, "ab" + "c" and "a" + "bc" would share
    // a key.
    k.append(escopo).push_back('\x1f');
    k.append(nome);
    return k;
  }
  const OpcoesRede& opcoes_;
  bool pseudonimizado_;
  std::unordered_map<std::string, std::string_view, HashTexto, std::equal_to<>> nomes_;
};

class MontadorRede {
 public:
  MontadorRede(Rede& rede, const OpcoesRede& opcoes) : rede_(rede), opcoes_(opcoes) {}

  size_t autor(std::string_view nome) {
    // A value that is already a pseudonym is kept, since passing it through again would give a
    // label unlike the one in the dataset.
    bool guardado = opcoes_.identificar || e_pseudonimo(nome);
    return no(
        autores_, nome, [&] { return guardado ? std::string(nome) : opcoes_.pseudonimo(nome); }, "autor");
  }
  // The name comes from comment text, not from the author column, so without identificar it is
  // pseudonymised whatever its form. Its own map keeps it apart from an author with the same text.
  size_t externo(std::string_view nome) {
    return no(
        externos_, nome, [&] { return opcoes_.identificar ? std::string(nome) : opcoes_.pseudonimo(nome); }, "externo");
  }
  size_t video(std::string_view id) {
    return no(
        videos_, id, [&] { return std::string(id); }, "video");
  }

  // The one undirected network always goes author -> video, so each pair has one order.
  void aresta(size_t a, size_t b) {
    // Packs both node indices into one key, which needs indices below 2^32. Direction counts: 2 to
    // 5 and 5 to 2 get different keys and stay two edges.
    uint64_t k = (static_cast<uint64_t>(a) << 32) | static_cast<uint64_t>(b);
    auto [p, novo] = arestas_.emplace(k, rede_.arestas.size());
    // A new edge starts at 0 because the increment below runs for new and repeated pairs alike;
    // the first sighting ends at 1 and the third at 3.
    if (novo) rede_.arestas.push_back({a, b, 0});
    ++rede_.arestas[p->second].peso;
  }

  // Comments and likes of every node, over the whole dataset.
  void contar(const LeituraRede& l) {
    for (size_t i = 0; i < l.linhas; ++i) {
      if (l.autor[i].empty()) continue;
      // Looks nodes up without creating them, so authors outside every edge stay out. An author in
      // the replies network is also credited with top-level comments, while "externo" nodes are
      // not searched here and get no counts.
      if (auto p = autores_.find(l.autor[i]); p != autores_.end()) somar(p->second, l.curtidas[i]);
      if (auto p = videos_.find(l.video[i]); p != videos_.end()) somar(p->second, l.curtidas[i]);
    }
  }

 private:
  template <typename Rotulo>
  size_t no(MapaDeNomes& mapa, std::string_view chave, Rotulo rotulo, const char* tipo) {
    // The size before insertion is the index the new node will take, so nodes must only ever be
    // appended.
    auto [p, novo] = mapa.emplace(chave, rede_.nos.size());
    // The label is built only for a new node, so a pseudonym is not computed again for each row.
    if (novo) rede_.nos.push_back({.rotulo = rotulo(), .tipo = tipo});
    return p->second;
  }
  void somar(size_t no, int64_t curtidas) {
    ++rede_.nos[no].comentarios;
    rede_.nos[no].curtidas += curtidas;
  }

  Rede& rede_;
  const OpcoesRede& opcoes_;
  MapaDeNomes autores_, externos_, videos_;
  std::unordered_map<uint64_t, size_t> arestas_;
};

void rede_de_respostas(const LeituraRede& l, const OpcoesRede& opcoes, Rede& rede, MontadorRede& m) {
  std::unordered_map<std::string_view, size_t> linha_do_comentario;
  NomesPorEscopo respondentes(opcoes, todos_pseudonimizados(l.autor));
  // This pass must finish before edges are made, because a reply may be stored before its parent
  // or before the replier it names. With repeated comment ids, the first row stands for the
  // comment.
  for (size_t i = 0; i < l.linhas; ++i) {
    if (!l.id[i].empty()) linha_do_comentario.emplace(l.id[i], i);
    if (!l.pai[i].empty() && !l.autor[i].empty()) respondentes.adicionar(l.pai[i], l.autor[i]);
  }
  for (size_t i = 0; i < l.linhas; ++i) {
    if (l.pai[i].empty() || l.autor[i].empty()) continue;
    std::string_view alvo;
    if (auto resto = mencao_inicial(l.texto[i]); !resto.empty()) {
      auto nomeado = respondentes.localizar(l.pai[i], resto);
      // A replier naming themselves is ignored and the thread's own author is used. In a thread
      // opened by Ana, Bia writing "@Caio" points to Caio if he replied there, otherwise to Ana.
      if (nomeado && *nomeado != l.autor[i]) alvo = *nomeado;
    }
    if (alvo.empty()) {
      auto p = linha_do_comentario.find(l.pai[i]);
      if (p == linha_do_comentario.end()) {
        // Counted only when no named replier was found and the parent row is absent; a reply that
        // names a known replier gives an edge even without its parent.
        ++rede.respostas_sem_pai;
        continue;
      }
      alvo = l.autor[p->second];
      // The parent exists but has no author, so the reply gives no edge and is not counted as
      // missing its parent.
      if (alvo.empty()) continue;
    }
    // The source is created in its own statement because C++ leaves the order of argument
    // evaluation open, and that order would decide the node numbering.
    size_t origem = m.autor(l.autor[i]);
    m.aresta(origem, m.autor(alvo));
  }
}

void rede_de_mencoes(const LeituraRede& l, const OpcoesRede& opcoes, MontadorRede& m) {
  NomesPorEscopo autores_do_video(opcoes, todos_pseudonimizados(l.autor));
  // Every author of a video is registered first, so a mention can name someone whose comment comes
  // later in the table.
  for (size_t i = 0; i < l.linhas; ++i)
    if (!l.autor[i].empty()) autores_do_video.adicionar(l.video[i], l.autor[i]);
  for (size_t i = 0; i < l.linhas; ++i) {
    if (l.autor[i].empty()) continue;
    for (auto inicio : inicios_de_mencao(l.texto[i])) {
      size_t origem = m.autor(l.autor[i]);
      // Each mention adds 1, so naming the same author twice in one comment gives weight 2. An
      // unmatched name is cut to its first word, as nothing shows where a longer one ends.
      if (auto nomeado = autores_do_video.localizar(l.video[i], inicio))
        m.aresta(origem, m.autor(*nomeado));
      else
        m.aresta(origem, m.externo(nomes_candidatos(inicio).front()));
    }
  }
}

void rede_autor_video(const LeituraRede& l, MontadorRede& m) {
  for (size_t i = 0; i < l.linhas; ++i) {
    if (l.autor[i].empty() || l.video[i].empty()) continue;
    size_t origem = m.autor(l.autor[i]);
    m.aresta(origem, m.video(l.video[i]));
  }
}

}  // namespace

Rede construir_rede(const RecordTable& corpus, TipoRede tipo, const OpcoesRede& opcoes) {
  if (!opcoes.pseudonimo) throw ValueError("A rede precisa de um pseudônimo para os nomes.");
  LeituraRede leitura(corpus, tipo);
  Rede rede;
  rede.tipo = tipo;
  // Must be set from the type here: the writers and the igraph conversion read this flag, not the
  // type, for direction.
  rede.dirigida = tipo != TipoRede::AutorVideo;
  MontadorRede montador(rede, opcoes);
  switch (tipo) {
    case TipoRede::Respostas:
      rede_de_respostas(leitura, opcoes, rede, montador);
      break;
    case TipoRede::Mencoes:
      rede_de_mencoes(leitura, opcoes, montador);
      break;
    case TipoRede::AutorVideo:
      rede_autor_video(leitura, montador);
      break;
  }
  // Runs last because it only credits nodes the builders have already created.
  montador.contar(leitura);
  return rede;
}

}  // namespace corvela
