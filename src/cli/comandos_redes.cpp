// Interaction networks from the terminal: a thin call of the networks stage.
#include <ostream>

#include "comando.h"
#include "common/celula.h"
#include "common/errors.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/acao_redes.h"

namespace corvela::cli {

namespace {

// Computes an interaction network for a dataset, writes it to a file and prints its metrics. The
// handler turns the arguments into a request, lets the networks stage calculate and export in one
// call, then converts the metrics to a JSON object that serves both output forms. Metrics go to
// the output stream and the notes about files to the error stream.
void imprimir_metricas(Saida& s, const Object& m) {
  for (const char* chave : {"nos", "arestas", "peso_total", "lacos", "densidade", "reciprocidade", "componentes",
                            "maior_componente", "comunidades", "modularidade"}) {
    // A null metric is printed as indefinido, so it cannot be mistaken for a zero.
    const Value& v = m.get(chave);
    s.out << chave << ": " << (v.is_null() ? "indefinido" : _texto(v)) << "\n";
  }
}

int redes(const Argumentos& a, Saida& s) {
  // Type, format and output path are resolved before the project is opened, so a missing or
  // rejected value stops the command without touching it.
  PedidoRede pedido{.dataset_id = a.valor_ou("dataset", ""),
                    .tipo = tipo_rede_por_nome(a.obrigatorio("tipo")),
                    .identificar = a.tem("identificar")};
  FormatoRede formato = formato_rede_por_nome(a.obrigatorio("formato"));
  std::string saida = a.obrigatorio("saida");
  auto store = ProjectStore::open(a.posicional(0));
  RedeExportada r = calcular_e_exportar_rede(*store, pedido, formato, saida);
  Object metricas = metricas_em_json(r.calculada.metricas);
  // JSON mode ends here, after the file was written, so the notes below appear only in text mode.
  if (a.json()) {
    imprimir_json(s, Value(metricas));
    return 0;
  }
  imprimir_metricas(s, metricas);
  if (r.calculada.rede.respostas_sem_pai > 0)
    s.err << r.calculada.rede.respostas_sem_pai << " resposta(s) sem o comentário respondido no dataset.\n";
  s.err << "Rede gravada em " << r.arquivos.arquivo.string() << "\n";
  // The nodes path is optional and is reported only when the export produced a separate file.
  if (r.arquivos.nos) s.err << "Nós gravados em " << r.arquivos.nos->string() << "\n";
  return 0;
}

}  // namespace

void registrar_comandos_redes(std::vector<DefinicaoComando>& l) {
  l.push_back({{"redes",
                "PROJETO --tipo TIPO --formato FORMATO --saida ARQUIVO",
                "Calcula uma rede de interação do dataset, grava o arquivo e o registra como exportação.",
                {"PROJETO"},
                1,
                {{"tipo", "TIPO", "respostas, mencoes ou autor-video"},
                 {"dataset", "ID", "dataset de origem (padrão: o dataset ativo)"},
                 {"formato", "FORMATO", "gexf, graphml ou csv (csv grava também ARQUIVO_nos.csv)"},
                 {"saida", "ARQUIVO", "arquivo da rede"},
                 {"identificar", "", "rótulos com os nomes guardados em vez de pseudônimos (registrado no diário)"}}},
               redes});
}

}  // namespace corvela::cli
