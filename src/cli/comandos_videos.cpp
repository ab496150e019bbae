// Video lists and collection coverage from the terminal.
#include <ostream>

#include "comando.h"
#include "common/celula.h"
#include "common/errors.h"
#include "common/texto_de_terminal.h"
#include "config/config.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/acao_videos.h"

namespace corvela::cli {

namespace {

// "--ids A --ids B,C" and "--ids 'A B'" all name three videos.
std::vector<std::string> ids_informados(const Argumentos& a) {
  std::vector<std::string> ids;
  for (const auto& valor : a.valores("ids")) {
    std::string atual;
    // The added comma closes the last id, so nothing is left to store after the loop: "B,C" is
    // read as "B,C," and gives B at the first comma and C at the second.
    for (char c : valor + ",") {
      if (c == ',' || c == ' ') {
        // Empty pieces are dropped, so "A, B" gives two ids and a value of only commas and spaces
        // gives none. Repeated ids are kept, in the order typed.
        if (!atual.empty()) ids.push_back(atual);
        atual.clear();
      } else {
        atual += c;
      }
    }
  }
  return ids;
}

// Fills one request from the options, reading only those that belong to the chosen source.
// Refusals leave as ValueError, which executar() in main.cpp turns into exit status 2.
PedidoVideos pedido_de(const Argumentos& a) {
  PedidoVideos p;
  // Each test adds 0 or 1: --busca with --canal gives 2, no source gives 0, and both are refused.
  // After this check exactly one source is present, so the last else below can only mean --ids.
  int origens = a.tem("busca") + a.tem("canal") + a.tem("playlist") + a.tem("ids");
  if (origens != 1) throw ValueError("Informe exatamente uma origem: --busca, --canal, --playlist ou --ids.");
  if (a.tem("busca")) {
    p.origem = OrigemVideos::Busca;
    p.busca = *a.valor("busca");
    // Both dates are handed on as typed, and an absent one stays absent; their format is not
    // checked here.
    p.de = a.valor("de");
    p.ate = a.valor("ate");
    p.ordem = a.valor_ou("ordem", "relevance");
    // The comparison is exact, including case: "viewCount" passes and "viewcount" is refused.
    if (p.ordem != "relevance" && p.ordem != "date" && p.ordem != "viewCount")
      throw ValueError("--ordem aceita relevance, date ou viewCount.");
    p.idioma = a.valor_ou("idioma", "");
    p.regiao = a.valor_ou("regiao", "");
  } else if (a.tem("canal")) {
    p.origem = OrigemVideos::Canal;
    p.canal = *a.valor("canal");
  } else if (a.tem("playlist")) {
    p.origem = OrigemVideos::Playlist;
    p.playlist = *a.valor("playlist");
  } else {
    p.ids = ids_informados(a);
  }
  // Without --max the request keeps the default that PedidoVideos gives it.
  p.max = a.inteiro("max").value_or(p.max);
  return p;
}

// Turns a table stored by column into one object per row by taking cell i of every column. Each
// column must therefore hold at least rows() cells.
List linhas_json(const RecordTable& t) {
  List linhas;
  for (size_t i = 0; i < t.rows(); ++i) {
    Object o;
    // Date-times and not-a-number have no JSON form of their own; _valor_json makes them ISO text
    // and null.
    for (const auto& c : t.columns()) o.set(c.name, _valor_json(c.cells[i]));
    linhas.push_back(std::move(o));
  }
  return linhas;
}

int videos(const Argumentos& a, Saida& s) {
  auto store = ProjectStore::open(a.posicional(0));
  PedidoVideos pedido = pedido_de(a);
  // Must stay ahead of the listing: an exception here ends the command before the key is obtained
  // or a dataset is recorded.
  int64_t estimadas = estimar_e_exigir_cota_videos(pedido);
  // Estimates and counts go to the error stream, so that standard output holds only the dataset id
  // or the JSON and can be piped.
  s.err << "Cota estimada: até " << estimadas << " unidades.\n";
  ResultadoEtapa r = listar_videos_e_registrar(store.get(), pedido, obter_chave_api());
  if (a.json()) {
    imprimir_json(s, Value(linhas_json(r.tabela)));
    return 0;
  }
  s.out << *r.dataset_id << "\n";
  s.err << r.tabela.rows() << " vídeo(s) na lista.\n";
  return 0;
}

// One line per video with fields separated by tabs, then a closing line with the totals.
void imprimir_cobertura(Saida& s, const Object& cobertura) {
  const Value& videos = cobertura.get("videos");
  // A null expected count is shown as "?": 40 comments collected with no known total print as
  // "40/?".
  for (const Value& v : videos.as_list())
    s.out << para_terminal(_texto(v["video_id"])) << "\t" << _texto(v["situacao"]) << "\tcomentários "
          << _texto(v["coletados"]) << "/" << (v["esperados"].is_null() ? "?" : _texto(v["esperados"]))
          << "\trespostas " << _texto(v["respostas_coletadas"]) << "/" << _texto(v["respostas_esperadas"]) << "\t"
          << _texto(v["titulo"]) << "\n";
  const Value& t = cobertura.get("totais");
  s.out << "Total: " << _texto(t["videos"]) << " vídeo(s), " << _texto(t["coletados"]) << " comentários e "
        << _texto(t["respostas_coletadas"]) << " respostas coletados de " << _texto(t["esperados"])
        << " esperados; coleta " << _texto(cobertura.get("situacao")) << ".\n";
}

int cobertura(const Argumentos& a, Saida& s) {
  auto store = ProjectStore::open(a.posicional(0));
  Object c = cobertura_da_coleta(*store, a.valor_ou("dataset", ""));
  // JSON output is the list of videos alone; the totals and the overall state appear only in the
  // text form.
  if (a.json())
    imprimir_json(s, c.get("videos"));
  else
    imprimir_cobertura(s, c);
  return 0;
}

}  // namespace

// Ties each command's name and options to the function that runs it. The option names must match
// the strings that pedido_de() and cobertura() ask for, so rename them in both places.
void registrar_comandos_videos(std::vector<DefinicaoComando>& l) {
  l.push_back(
      {{"videos",
        "PROJETO (--busca TEXTO [--de AAAA-MM-DD] [--ate AAAA-MM-DD] | --canal CANAL | --playlist ID | --ids ID...)",
        "Encontra vídeos e os guarda como uma lista de vídeos (dataset da etapa \"videos\").",
        {"PROJETO"},
        1,
        {{"busca", "TEXTO", "busca no YouTube (search.list), dividida em um dia por série de pedidos"},
         {"de", "AAAA-MM-DD", "primeiro dia da busca (UTC)"},
         {"ate", "AAAA-MM-DD", "último dia da busca (UTC), incluído"},
         {"ordem", "ORDEM", "relevance, date ou viewCount (padrão relevance)"},
         {"idioma", "CODIGO", "idioma de relevância da busca, por exemplo pt"},
         {"regiao", "CODIGO", "região da busca, por exemplo BR"},
         {"canal", "CANAL", "@nome, endereço do canal ou identificador UC…: os envios do canal"},
         {"playlist", "ID", "playlist (identificador ou endereço)"},
         {"ids", "ID", "vídeos (identificadores ou endereços; repetível ou separados por vírgula)", true},
         {"max", "N", "máximo de vídeos (padrão 200)"}}},
       videos});
  l.push_back({{"cobertura",
                "PROJETO [--dataset ID]",
                "Mostra quão completa é a coleta, vídeo a vídeo.",
                {"PROJETO"},
                1,
                {{"dataset", "ID", "dataset da coleta (padrão: o ativo)"}}},
               cobertura});
}

}  // namespace corvela::cli
