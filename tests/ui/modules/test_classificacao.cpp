// The classification screen: the corpus it brings in, the outside dictionary
// registered once, the active dictionary read again at each run, and a large
// corpus classified while the UI thread keeps running.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include "ambiente_ui.h"
#include "capturas.h"
#include "common/arquivos.h"
#include "common/celula.h"
#include "common/sqlite.h"
#include "dialogos_roteiro.h"
#include "main_window/corvela_lab_app.h"
#include "modules/classificacao.h"
#include "projetos_teste.h"
#include "services/project_store/project_store.h"

using namespace corvela;
using namespace corvela::teste_ui;
namespace fs = std::filesystem;

namespace {

// Reads one key of the parameters stored with a dataset. Both the key and the id are pasted into
// the SQL text, so neither may contain a quote. The tests below treat an empty answer as a
// parameter without a value.
std::string parametro(ProjectStore& projeto, const std::string& dataset_id, const std::string& chave) {
  return consultar(projeto, "SELECT json_extract(parameters_json, '$." + chave +
                                "') FROM datasets WHERE dataset_id = '" + dataset_id + "'");
}

fs::path arquivo(const std::string& nome, const std::string& conteudo) {
  const fs::path caminho = nova_pasta("arquivos") / nome;
  escrever_arquivo(caminho, conteudo);
  return caminho;
}

// The result box sits below the browser: the picture shows the end of the screen.
void rolar_ate_o_fim(QWidget* tela) {
  QScrollBar* barra = tela->findChild<QScrollArea*>()->verticalScrollBar();
  barra->setValue(barra->maximum());
}

// Runs one classification from click to finish. The checks right after the click require the run
// to start inside the click handler and still be going when it returns, with both buttons locked
// meanwhile. A QVERIFY that fails here returns from this helper, not from the calling test, which
// goes on to its own checks.
void classificar(Classificacao& tela) {
  tela.botao_classificar->click();
  QVERIFY(tela.operacao_ativa());
  QVERIFY(!tela.botao_classificar->isEnabled());
  QVERIFY(!tela.botao_dicionario->isEnabled());
  QTRY_VERIFY_WITH_TIMEOUT(!tela.operacao_ativa(), 30000);
  QVERIFY(tela.botao_classificar->isEnabled());
}

}  // namespace

class TesteClassificacao : public QObject {
  Q_OBJECT

 private slots:
  void sem_projeto_e_sem_corpus_falta_a_coluna_de_texto() {
    auto roteiro = DialogosRoteiro::instalar();
    Classificacao tela(nullptr, nullptr);
    QCOMPARE(tela.rotulo_fonte->text(), QString::fromUtf8("Dataset ativo ou corpus externo não selecionado"));
    QCOMPARE(tela.rotulo_dicionario->text(), QString::fromUtf8("Nenhum dicionário selecionado"));
    // The helper also proves that the run starts without a project or corpus: the missing column
    // is reported by the run itself, after the buttons were locked, and not by a check that blocks
    // the click.
    classificar(tela);
    const QString mensagem = QString::fromUtf8("A coluna de texto 'texto' não foi encontrada.");
    QCOMPARE(roteiro->ultima("erro").titulo, QString::fromUtf8("Classificação não realizada"));
    QCOMPARE(roteiro->ultima("erro").texto, mensagem);
    QCOMPARE(status_de(tela), QString::fromUtf8("⚠ ") + mensagem);
    QCOMPARE(roteiro->quantas("info"), 0);
  }

  void dataset_ativo_vazio_avisa_e_nao_classifica() {
    auto roteiro = DialogosRoteiro::instalar();
    auto projeto = criar_projeto("Sem dados");
    // The project exists but has no dataset, which is treated as information and not as an error;
    // the count of zero datasets below shows that the run stored nothing.
    Classificacao tela(nullptr, projeto);
    classificar(tela);
    QCOMPARE(roteiro->ultima("info").titulo, QString::fromUtf8("Dataset ativo"));
    QCOMPARE(roteiro->ultima("info").texto, QString::fromUtf8("Ainda não há dataset ativo com registros."));
    QCOMPARE(roteiro->quantas("erro"), 0);
    QCOMPARE(consultar(*projeto, "SELECT COUNT(*) FROM datasets"), std::string("0"));
  }

  void corpus_externo_vira_a_origem_e_falhas_de_leitura_sao_explicadas() {
    auto roteiro = DialogosRoteiro::instalar();
    auto projeto = projeto_com_registros("Importação", 3);
    Classificacao tela(nullptr, projeto);
    const fs::path csv = arquivo("externo.csv", "texto\nciclovia nova\nônibus lotado\n");
    // The scripted paths answer the file dialogs in order: the first click imports the real file,
    // the second gets a path in the same folder that does not exist.
    roteiro->caminhos = {q(csv), q(csv.parent_path() / "nao_existe.csv")};
    tela.botao_importar->click();
    QTRY_VERIFY_WITH_TIMEOUT(!tela.operacao_ativa(), 10000);
    QCOMPARE(tela.rotulo_fonte->text(), q(csv));
    QCOMPARE(tela.corpus->rows(), size_t(2));
    // The CSV has a texto column and nothing else, so record_id must have been added during the
    // import.
    QVERIFY(tela.corpus->has_column("record_id"));
    // The imported file becomes a dataset of the project and its active one, and the screen keeps
    // that id as the origin for what is derived later.
    QCOMPARE(tela.dataset_origem_id, std::optional(projeto->active_dataset_id()));
    QCOMPARE(roteiro->ultima("abrir_arquivo").texto, QString("Dados (*.csv *.xlsx *.json *.jsonl)"));

    tela.botao_importar->click();
    QTRY_VERIFY_WITH_TIMEOUT(!tela.operacao_ativa(), 10000);
    QCOMPARE(roteiro->ultima("erro").titulo, QString::fromUtf8("Corpus inválido"));
    QVERIFY(roteiro->ultima("erro").texto.startsWith(QString::fromUtf8("Não foi possível importar o arquivo.\n\n")));
    // The fixed opening, with its two line breaks, is 38 characters long, so a size above 40 means
    // that a reason follows it.
    QVERIFY(roteiro->ultima("erro").texto.size() > 40);
    // A failed import must leave the two rows of the earlier corpus in place.
    QCOMPARE(tela.corpus->rows(), size_t(2));
  }

  // The label names the project's dictionary the classification will apply, its newest version once shown again.
  void rotulo_nomeia_o_dicionario_ativo() {
    DialogosRoteiro::instalar();
    auto projeto = projeto_com_registros("Dicionário ativo", 3);
    RecordTable termos;
    termos.set_column("categoria", {Value("mobilidade"), Value("mobilidade")});
    termos.set_column("termo", {Value("ônibus"), Value("ciclovia")});
    projeto->salvar_dicionario(termos, "Temas urbanos");
    // The dictionary is saved before the screen is built, so the label can name version 1 without
    // the screen being shown.
    Classificacao tela(nullptr, projeto);
    QCOMPARE(tela.rotulo_dicionario->text(),
             QString::fromUtf8("Dicionário do projeto a aplicar: Temas urbanos · versão 1 · 2 termos"));
    RecordTable mais;
    mais.set_column("categoria", {Value("mobilidade"), Value("mobilidade"), Value("saúde")});
    mais.set_column("termo", {Value("ônibus"), Value("ciclovia"), Value("posto")});
    projeto->salvar_dicionario(mais, "Temas urbanos");
    // Saving version 2 does not by itself reach the label; showing the screen reads it again. The
    // comparison follows at once, with no polling, so the refresh has to finish inside show().
    tela.show();
    QCOMPARE(tela.rotulo_dicionario->text(),
             QString::fromUtf8("Dicionário do projeto a aplicar: Temas urbanos · versão 2 · 3 termos"));
  }

  void dicionario_externo_invalido_e_recusado() {
    auto roteiro = DialogosRoteiro::instalar();
    Classificacao tela(nullptr, nullptr);
    // The file has categoria but calls the other column palavra, which is enough to refuse it.
    // Nothing of it may remain: the label keeps its first text and no pending origin is set.
    roteiro->caminhos = {q(arquivo("sem_termo.csv", "categoria,palavra\nx,y\n"))};
    tela.botao_dicionario->click();
    QCOMPARE(roteiro->ultima("erro").titulo, QString::fromUtf8("Dicionário inválido"));
    QCOMPARE(roteiro->ultima("erro").texto,
             QString::fromUtf8("O arquivo precisa conter as colunas categoria e termo."));
    QCOMPARE(tela.rotulo_dicionario->text(), QString::fromUtf8("Nenhum dicionário selecionado"));
    QVERIFY(!tela.dicionario.origem_pendente);
  }

  void dicionario_externo_registrado_uma_vez_em_duas_classificacoes() {
    auto roteiro = DialogosRoteiro::instalar();
    auto projeto = projeto_com_registros("Dicionário externo", 10);
    const std::string ativo_inicial = projeto->active_dataset_id();
    Classificacao tela(nullptr, projeto);
    // One dictionary term, found in the text of nine of the ten generated records. The same term
    // gives 299999 of 300000 in the large test below, so one record lacks it in both cases.
    const fs::path dicionario = arquivo("temas.csv", "categoria,termo\ncontagem,número\n");
    roteiro->caminhos = {q(dicionario)};
    tela.botao_dicionario->click();
    QCOMPARE(tela.rotulo_dicionario->text(), q(dicionario));
    // Choosing the file loads it without registering it. Registration waits for the run, which is
    // why the counts of sources and versions are checked after classifying.
    QCOMPARE(status_de(tela),
             QString::fromUtf8("Dicionário externo carregado; será copiado e registrado ao classificar."));

    classificar(tela);
    QCOMPARE(tela.rotulo_fonte->text(), QString::fromUtf8("Dataset ativo: 10 registros"));
    QCOMPARE(tela.caixa->toPlainText(), QString::fromUtf8("10 linhas classificadas; 9 com termos encontrados."));
    QCOMPARE(status_de(tela), QString::fromUtf8("✓ Classificação concluída"));
    const std::string primeira = projeto->active_dataset_id();
    // The second run starts without choosing the file again, so the screen must remember that this
    // dictionary is already registered and reuse its source and version.
    classificar(tela);
    const std::string segunda = projeto->active_dataset_id();
    QCOMPARE(roteiro->quantas("erro"), 0);

    QVERIFY(primeira != segunda);
    QCOMPARE(consultar(*projeto, "SELECT COUNT(*) FROM sources WHERE kind = 'dicionário temático'"), std::string("1"));
    QCOMPARE(consultar(*projeto, "SELECT COUNT(*) FROM dictionary_versions"), std::string("1"));
    // Each key must have a value in the second run and the same value in the first. Checking for
    // emptiness matters, because two missing parameters would also compare as equal.
    for (const char* chave : {"dicionario_id", "dicionario_versao", "dicionario_hash", "dicionario_origem",
                              "dicionario_fonte_id", "dicionario_fonte_hash"}) {
      QVERIFY2(!parametro(*projeto, segunda, chave).empty(), chave);
      QCOMPARE(parametro(*projeto, primeira, chave), parametro(*projeto, segunda, chave));
    }
    QCOMPARE(parametro(*projeto, segunda, "dicionario_origem"), std::string("temas.csv"));
    QCOMPARE(parametro(*projeto, segunda, "dicionario_linhas"), std::string("1"));
    // Both runs derive from the dataset they loaded, not from each other.
    for (const std::string& id : {primeira, segunda})
      QCOMPARE(
          consultar(*projeto, "SELECT parent_dataset_id FROM dataset_lineage WHERE child_dataset_id = '" + id + "'"),
          ativo_inicial);
  }

  void versao_salva_depois_de_construida_a_tela_e_a_aplicada() {
    auto roteiro = DialogosRoteiro::instalar();
    auto projeto = projeto_com_registros("Versões", 10);
    RecordTable dicionario(std::vector<std::string>{"categoria", "termo"});
    // This first version matches no record. If the screen applied the dictionary it saw when it
    // was built, the result would be 0 rows with terms instead of the 9 expected below.
    dicionario.append_row(std::vector<Value>{Value("nada"), Value("inexistente")});
    projeto->salvar_dicionario(dicionario);
    Classificacao tela(nullptr, projeto);

    RecordTable nova(std::vector<std::string>{"categoria", "termo"});
    nova.append_row(std::vector<Value>{Value("contagem"), Value("número")});
    const std::string versao = projeto->salvar_dicionario(nova);

    classificar(tela);
    QCOMPARE(tela.caixa->toPlainText(), QString::fromUtf8("10 linhas classificadas; 9 com termos encontrados."));
    const std::string id = projeto->active_dataset_id();
    QCOMPARE(parametro(*projeto, id, "dicionario_id"), versao);
    QCOMPARE(parametro(*projeto, id, "dicionario_versao"), std::string("2"));
    // A dictionary saved in the project did not come from an outside file, so its origin stays
    // empty, unlike the temas.csv recorded in the test above.
    QCOMPARE(parametro(*projeto, id, "dicionario_origem"), std::string());
    QCOMPARE(roteiro->quantas("erro"), 0);
  }

  void corpus_grande_nao_trava_a_interface() {
    DialogosRoteiro::instalar();
    auto projeto = projeto_com_registros("Grande", 300000);
    RecordTable dicionario(std::vector<std::string>{"categoria", "termo"});
    dicionario.append_row(std::vector<Value>{Value("contagem"), Value("número")});
    projeto->salvar_dicionario(dicionario);
    Classificacao tela(nullptr, projeto);
    // The timer belongs to the UI thread and fires only while its event loop runs, so the count
    // measures how free that thread is. At one tick per 20 ms, the ten ticks required below stand
    // for about 200 ms of responsive time.
    int disparos = 0;
    QTimer relogio;
    QObject::connect(&relogio, &QTimer::timeout, [&disparos] { ++disparos; });
    relogio.start(20);
    // The shared helper is not used here because it gives up after 30 seconds, while 300000 rows
    // are allowed 120.
    tela.botao_classificar->click();
    QTRY_VERIFY_WITH_TIMEOUT(!tela.operacao_ativa(), 120000);
    relogio.stop();
    QCOMPARE(tela.caixa->toPlainText(),
             QString::fromUtf8("300000 linhas classificadas; 299999 com termos encontrados."));
    QVERIFY2(disparos >= 10, qPrintable(QString("disparos: %1").arg(disparos)));
  }

  void capturas_depois_de_classificar() {
    auto roteiro = DialogosRoteiro::instalar();
    auto projeto = projeto_com_registros("Classificação", 40);
    CorvelaLabApp janela(nullptr, projeto);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    janela.mostrar("Classificacao");
    // The screen is taken from the real window, so the capture includes the frame around it; a
    // wrong type would give null and stop the test at the next line.
    auto* tela = qobject_cast<Classificacao*>(janela.instancia("Classificacao"));
    QVERIFY(tela);
    roteiro->caminhos = {q(arquivo("temas.csv", "categoria,termo\ncontagem,número\n"))};
    tela->botao_dicionario->click();
    classificar(*tela);
    QCOMPARE(roteiro->quantas("erro"), 0);
    rolar_ate_o_fim(tela);
    QTest::qWait(50);
    conferir_imagem(capturar(&janela, "classificacao"), {1280, 800});
    // The palette belongs to the whole application, so the light one is kept and put back after
    // the dark capture; otherwise later tests would run in dark colours.
    const QPalette clara = QApplication::palette();
    QApplication::setPalette(paleta_escura());
    QTest::qWait(50);
    conferir_imagem(capturar(&janela, "classificacao_escura"), {1280, 800});
    QApplication::setPalette(clara);

    botao_com_texto(tela, QString::fromUtf8("Continuar para Amostragem"))->click();
    QCOMPARE(janela.tela_atual(), QString("Amostragem"));
  }
};

CORVELA_UI_TEST_MAIN(TesteClassificacao)
#include "test_classificacao.moc"
