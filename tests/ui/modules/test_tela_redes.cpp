// The networks screen as a researcher meets it: the reply network calculated
// on a worker, its metrics and drawing, the file exported and recorded, the
// picture saved, the question before naming people, and the screen's capture.
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>

#include "../../core/redes/conversas_teste.h"
#include "ambiente_ui.h"
#include "capturas.h"
#include "dialogos_roteiro.h"
#include "main_window/corvela_lab_app.h"
#include "modules/redes.h"
#include "modules/redes_desenho.h"
#include "projetos_teste.h"
#include "services/project_store/project_store.h"

using namespace corvela;
using namespace corvela::teste_ui;
namespace fs = std::filesystem;

namespace {

std::shared_ptr<ProjectStore> projeto_de_conversas(const std::string& nome) {
  auto projeto = criar_projeto(nome);
  projeto->importar_dataframe(teste::corpus_de_conversas(), "conversas");
  return projeto;
}

// A refusal leaves no operation running, so the same helper serves the clicks that are expected to
// fail and those that start a worker.
void esperar(Redes& tela, QPushButton* botao) {
  botao->click();
  QTRY_VERIFY_WITH_TIMEOUT(!tela.operacao_ativa(), 30000);
}

// Finds a metric by its label, not by its row, so the order of the table may change. A missing
// label gives an empty string, which fails the comparison in the caller.
QString metrica(const Redes& tela, const QString& rotulo) {
  for (int i = 0; i < tela.tabela_metricas->rowCount(); ++i)
    if (tela.tabela_metricas->item(i, 0)->text() == rotulo) return tela.tabela_metricas->item(i, 1)->text();
  return {};
}

}  // namespace

class TesteRedes : public QObject {
  Q_OBJECT

 private slots:
  void calcular_exportar_e_salvar_imagem() {
    auto roteiro = DialogosRoteiro::instalar();
    auto projeto = projeto_de_conversas("Redes");
    Redes tela(nullptr, projeto);

    // Saving a picture needs a calculated network. This refusal is the single error that the count
    // after the export still expects.
    esperar(tela, tela.botao_png);
    QCOMPARE(roteiro->ultima("erro").texto, QString::fromUtf8("Calcule a rede antes."));

    esperar(tela, tela.botao_calcular);
    QCOMPARE(status_de(tela), QString::fromUtf8("✓ Rede calculada: 5 nós e 7 arestas"));
    QCOMPARE(metrica(tela, QString::fromUtf8("Nós")), QString("5"));
    QCOMPARE(metrica(tela, QString::fromUtf8("Laços (a si mesmo)")), QString("1"));
    // The self-reply is left out of the density: 6 edges over 5 × 4 ordered pairs give 0.3000,
    // whereas all 7 edges would give 0.3500.
    QCOMPARE(metrica(tela, QString::fromUtf8("Densidade")), QString("0.3000"));
    QCOMPARE(tela.desenho->nos_desenhados(), 5);
    // The self-reply is counted but not drawn.
    QCOMPARE(tela.desenho->arestas_desenhadas(), 6);
    // Without the identify option the main nodes are listed under pseudonyms, not under the names
    // in the corpus.
    QVERIFY(tela.tabela_principais->item(0, 0)->text().startsWith("anon_"));

    const fs::path pasta = nova_pasta("saidas");
    roteiro->caminhos.push_back(q(pasta / "respostas.graphml"));
    esperar(tela, tela.botao_exportar);
    QCOMPARE(roteiro->quantas("erro"), 1);
    QVERIFY(fs::exists(pasta / "respostas.graphml"));
    // The format recorded for the export matches the extension of the chosen path.
    QCOMPARE(consultar(*projeto, "SELECT format FROM exports"), std::string("rede/graphml"));
    QVERIFY(roteiro->ultimo_filtro_salvar.contains("GEXF (*.gexf)"));

    roteiro->caminhos.push_back(q(pasta / "rede.png"));
    esperar(tela, tela.botao_png);
    // The picture is read back from disk; a missing or unreadable file gives a null image.
    QImage imagem(q(pasta / "rede.png"));
    QVERIFY(!imagem.isNull());
    QCOMPARE(imagem.width(), 1600);
  }

  void identificar_pergunta_antes() {
    auto roteiro = DialogosRoteiro::instalar();
    auto projeto = projeto_de_conversas("Redes identificadas");
    Redes tela(nullptr, projeto);
    tela.identificar->setChecked(true);
    // The answer no is queued before the click. Declining must stop the calculation, so the
    // drawing keeps its zero nodes.
    roteiro->respostas_sim_nao.push_back(false);
    esperar(tela, tela.botao_calcular);
    QCOMPARE(roteiro->quantas("sim_nao"), 1);
    QCOMPARE(tela.desenho->nos_desenhados(), 0);
    roteiro->respostas_sim_nao.push_back(true);
    // The second round answers yes and also changes the network type. Here the edges drawn equal
    // the edges counted, 8 and 8, unlike the reply network with its self-reply.
    tela.tipo->setCurrentIndex(2);
    esperar(tela, tela.botao_calcular);
    QCOMPARE(status_de(tela), QString::fromUtf8("✓ Rede calculada: 8 nós e 8 arestas"));
    QCOMPARE(tela.desenho->arestas_desenhadas(), 8);
  }

  void captura() {
    auto roteiro = DialogosRoteiro::instalar();
    CorvelaLabApp janela(nullptr, projeto_de_conversas("Redes captura"));
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    janela.mostrar("Redes");
    auto* tela = qobject_cast<Redes*>(janela.instancia("Redes"));
    QVERIFY(tela);
    // The type must be chosen before the calculation whose result is captured.
    tela->tipo->setCurrentIndex(1);
    esperar(*tela, tela->botao_calcular);
    QCOMPARE(roteiro->quantas("erro"), 0);
    QScrollBar* barra = tela->findChild<QScrollArea*>()->verticalScrollBar();
    barra->setValue(barra->maximum());
    QTest::qWait(50);
    conferir_imagem(capturar(&janela, "redes"), {1280, 800});
    // The dark palette goes to the window and to the whole application, and the network is
    // calculated again so that the drawing is made under it. The scroll position is set again
    // after that calculation.
    janela.setPalette(paleta_escura());
    QApplication::setPalette(paleta_escura());
    esperar(*tela, tela->botao_calcular);
    barra->setValue(barra->maximum());
    QTest::qWait(50);
    conferir_imagem(capturar(&janela, "redes_escuro"), {1280, 800});
    // The application palette is shared by the whole process, so it is put back before the test
    // ends.
    QApplication::setPalette(QPalette());
  }
};

CORVELA_UI_TEST_MAIN(TesteRedes)
#include "test_tela_redes.moc"
