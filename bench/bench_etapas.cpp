// Every stage action end to end, as the screens and corvela-cli run it, on a
// generated project of the collection's shape: import, whole load with hash
// validation, cleaning, classification with 1,000 terms, opening with the first
// page and the summary, a search page, the exploratory analysis, the exports
// (CSV, Iramuteq, and the classified study for qualitative analysis programs),
// sampling, the full verification, a backup and its restore. Each action runs in a process of its own
// (this program, called back with the action's name), so its wall time, CPU
// time and peak memory are its own. Two wall times are given: until the action
// returns, which is what a window waits for (the project stays open and the
// database log is copied back into the file in the background), and until the
// process ends, which is what corvela-cli waits for (closing the project
// finishes that copy). The long actions are followed as the window follows
// them (rows or bytes reported between batches, the stop checked), and the
// time of each of their steps is printed below them. CORVELA_BENCH_REGISTROS
// sets the number of comments (1,000,000 by default).
#include <stdlib.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <map>
#include <memory>
#include <string>

#include "common/errors.h"
#include "gerador_corpus.h"
#include "processo_medido.h"
#include "services/corpus/corpus.h"
#include "services/corpus/exportacao.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/acao_amostragem.h"
#include "services/stage_actions/acao_classificacao.h"
#include "services/stage_actions/acao_exploratoria.h"
#include "services/stage_actions/acao_exportacao.h"
#include "services/stage_actions/acao_limpeza.h"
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

fs::path arquivo_fim_da_acao(const fs::path& pasta) { return pasta / "fim_da_acao"; }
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
    exportar_corpus(gerar_corpus(comentarios_do_benchmark(), 42), csv, "csv");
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
    processar_limpeza(store.get(), corpus_ativo(*store), ativo, true, true, nullptr, janela);
  } else if (acao == "classificar") {
    RecordTable corpus = corpus_ativo(*store);
    DicionarioDaClassificacao d = dicionario_inicial(store.get());
    d.tabela = ler_dicionario_externo(pasta / "dicionario.csv");
    d.origem_pendente = pasta / "dicionario.csv";
    classificar_e_registrar(store.get(), corpus, ativo, d, janela);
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
    exportar_e_registrar(store.get(), corpus_ativo(*store), ativo, formato_por_nome_curto(curto),
                         pasta / ("saida" + extensao_do_formato(formato_por_nome_curto(curto))), {}, janela);
  } else if (acao == "amostrar") {
    amostrar_e_registrar(store.get(), corpus_ativo(*store), ativo, "video_id", 30, 42, janela);
  } else if (acao == "verificar") {
    // As corvela-cli runs it: the whole file on a connection of its own while the datasets are checked.
    auto integridade = std::async(std::launch::async, [&] { store->verificar_integridade(); });
    for (const Object& d : store->datasets()) store->verificar_dataset(d.get("dataset_id").as_text());
    integridade.get();
  } else if (acao == "backup") {
    store->criar_backup("bench", 10, janela);
  } else if (acao == "restaurar") {
    ProjectStore::restaurar_backup(ultimo_pacote(store->root() / "backups"), pasta / "restaurado", janela.cancelamento,
                                   janela.progresso);
  } else {
    throw ValueError("ação desconhecida: " + acao);
  }
  std::ofstream(arquivo_fim_da_acao(pasta)) << std::to_string(agora_monotonico());
}

// Seconds from the child's start until its action returned (the whole run when it did not say).
double parede_da_acao(const MedidaProcesso& m, const fs::path& pasta) {
  double fim = 0;
  std::ifstream(arquivo_fim_da_acao(pasta)) >> fim;
  fs::remove(arquivo_fim_da_acao(pasta));
  return fim > m.inicio_s ? fim - m.inicio_s : m.parede_s;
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

constexpr const char* ACOES[] = {"importar", "carregar",  "limpar",       "classificar",       "abrir",
                                 "busca",    "explorar",  "exportar-csv", "exportar-iramuteq", "exportar-qdpx",
                                 "amostrar", "verificar", "backup",       "restaurar"};

int conduzir(const char* programa) {
  std::string modelo = (fs::temp_directory_path() / "corvela-etapas-XXXXXX").string();
  fs::path pasta = mkdtemp(modelo.data());
  setenv("CORVELALAB_LOG_FILE", (pasta / "operacoes.log").c_str(), 1);
  setenv("CORVELALAB_DATA_DIR", (pasta / "dados").c_str(), 1);
  std::printf("%zu comentários; carga da máquina no início: %s; páginas enormes: %s\n", comentarios_do_benchmark(),
              carga_da_maquina().c_str(), paginas_enormes_do_sistema().c_str());
  int falhas = 0;
  MedidaProcesso preparo = executar_medindo({programa, "gerar", pasta.string()});
  std::printf("(preparo do CSV: %.1f s)\n\n%-18s %12s %12s %10s %10s\n", preparo.parede_s, "ação", "até a ação s",
              "processo s", "CPU s", "pico MB");
  for (const char* acao : ACOES) {
    MedidaProcesso m = executar_medindo({programa, acao, pasta.string()});
    std::printf("%-18s %12.2f %12.2f %10.2f %10.0f%s\n", acao, parede_da_acao(m, pasta), m.parede_s, m.cpu_s, m.pico_mb,
                m.status == 0 ? "" : "  FALHOU");
    imprimir_passos(pasta);
    std::fflush(stdout);
    falhas += m.status != 0;
  }
  // The restored copy is as large as the project: gone before the next run needs the disk.
  fs::remove_all(pasta / "restaurado");
  std::printf("\ncarga da máquina no fim: %s; projeto: %.0f MB\n", carga_da_maquina().c_str(),
              tamanho_mb(pasta / "projeto"));
  if (!std::getenv("CORVELA_BENCH_MANTER")) fs::remove_all(pasta);
  return falhas == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "C.UTF-8");
  if (argc < 3) return conduzir("/proc/self/exe");
  try {
    executar_acao(argv[1], argv[2]);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", argv[1], e.what());
    return 1;
  }
}
