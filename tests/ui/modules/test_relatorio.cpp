// The report screen: the researcher's sections alone without a project, the
// project's sections and record with one, and the read-only demonstration.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include "ambiente_ui.h"
#include "capturas.h"
#include "common/celula.h"
#include "common/sqlite.h"
#include "dialogos_roteiro.h"
#include "main_window/corvela_lab_app.h"
#include "modules/relatorio.h"
#include "platform/zip_arquivo.h"
#include "projetos_teste.h"
#include "services/project_store/project_store.h"

using namespace corvela;
using namespace corvela::teste_ui;
namespace fs = std::filesystem;

namespace {

// The headings of the document, in order.
QStringList titulos(const fs::path& docx) {
  // The filter makes ler_zip pick just the document body from the package, which is then indexed
  // by that same entry name.
  const std::string doc =
      ler_zip(docx, [](std::string_view nome) { return nome == "word/document.xml"; })["word/document.xml"];
  const QString xml = QString::fromStdString(doc);
  // The marker spells out the exact markup between the heading style and its text. A change in how
  // the document is serialised, such as run properties before the text, would make the list come
  // back empty or short without any error here.
  const QString marca = "<w:pStyle w:val=\"Heading1\"/></w:pPr><w:r><w:t xml:space=\"preserve\">";
  QStringList encontrados;
  // The search resumes one character after the previous match, so repeated headings are all
  // returned in document order. With no match, indexOf gives -1 and the loop never starts.
  for (qsizetype i = xml.indexOf(marca); i >= 0; i = xml.indexOf(marca, i + 1)) {
    const qsizetype inicio = i + marca.size();
    // The text runs from the end of the marker to the next closing tag and stays XML-escaped, so a
    // heading with an ampersand would have to be compared in its escaped form.
    encontrados << xml.mid(inicio, xml.indexOf("</w:t>", inicio) - inicio);
  }
  return encontrados;
}

// The answer for the save dialog must already be in the script's caminhos, because the click asks
// for it. On timeout QTRY_VERIFY returns from this helper alone, and the calling test goes on to
// its next line with the failure recorded.
void gerar(Relatorio& tela) {
  tela.botao_gerar->click();
  QTRY_VERIFY_WITH_TIMEOUT(!tela.operacao_ativa(), 30000);
}

}  // namespace

class TesteRelatorio : public QObject {
  Q_OBJECT

 private slots:
  // Both constructor arguments are null, so the screen has no project to draw sections from or to
  // record an export in.
  void sem_projeto_so_as_tres_secoes_do_pesquisador() {
    auto roteiro = DialogosRoteiro::instalar();
    Relatorio tela(nullptr, nullptr);
    QCOMPARE(tela.titulo_estudo->accessibleName(), QString::fromUtf8("Título do estudo"));
    tela.titulo_estudo->setPlainText(QString::fromUtf8("Clima nos comentários"));
    // Blank spaces must count as an empty answer; see the count of placeholders at the end of this
    // test.
    tela.criterios->setPlainText("  ");
    // The chosen path has no extension on purpose: the screen has to add .docx itself.
    const fs::path destino = nova_pasta("rel") / "sem_projeto";
    roteiro->caminhos = {q(destino)};
    gerar(tela);
    QCOMPARE(roteiro->quantas("erro"), 0);
    QCOMPARE(roteiro->ultima("salvar_arquivo").titulo, QString::fromUtf8("Salvar relatório metodológico"));
    // Without a project there is no reports folder to propose, so the dialog opens with an empty
    // suggestion.
    QCOMPARE(roteiro->ultima("salvar_arquivo").texto, QString());
    // concat appends to the file name itself, giving sem_projeto.docx, where the slash operator
    // would have made a subfolder.
    const fs::path escrito = fs::path(destino).concat(".docx");
    QCOMPARE(tela.caixa->toPlainText(), QString::fromUtf8("Relatório DOCX salvo em:\n") + q(escrito));
    QCOMPARE(tela.findChild<QLabel*>("status")->text(), QString::fromUtf8("✓ Relatório gerado"));
    QCOMPARE(titulos(escrito),
             QStringList({QString::fromUtf8("Título do estudo"), QString::fromUtf8("Pergunta de pesquisa"),
                          QString::fromUtf8("Critérios e limitações")}));
    const std::string doc = ler_zip(escrito, [](std::string_view) { return true; })["word/document.xml"];
    size_t vazios = 0;
    for (size_t i = doc.find("Não informado."); i != std::string::npos; i = doc.find("Não informado.", i + 1)) ++vazios;
    // The two placeholders come from the question, never filled in, and from the criteria, which
    // hold just spaces. The title was given, so it adds none.
    QCOMPARE(vazios, size_t(2));
  }

  // No path is queued, so the scripted save dialog answers as if cancelled. The click then starts
  // no operation, which is why the test checks at once and does not call gerar.
  void cancelar_o_dialogo_nao_escreve_nada() {
    auto roteiro = DialogosRoteiro::instalar();
    Relatorio tela(nullptr, nullptr);
    tela.botao_gerar->click();
    QVERIFY(!tela.operacao_ativa());
    QCOMPARE(tela.caixa->toPlainText(), QString::fromUtf8("Os resultados da etapa aparecerão aqui."));
  }

  void com_projeto_secoes_do_projeto_e_registro() {
    auto roteiro = DialogosRoteiro::instalar();
    auto projeto = projeto_com_registros("Relatório", 4);
    Relatorio tela(nullptr, projeto);
    // This is also the path the screen is expected to propose when a project is open; the check on
    // the dialog's text below depends on the two being equal.
    const fs::path destino = projeto->root() / "reports" / "relatorio_metodologico.docx";
    roteiro->caminhos = {q(destino)};
    gerar(tela);
    QCOMPARE(roteiro->quantas("erro"), 0);
    QCOMPARE(roteiro->ultima("salvar_arquivo").texto, q(destino));
    const QStringList encontrados = titulos(destino);
    // The first five headings are pinned in order: the researcher's three, then the start of the
    // project's sections. The later ones are checked by presence alone, so they may move without
    // breaking the test.
    QCOMPARE(encontrados.mid(0, 5),
             QStringList({QString::fromUtf8("Título do estudo"), QString::fromUtf8("Pergunta de pesquisa"),
                          QString::fromUtf8("Critérios e limitações"), "Projeto", "Dataset ativo"}));
    QVERIFY(encontrados.contains(QString::fromUtf8("Versão do esquema")));
    QVERIFY(encontrados.contains("Datasets no projeto"));
    // Joining the columns checks them in one query, and in SQLite a NULL in any of them turns the
    // whole result into NULL. The path is stored relative to the project root, not as the absolute
    // path the dialog returned.
    QCOMPARE(consultar(*projeto, "SELECT dataset_id || '|' || format || '|' || path_relative FROM exports"),
             projeto->active_dataset_id() + "|DOCX|reports/relatorio_metodologico.docx");
  }

  void demonstracao_escreve_o_arquivo_e_recusa_o_registro() {
    auto roteiro = DialogosRoteiro::instalar();
    auto projeto = projeto_com_registros("Demonstração", 3);
    // The mark comes after the records are in place, since it makes the project refuse changes
    // from then on.
    projeto->marcar_demonstracao(true);
    Relatorio tela(nullptr, projeto);
    const fs::path destino = nova_pasta("demo") / "relatorio.docx";
    roteiro->caminhos = {q(destino)};
    gerar(tela);
    // The file lies outside the project and is kept even though the run ends in an error: writing
    // the document succeeds, and it is the export record that the read-only project refuses.
    QVERIFY(fs::is_regular_file(destino));
    const QString mensagem =
        QString::fromUtf8("A demonstração original é somente leitura. Crie uma cópia editável para alterar os dados.");
    QCOMPARE(roteiro->ultima("erro").titulo, QString::fromUtf8("Relatório não gerado"));
    QCOMPARE(roteiro->ultima("erro").texto, mensagem);
    QCOMPARE(tela.findChild<QLabel*>("status")->text(), QString::fromUtf8("⚠ ") + mensagem);
    QCOMPARE(consultar(*projeto, "SELECT COUNT(*) FROM exports"), std::string("0"));
  }

  void capturas_depois_de_gerar() {
    auto roteiro = DialogosRoteiro::instalar();
    auto projeto = projeto_com_registros("Relatório", 40);
    CorvelaLabApp janela(nullptr, projeto);
    janela.show();
    // The window must really be on screen before it is captured, otherwise the image could be
    // taken before the first paint.
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    janela.mostrar("Relatorio");
    auto* tela = qobject_cast<Relatorio*>(janela.instancia("Relatorio"));
    QVERIFY(tela);
    tela->titulo_estudo->setPlainText(QString::fromUtf8("Mobilidade urbana nos comentários"));
    tela->pergunta->setPlainText(QString::fromUtf8("Como os comentaristas descrevem o transporte público?"));
    tela->criterios->setPlainText(QString::fromUtf8("Comentários públicos de 2024; sem respostas."));
    roteiro->caminhos = {q(projeto->root() / "reports" / "relatorio_metodologico.docx")};
    gerar(*tela);
    QCOMPARE(roteiro->quantas("erro"), 0);
    QScrollBar* barra = tela->findChild<QScrollArea*>()->verticalScrollBar();
    // Scrolling to the end brings the lower part of the screen into the captured area.
    barra->setValue(barra->maximum());
    QTest::qWait(50);
    conferir_imagem(capturar(&janela, "relatorio"), {1280, 800});
    // The palette belongs to the whole application, so the light one is kept here and put back at
    // the end for whatever runs next.
    const QPalette clara = QApplication::palette();
    QApplication::setPalette(paleta_escura());
    // The short wait runs the event loop, letting the widgets repaint in the new palette before
    // the capture.
    QTest::qWait(50);
    conferir_imagem(capturar(&janela, "relatorio_escura"), {1280, 800});
    QApplication::setPalette(clara);
  }
};

CORVELA_UI_TEST_MAIN(TesteRelatorio)
#include "test_relatorio.moc"
