// The stage screens on a million comments, clicked as a researcher clicks
// them. For each main button: the seconds until the screen is free again, and
// the longest time the window stopped answering meanwhile. A timer on the
// window's thread ticks every 10 ms; a longer gap between two ticks is time in
// which the window could neither repaint nor take a click. The project is
// generated and imported first, outside the figures. CORVELA_BENCH_REGISTROS
// sets the number of comments (1,000,000 by default).
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "common/celula.h"
#include "components/navegador_dataset.h"
#include "components/seletor_coluna.h"
#include "dialogos_roteiro.h"
#include "gerador_corpus.h"
#include "main_window/corvela_lab_app.h"
#include "modules/amostragem.h"
#include "modules/analise_exploratoria.h"
#include "modules/analise_exploratoria_concordancia.h"
#include "modules/classificacao.h"
#include "modules/exportacao.h"
#include "modules/tratamento.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/importacao.h"

namespace fs = std::filesystem;
using namespace corvela;

namespace {

// The longest gap between two ticks of a 10 ms timer since `recomecar`.
class Vigia {
 public:
  Vigia() {
    relogio_.setTimerType(Qt::PreciseTimer);
    relogio_.setInterval(10);
    QObject::connect(&relogio_, &QTimer::timeout, [this] {
      const qint64 agora = desde_.elapsed();
      maior_ = std::max(maior_, agora - ultimo_);
      ultimo_ = agora;
    });
    // Always ticking: it also wakes the waits below, which sleep until an event comes.
    recomecar();
  }
  void recomecar() {
    desde_.start();
    ultimo_ = maior_ = 0;
    relogio_.start();
  }
  qint64 maior_parada_ms() const { return std::max(maior_, desde_.elapsed() - ultimo_); }

 private:
  QTimer relogio_;
  QElapsedTimer desde_;
  qint64 ultimo_ = 0;
  qint64 maior_ = 0;
};

// The window's memory now: what the screens hold between the researcher's clicks.
double memoria_residente_mb() {
  std::ifstream status("/proc/self/status");
  std::string linha;
  while (std::getline(status, linha))
    if (linha.rfind("VmRSS:", 0) == 0) return std::stod(linha.substr(6)) / 1024.0;
  return 0;
}

void esperar_ms(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Clicks, waits until `pronto`, and prints the figures.
void medir(Vigia& vigia, const char* rotulo, const std::function<void()>& clicar, const std::function<bool()>& pronto) {
  vigia.recomecar();
  QElapsedTimer t;
  t.start();
  clicar();
  while (!pronto()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  const double segundos = static_cast<double>(t.elapsed()) / 1000.0;
  esperar_ms(300);  // what the screen does once the result is shown
  std::printf("%-34s %10.2f %12lld %12.0f\n", rotulo, segundos, static_cast<long long>(vigia.maior_parada_ms()),
              memoria_residente_mb());
  std::fflush(stdout);
}

void medir(Vigia& vigia, const char* rotulo, const ModuloBase& tela, const std::function<void()>& clicar) {
  medir(vigia, rotulo, clicar, [&] { return !tela.operacao_ativa(); });
}

// A read of the dataset browser, from the request until its page is shown.
void medir_leitura(Vigia& vigia, const char* rotulo, NavegadorDataset& navegador, const QString& busca) {
  bool lida = false;
  auto conexao = QObject::connect(&navegador, &NavegadorDataset::leitura_concluida, [&] { lida = true; });
  navegador.findChild<QLineEdit*>("busca")->setText(busca);
  medir(
      vigia, rotulo, [&] { navegador.atualizar(); }, [&] { return lida; });
  QObject::disconnect(conexao);
}

void preencher(AbaLeitura* aba, const char* campo, const QString& valor) {
  qobject_cast<QLineEdit*>(aba->campo(campo))->setText(valor);
}

// The reading tabs: a frequent word's concordance until its first 1,000 lines
// show and until all of them do (one click), its collocations, and the
// keyness of one video against the rest.
void medir_leitura_em_contexto(Vigia& vigia, AnaliseExploratoria& tela, ProjectStore& projeto) {
  AbaLeitura* kwic = tela.aba_concordancia;
  preencher(kwic, "termo", "governo");
  QElapsedTimer t;
  medir(
      vigia, "Concordância: 1.000 primeiras",
      [&] {
        t.start();
        kwic->botao_executar->click();
      },
      [&] { return kwic->tabela->model()->rowCount() >= 1000 || !tela.operacao_ativa(); });
  while (tela.operacao_ativa()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  std::printf("%-34s %10.2f %12s %12.0f  (%d linhas)\n", "Concordância: todas (mesmo clique)",
              static_cast<double>(t.elapsed()) / 1000.0, "-", memoria_residente_mb(),
              kwic->tabela->model()->rowCount());
  preencher(tela.aba_colocacoes, "termo", "governo");
  medir(vigia, "Colocações: calcular", tela, [&] { tela.aba_colocacoes->botao_executar->click(); });
  const std::string video = _texto(projeto.carregar_dataset_pagina({.limite = 1}).at(0, "video_id"));
  preencher(tela.aba_palavras_chave, "grupo", "video_id");
  preencher(tela.aba_palavras_chave, "alvo", QString::fromStdString(video));
  medir(vigia, "Palavras-chave: calcular", tela, [&] { tela.aba_palavras_chave->botao_executar->click(); });
}

template <class Tela>
Tela& tela(CorvelaLabApp& janela, const char* classe) {
  janela.mostrar(classe);
  esperar_ms(100);
  return *qobject_cast<Tela*>(janela.instancia(classe));
}

std::shared_ptr<ProjectStore> projeto_gerado(const fs::path& pasta) {
  auto store = std::shared_ptr<ProjectStore>(ProjectStore::create(pasta / "projeto", "Telas"));
  RecordTable corpus = gerar_corpus(comentarios_do_benchmark(), 42);
  importar_externo(store.get(), corpus, pasta / "comentarios.csv");
  store->salvar_dicionario(dicionario_de_mil_termos(), "Dicionário");
  return store;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "C.UTF-8");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  std::string modelo = (fs::temp_directory_path() / "corvela-telas-XXXXXX").string();
  const fs::path pasta = mkdtemp(modelo.data());
  setenv("HOME", pasta.c_str(), 1);
  setenv("CORVELALAB_LOG_FILE", (pasta / "operacoes.log").c_str(), 1);
  setenv("CORVELALAB_DATA_DIR", (pasta / "dados").c_str(), 1);
  QApplication app(argc, argv);
  auto roteiro = teste_ui::DialogosRoteiro::instalar();
  std::printf("%zu comentários\n", comentarios_do_benchmark());
  QElapsedTimer preparo;
  preparo.start();
  auto projeto = projeto_gerado(pasta);
  std::printf("(preparo do projeto: %.1f s)\n\n%-34s %10s %12s %12s\n", static_cast<double>(preparo.elapsed()) / 1000.0,
              "botão", "pronto s", "parada ms", "memória MB");
  Vigia vigia;
  {
    std::unique_ptr<CorvelaLabApp> janela_aberta;
    medir(
        vigia, "Janela: abrir o projeto",
        [&] {
          janela_aberta = std::make_unique<CorvelaLabApp>(nullptr, projeto);
          janela_aberta->resize(1280, 800);
          janela_aberta->show();
        },
        [] { return true; });
    CorvelaLabApp& janela = *janela_aberta;
    auto& tratamento = tela<Tratamento>(janela, "Tratamento");
    NavegadorDataset& navegador = *tratamento.findChild<NavegadorDataset*>();
    medir_leitura(vigia, "Navegador: primeira página", navegador, "");
    medir_leitura(vigia, "Navegador: busca nos textos", navegador, "gmail");

    medir(vigia, "Tratamento: dataset ativo", tratamento, [&] { tratamento.botao_dataset_ativo->click(); });
    medir(vigia, "Tratamento: prévia", tratamento, [&] { tratamento.botao_previa->click(); });
    roteiro->respostas_sim_nao.push_back(true);
    medir(vigia, "Tratamento: processar corpus", tratamento, [&] { tratamento.botao_processar->click(); });

    auto& classificacao = tela<Classificacao>(janela, "Classificacao");
    medir(vigia, "Classificação: classificar", classificacao, [&] { classificacao.botao_classificar->click(); });

    auto& exploratoria = tela<AnaliseExploratoria>(janela, "AnaliseExploratoria");
    exploratoria.coluna->escolher("texto");
    medir(vigia, "Exploratória: executar", exploratoria, [&] { exploratoria.botao_executar->click(); });
    medir_leitura_em_contexto(vigia, exploratoria, *projeto);

    auto& exportacao = tela<Exportacao>(janela, "Exportacao");
    for (const char* formato : {"CSV", "Iramuteq"}) {
      exportacao.formato->setCurrentText(formato);
      roteiro->respostas_sim_nao.push_back(true);
      roteiro->caminhos.push_back(QString::fromStdString((pasta / (std::string("corpus_") + formato)).string()));
      medir(vigia, (std::string("Exportação: ") + formato).c_str(), exportacao,
            [&] { exportacao.botao_exportar->click(); });
    }

    auto& amostragem = tela<Amostragem>(janela, "Amostragem");
    amostragem.coluna->escolher("video_id");
    amostragem.tamanho->setText("30");
    medir(vigia, "Amostragem: amostrar", amostragem, [&] { amostragem.botao_amostrar->click(); });

    // Back to a screen that alone holds a million rows: the sample takes their place.
    auto& de_volta = tela<Classificacao>(janela, "Classificacao");
    medir(vigia, "Classificação: dataset ativo", de_volta, [&] { de_volta.botao_dataset_ativo->click(); });
    janela.encerrar();
  }
  std::printf("\ncaixas de erro: %d\n", roteiro->quantas("erro"));
  if (!std::getenv("CORVELA_BENCH_MANTER")) fs::remove_all(pasta);
  return roteiro->quantas("erro") == 0 ? 0 : 1;
}
