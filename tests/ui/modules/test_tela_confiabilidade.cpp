// The reliability screen as a researcher meets it: a sample for double
// coding, two coders' blind workbooks written and filled, a refused import,
// the measures and disagreements, an adjudication, and the picture after it.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>

#include "ambiente_ui.h"
#include "capturas.h"
#include "common/celula.h"
#include "components/estilo.h"
#include "dialogos_roteiro.h"
#include "main_window/corvela_lab_app.h"
#include "modules/confiabilidade.h"
#include "platform/xlsx_planilhas.h"
#include "platform/xlsx_reader.h"
#include "projetos_teste.h"
#include "services/ai/ai_batch.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/acao_ia.h"
#include "services/stage_actions/decisoes_ia.h"

using namespace corvela;
using namespace corvela::teste_ui;
namespace fs = std::filesystem;

namespace {

// Clicks, then waits until the screen is idle. The wait keeps the event loop turning, so a
// worker's result can be delivered, and a click refused on the spot passes at once. Dialog answers
// must be queued before the call.
void esperar(Confiabilidade& tela, QPushButton* botao) {
  botao->click();
  QTRY_VERIFY_WITH_TIMEOUT(!tela.operacao_ativa(), 30000);
}

// A coder fills the workbook: `codigo(i)` for the i-th unit.
void preencher(const fs::path& planilha, const std::function<std::string(size_t)>& codigo) {
  // The table comes from the exported workbook, so its other columns go back as they were read and
  // the category alone changes. A filled workbook can be filled again: the new code replaces the
  // old one in the same row.
  RecordTable t = ler_xlsx(planilha);
  for (size_t i = 0; i < t.rows(); ++i) t.set(i, "categoria", codigo(i));
  escrever_xlsx_planilhas({{"Codificação", t, std::nullopt}}, planilha);
}

// The dictionary is saved before a screen is built on the project, because the screen takes its
// category list from it: these two rows become "saúde; transporte".
std::shared_ptr<ProjectStore> projeto_com_dicionario(const std::string& nome) {
  auto projeto = projeto_com_registros(nome, 20);
  RecordTable dicionario({"categoria", "termo"});
  dicionario.append_row({Value("saúde"), Value("hospital")});
  dicionario.append_row({Value("transporte"), Value("ônibus")});
  projeto->salvar_dicionario(dicionario);
  return projeto;
}

// Sample of 3 per video (15 units), two workbooks exported to `pasta`.
void amostrar_e_exportar(Confiabilidade& tela, DialogosRoteiro& roteiro, const fs::path& pasta) {
  // Column and size are set before the draw. Three records from each video give the 15 of the
  // status line, so five videos are represented.
  tela.coluna_estrato->setText("video_id");
  tela.tamanho->setText("3");
  esperar(tela, tela.botao_amostra);
  QCOMPARE(status_de(tela), QString::fromUtf8("✓ Amostra para codificação dupla gerada com 15 registros"));
  tela.codificadores->setText("Ana, Bia");
  // The folder is queued before the click, since the dialog asks for it during the export; one
  // queued path serves one dialog.
  roteiro.caminhos.push_back(q(pasta));
  esperar(tela, tela.botao_exportar);
  QCOMPARE(roteiro.quantas("erro"), 0);
  QVERIFY(fs::exists(pasta / "codificacao_Ana.xlsx"));
  QVERIFY(fs::exists(pasta / "codificacao_Bia.xlsx"));
}

}  // namespace

class TesteConfiabilidade : public QObject {
  Q_OBJECT

 private slots:
  void tres_etapas_com_recusa_resultados_e_adjudicacao() {
    auto roteiro = DialogosRoteiro::instalar();
    auto projeto = projeto_com_dicionario("Confiabilidade");
    Confiabilidade tela(nullptr, projeto);
    QCOMPARE(tela.categorias->text(), QString::fromUtf8("saúde; transporte"));
    const fs::path pasta = nova_pasta("planilhas");
    amostrar_e_exportar(tela, *roteiro, pasta);

    // Ana codes every unit "saúde"; Bia agrees on all but the first two, and
    // first types a category outside the list.
    preencher(pasta / "codificacao_Ana.xlsx", [](size_t) { return "saúde"; });
    // Row 0 alone differs from Ana's codes, so the refusal can be traced to "esporte", which is
    // neither of the two dictionary categories.
    preencher(pasta / "codificacao_Bia.xlsx", [](size_t i) { return i == 0 ? "esporte" : "saúde"; });
    roteiro->caminhos.push_back(q(pasta));
    esperar(tela, tela.botao_importar_codificacoes);
    QCOMPARE(roteiro->ultima("erro").titulo, QString::fromUtf8("Codificações não importadas"));
    QVERIFY2(roteiro->ultima("erro").texto.contains(QString::fromUtf8("\"esporte\"")),
             qPrintable(roteiro->ultima("erro").texto));
    // A refused import must leave no reliability event behind, even though Ana's workbook was
    // valid by itself.
    QCOMPARE(consultar(*projeto,
                       "SELECT COUNT(*) FROM methodological_events WHERE event = "
                       "'confiabilidade da codificação'"),
             std::string("0"));

    // Rows 0 and 1 now disagree and rows 2 to 14 agree, which gives the two disagreements checked
    // below. The folder is queued again because the refused import used up the earlier path.
    preencher(pasta / "codificacao_Bia.xlsx", [](size_t i) { return i < 2 ? "transporte" : "saúde"; });
    roteiro->caminhos.push_back(q(pasta));
    esperar(tela, tela.botao_importar_codificacoes);
    QCOMPARE(status_de(tela), QString::fromUtf8("✓ Confiabilidade calculada e registrada"));
    QCOMPARE(tela.tabela_discordancias->rowCount(), 2);
    QCOMPARE(tela.tabela_confusao->rowCount(), 2);
    QCOMPARE(tela.tabela_confusao->item(0, 0)->text(), QString::fromUtf8("saúde"));
    QCOMPARE(tela.tabela_confusao->item(0, 2)->text(), QString("2"));  // Ana saúde, Bia transporte
    // 13 of 15 agree; alpha is low because Ana never used transporte.
    QCOMPARE(tela.tabela_medidas->item(2, 1)->text(), QString::fromUtf8("0,867"));
    QVERIFY(tela.interpretacao->text().contains(QString::fromUtf8("não é confiável")));
    // One source for each coder's workbook. A higher count would mean that the refused attempt had
    // stored its files too.
    QCOMPARE(consultar(*projeto, "SELECT COUNT(*) FROM sources WHERE kind = 'codificações de confiabilidade'"),
             std::string("2"));

    // The row and the category are chosen once for two clicks. The first click is refused for lack
    // of a name, and the second succeeds only if the refusal left both choices in place.
    tela.tabela_discordancias->selectRow(0);
    tela.categoria_final->setCurrentText(QString::fromUtf8("transporte"));
    tela.botao_adjudicar->click();
    QCOMPARE(roteiro->ultima("erro").texto,
             QString::fromUtf8("Informe o nome, as iniciais ou o código do pesquisador responsável."));
    tela.pesquisador->setText("ACS");
    tela.botao_adjudicar->click();
    // The decision must point to the active dataset, which is the sample. There is no wait before
    // this query because the adjudication is finished when the click returns.
    QCOMPARE(consultar(*projeto, "SELECT decision || '|' || researcher || '|' || dataset_id FROM human_decisions"),
             "transporte|ACS|" + projeto->active_dataset_id());
    QVERIFY(tela.tabela_discordancias->item(0, 0)->text().endsWith(QString::fromUtf8("→ transporte")));

    // The sample is not an AI result: the AI comparison says so.
    esperar(tela, tela.botao_ia);
    QCOMPARE(roteiro->ultima("erro").titulo, QString::fromUtf8("Concordância com a IA não calculada"));

    // Another session: the sample, now the active dataset, is loaded for the import.
    Confiabilidade depois(nullptr, projeto);
    // This screen draws and exports nothing, and its coders' names are typed again. The same two
    // workbooks must give the same 15 units, whatever was adjudicated in the meantime.
    depois.codificadores->setText("Ana, Bia");
    roteiro->caminhos.push_back(q(pasta));
    esperar(depois, depois.botao_importar_codificacoes);
    QTRY_VERIFY_WITH_TIMEOUT(!depois.operacao_ativa(), 30000);
    QCOMPARE(status_de(depois), QString::fromUtf8("✓ Confiabilidade calculada e registrada"));
    QCOMPARE(depois.tabela_medidas->item(0, 1)->text(), QString("15"));
  }

  void concordancia_com_a_ia_do_resultado_decidido() {
    auto roteiro = DialogosRoteiro::instalar();
    auto projeto = criar_projeto("Confiabilidade IA");
    RecordTable corpus({"record_id", "texto"});
    for (const char* id : {"t1", "t2", "t3", "t4"}) corpus.append_row({Value(id), Value("texto")});
    std::string fonte = projeto->importar_dataframe(corpus, "corpus");
    // The batch supplies a result table of the right shape. The loop below overwrites its category
    // with a, a, b, b, so the expected kappa does not depend on an analysis.
    BatchResult lote = analisar_lote(corpus, nullptr, "Manual", {}, "texto");
    for (size_t i = 0; i < 4; ++i) lote.dataframe.set(i, "categoria_principal_ia", i < 2 ? "a" : "b");
    std::string ia = *armazenar_resultado_ia(projeto.get(), fonte, lote, PedidoAnaliseIA{});
    RecordTable resultado = lote.dataframe;
    AutoriaDecisaoIA autoria{"ACS", "manual", ia};
    // Accepting everything comes first because it returns the base_id that the edit then carries.
    // The edit changes row 0 alone, turning a, a, b, b into b, a, b, b.
    autoria.base_id = registrar_decisao_ia(projeto.get(), resultado, DECISAO_ACEITA, autoria);
    editar_sugestao_ia(projeto.get(), resultado, 0, {"b", "", ""}, autoria);
    Confiabilidade tela(nullptr, projeto);
    esperar(tela, tela.botao_ia);
    QCOMPARE(roteiro->quantas("erro"), 0);
    // AI a,a,b,b against the researcher's b,a,b,b: kappa 1/2.
    QVERIFY2(tela.caixa_ia->toPlainText().contains(QString::fromUtf8("Kappa de Cohen: 0,500")),
             qPrintable(tela.caixa_ia->toPlainText()));
    QVERIFY(tela.caixa_ia->toPlainText().contains(QString::fromUtf8("Textos com decisão humana: 4 de 4")));
  }

  void captura_dos_resultados() {
    auto roteiro = DialogosRoteiro::instalar();
    CorvelaLabApp janela(nullptr, projeto_com_dicionario("Confiabilidade captura"));
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    janela.mostrar("Confiabilidade");
    auto* tela = qobject_cast<Confiabilidade*>(janela.instancia("Confiabilidade"));
    QVERIFY(tela);
    const fs::path pasta = nova_pasta("captura");
    amostrar_e_exportar(*tela, *roteiro, pasta);
    // Ana puts "transporte" in rows 0, 3, 6, 9 and 12, Bia in rows 0, 4, 8 and 12, so the picture
    // has both categories in use by both coders.
    preencher(pasta / "codificacao_Ana.xlsx", [](size_t i) { return i % 3 ? "saúde" : "transporte"; });
    preencher(pasta / "codificacao_Bia.xlsx", [](size_t i) { return i % 4 ? "saúde" : "transporte"; });
    roteiro->caminhos.push_back(q(pasta));
    esperar(*tela, tela->botao_importar_codificacoes);
    QCOMPARE(roteiro->quantas("erro"), 0);
    QScrollBar* barra = tela->findChild<QScrollArea*>()->verticalScrollBar();
    barra->setValue(barra->maximum() / 2);
    QTest::qWait(50);
    conferir_imagem(capturar(&janela, "confiabilidade"), {1280, 800});
  }
};

// The class has Q_OBJECT inside a .cpp, so the moc output must be included after it, as the next
// line does.
CORVELA_UI_TEST_MAIN(TesteConfiabilidade)
#include "test_tela_confiabilidade.moc"
