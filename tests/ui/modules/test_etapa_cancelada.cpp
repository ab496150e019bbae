// A long stage as the researcher follows it: the bar and the status line show
// the rows done ("Classificando: 6.000 de 6.000 registros"), "Cancelar" is
// beside the bar while it runs, and pressing it stops the stage with nothing stored.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <functional>
#include <memory>

#include "ambiente_ui.h"
#include "capturas.h"
#include "common/acompanhamento.h"
#include "common/sqlite.h"
#include "dialogos_roteiro.h"
#include "modules/classificacao.h"
#include "modules/tratamento.h"
#include "projetos_teste.h"
#include "services/project_store/project_store.h"

using namespace corvela;
using namespace corvela::teste_ui;

namespace {

constexpr int REGISTROS = 6000;
constexpr int ESPERA_MS = 30000;

int64_t contar(const ProjectStore& projeto, const std::string& tabela) {
  return std::stoll(consultar(projeto, "SELECT COUNT(*) FROM " + tabela));
}

// Another program holds the project's write lock: the stage computes, reports
// every row, then waits to store, still running, until the lock is let go.
struct TravaExterna {
  Database banco;
  explicit TravaExterna(const ProjectStore& projeto) : banco(projeto.database_path()) { banco.exec("BEGIN IMMEDIATE"); }
  void soltar() { banco.exec("COMMIT"); }
};

struct Tela {
  std::unique_ptr<ModuloBase> modulo;
  QPushButton* iniciar = nullptr;
};

struct Caso {
  const char* nome;
  // The step whose last row is on screen while the stage waits to store.
  const char* passo;
  std::function<Tela(std::shared_ptr<ProjectStore>)> montar;
};

Tela classificacao(std::shared_ptr<ProjectStore> projeto) {
  RecordTable dicionario(std::vector<std::string>{"categoria", "termo"});
  dicionario.append_row(std::vector<Value>{Value("contagem"), Value("número")});
  projeto->salvar_dicionario(dicionario);
  auto* tela = new Classificacao(nullptr, projeto);
  return {std::unique_ptr<ModuloBase>(tela), tela->botao_classificar};
}

Tela tratamento(std::shared_ptr<ProjectStore> projeto) {
  auto* tela = new Tratamento(nullptr, projeto);
  tela->botao_dataset_ativo->click();
  // Without its corpus the screen has nothing to start: no button.
  const bool carregado = QTest::qWaitFor([tela] { return !tela->operacao_ativa(); }, ESPERA_MS);
  return {std::unique_ptr<ModuloBase>(tela), carregado ? tela->botao_processar : nullptr};
}

const Caso CASOS[] = {{"classificacao", "Classificando", classificacao}, {"tratamento", "Limpando", tratamento}};

}  // namespace

class TesteEtapaCancelada : public QObject {
  Q_OBJECT

 private slots:
  void mostra_os_registros_e_cancelar_nao_grava_nada() {
    for (const Caso& caso : CASOS) {
      auto roteiro = DialogosRoteiro::instalar();
      auto projeto = projeto_com_registros(caso.nome, REGISTROS);
      Tela tela = caso.montar(projeto);
      QVERIFY(tela.iniciar);
      auto* barra = tela.modulo->findChild<QProgressBar*>();
      auto* cancelar = tela.modulo->findChild<QPushButton*>("cancelar_etapa");
      QVERIFY(barra && cancelar);
      QVERIFY(cancelar->isHidden());
      const int64_t datasets = contar(*projeto, "datasets");
      const int64_t eventos = contar(*projeto, "methodological_events");
      const int64_t decisoes = contar(*projeto, "human_decisions");
      tela.modulo->resize(1366, 768);
      tela.modulo->show();

      TravaExterna trava(*projeto);
      tela.iniciar->click();
      QVERIFY(tela.modulo->operacao_ativa());
      const QString ultimo = QString::fromUtf8("%1: 6.000 de 6.000 registros").arg(caso.passo);
      QTRY_COMPARE_WITH_TIMEOUT(status_de(*tela.modulo), ultimo, ESPERA_MS);
      QCOMPARE(barra->maximum(), 1000);
      QCOMPARE(barra->value(), 1000);
      QVERIFY(tela.modulo->operacao_ativa());
      QVERIFY(!cancelar->isHidden());
      if (std::string(caso.nome) == "classificacao") {
        QTest::qWait(50);
        conferir_imagem(capturar(tela.modulo.get(), "etapa_em_andamento"), {1300, 700});
        const QPalette clara = QApplication::palette();
        QApplication::setPalette(paleta_escura());
        QTest::qWait(50);
        conferir_imagem(capturar(tela.modulo.get(), "etapa_em_andamento_escura"), {1300, 700});
        QApplication::setPalette(clara);
      }

      cancelar->click();
      QVERIFY(!cancelar->isEnabled());
      trava.soltar();
      QTRY_VERIFY_WITH_TIMEOUT(!tela.modulo->operacao_ativa(), ESPERA_MS);

      QCOMPARE(status_de(*tela.modulo), QString::fromUtf8(MSG_OPERACAO_CANCELADA));
      QVERIFY(cancelar->isHidden());
      QVERIFY(tela.iniciar->isEnabled());
      QCOMPARE(roteiro->quantas("erro"), 0);
      QCOMPARE(contar(*projeto, "datasets"), datasets);
      QCOMPARE(contar(*projeto, "methodological_events"), eventos);
      QCOMPARE(contar(*projeto, "human_decisions"), decisoes);
    }
  }
};

CORVELA_UI_TEST_MAIN(TesteEtapaCancelada)
#include "test_etapa_cancelada.moc"
