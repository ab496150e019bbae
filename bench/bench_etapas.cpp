// Every stage action end to end, as the screens and corvela-cli run it, on a
// generated project of the collection's shape: import, whole load with hash
// validation, cleaning, classification with 1,000 terms, opening with the first
// page and the summary, a search page, the exploratory analysis, the exports
// (CSV, Iramuteq, and the classified study for qualitative analysis programs),
// the reply network, a concordance, sampling, the full verification, a backup
// and its restore. Each action runs in a process of its own
// (this program, called back with the action's name), so its wall time, CPU
// time and peak memory are its own. Two wall times are given: until the action
// returns, which is what a window waits for (the project stays open and the
// database log is copied back into the file in the background), and until the
// process ends, which is what corvela-cli waits for (closing the project
// finishes that copy). The long actions are followed as the window follows
// them (rows or bytes reported between batches, the stop checked), and the
// time of each of their steps is printed below them.
//
// Two corpus shapes: "coleta", comments as collected, and "textos-longos", the
// same with texts twice as long. CORVELA_BENCH_FORMAS picks them (both by
// default, comma-separated). CORVELA_BENCH_REGISTROS sets the number of
// comments (1,000,000 by default); CORVELA_BENCH_TAMANHOS runs several sizes
// and adds, per shape, each action's time and peak per million comments, which
// stay close when the action grows linearly and fall when it grows less, and
// how much they rise from a size to a larger one, which an action growing
// faster than linearly shows. CORVELA_BENCH_ACOES runs only
// the actions named (the import always runs; the actions before one need not,
// though a later action may depend on an earlier one's version). The growth
// tables up to a million comments, about 20 minutes and 10 GB of disk at a
// time: CORVELA_BENCH_TAMANHOS=250000,500000,1000000, with CORVELA_BENCH_ACOES
// naming every action of ACOES but backup and restaurar.
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "acao_em_processo.h"
#include "common/errors.h"
#include "gerador_corpus.h"
#include "services/corpus/corpus.h"
#include "services/corpus/exportacao.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/acao_amostragem.h"
#include "services/stage_actions/acao_classificacao.h"
#include "services/stage_actions/acao_concordancia_dataset.h"
#include "services/stage_actions/acao_exploratoria.h"
#include "services/stage_actions/acao_exportacao.h"
#include "services/stage_actions/acao_limpeza.h"
#include "services/stage_actions/acao_redes.h"
#include "services/stage_actions/importacao.h"

namespace fs = std::filesystem;
using namespace corvela;

namespace {

RecordTable corpus_ativo(ProjectStore& store) {
  RecordTable t = carregar_dataset_ativo(&store);
  if (t.empty()) throw ValueError("Ainda não há dataset ativo com registros.");
  return t;
}

fs::path ultimo_pacote(const fs::path& backups) {
  fs::path ultimo;
  for (const auto& e : fs::directory_iterator(backups))
    if (e.path().string().ends_with(".tar.gz") && e.path().filename() > ultimo.filename()) ultimo = e.path();
  if (ultimo.empty()) throw ValueError("Nenhum pacote de backup para restaurar.");
  return ultimo;
}

// The shape of the corpus the child generates, named in CORVELA_BENCH_FORMA.
size_t comprimento_dos_textos() {
  const char* forma = std::getenv("CORVELA_BENCH_FORMA");
  return forma && std::string(forma) == "textos-longos" ? 2 : 1;
}

fs::path arquivo_dos_passos(const fs::path& pasta) { return pasta / "passos_da_acao"; }

// The window's follower, never stopped: it keeps when each step was first and
// last reported, and writes their spans for the parent when it goes.
class PassosMedidos {
 public:
  explicit PassosMedidos(fs::path arquivo) : arquivo_(std::move(arquivo)) {}
  ~PassosMedidos() {
    std::ofstream out(arquivo_);
    for (const auto& [ordem, passo] : ordem_) out << passo << '\t' << (fim_[passo] - inicio_[passo]) << '\n';
  }
  Acompanhamento acompanhamento() {
    return {novo_cancel_event(),
            [this](size_t, size_t, const std::string& passo) {
              const double agora = agora_monotonico();
              if (!inicio_.count(passo)) {
                inicio_[passo] = ordem_.empty() ? agora : ultimo_relato_;
                ordem_[ordem_.size()] = passo;
              }
              fim_[passo] = ultimo_relato_ = agora;
            },
            {}};
  }

 private:
  fs::path arquivo_;
  // The first step starts at its first report, each later one when the one before it last reported.
  double ultimo_relato_ = 0;
  std::map<std::string, double> inicio_, fim_;
  std::map<size_t, std::string> ordem_;
};

// One action, in this process; `pasta` holds the project, the input files and the outputs.
void executar_acao(const std::string& acao, const fs::path& pasta) {
  const fs::path csv = pasta / "comentarios.csv";
  if (acao == "gerar") {
    exportar_corpus(gerar_corpus(comentarios_do_benchmark(), 42, comprimento_dos_textos()), csv, "csv");
    exportar_corpus(dicionario_de_mil_termos(), pasta / "dicionario.csv", "csv");
    ProjectStore::create(pasta / "projeto", "Etapas");
    return;
  }
  auto store = ProjectStore::open(fs::directory_iterator(pasta / "projeto")->path());
  std::string ativo = store->active_dataset_id();
  PassosMedidos passos(arquivo_dos_passos(pasta));
  const Acompanhamento janela = passos.acompanhamento();
  if (acao == "importar") {
    RecordTable frame = ler_corpus(csv);
    importar_externo(store.get(), frame, csv);
  } else if (acao == "carregar") {
    corpus_ativo(*store);
  } else if (acao == "limpar") {
    limpar_dataset_e_registrar(*store, ativo, true, true, janela);
  } else if (acao == "classificar") {
    DicionarioDaClassificacao d = dicionario_inicial(store.get());
    d.tabela = ler_dicionario_externo(pasta / "dicionario.csv");
    d.origem_pendente = pasta / "dicionario.csv";
    classificar_dataset_e_registrar(*store, ativo, d, janela);
  } else if (acao == "abrir") {
    // What the main window shows first: the header's summary and the browser's first page.
    store->resumo();
    store->contar_registros_filtrados();
    store->carregar_dataset_pagina({.limite = 100});
  } else if (acao == "busca") {
    store->contar_registros_filtrados("", "gmail");
    store->carregar_dataset_pagina({.limite = 100, .busca = "gmail"});
  } else if (acao == "explorar") {
    // As the screen and corvela-cli run it: only the analysed column is loaded.
    ParametrosExploratorio p;
    DatasetConferido d = conferir_dataset_ativo(store.get());
    explorar_e_registrar(store.get(), ler_coluna(store.get(), d.dataset_id, p.coluna_texto), ativo, p, "", janela);
  } else if (acao == "exportar-csv" || acao == "exportar-iramuteq" || acao == "exportar-qdpx") {
    std::string curto = acao.substr(acao.find('-') + 1);
    exportar_e_registrar(*store, ativo, formato_por_nome_curto(curto),
                         pasta / ("saida" + extensao_do_formato(formato_por_nome_curto(curto))), {}, janela);
  } else if (acao == "redes") {
    calcular_e_exportar_rede(*store, {}, FormatoRede::Gexf, pasta / "rede.gexf");
  } else if (acao == "concordancia") {
    kwic_do_dataset(*store, {.dataset_id = "", .valores = {{"termo", "governo"}}});
  } else if (acao == "amostrar") {
    // As the screen and corvela-cli run it: the stratum column for the draw, then only the drawn rows.
    amostrar_dataset_e_registrar(*store, ativo, "video_id", 30, 42, janela);
  } else if (acao == "verificar") {
    // As corvela-cli runs it: the whole file on a connection of its own while the datasets are checked.
    auto integridade = std::async(std::launch::async, [&] { store->verificar_integridade(); });
    for (const Object& d : store->datasets()) store->verificar_dataset(d.get("dataset_id").as_text());
    integridade.get();
  } else if (acao == "backup") {
    store->criar_backup("bench", 10, janela);
  } else if (acao == "restaurar") {
    ProjectStore::restaurar_backup(ultimo_pacote(store->root() / "backups"), pasta / "restaurado", janela);
  } else {
    throw ValueError("ação desconhecida: " + acao);
  }
  marcar_fim_da_acao(pasta);
}

// The steps the action reported, each with its seconds, on one indented line.
void imprimir_passos(const fs::path& pasta) {
  std::ifstream in(arquivo_dos_passos(pasta));
  std::string linha, texto;
  while (std::getline(in, linha)) {
    const size_t tab = linha.find('\t');
    char tempo[32];
    std::snprintf(tempo, sizeof tempo, " %.2f s", std::stod(linha.substr(tab + 1)));
    texto += (texto.empty() ? "" : " · ") + linha.substr(0, tab) + tempo;
  }
  in.close();
  fs::remove(arquivo_dos_passos(pasta));
  if (!texto.empty()) std::printf("    %s\n", texto.c_str());
}

// In the order a researcher meets them; sampling last, since its small sample becomes the active dataset.
double tamanho_mb(const fs::path& pasta) {
  uintmax_t total = 0;
  for (const auto& e : fs::recursive_directory_iterator(pasta))
    if (e.is_regular_file()) total += e.file_size();
  return static_cast<double>(total) / 1e6;
}

constexpr const char* ACOES[] = {
    "importar",          "carregar",      "limpar", "classificar",  "abrir",    "busca",     "explorar", "exportar-csv",
    "exportar-iramuteq", "exportar-qdpx", "redes",  "concordancia", "amostrar", "verificar", "backup",   "restaurar"};

struct Figura {
  double segundos = 0;  // until the action returned
  double pico_mb = 0;
};
using Figuras = std::map<std::string, Figura>;

std::vector<std::string> lista_do_ambiente(const char* nome, const std::string& padrao) {
  const char* v = std::getenv(nome);
  std::stringstream itens(v && *v ? v : padrao);
  std::vector<std::string> lista;
  for (std::string item; std::getline(itens, item, ',');)
    if (!item.empty()) lista.push_back(item);
  return lista;
}

// The actions of CORVELA_BENCH_ACOES in the order of ACOES; all by default.
std::vector<std::string> acoes_escolhidas() {
  const std::vector<std::string> pedidas = lista_do_ambiente("CORVELA_BENCH_ACOES", "");
  std::vector<std::string> acoes;
  for (const char* acao : ACOES)
    if (pedidas.empty() || acao == std::string("importar") ||
        std::find(pedidas.begin(), pedidas.end(), acao) != pedidas.end())
      acoes.emplace_back(acao);
  return acoes;
}

// One project of `comentarios` comments of one shape, every action in order.
bool medir_etapas(const char* programa, size_t comentarios, const std::string& forma, Figuras& figuras) {
  setenv("CORVELA_BENCH_REGISTROS", std::to_string(comentarios).c_str(), 1);
  setenv("CORVELA_BENCH_FORMA", forma.c_str(), 1);
  std::string modelo = (fs::temp_directory_path() / "corvela-etapas-XXXXXX").string();
  fs::path pasta = mkdtemp(modelo.data());
  setenv("CORVELALAB_LOG_FILE", (pasta / "operacoes.log").c_str(), 1);
  setenv("CORVELALAB_DATA_DIR", (pasta / "dados").c_str(), 1);
  std::printf("\n%zu comentários, forma %s; carga da máquina no início: %s; páginas enormes: %s\n", comentarios,
              forma.c_str(), carga_da_maquina().c_str(), paginas_enormes_do_sistema().c_str());
  int falhas = 0;
  MedidaProcesso preparo = executar_medindo({programa, "gerar", pasta.string()});
  std::printf("(preparo do CSV: %.1f s)\n\n%-18s %12s %12s %10s %10s\n", preparo.parede_s, "ação", "até a ação s",
              "processo s", "CPU s", "pico MB");
  for (const std::string& acao : acoes_escolhidas()) {
    MedidaProcesso m = executar_medindo({programa, acao, pasta.string()});
    const double ate_a_acao = parede_da_acao(m, pasta);
    std::printf("%-18s %12.2f %12.2f %10.2f %10.0f%s\n", acao.c_str(), ate_a_acao, m.parede_s, m.cpu_s, m.pico_mb,
                m.status == 0 ? "" : "  FALHOU");
    imprimir_passos(pasta);
    std::fflush(stdout);
    figuras[acao] = {ate_a_acao, m.pico_mb};
    falhas += m.status != 0;
  }
  // The restored copy is as large as the project: gone before the next run needs the disk.
  fs::remove_all(pasta / "restaurado");
  std::printf("\ncarga da máquina no fim: %s; projeto: %.0f MB\n", carga_da_maquina().c_str(),
              tamanho_mb(pasta / "projeto"));
  if (!std::getenv("CORVELA_BENCH_MANTER")) fs::remove_all(pasta);
  return falhas == 0;
}

// How far apart the values are: the largest over the smallest, in percent above 100.
double afastamento(const std::vector<double>& v) {
  auto [menor, maior] = std::minmax_element(v.begin(), v.end());
  return *menor > 0 ? (*maior / *menor - 1) * 100 : 0;
}

// How much faster than the corpus a figure grows: the most that its value per
// million at a larger size exceeds the one at a smaller size, in percent; 0
// when it never rises. An action whose memory no longer grows with the corpus
// falls per million, and that is no growth at all.
double crescimento_alem_do_linear(const std::vector<double>& por_milhao_em_ordem) {
  double pior = 0;
  for (size_t i = 0; i < por_milhao_em_ordem.size(); ++i)
    for (size_t j = i + 1; j < por_milhao_em_ordem.size(); ++j)
      if (por_milhao_em_ordem[i] > 0)
        pior = std::max(pior, (por_milhao_em_ordem[j] / por_milhao_em_ordem[i] - 1) * 100);
  return pior;
}

// Each action's seconds and peak per million comments at every size, how far
// apart they are, and how much faster than linear they grow.
void imprimir_por_milhao(const std::string& forma, const std::map<size_t, Figuras>& por_tamanho) {
  std::printf(
      "\npor milhão de comentários, forma %s (s/M e MB/M em cada tamanho; afastamento: maior/menor - 1; "
      "além do linear: quanto o valor por milhão sobe de um tamanho a um maior)\n%-18s",
      forma.c_str(), "ação");
  for (const auto& [n, figuras] : por_tamanho) std::printf(" %9zu s/M %9zu MB/M", n, n);
  std::printf(" %8s %8s %10s %10s\n", "s %", "MB %", "s além %", "MB além %");
  for (const std::string& acao : acoes_escolhidas()) {
    std::vector<double> tempos, picos;
    std::printf("%-18s", acao.c_str());
    for (const auto& [n, figuras] : por_tamanho) {
      const Figura& f = figuras.at(acao);
      const double milhoes = static_cast<double>(n) / 1e6;
      tempos.push_back(f.segundos / milhoes);
      picos.push_back(f.pico_mb / milhoes);
      std::printf(" %13.2f %14.0f", tempos.back(), picos.back());
    }
    std::printf(" %8.0f %8.0f %10.0f %10.0f\n", afastamento(tempos), afastamento(picos),
                crescimento_alem_do_linear(tempos), crescimento_alem_do_linear(picos));
  }
}

int conduzir(const char* programa) {
  std::vector<size_t> tamanhos;
  for (const std::string& t : lista_do_ambiente("CORVELA_BENCH_TAMANHOS", std::to_string(comentarios_do_benchmark())))
    tamanhos.push_back(std::stoul(t));
  bool tudo_certo = true;
  for (const std::string& forma : lista_do_ambiente("CORVELA_BENCH_FORMAS", "coleta,textos-longos")) {
    std::map<size_t, Figuras> por_tamanho;
    for (size_t n : tamanhos) tudo_certo &= medir_etapas(programa, n, forma, por_tamanho[n]);
    if (por_tamanho.size() > 1) imprimir_por_milhao(forma, por_tamanho);
  }
  return tudo_certo ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) { return principal_com_acoes(argc, argv, conduzir, executar_acao); }
