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
// finishes that copy). CORVELA_BENCH_REGISTROS sets the number of comments
// (1,000,000 by default).
#include <stdlib.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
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
  if (acao == "importar") {
    RecordTable frame = ler_corpus(csv);
    importar_externo(store.get(), frame, csv);
  } else if (acao == "carregar") {
    corpus_ativo(*store);
  } else if (acao == "limpar") {
    processar_limpeza(store.get(), corpus_ativo(*store), ativo, true, true);
  } else if (acao == "classificar") {
    RecordTable corpus = corpus_ativo(*store);
    DicionarioDaClassificacao d = dicionario_inicial(store.get());
    d.tabela = ler_dicionario_externo(pasta / "dicionario.csv");
    d.origem_pendente = pasta / "dicionario.csv";
    classificar_e_registrar(store.get(), corpus, ativo, d);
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
    explorar_e_registrar(store.get(), ler_coluna(store.get(), d.dataset_id, p.coluna_texto), ativo, p);
  } else if (acao == "exportar-csv" || acao == "exportar-iramuteq" || acao == "exportar-qdpx") {
    std::string curto = acao.substr(acao.find('-') + 1);
    exportar_e_registrar(store.get(), corpus_ativo(*store), ativo, formato_por_nome_curto(curto),
                         pasta / ("saida" + extensao_do_formato(formato_por_nome_curto(curto))));
  } else if (acao == "amostrar") {
    amostrar_e_registrar(store.get(), corpus_ativo(*store), ativo, "video_id", 30, 42);
  } else if (acao == "verificar") {
    // As corvela-cli runs it: the whole file on a connection of its own while the datasets are checked.
    auto integridade = std::async(std::launch::async, [&] { store->verificar_integridade(); });
    for (const Object& d : store->datasets()) store->verificar_dataset(d.get("dataset_id").as_text());
    integridade.get();
  } else if (acao == "backup") {
    store->criar_backup("bench");
  } else if (acao == "restaurar") {
    ProjectStore::restaurar_backup(ultimo_pacote(store->root() / "backups"), pasta / "restaurado");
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
