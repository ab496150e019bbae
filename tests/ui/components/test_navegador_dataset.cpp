// The dataset browser of every stage screen: when it reads, paging, clamping,
// formatting and failures.
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTableWidget>

#include "ambiente_ui.h"
#include "capturas.h"
#include "common/tempo.h"
#include "components/estilo.h"
#include "components/navegador_dataset.h"
#include "components/tabela.h"
#include "components/tabela_registro.h"
#include "dialogos_roteiro.h"
#include "fuso_fixo.h"
#include "main_window/corvela_lab_app.h"
#include "modules/modulo_base.h"
#include "projetos_teste.h"
#include "services/project_store/project_store.h"

using namespace corvela;
using namespace corvela::teste_ui;

namespace {

// Gives the slots a short way to work the browser as a user would: it finds the inner widgets by
// object name, acts on them and waits for leitura_concluida before returning. Reading is
// asynchronous from the caller's side, so a slot may look at labels and cells right after
// clicar(), clicar_cabecalho() or escolher_limite(). The struct only borrows the browser, which
// must outlive it. Each slot that needs records creates its own project, then follows the same
// path: act, wait for the read, compare the range, the page label, the buttons and the rows.
struct Painel {
  NavegadorDataset* navegador;
  QLabel* info() const { return navegador->findChild<QLabel*>("info"); }
  QString pagina() const { return navegador->findChild<QLabel*>("rotulo_pagina")->text(); }
  QTableWidget* tabela() const { return navegador->findChild<QTableWidget*>("tabela"); }
  QPushButton* botao(const char* texto) const { return botao_com_texto(navegador, QString::fromUtf8(texto)); }
  // Enabled state of Primeira, Anterior, Próxima, Última.
  QList<bool> navegacao() const {
    return {botao("Primeira")->isEnabled(), botao("Anterior")->isEnabled(), botao("Próxima")->isEnabled(),
            botao("Última")->isEnabled()};
  }
  // Clicks and waits for the read to end.
  void clicar(const char* texto) const {
    // The spy is set up before the click because the read may end inside it; wait() alone would
    // miss a signal that has already come. A timeout fails the test but only leaves this helper,
    // so the slot goes on.
    QSignalSpy fim(navegador, &NavegadorDataset::leitura_concluida);
    botao(texto)->click();
    if (fim.isEmpty()) QVERIFY(fim.wait(10000));
  }
  // The column of the page whose heading has this stored name.
  int coluna(const char* armazenado) const {
    // Headings show a translated title, so the stored name is looked up in the tooltip.
    for (int i = 0; i < tabela()->columnCount(); ++i)
      if (tabela()->horizontalHeaderItem(i)->toolTip() == QString::fromUtf8(armazenado)) return i;
    return -1;
  }
  // The column must exist and the page must have at least this many rows, since item() returns
  // null outside the table and the result is used at once.
  QStringList valores(const char* armazenado, int quantos) const {
    QStringList lista;
    for (int linha = 0; linha < quantos; ++linha) lista << tabela()->item(linha, coluna(armazenado))->text();
    return lista;
  }
  // A real click on the heading, then the read it asks for.
  void clicar_cabecalho(const char* armazenado) const {
    QSignalSpy fim(navegador, &NavegadorDataset::leitura_concluida);
    QHeaderView* cabecalho = tabela()->horizontalHeader();
    const int secao = coluna(armazenado);
    QVERIFY(secao >= 0);
    // A section scrolled out of view has no point in the viewport to click on, so it is brought in
    // first.
    tabela()->scrollTo(tabela()->model()->index(0, secao));
    // Ten pixels in from the section's left edge keeps the click off the border, where a press
    // would resize the column instead of sorting.
    QTest::mouseClick(cabecalho->viewport(), Qt::LeftButton, {},
                      QPoint(cabecalho->sectionViewportPosition(secao) + 10, cabecalho->height() / 2));
    QVERIFY(fim.wait(10000));
  }
  void escolher_limite(int indice) const {
    QSignalSpy fim(navegador, &NavegadorDataset::leitura_concluida);
    auto* limite = navegador->findChild<QComboBox*>("limite");
    limite->setCurrentIndex(indice);
    // activated() is emitted by Qt only for a user's choice, not by setCurrentIndex(), so it is
    // raised by hand.
    emit limite->activated(indice);
    if (fim.isEmpty()) QVERIFY(fim.wait(10000));
  }
};

}  // namespace

class TesteNavegadorDataset : public QObject {
  Q_OBJECT

 private slots:
  void paginas_de_um_dataset_de_250_registros() {
    // At 100 per page, 250 records make three pages of 100, 100 and 50.
    auto projeto = projeto_com_registros("Navegação", 250);
    NavegadorDataset navegador(nullptr, projeto);
    Painel p{&navegador};
    // Constructing the browser reads nothing: until the first "Atualizar" it shows its empty
    // state.
    QCOMPARE(p.info()->text(), QString::fromUtf8("Nenhum dataset carregado"));
    QCOMPARE(p.pagina(), QString::fromUtf8("Página 0 de 0"));

    p.clicar("Atualizar");
    QCOMPARE(p.info()->text(), QString::fromUtf8("Exibindo 1–100 de 250"));
    QCOMPARE(p.pagina(), QString::fromUtf8("Página 1 de 3"));
    QCOMPARE(p.navegacao(), QList<bool>({false, false, true, true}));
    QCOMPARE(p.tabela()->rowCount(), 100);

    QStringList cabecalhos;
    for (int i = 0; i < p.tabela()->columnCount(); ++i) {
      cabecalhos << p.tabela()->horizontalHeaderItem(i)->text();
      QCOMPARE(p.tabela()->columnWidth(i), 150);
    }
    QVERIFY2(cabecalhos.contains(QString::fromUtf8("Data de publicação")), qPrintable(cabecalhos.join(",")));
    QVERIFY(cabecalhos.contains(QString::fromUtf8("Identificador do vídeo")));
    const int coluna_texto = static_cast<int>(cabecalhos.indexOf("Texto"));
    // Record 0 has a text longer than 500 letters "á" (0xE1). The cell is cut at 500 characters,
    // not bytes, as each of these letters takes two bytes in UTF-8.
    QCOMPARE(p.tabela()->item(0, coluna_texto)->text(), QString(500, QChar(0xE1)));

    p.clicar("Última");
    QCOMPARE(p.info()->text(), QString::fromUtf8("Exibindo 201–250 de 250"));
    QCOMPARE(p.pagina(), QString::fromUtf8("Página 3 de 3"));
    QCOMPARE(p.navegacao(), QList<bool>({true, true, false, false}));
    QCOMPARE(p.tabela()->rowCount(), 50);

    // The middle page is the only one of the three where all four buttons are enabled.
    p.clicar("Anterior");
    QCOMPARE(p.pagina(), QString::fromUtf8("Página 2 de 3"));
    QCOMPARE(p.navegacao(), QList<bool>({true, true, true, true}));
  }

  void limite_escolhido_volta_a_primeira_pagina_e_filtro_limita_a_pagina() {
    auto projeto = projeto_com_registros("Limites", 250);
    NavegadorDataset navegador(nullptr, projeto);
    Painel p{&navegador};
    p.clicar("Atualizar");
    p.clicar("Última");
    // The first choice is 50 per page, so the same 250 records now make five pages, and the view
    // leaves the old page 3 for the first.
    p.escolher_limite(0);
    QCOMPARE(p.info()->text(), QString::fromUtf8("Exibindo 1–50 de 250"));
    QCOMPARE(p.pagina(), QString::fromUtf8("Página 1 de 5"));

    p.clicar("Última");
    QCOMPARE(p.pagina(), QString::fromUtf8("Página 5 de 5"));
    // The blanks around the value are ignored. Fifty records match, which fills a single page, so
    // page 5 no longer exists and all the buttons go off.
    navegador.findChild<QLineEdit*>("video_filtro")->setText(" v3 ");
    p.clicar("Atualizar");
    QCOMPARE(p.info()->text(), QString::fromUtf8("Exibindo 1–50 de 50"));
    QCOMPARE(p.pagina(), QString::fromUtf8("Página 1 de 1"));
    QCOMPARE(p.navegacao(), QList<bool>({false, false, false, false}));
  }

  void busca_sem_resultado_desliga_a_navegacao() {
    auto projeto = projeto_com_registros("Busca", 250);
    NavegadorDataset navegador(nullptr, projeto);
    Painel p{&navegador};
    p.clicar("Atualizar");
    // Leaves the first page before the search, so the empty result also has to replace a page
    // number that was already 2.
    p.clicar("Próxima");
    navegador.findChild<QLineEdit*>("busca")->setText("inexistente-xyz");
    p.clicar("Atualizar");
    // With no match the range and the page both read zero rather than "1–0" or "Página 1 de 0".
    QCOMPARE(p.info()->text(), QString::fromUtf8("Exibindo 0–0 de 0"));
    QCOMPARE(p.pagina(), QString::fromUtf8("Página 0 de 0"));
    QCOMPARE(p.tabela()->rowCount(), 0);
    QCOMPARE(p.navegacao(), QList<bool>({false, false, false, false}));
  }

  void digitar_e_trocar_escolhas_nao_le_nada() {
    auto projeto = projeto_com_registros("Sem leitura", 20);
    NavegadorDataset navegador(nullptr, projeto);
    Painel p{&navegador};
    // Counts every read from here on; the slot expects none, since only an explicit request may
    // query the store.
    QSignalSpy leituras(&navegador, &NavegadorDataset::leitura_concluida);
    QTest::keyClicks(navegador.findChild<QLineEdit*>("busca"), "abc");
    navegador.findChild<QComboBox*>("status_filtro")->setCurrentIndex(2);
    navegador.findChild<QComboBox*>("ordenacao")->setCurrentIndex(1);
    // Gives a delayed read time to show up before the count is taken.
    QTest::qWait(100);
    QCOMPARE(leituras.count(), 0);
    QCOMPARE(p.info()->text(), QString::fromUtf8("Nenhum dataset carregado"));
  }

  void falhas_aparecem_no_rotulo() {
    auto projeto = projeto_com_registros("Adulterado", 30);
    const auto banco = projeto->database_path();
    const auto pasta = projeto->root();
    // The store is closed before its file is altered from outside and opened again afterwards, so
    // the changed record is met by a fresh store.
    projeto->close();
    adulterar_registro(banco);
    std::shared_ptr<ProjectStore> reaberto = ProjectStore::open(pasta);
    NavegadorDataset navegador(nullptr, reaberto);
    Painel p{&navegador};
    p.clicar("Atualizar");
    // A failed read ends in the label instead of an exception, and it still emits
    // leitura_concluida: clicar() would otherwise time out.
    QVERIFY2(p.info()->text().startsWith(QString::fromUtf8("Não foi possível consultar: A integridade do dataset")),
             qPrintable(p.info()->text()));
    QCOMPARE(p.pagina(), QString::fromUtf8("Página 0 de 0"));

    auto limite = navegador.findChild<QComboBox*>("limite");
    // The limit box is editable. A text that is no number is reported with the same prefix, and
    // the message quotes what was typed.
    limite->setEditText("dez");
    p.clicar("Atualizar");
    QVERIFY2(p.info()->text().startsWith(QString::fromUtf8("Não foi possível consultar: ")),
             qPrintable(p.info()->text()));
    QVERIFY(p.info()->text().contains("dez"));
  }

  void sem_projeto_ou_sem_dataset_nada_carregado() {
    // Without a project, or with one that has no dataset, "Atualizar" still signals its end and
    // the label keeps the initial text; neither case counts as a failure.
    NavegadorDataset sem_projeto(nullptr, nullptr);
    Painel a{&sem_projeto};
    a.clicar("Atualizar");
    QCOMPARE(a.info()->text(), QString::fromUtf8("Nenhum dataset carregado"));

    NavegadorDataset vazio(nullptr, criar_projeto("Vazio"));
    Painel b{&vazio};
    b.clicar("Atualizar");
    QCOMPARE(b.info()->text(), QString::fromUtf8("Nenhum dataset carregado"));
    QCOMPARE(b.pagina(), QString::fromUtf8("Página 0 de 0"));
  }

  // Date-time columns, typed or kept as the API's text, are shown in the local zone as dd/mm/aaaa HH:MM with
  // the stored form in the tooltip; a column with any other value is shown as stored, and the page read
  // through the store keeps the ISO values.
  void datas_na_hora_local_e_iso_na_pagina() {
    // Fixes the local zone for the whole slot; the expected texts below hold only at São Paulo's
    // offset, three hours behind UTC for these dates.
    FusoFixo fuso("America/Sao_Paulo");
    auto projeto = criar_projeto("Datas");
    RecordTable tabela;
    // The second value is null: it must stay blank, tooltip included, and not stop the column from
    // being treated as dates.
    tabela.set_column("gravado_em", {Value(*ler_iso("2026-12-15T10:28:12.870058+00:00")), Value()});
    tabela.set_column("publicado", {Value("2024-01-01T02:30:00Z"), Value("2024-01-10T12:00:00-03:00")});
    // Values without an offset are taken as they are: 07:08 is shown as 07:08, with no shift.
    tabela.set_column("sem_zona", {Value(*ler_iso("2024-05-06T07:08:00")), Value(*ler_iso("2024-05-07T00:00:00"))});
    // A single "ontem" is enough to show the whole column as stored, including the cell that is a
    // valid date.
    tabela.set_column("misto", {Value("2024-01-01T02:30:00Z"), Value("ontem")});
    projeto->importar_dataframe(tabela, "datas");
    NavegadorDataset navegador(nullptr, projeto);
    Painel p{&navegador};
    p.clicar("Atualizar");
    // The column numbers follow the order of the set_column() calls. Traced: 10:28 UTC less three
    // hours is 07:28; 02:30 UTC on 1 January becomes 23:30 on 31 December of the year before;
    // 12:00 at -03:00 is already local and stays. Seconds and fractions are dropped from the cell
    // and kept in the tooltip.
    struct Caso {
      int linha, coluna;
      const char* mostrado;
      const char* dica;
    } casos[] = {
        {0, 0, "15/12/2026 07:28", "2026-12-15T10:28:12.870058+00:00"},
        {1, 0, "", ""},
        {0, 1, "31/12/2023 23:30", "2024-01-01T02:30:00Z"},
        {1, 1, "10/01/2024 12:00", "2024-01-10T12:00:00-03:00"},
        {0, 2, "06/05/2024 07:08", "2024-05-06T07:08:00"},
        {0, 3, "2024-01-01T02:30:00Z", ""},
    };
    for (const auto& c : casos) {
      QTableWidgetItem* item = p.tabela()->item(c.linha, c.coluna);
      QCOMPARE(item->text(), QString::fromUtf8(c.mostrado));
      QCOMPARE(item->toolTip(), QString::fromUtf8(c.dica));
    }
    RecordTable pagina = projeto->carregar_dataset_pagina();
    QCOMPARE(QString::fromStdString(texto_iso(pagina.at(0, "gravado_em").as_datetime())),
             QString("2026-12-15T10:28:12.870058+00:00"));
    QCOMPARE(pagina.at(0, "publicado"), Value("2024-01-01T02:30:00Z"));
  }

  // A heading sorts the whole dataset in the store's query, from the first
  // page: "c100" only comes third when all 250 records are ordered, never
  // when the 100 rows on screen are.
  void cabecalho_ordena_na_consulta_da_loja() {
    auto projeto = projeto_com_registros("Ordem", 250);
    NavegadorDataset navegador(nullptr, projeto);
    // The headings get real mouse clicks, so the widget needs a size and has to be shown.
    navegador.resize(1200, 600);
    navegador.show();
    Painel p{&navegador};
    p.clicar("Atualizar");
    // Starting on page 2 makes the return to page 1 visible when a heading is clicked.
    p.clicar("Próxima");
    QCOMPARE(p.pagina(), QString::fromUtf8("Página 2 de 3"));

    p.clicar_cabecalho("comment_id");
    QCOMPARE(p.pagina(), QString::fromUtf8("Página 1 de 3"));
    QCOMPARE(p.valores("comment_id", 4), QStringList({"c0", "c1", "c10", "c100"}));
    QCOMPARE(navegador.ordenacao(), QString("comment_id"));
    QVERIFY(!navegador.descendente());
    QHeaderView* cabecalho = p.tabela()->horizontalHeader();
    QVERIFY(cabecalho->isSortIndicatorShown());
    QCOMPARE(cabecalho->sortIndicatorSection(), p.coluna("comment_id"));
    QCOMPARE(cabecalho->sortIndicatorOrder(), Qt::AscendingOrder);

    // A second click on the same heading reverses the order. Identifiers compare as text, so "c99"
    // leads and comes before "c249".
    p.clicar_cabecalho("comment_id");
    QCOMPARE(p.valores("comment_id", 3), QStringList({"c99", "c98", "c97"}));
    QCOMPARE(cabecalho->sortIndicatorOrder(), Qt::DescendingOrder);
    p.clicar("Última");
    // The last page is compared with the store's own answer for the same order: offset 200 skips
    // two full pages and leaves the final 50 records.
    const RecordTable ultima = projeto->carregar_dataset_pagina(
        {.limite = 100, .deslocamento = 200, .ordenacao = "comment_id", .direcao = "DESC"});
    QCOMPARE(p.valores("comment_id", 2),
             QStringList({qtexto(ultima.at(0, "comment_id").as_text()), qtexto(ultima.at(1, "comment_id").as_text())}));

    // Another column starts ascending again.
    p.clicar_cabecalho("texto");
    QCOMPARE(navegador.ordenacao(), QString("texto"));
    QVERIFY(!navegador.descendente());
    // Record 0, whose text is a long run of "á", isn't among these: in this order it comes after
    // the texts that begin with "c".
    QCOMPARE(p.valores("texto", 3),
             QStringList({QString::fromUtf8("comentário número 1"), QString::fromUtf8("comentário número 10"),
                          QString::fromUtf8("comentário número 100")}));
  }

  // Ctrl+F puts the cursor in the search; Enter searches from the first page.
  void ctrl_f_e_enter_buscam_da_primeira_pagina() {
    auto projeto = projeto_com_registros("Busca", 250);
    NavegadorDataset navegador(nullptr, projeto);
    navegador.show();
    navegador.activateWindow();
    // Shortcuts and keyboard focus work only in an active window, so being exposed isn't enough
    // here.
    QVERIFY(QTest::qWaitForWindowActive(&navegador));
    Painel p{&navegador};
    p.clicar("Atualizar");
    p.clicar("Última");
    QCOMPARE(p.pagina(), QString::fromUtf8("Página 3 de 3"));

    auto* busca = navegador.findChild<QLineEdit*>("busca");
    busca->setText("anterior");
    // Focus starts in the table to show that the shortcut works from there too.
    p.tabela()->setFocus();
    QTest::keyClick(p.tabela(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(busca->hasFocus());
    // The old text is selected, so the typing below replaces "anterior" instead of adding to it.
    QCOMPARE(busca->selectedText(), QString("anterior"));

    QSignalSpy fim(&navegador, &NavegadorDataset::leitura_concluida);
    // "mero 1" is found inside "número 1", so the search matches any part of the text. Typing
    // alone must not read; the count stays at zero until Enter.
    QTest::keyClicks(busca, "mero 1");
    QCOMPARE(fim.count(), 0);
    QTest::keyClick(busca, Qt::Key_Return);
    QVERIFY(fim.wait(10000));
    // 1, 10–19 and 100–199.
    QCOMPARE(p.info()->text(), QString::fromUtf8("Exibindo 1–100 de 111"));
    QCOMPARE(p.pagina(), QString::fromUtf8("Página 1 de 2"));

    // A changed filter read through "Atualizar" starts at the first page too.
    p.clicar("Próxima");
    QCOMPARE(p.pagina(), QString::fromUtf8("Página 2 de 2"));
    // The filter is changed on page 2, so a read that kept the page number would not show page 1.
    navegador.findChild<QLineEdit*>("video_filtro")->setText("v1");
    p.clicar("Atualizar");
    QCOMPARE(p.pagina(), QString::fromUtf8("Página 1 de 1"));
  }

  // Double-click or Enter on a cell opens the whole record beside the table.
  void celula_aberta_mostra_o_registro_inteiro() {
    auto projeto = projeto_com_registros("Registro", 3);
    NavegadorDataset navegador(nullptr, projeto);
    navegador.resize(1200, 600);
    navegador.show();
    QVERIFY(QTest::qWaitForWindowExposed(&navegador));
    Painel p{&navegador};
    p.clicar("Atualizar");
    PainelRegistro* painel = navegador.painel_registro();
    QVERIFY(!painel->isVisible());

    QTableWidget* tabela = p.tabela();
    // The index stays valid because the table isn't read again before the double-click.
    const QModelIndex celula = tabela->model()->index(0, p.coluna("texto"));
    // visualRect() gives a point that can be clicked only while the cell is within the viewport.
    tabela->scrollTo(celula);
    // A double-click is a click followed by a second press.
    QTest::mouseClick(tabela->viewport(), Qt::LeftButton, {}, tabela->visualRect(celula).center());
    QVERIFY(!painel->isVisible());
    QTest::mouseDClick(tabela->viewport(), Qt::LeftButton, {}, tabela->visualRect(celula).center());
    QVERIFY(painel->isVisible());
    const QString texto = painel->texto();
    // The cell shows 500 characters; the panel shows all 600.
    QVERIFY2(texto.startsWith(QString::fromUtf8("Texto:\n") + QString(600, QChar(0xE1)) + "\n"), qPrintable(texto));
    // The opened column comes first, with its value on a line of its own; the other fields follow
    // as "title (stored name): value".
    QVERIFY(texto.contains(QString::fromUtf8("\nIdentificador do comentário (comment_id): c0")));
    QVERIFY(texto.contains(QString::fromUtf8("\nIdentificador do vídeo (video_id): v0")));
    QVERIFY(painel->findChild<QPlainTextEdit*>("texto_registro")->isReadOnly());

    // Enter on another row and column replaces the record in the panel that is already open, and
    // the field shown first changes with the column.
    tabela->setCurrentCell(2, p.coluna("comment_id"));
    QTest::keyClick(tabela, Qt::Key_Return);
    QVERIFY2(painel->texto().startsWith(QString::fromUtf8("Identificador do comentário (comment_id):\nc2\n")),
             qPrintable(painel->texto()));
    QVERIFY(painel->texto().contains(QString::fromUtf8("\nTexto: comentário número 2")));
  }

  // The browser of a stage screen at 1366×768, sorted by a heading, with a
  // record open beside the page; light and dark.
  void capturas_do_navegador() {
    DialogosRoteiro::instalar();
    auto projeto = projeto_com_registros("Navegador", 250);
    CorvelaLabApp janela(nullptr, projeto);
    janela.resize(1366, 768);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    janela.mostrar("Classificacao");
    auto* navegador = janela.instancia("Classificacao")->findChild<NavegadorDataset*>();
    Painel p{navegador};
    p.clicar("Atualizar");
    // Two clicks on the same heading leave the page in descending order.
    p.clicar_cabecalho("comment_id");
    p.clicar_cabecalho("comment_id");
    navegador->painel_registro()->mostrar(1, p.coluna("texto"));
    auto* conteudo = janela.instancia("Classificacao")->findChild<QScrollArea*>();
    // The stage screen scrolls, so the panel is moved into view; the picture would otherwise miss
    // it.
    conteudo->ensureWidgetVisible(navegador->painel_registro());
    QTest::qWait(50);
    conferir_imagem(capturar(&janela, "navegador_ordenado_com_registro"), {1366, 768});
    // The palette belongs to the whole application, so the light one is kept here and put back at
    // the end for the slots that run later.
    const QPalette clara = QApplication::palette();
    QApplication::setPalette(paleta_escura());
    // Lets the palette change reach the widgets and repaint them before the picture is taken.
    QTest::qWait(50);
    conferir_imagem(capturar(&janela, "navegador_ordenado_com_registro_escura"), {1366, 768});
    QApplication::setPalette(clara);
  }

  // Known columns read as Portuguese titles; any other keeps the underscore rule.
  void cabecalhos_formatados() {
    // The pairs set known names against the fallback, which capitalises each part and lowers the
    // rest: "ID_video" gives "Id Video". "autor_sugerido" has a title of its own, while the
    // similar "author_sugerido" goes through the fallback.
    const std::pair<const char*, const char*> casos[] = {
        {"data_publicacao", "Data de publicação"},
        {"texto_original", "Texto original"},
        {"record_id", "Identificador do registro"},
        {"status_revisao", "Status da revisão"},
        {"ID_video", "Id Video"},
        {"coluna_nova_qualquer", "Coluna Nova Qualquer"},
        {"texto", "Texto"},
        {"autor_sugerido", "Autor sugerido"},
        {"autor_channel_id_sugerido", "Canal do autor sugerido"},
        {"author_sugerido", "Author Sugerido"},
    };
    for (const auto& [armazenado, titulo] : casos) QCOMPARE(titulo_coluna(armazenado), QString::fromUtf8(titulo));
    // formatar_cabecalho() is the plain underscore rule with no table of titles, so the same name
    // that reads "Data de publicação" above comes out without "de" and accents.
    QCOMPARE(formatar_cabecalho("data_publicacao"), QString("Data Publicacao"));
  }
};

CORVELA_UI_TEST_MAIN(TesteNavegadorDataset)
#include "test_navegador_dataset.moc"
