/*
 * Compares the comments held for each video with the number announced for it and derives a state
 * per video and one for the whole collection. `contar` makes a single pass over the rows,
 * `calcular_cobertura` joins those counts with the expected numbers and the known outcomes, and
 * the remaining functions reduce or serialise the resulting lines. Nothing is kept between calls.
 */
#include "services/collection/cobertura.h"

#include <unordered_map>

#include "common/celula.h"
#include "services/collection/youtube.h"

namespace corvela {

namespace {

struct Contagem {
  int64_t principais = 0;
  int64_t respostas = 0;
  int64_t respostas_anunciadas = 0;
};

// Groups the rows by video. An empty table, or one without the video or type column, gives an
// empty map, which later reads as zero comments held; the "respostas" column is optional and only
// feeds the announced replies.
std::unordered_map<std::string, Contagem> contar(const RecordTable& t) {
  std::unordered_map<std::string, Contagem> por_video;
  if (t.empty() || !t.has_column("video_id") || !t.has_column("tipo")) return por_video;
  const auto& videos = t.column("video_id").cells;
  const auto& tipos = t.column("tipo").cells;
  const Column* respostas = t.has_column("respostas") ? &t.column("respostas") : nullptr;
  for (size_t i = 0; i < t.rows(); ++i) {
    Contagem& c = por_video[_texto(videos[i])];
    if (_texto(tipos[i]) == "resposta") {
      ++c.respostas;
      // A reply row's own "respostas" cell is skipped: announced replies are summed from top-level
      // comments alone.
      continue;
    }
    ++c.principais;
    if (respostas) c.respostas_anunciadas += contagem_de(respostas->cells[i]);
  }
  return por_video;
}

// Replies count towards the total because the expected number includes them. With 100 expected, 90
// comments and 9 replies make 99 and the video is complete; 97 in all leave it partial. An unknown
// expectation is always partial, whereas an expected 0 is complete with no rows.
std::string situacao_de(const CoberturaVideo& v) {
  if (!v.esperados) return std::string(SITUACAO_PARCIAL);
  double coletados = static_cast<double>(v.coletados + v.respostas_coletadas);
  return coletados >= FRACAO_COMPLETA * static_cast<double>(*v.esperados) ? std::string(SITUACAO_COMPLETA)
                                                                          : std::string(SITUACAO_PARCIAL);
}

}  // namespace

std::vector<CoberturaVideo> calcular_cobertura(const RecordTable& comentarios, const std::vector<std::string>& videos,
                                               const std::map<std::string, EsperadoVideo>& esperados,
                                               const std::map<std::string, std::string>& desfechos) {
  auto contagens = contar(comentarios);
  std::vector<CoberturaVideo> linhas;
  for (const auto& id : videos) {
    CoberturaVideo v;
    v.video_id = id;
    // A video absent from `esperados` keeps an empty title and an unset count, which is distinct
    // from a count of 0.
    if (auto e = esperados.find(id); e != esperados.end()) {
      v.titulo = e->second.titulo;
      v.esperados = e->second.comentarios;
    }
    if (auto c = contagens.find(id); c != contagens.end()) {
      v.coletados = c->second.principais;
      v.respostas_coletadas = c->second.respostas;
      v.respostas_esperadas = c->second.respostas_anunciadas;
    }
    auto d = desfechos.find(id);
    // A recorded outcome wins over the counts, even when rows are held for the video.
    v.situacao = d != desfechos.end() ? d->second : situacao_de(v);
    linhas.push_back(std::move(v));
  }
  return linhas;
}

// An empty list yields "completa", as no line contradicts it. Outcomes other than the three named
// states fall under "parcial".
std::string situacao_da_coleta(const std::vector<CoberturaVideo>& linhas) {
  bool completa = true, interrompida = false;
  for (const auto& v : linhas) {
    completa = completa && v.situacao == SITUACAO_COMPLETA;
    interrompida = interrompida || v.situacao == SITUACAO_INTERROMPIDA;
  }
  if (completa) return std::string(SITUACAO_COMPLETA);
  return std::string(interrompida ? SITUACAO_INTERROMPIDA : SITUACAO_PARCIAL);
}

List linhas_de_cobertura(const std::vector<CoberturaVideo>& linhas) {
  List lista;
  for (const auto& v : linhas)
    lista.push_back(Object{{"video_id", v.video_id},
                           {"titulo", v.titulo},
                           {"esperados", v.esperados ? Value(*v.esperados) : Value()},
                           {"coletados", v.coletados},
                           {"respostas_esperadas", v.respostas_esperadas},
                           {"respostas_coletadas", v.respostas_coletadas},
                           {"situacao", v.situacao}});
  return lista;
}

Object cobertura_como_objeto(const std::vector<CoberturaVideo>& linhas) {
  int64_t esperados = 0, coletados = 0, respostas_esperadas = 0, respostas_coletadas = 0;
  for (const auto& v : linhas) {
    // An unknown expectation adds 0 while its rows are still added below. One video with 100
    // expected and 100 held, plus another with an unknown count and 50 held, total 100 expected
    // against 150 collected.
    esperados += v.esperados.value_or(0);
    coletados += v.coletados;
    respostas_esperadas += v.respostas_esperadas;
    respostas_coletadas += v.respostas_coletadas;
  }
  // In the totals, as in each line, "esperados" includes replies but "coletados" does not; add
  // "respostas_coletadas" before comparing them.
  return Object{{"videos", linhas_de_cobertura(linhas)},
                {"totais", Object{{"videos", static_cast<int64_t>(linhas.size())},
                                  {"esperados", esperados},
                                  {"coletados", coletados},
                                  {"respostas_esperadas", respostas_esperadas},
                                  {"respostas_coletadas", respostas_coletadas}}},
                {"situacao", situacao_da_coleta(linhas)}};
}

}  // namespace corvela
