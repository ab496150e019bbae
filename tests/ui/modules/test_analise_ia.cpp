// The AI analysis screen: Manual runs stored whole and shown in part, the
// checks and questions before sending, the reserve provider's question asked
// while the worker waits, cancellation, and the researcher's decisions, edits
// and exports as chained versions.
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ambiente_ui.h"
#include "capturas.h"
#include "common/arquivos.h"
#include "common/celula.h"
#include "common/sqlite.h"
#include "components/estilo.h"
#include "components/seletor_coluna.h"
#include "components/tabela_registro.h"
#include "dialogos_roteiro.h"
#include "dialogs/seletor_modelos_openrouter.h"
#include "fake_ai.h"
#include "modules/analise_ia.h"
#include "modules/analise_ia_edicao.h"
#include "projetos_teste.h"
#include "services/ai/ai_security.h"
#include "services/corpus/corpus.h"
#include "services/project_store/project_store.h"

using namespace corvela;
using namespace corvela::teste_ui;
namespace fs = std::filesystem;

namespace {

// Drives the AnaliseIA widget as a user would, through its fields and buttons, and compares what
// it shows with what reaches the project's SQLite file. Dialog boxes are answered from queues in
// DialogosRoteiro, and provider calls go to local fake servers or a fake executable. Work
// continues after a click, so a case calls esperar, which keeps the event loop turning until
// operacao_ativa() is false or 60 seconds pass, before it reads results. Environment variables and
// the application palette belong to the whole process and outlive a case unless it puts them back.
void esperar(const AnaliseIA& tela) { QTRY_VERIFY_WITH_TIMEOUT(!tela.operacao_ativa(), 60000); }

// The preferences as the configuration dialog hands them to the screen after saving.
void configurar(AnaliseIA& tela, const std::string& principal, const std::string& reserva = "Nenhum") {
  // Starting from the defaults keeps every setting not named here at its normal value. The Gemini
  // name differs from gemini-falso-flash, which the fake service lists, so a test can tell a
  // configured model from a listed one. The mode set here also replaces a Manual chosen earlier on
  // the screen.
  Object c = configuracao_ia_padrao();
  c.set("provedor_principal", principal);
  c.set("provedor_reserva", reserva);
  c.set("modelo_gemini", "gemini-configurado");
  c.set("modelo_openrouter", "modelo/falso");
  c.set("modo_analise", "Automático");
  tela.atualizar_configuracao_ia(c);
}

// Goes through the name field and the add button, so the category enters by the same path as one
// typed by a researcher. The name must be UTF-8.
void adicionar_categoria(AnaliseIA& tela, const char* nome) {
  tela.nome_categoria->setText(QString::fromUtf8(nome));
  tela.botao_adicionar_categoria->click();
}

// The categories the fake services' answers keep to.
void adicionar_categorias_da_resposta(AnaliseIA& tela) {
  // An answer whose category is not on the screen's list is counted as categoria_invalida, so runs
  // that should succeed call this before starting.
  for (const Value& c : teste::categorias_da_resposta()) adicionar_categoria(tela, c["nome"].as_text().c_str());
}

// The cell of the result row `linha` under the column stored as `coluna`.
QString celula_ia(const AnaliseIA& tela, int linha, const char* coluna) {
  // Matches the stored column name kept under Qt::UserRole, because the visible heading is a
  // label: the column "texto" is headed "Texto". The row is the one shown, which after sorting
  // differs from the row in the dataset.
  for (int c = 0; c < tela.tabela_resultados->columnCount(); ++c)
    if (tela.tabela_resultados->horizontalHeaderItem(c)->data(Qt::UserRole).toString() == coluna)
      return tela.tabela_resultados->item(linha, c)->text();
  // A missing column gives a telling text instead of an empty one, so it cannot be mistaken for an
  // empty cell and a failed comparison names the column.
  return QString("sem a coluna ") + coluna;
}

// True needs all three buttons enabled. A false result therefore shows only that at least one is
// off; where each must be off, the cancellation case checks them one by one.
bool decisoes_habilitadas(const AnaliseIA& tela) {
  return tela.botao_aceitar->isEnabled() && tela.botao_rejeitar->isEnabled() && tela.botao_editar->isEnabled();
}

// Reads the lineage table over a connection of its own, so it sees what was committed and not what
// the screen holds in memory. A dataset without a parent gives an empty string.
std::string pai_de(const ProjectStore& projeto, const std::string& filho) {
  Database db(projeto.database_path());
  Statement s = db.prepare("SELECT parent_dataset_id FROM dataset_lineage WHERE child_dataset_id = ?");
  s.bind(1, filho);
  return s.step() ? s.column_text(0) : "";
}

// Returns the first value of the query over a fresh connection. The SQL runs as given, with
// nothing bound, so callers join into it only dataset ids that came from the project itself.
int64_t contar(const ProjectStore& projeto, const std::string& sql) {
  return Database(projeto.database_path()).scalar(sql).as_int();
}

// Looks for an exact event name in the project's journal; one occurrence is enough, and repeats
// are not told apart.
bool tem_evento(const ProjectStore& projeto, const char* nome) {
  for (const Object& e : projeto.eventos())
    if (e.get("event").as_text() == nome) return true;
  return false;
}

// Sends the test keys and the fake services' addresses to the providers.
struct ServicosFalsos {
  // The servers are members, so they are already built when this body asks for their addresses,
  // although they are declared further down. The variables replace any real ones in the
  // environment and stay set after the object is gone. Declare it before the screen: locals are
  // destroyed in reverse order, so the servers then outlive the widget that calls them.
  ServicosFalsos() {
    setenv("CORVELALAB_OPENROUTER_BASE", openrouter.base().c_str(), 1);
    setenv("CORVELALAB_GEMINI_BASE", gemini.base().c_str(), 1);
    setenv("OPENROUTER_API_KEY", "sk-or-v1-teste0000000000000000000000000000", 1);
    setenv("GEMINI_API_KEY", "AIzaSyTeste000000000000000000000000000", 1);
  }
  teste::OpenRouterFalso openrouter;
  teste::GeminiFalso gemini;
};

}  // namespace

// Qt Test runs each private slot as a case, in the order declared. A slot ending in _data is not a
// case: it fills the rows for the slot of the same name, which then runs once per row. Each case
// builds its own screen, so no widget state passes from one to the next.
class TesteAnaliseIA : public QObject {
  Q_OBJECT

 private slots:
  void manual_guarda_tudo_mostra_cem_e_exporta();
  void checagens_antes_do_envio_data();
  void checagens_antes_do_envio();
  void reserva_perguntada_enquanto_o_trabalhador_espera();
  void cancelar_nao_guarda_nada();
  void lote_sem_nenhum_texto_valido_falha_sem_nova_versao();
  void conjunto_externo_incorporado_ao_projeto();
  void lista_de_modelos_so_vale_para_o_mesmo_provedor();
  void explorar_openrouter_escolhe_pelo_navegador();
  void assistente_local_data();
  void assistente_local();
  void decisoes_e_edicao_em_versoes_encadeadas();
  void decisoes_nas_linhas_selecionadas();
  void tabela_ordenada_decide_as_linhas_mostradas();
  void captura_das_decisoes_ao_lado_do_texto();
  void demonstracao_protegida_mantem_o_resultado_na_sessao();
};

void TesteAnaliseIA::manual_guarda_tudo_mostra_cem_e_exporta() {
  auto roteiro = DialogosRoteiro::instalar();
  // With 150 records against the 100 rows the table shows, the later counts separate what is
  // displayed from what is stored and exported.
  auto projeto = projeto_com_registros("Manual", 150);
  AnaliseIA tela(nullptr, projeto);
  tela.resize(1280, 800);
  tela.modo->setCurrentText("Manual");
  QCOMPARE(tela.rotulo_fonte->text(), QString::fromUtf8("Dataset ativo ou conjunto externo não selecionado"));

  // No corpus yet: the active dataset is loaded first, and Manual asks nothing.
  tela.botao_iniciar->click();
  // One wait covers both loading the dataset and the run that follows it. If operacao_ativa() were
  // seen false between the two, the checks below would read a half-finished screen.
  esperar(tela);
  QCOMPARE(roteiro->quantas("sim_nao"), 0);
  QCOMPARE(tela.rotulo_fonte->text(), QString::fromUtf8("Dataset ativo: 150 textos"));
  QCOMPARE(status_de(tela), QString::fromUtf8("✓ Análise concluída"));
  QVERIFY(tela.caixa->toPlainText().contains(QString::fromUtf8("tokens: não informado.")));
  QCOMPARE(tela.tabela_resultados->rowCount(), 100);
  QVERIFY(tela.dataset_ia_id());
  // Reading the dataset back from the project proves that the 50 rows absent from the table were
  // stored too, each with the status of a text that was not sent.
  const RecordTable guardado = projeto->carregar_dataset(*tela.dataset_ia_id());
  QCOMPARE(guardado.rows(), size_t{150});
  for (size_t i = 0; i < guardado.rows(); ++i)
    QCOMPARE(_texto(guardado.at(i, "status_ia")), std::string("manual — não enviado"));
  // The result is a new dataset whose parent is the corpus it came from; the corpus itself is not
  // overwritten.
  QCOMPARE(pai_de(*projeto, *tela.dataset_ia_id()), *tela.dataset_origem_id());
  QCOMPARE(celula_ia(tela, 0, "status_ia"), QString::fromUtf8("manual — não enviado"));
  conferir_imagem(capturar(&tela, "analise_ia"), {1000, 600});
  // The results and the decision buttons, below the fold.
  tela.findChild<QScrollArea*>()->ensureWidgetVisible(tela.botao_continuar);
  conferir_imagem(capturar(&tela, "analise_ia_resultados"), {1000, 600});
  {
    // The palette belongs to the application, so the old one is kept and put back for the cases
    // that follow. The short wait lets the event loop deliver the change and repaint before the
    // picture is taken.
    const QPalette anterior = QApplication::palette();
    QApplication::setPalette(paleta_escura());
    QTest::qWait(50);
    conferir_imagem(capturar(&tela, "analise_ia_resultados_escura"), {1000, 600});
    tela.findChild<QScrollArea*>()->ensureWidgetVisible(tela.aviso);
    conferir_imagem(capturar(&tela, "analise_ia_escura"), {1000, 600});
    QApplication::setPalette(anterior);
  }

  // The result carries the corpus's identifying columns: declining the warning writes nothing.
  const int salvamentos = roteiro->quantas("salvar_arquivo");
  // No answer is queued at this point, and the script then counts the question as declined. The
  // unchanged number of save dialogs shows that the screen stopped before asking for a path.
  tela.botao_exportar_json->click();
  QCOMPARE(roteiro->ultima("sim_nao").titulo, QString::fromUtf8("Campos potencialmente identificáveis"));
  QVERIFY(roteiro->ultima("sim_nao").texto.startsWith(
      QString::fromUtf8("A exportação contém campos que podem identificar pessoas ou fontes (")));
  QCOMPARE(roteiro->quantas("salvar_arquivo"), salvamentos);

  // Every row reaches the file; the project records the format, and its own files are refused.
  roteiro->respostas_sim_nao = {true, true};
  // The first path offered is the project's own database file, which the export must refuse with
  // an error box rather than overwrite. Two answers are queued because the identification warning
  // comes up again for each export.
  roteiro->caminhos.push_back(qtexto(projeto->database_path().string()));
  tela.botao_exportar_csv->click();
  esperar(tela);
  QCOMPARE(roteiro->ultima("erro").titulo, QString::fromUtf8("Exportação não realizada"));
  // The path is given without an extension; the screen adds .xlsx, which is why the file is read
  // back as destino plus ".xlsx".
  const fs::path destino = nova_pasta("saida") / "ia";
  roteiro->caminhos.push_back(qtexto(destino.string()));
  tela.botao_exportar_excel->click();
  esperar(tela);
  QCOMPARE(roteiro->ultima("salvar_arquivo").titulo, QString::fromUtf8("Exportar análise em excel"));
  QCOMPARE(roteiro->ultimo_filtro_salvar, QString("EXCEL (*.xlsx)"));
  QCOMPARE(ler_corpus(destino.string() + ".xlsx").rows(), size_t{150});
  // Only the export that succeeded as Excel is counted: the record's format joins the origin and
  // the kind of file, "IA/excel".
  QCOMPARE(contar(*projeto, "SELECT COUNT(*) FROM exports WHERE format = 'IA/excel'"), 1);
}

// The model field before any listing.
const QString LISTA_PENDENTE = QString::fromUtf8("Atualize a lista ou digite o identificador");

void TesteAnaliseIA::checagens_antes_do_envio_data() {
  // Names and types here must match the QFETCH lines of the test that reads them. Each row is
  // valid up to the check it targets, so the box expected in the last column is the one that check
  // raises.
  QTest::addColumn<QString>("provedor");
  QTest::addColumn<QString>("reserva");
  QTest::addColumn<QString>("coluna");
  QTest::addColumn<QString>("modelo");
  QTest::addColumn<bool>("categoria");
  QTest::addColumn<QString>("caixa");  // "tipo: título" of the box that stops or last asks
  // The privacy question comes first and is journalled even when a later check stops.
  QTest::newRow("texto original") << "OpenRouter"
                                  << "Nenhum"
                                  << "texto_original"
                                  << "modelo/falso" << false << "aviso: Categorias ausentes";
  // A column the dataset lacks is refused before anything is asked or sent.
  QTest::newRow("coluna desconhecida") << "OpenRouter"
                                       << "Nenhum" << QString::fromUtf8("Categorias Lexicais") << "modelo/falso" << true
                                       << "aviso: Coluna de texto";
  // The hint text left in the model field counts as no model for OpenRouter, even though the
  // configuration names modelo/falso.
  QTest::newRow("OpenRouter sem modelo") << "OpenRouter"
                                         << "Nenhum"
                                         << "texto" << LISTA_PENDENTE << true << "aviso: Modelo ausente";
  // The same hint with Gemini falls back to the configured model, so the run passes every check
  // and reaches the final confirmation, which is answered no.
  QTest::newRow("Gemini usa o configurado") << "Google Gemini"
                                            << "Nenhum"
                                            << "texto" << LISTA_PENDENTE << true << "sim_nao: Confirmação de envio";
  // Everything else in this row is valid, so the error can come only from the reserve being the
  // same provider as the main one.
  QTest::newRow("reserva igual") << "OpenRouter"
                                 << "OpenRouter"
                                 << "texto"
                                 << "modelo/falso" << true << "erro: Configuração inválida";
}

void TesteAnaliseIA::checagens_antes_do_envio() {
  QFETCH(QString, provedor);
  QFETCH(QString, reserva);
  QFETCH(QString, coluna);
  QFETCH(QString, modelo);
  QFETCH(bool, categoria);
  QFETCH(QString, caixa);
  ServicosFalsos servicos;
  auto roteiro = DialogosRoteiro::instalar();
  // Yes to the privacy question, no to the confirmation.
  roteiro->respostas_sim_nao = {coluna == "texto_original"};
  auto projeto = criar_projeto("Checagens");
  RecordTable corpus = corpus_de_teste(3);
  // The copied column lets the "texto original" row choose a column that exists. Without it that
  // row would stop at the unknown column check and never reach the privacy question.
  corpus.set_column("texto_original", corpus.column("texto").cells, "object");
  OpcoesImportacao opcoes;
  opcoes.stage = "coleta";
  projeto->importar_dataframe(corpus, "comentarios", opcoes);
  AnaliseIA tela(nullptr, projeto);
  configurar(tela, texto_std(provedor), texto_std(reserva));
  QCOMPARE(tela.provedor->currentText(), provedor);
  // Set after configurar, because applying a configuration also fills the model field and would
  // replace a text typed before it.
  tela.modelo->setEditText(modelo);
  // Loading the corpus beforehand leaves the later click with nothing to load, so its checks run
  // and their boxes appear before click() returns.
  tela.usar_dataset_ativo();
  esperar(tela);
  tela.coluna->setEditText(coluna);
  if (categoria) adicionar_categorias_da_resposta(tela);
  const auto datasets = contar(*projeto, "SELECT COUNT(*) FROM datasets");
  tela.botao_iniciar->click();

  // There is no wait here: in every row the run stops at a box raised within the click itself. The
  // last box recorded is therefore the one that stopped it, and operacao_ativa() below confirms
  // that no work was started.
  const Caixa ultima = roteiro->caixas.back();
  QCOMPARE(ultima.tipo + ": " + ultima.titulo, caixa);
  if (ultima.titulo == "Coluna de texto")
    QVERIFY2(
        ultima.texto.startsWith(QString::fromUtf8("A coluna \"Categorias Lexicais\" não existe no dataset. Colunas "
                                                  "válidas: Identificador do comentário (comment_id), ")) &&
            ultima.texto.contains(QString::fromUtf8("Texto original (texto_original)")),
        qPrintable(ultima.texto));
  QVERIFY(!tela.operacao_ativa());
  QCOMPARE(contar(*projeto, "SELECT COUNT(*) FROM datasets"), datasets);
  // The exceptional use of the original text is journalled for that column alone. In its row the
  // run still stops at the missing categories, so the event records the consent and not a
  // completed sending.
  QCOMPARE(tem_evento(*projeto, "envio excepcional de texto original à IA"), coluna == "texto_original");
  if (reserva == provedor)
    QCOMPARE(ultima.texto, QString::fromUtf8("O provedor reserva deve ser diferente do provedor principal."));
  // The fallback is also written into the field, so the researcher sees which model the
  // confirmation was about.
  if (provedor == "Google Gemini") QCOMPARE(tela.modelo->currentText(), QString("gemini-configurado"));
  QVERIFY(servicos.openrouter.pedidos().empty());
}

void TesteAnaliseIA::reserva_perguntada_enquanto_o_trabalhador_espera() {
  ServicosFalsos servicos;
  // Only the first chat request is refused. The report later shows a single OpenRouter request and
  // three for Gemini, so the refused request is not repeated there, and the text that met it is
  // analysed by the reserve along with the other two.
  servicos.openrouter.enfileirar("chat", {429, R"({"error": {"message": "Rate limit exceeded"}})"});
  auto roteiro = DialogosRoteiro::instalar();
  roteiro->respostas_sim_nao = {true, true};  // confirmation, then the reserve
  auto projeto = projeto_com_registros("Reserva", 3);
  AnaliseIA tela(nullptr, projeto);
  configurar(tela, "OpenRouter", "Google Gemini");
  tela.modelo->setEditText("modelo/falso");
  adicionar_categorias_da_resposta(tela);
  tela.botao_iniciar->click();
  // The reserve question is raised while the run is in progress and has to be answered on the
  // interface thread. The wait must therefore keep the event loop turning; a blocking wait here
  // would leave the worker without its answer.
  esperar(tela);

  QCOMPARE(roteiro->ultima("sim_nao").titulo, QString::fromUtf8("Usar provedor reserva?"));
  QVERIFY(roteiro->ultima("sim_nao").texto.contains(QString::fromUtf8("provedor reserva Google Gemini")));
  QCOMPARE(status_de(tela), QString::fromUtf8("✓ Análise concluída"));
  const QString registro = tela.caixa->toPlainText();
  QVERIFY2(registro.contains(QString::fromUtf8("OpenRouter: 1 requisições")), qPrintable(registro));
  QVERIFY2(registro.contains(QString::fromUtf8("Google Gemini: 3 requisições; 3 textos analisados.")),
           qPrintable(registro));
  // The providers' counters in words.
  QVERIFY2(registro.contains(QString::fromUtf8("tokens: 21 de entrada, 9 de saída, 30 no total.")),
           qPrintable(registro));
  // Row 2 is the last of the three, counted from zero: the change of provider holds for the rest
  // of the batch and not just for the text that failed.
  QCOMPARE(tela.resultado_lote()->dataframe.at(2, "provedor_ia").as_text(), std::string("Google Gemini"));
  QVERIFY(tela.dataset_ia_id());
}

void TesteAnaliseIA::assistente_local_data() {
  QTest::addColumn<int>("textos");
  QTest::addColumn<bool>("aviso_local");
  QTest::newRow("20 textos") << 20 << false;
  QTest::newRow("21 textos") << 21 << true;
}

// A saved local assistant that is installed runs with its own default model
// (no model argument) and warns about large batches from 21 texts; once it is
// gone, the screen says so and switches nothing silently.
void TesteAnaliseIA::assistente_local() {
  QFETCH(int, textos);
  QFETCH(bool, aviso_local);
  const fs::path pasta = nova_pasta("bin");
  escrever_arquivo(pasta / "resposta.json", teste::resposta_analise_json());
  const std::string args = (pasta / "args").string();
  // Stands in for the installed program. A call with --version is answered at once, so that the
  // program is recognised as present. Any other call appends its arguments to a file, one per
  // line, reads its input to the end so the sender can finish writing, and prints the prepared
  // answer.
  teste::escrever_executavel(pasta, "codex",
                             "if [ \"$1\" = --version ]; then echo 'codex 1.0'; exit 0; fi\n"
                             "printf '%s\\n' \"$@\" >> '" +
                                 args + "'\ncat > /dev/null\ncat '" + (pasta / "resposta.json").string() + "'\n");
  // Copied into a string because the pointer from getenv may stop being valid once setenv changes
  // the same variable.
  const std::string caminho_anterior = std::getenv("PATH");
  // The folder goes in front so the fake is found before any other program of that name, while the
  // old entries stay so that cat and the shell's other tools still resolve. It must precede
  // configurar, which looks for the program.
  setenv("PATH", (pasta.string() + ":" + caminho_anterior).c_str(), 1);
  auto roteiro = DialogosRoteiro::instalar();
  auto projeto = projeto_com_registros("Local", textos);
  AnaliseIA tela(nullptr, projeto);
  configurar(tela, "Codex");
  QCOMPARE(tela.provedor->currentText(), QString("Codex"));
  QCOMPARE(tela.modelo->currentText(), QString::fromUtf8("Usar modelo padrão"));
  adicionar_categorias_da_resposta(tela);
  roteiro->respostas_sim_nao.push_back(true);
  tela.botao_iniciar->click();
  esperar(tela);
  const Caixa confirmacao = roteiro->ultima("sim_nao");
  QCOMPARE(confirmacao.titulo, QString::fromUtf8("Confirmação de envio"));
  QVERIFY(confirmacao.texto.startsWith(
      QString::fromUtf8("Serão enviados aproximadamente %1 textos ao provedor Codex.").arg(textos)));
  // The extra warning depends on the number of texts alone: 20 gives the plain confirmation and 21
  // adds the paragraph about local applications.
  QCOMPARE(confirmacao.texto.contains(QString::fromUtf8("A análise por aplicativo local")), aviso_local);
  QVERIFY(tela.resultado_lote());
  const std::string chamadas = ler_arquivo(args);
  // The arguments were written one per line, so "exec" followed by a line break matches a whole
  // argument at its end and not a longer word that begins the same way.
  QVERIFY2(chamadas.find("exec\n") != std::string::npos, chamadas.c_str());
  QVERIFY(chamadas.find("--model") == std::string::npos);

  // With the old PATH back, the fake program is out of reach. Applying the same configuration
  // again must then fall back to no provider and explain why in the status.
  setenv("PATH", caminho_anterior.c_str(), 1);
  configurar(tela, "Codex");
  QCOMPARE(tela.provedor->currentText(), QString::fromUtf8("Sem inteligência artificial"));
  QVERIFY(
      status_de(tela).startsWith(QString::fromUtf8("A configuração salva indica Codex, mas o aplicativo não foi "
                                                   "localizado.")));
}

void TesteAnaliseIA::lista_de_modelos_so_vale_para_o_mesmo_provedor() {
  ServicosFalsos servicos;
  auto roteiro = DialogosRoteiro::instalar();
  AnaliseIA tela(nullptr, nullptr);
  configurar(tela, "Google Gemini");
  tela.botao_atualizar_modelos->click();
  // Waits for the status text of a finished listing, which is the visible sign that the models
  // have reached the field.
  QTRY_VERIFY_WITH_TIMEOUT(status_de(tela).contains(QString::fromUtf8("modelos disponíveis. Atualizado em")), 20000);
  QVERIFY(tela.modelo->findText("gemini-falso-flash") >= 0);
  // The field ends on a model the service listed, and not on the gemini-configurado of the saved
  // configuration.
  QCOMPARE(tela.modelo->currentText(), QString("gemini-falso-flash"));

  // A slow answer that arrives after the switch to OpenRouter is dropped.
  servicos.gemini.enfileirar(
      "models",
      {200, R"({"models": [{"name": "models/gemini-lento", "supportedGenerationMethods": ["generateContent"]}]})",
       1.0});
  tela.botao_atualizar_modelos->click();
  tela.provedor->setCurrentText("OpenRouter");
  // The fake holds its answer for 1.0 second, so waiting 1.5 seconds lets it arrive before the
  // checks. Checking at once would pass even if the late list were accepted.
  QTest::qWait(1500);
  // Two requests, one for each click, confirm that the slow listing was really asked for and that
  // its absence from the field means it was dropped.
  QTRY_COMPARE(servicos.gemini.pedidos().size(), size_t{2});
  QCOMPARE(tela.provedor->currentText(), QString("OpenRouter"));
  // The list and the text are checked apart because the field is editable: it can hold a name that
  // is not among its entries.
  QCOMPARE(tela.modelo->findText("gemini-lento"), -1);
  QVERIFY(tela.modelo->currentText() != "gemini-lento");
}

// The browser opens over the screen's last listing; its refresh lists again
// through the screen, and the chosen identifier lands in the model field.
void TesteAnaliseIA::explorar_openrouter_escolhe_pelo_navegador() {
  ServicosFalsos servicos;
  auto roteiro = DialogosRoteiro::instalar();
  AnaliseIA tela(nullptr, nullptr);
  configurar(tela, "Google Gemini");
  // With another provider selected the button only explains itself in a box; no browser is created
  // as a child of the screen.
  tela.botao_explorar->click();
  QCOMPARE(roteiro->ultima("info").titulo, QString::fromUtf8("Seleção OpenRouter"));
  QVERIFY(!tela.findChild<SeletorModelosOpenRouter*>());

  tela.provedor->setCurrentText("OpenRouter");
  tela.botao_atualizar_modelos->click();
  QTRY_VERIFY_WITH_TIMEOUT(tela.modelo->findText("outro/modelo:free") >= 0, 20000);
  tela.botao_explorar->click();
  auto* seletor = tela.findChild<SeletorModelosOpenRouter*>();
  QVERIFY(seletor);
  QCOMPARE(seletor->tabela->model()->rowCount(), 2);

  // Counted before the refresh so that exactly one more request proves the browser asked the
  // service once and did not just redraw its old list.
  const size_t pedidos = servicos.openrouter.pedidos().size();
  botao_com_texto(seletor, QString::fromUtf8("Atualizar modelos"))->click();
  QTRY_COMPARE_WITH_TIMEOUT(servicos.openrouter.pedidos().size(), pedidos + 1, 20000);
  // The request reaches the server before its answer reaches the table. Waiting for the
  // "Consultando" notice to go keeps a late refill from undoing the filter and selection made
  // next.
  QTRY_VERIFY(!seletor->informacao->text().contains(QString::fromUtf8("Consultando")));

  // The filter leaves outro/modelo:free as the first visible row, so selecting row 0 picks that
  // model.
  seletor->busca->setText("outro");
  seletor->tabela->selectRow(0);
  botao_com_texto(seletor, QString::fromUtf8("Usar modelo selecionado"))->click();
  QCOMPARE(tela.modelo->currentText(), QString("outro/modelo:free"));
  QCOMPARE(status_de(tela), QString::fromUtf8("Modelo OpenRouter selecionado: outro/modelo:free"));
}

void TesteAnaliseIA::conjunto_externo_incorporado_ao_projeto() {
  auto roteiro = DialogosRoteiro::instalar();
  auto projeto = criar_projeto("Externo");
  AnaliseIA tela(nullptr, projeto);
  const fs::path arquivo = nova_pasta("csv") / "corpus.csv";
  {
    // The enclosing block closes the stream, so the text is on disk before the screen opens the
    // file.
    std::ofstream saida(arquivo);
    saida << "autor,texto\nana,primeiro\nbia,segundo\n";
  }
  // One path is used for each import, in order: first the real file, then a name inside a new
  // empty folder, which cannot be read.
  roteiro->caminhos = {qtexto(arquivo.string()), qtexto((nova_pasta("vazia") / "nada.csv").string())};
  tela.botao_importar->click();
  esperar(tela);
  QCOMPARE(roteiro->ultima("abrir_arquivo").titulo, QString::fromUtf8("Selecionar corpus para análise"));
  QCOMPARE(status_de(tela), QString::fromUtf8("Corpus incorporado: 2 textos"));
  QCOMPARE(tela.coluna->coluna_escolhida(), std::string("texto"));
  // The CSV has only "autor" and "texto", so record_id was added by the import. Later versions and
  // decisions refer to rows by this identifier.
  QVERIFY(tela.corpus().has_column("record_id"));
  // The project started without datasets, so an origin id that loads two rows shows that the file
  // was stored in the project and not just read into the screen.
  QVERIFY(tela.dataset_origem_id());
  QCOMPARE(projeto->carregar_dataset(*tela.dataset_origem_id()).rows(), size_t{2});

  tela.botao_importar->click();
  esperar(tela);
  QCOMPARE(roteiro->ultima("erro").titulo, QString::fromUtf8("Arquivo inválido"));
  QVERIFY(roteiro->ultima("erro").texto.startsWith(QString::fromUtf8("Não foi possível ler o corpus.\n\n")));
  // A failed import leaves the corpus loaded before it in place, so the two earlier rows are still
  // there.
  QCOMPARE(tela.corpus().rows(), size_t{2});
}

void TesteAnaliseIA::cancelar_nao_guarda_nada() {
  ServicosFalsos servicos;
  // Six answers held for 0.3 seconds each leave well over a second between the first finished text
  // and the end of the batch, enough for the cancellation to land in the middle.
  for (int i = 0; i < 6; ++i)
    servicos.openrouter.enfileirar("chat",
                                   {200, teste::OpenRouterFalso::corpo_chat(teste::resposta_analise_json()), 0.3});
  auto roteiro = DialogosRoteiro::instalar();
  roteiro->respostas_sim_nao = {true};
  auto projeto = projeto_com_registros("Cancelar", 6);
  AnaliseIA tela(nullptr, projeto);
  // A stored result first, on which decisions may land.
  tela.modo->setCurrentText("Manual");
  tela.botao_iniciar->click();
  esperar(tela);
  QVERIFY(tela.dataset_ia_id() && decisoes_habilitadas(tela));
  // Also switches the screen from Manual to the automatic mode; left in Manual, the next run would
  // send nothing and there would be no batch to cancel.
  configurar(tela, "OpenRouter");
  tela.modelo->setEditText("modelo/falso");
  adicionar_categorias_da_resposta(tela);
  const auto datasets = contar(*projeto, "SELECT COUNT(*) FROM datasets");
  tela.botao_iniciar->click();
  // Cancelling only after "1/6" means that one text is already done, so the test covers throwing
  // away partial work and not merely a run that never began.
  QTRY_VERIFY_WITH_TIMEOUT(tela.botao_cancelar->isEnabled() && status_de(tela).startsWith("1/6"), 20000);
  QVERIFY(!tela.botao_iniciar->isEnabled());
  tela.botao_cancelar->click();
  esperar(tela);
  QCOMPARE(status_de(tela), QString::fromUtf8("Análise cancelada"));
  QVERIFY(tela.resultado_lote()->cancelado);
  // The id is empty although the earlier Manual result is still stored in the project: the screen
  // now shows the cancelled batch, which has no dataset for a decision to attach to.
  QVERIFY(!tela.dataset_ia_id());
  QCOMPARE(contar(*projeto, "SELECT COUNT(*) FROM datasets"), datasets);
  // Fewer than six requests shows that the worker stopped asking, and did not finish the batch and
  // discard it afterwards.
  QVERIFY(servicos.openrouter.pedidos().size() < 6);
  QVERIFY(tela.botao_iniciar->isEnabled() && !tela.botao_cancelar->isEnabled());

  // The earlier result is no longer the one shown: its decisions stay off,
  // also after another stage gives the screen's buttons back.
  QVERIFY(!tela.botao_aceitar->isEnabled() && !tela.botao_rejeitar->isEnabled() && !tela.botao_editar->isEnabled());
  tela.botao_dataset_ativo->click();
  esperar(tela);
  QVERIFY(!decisoes_habilitadas(tela));
  tela.pesquisador->setText("AB");
  // Called directly because the buttons are off, so the method's own guard is what gets tested.
  // The researcher's name is filled in first, leaving the lack of a stored result as the reason
  // for doing nothing.
  tela.registrar_decisao(DECISAO_ACEITA);
  QVERIFY(!tela.operacao_ativa());
  QCOMPARE(contar(*projeto, "SELECT COUNT(*) FROM human_decisions"), int64_t{0});

  tela.modo->setCurrentText("Manual");
  tela.botao_iniciar->click();
  esperar(tela);
  // A new stored result gives the decisions back, so the cancellation blocks them only until the
  // next successful run.
  QVERIFY(tela.dataset_ia_id() && decisoes_habilitadas(tela));
}

void TesteAnaliseIA::lote_sem_nenhum_texto_valido_falha_sem_nova_versao() {
  ServicosFalsos servicos;
  const std::string fora_da_lista = teste::resposta_analise_json("Inventada");
  std::string sem_booleano = teste::resposta_analise_json();
  const std::string ironia = "\"ironia_provavel\": false";
  // The field keeps its name but holds a text where a boolean is required, which makes the answer
  // break the schema. The searched text must match the answer's spacing exactly; if it is not
  // found, replace throws and the test cannot go on with a valid answer.
  sem_booleano.replace(sem_booleano.find(ironia), ironia.size(), "\"ironia_provavel\": \"sim\"");
  // One answer for each of the three texts: two with a category outside the list and one with the
  // wrong type. These give the expected summary, 2 + 1 = 3 failures grouped by reason.
  for (const std::string& resposta : {fora_da_lista, sem_booleano, fora_da_lista})
    servicos.openrouter.enfileirar("chat", {200, teste::OpenRouterFalso::corpo_chat(resposta)});
  auto roteiro = DialogosRoteiro::instalar();
  roteiro->respostas_sim_nao = {true};
  auto projeto = projeto_com_registros("Falhas", 3);
  const std::string ativo = projeto->active_dataset_id();
  AnaliseIA tela(nullptr, projeto);
  configurar(tela, "OpenRouter");
  tela.modelo->setEditText("modelo/falso");
  adicionar_categorias_da_resposta(tela);
  const auto datasets = contar(*projeto, "SELECT COUNT(*) FROM datasets");
  tela.botao_iniciar->click();
  esperar(tela);
  QCOMPARE(roteiro->ultima("erro").titulo, QString::fromUtf8("Análise por IA"));
  QCOMPARE(roteiro->ultima("erro").texto,
           QString::fromUtf8("Nenhum texto foi analisado com sucesso (3 falha(s): categoria_invalida: 2; "
                             "esquema_invalido: 1). Nada foi armazenado."));
  QCOMPARE(status_de(tela), QString::fromUtf8("⚠ Análise não concluída"));
  QCOMPARE(contar(*projeto, "SELECT COUNT(*) FROM datasets"), datasets);
  // The failed batch must also leave the project's active dataset as it was, so that the next
  // stage still starts from the corpus.
  QCOMPARE(projeto->active_dataset_id(), ativo);
  QVERIFY(!tela.resultado_lote() && !tela.dataset_ia_id());
  QCOMPARE(tela.tabela_resultados->rowCount(), 0);
  QVERIFY(!decisoes_habilitadas(tela));
}

void TesteAnaliseIA::decisoes_e_edicao_em_versoes_encadeadas() {
  auto roteiro = DialogosRoteiro::instalar();
  auto projeto = projeto_com_registros("Decisões", 4);
  AnaliseIA tela(nullptr, projeto);
  tela.resize(1280, 800);
  tela.modo->setCurrentText("Manual");
  tela.botao_iniciar->click();
  esperar(tela);
  // Copied because each decision or edit replaces the id on the screen with that of a new version,
  // and the old one is needed to check the chain.
  const std::string resultado_ia = *tela.dataset_ia_id();

  // Without a researcher's name the click ends in a warning and the version stays the same, which
  // is why no wait follows.
  tela.botao_aceitar->click();
  QCOMPARE(roteiro->ultima("aviso").titulo, QString::fromUtf8("Identificação necessária"));
  QCOMPARE(*tela.dataset_ia_id(), resultado_ia);
  tela.pesquisador->setText("AB");
  roteiro->respostas_sim_nao = {true};
  tela.botao_aceitar->click();
  esperar(tela);
  QCOMPARE(
      roteiro->ultima("sim_nao").texto,
      QString::fromUtf8("Nenhuma linha está selecionada. A decisão \"aceita pelo pesquisador\" será registrada para "
                        "todas as 4 sugestões do resultado.\n\nDeseja continuar?"));
  const std::string aceita = *tela.dataset_ia_id();
  // The chain grows by one link per action: AI result, then accepted version, then edited version,
  // each with the one before as its parent.
  QCOMPARE(pai_de(*projeto, aceita), resultado_ia);
  QCOMPARE(celula_ia(tela, 3, "decisao_pesquisador"), QString::fromUtf8("aceita pelo pesquisador"));
  QCOMPARE(contar(*projeto, "SELECT COUNT(*) FROM human_decisions WHERE dataset_id = '" + aceita + "'"), 4);

  // The decision has just rebuilt the table and no row is selected. Deciding may then apply to
  // every row, but an edit needs one row and only shows a notice.
  tela.botao_editar->click();
  QCOMPARE(roteiro->ultima("info").texto, QString::fromUtf8("Selecione uma linha da tabela para editar."));
  tela.tabela_resultados->selectRow(1);
  tela.botao_editar->click();
  QVERIFY(tela.dialogo_edicao && tela.dialogo_edicao->isVisible());
  tela.dialogo_edicao->categoria->setText("Humor");
  tela.dialogo_edicao->justificativa->setPlainText(QString::fromUtf8("Duplo sentido na expressão."));
  conferir_imagem(capturar(tela.dialogo_edicao, "edicao_sugestao_ia"), {600, 300});
  {
    const QPalette anterior = QApplication::palette();
    QApplication::setPalette(paleta_escura());
    QTest::qWait(50);
    conferir_imagem(capturar(tela.dialogo_edicao, "edicao_sugestao_ia_escura"), {600, 300});
    QApplication::setPalette(anterior);
  }
  // The name is checked again on saving, not only when the dialog opens. The refusal keeps the
  // dialog open, so what was typed is not lost.
  tela.pesquisador->clear();
  tela.dialogo_edicao->botao_salvar->click();
  QCOMPARE(roteiro->ultima("aviso").texto,
           QString::fromUtf8("Informe o pesquisador responsável antes de salvar a edição."));
  QVERIFY(tela.dialogo_edicao && tela.dialogo_edicao->isVisible());
  tela.pesquisador->setText("AB");
  tela.dialogo_edicao->botao_salvar->click();
  esperar(tela);
  // The pointer is polled because the dialog may go away only after the save has finished and the
  // event loop has run again.
  QTRY_VERIFY(!tela.dialogo_edicao);
  const std::string editada = *tela.dataset_ia_id();
  QCOMPARE(pai_de(*projeto, editada), aceita);
  QCOMPARE(celula_ia(tela, 1, "categoria_principal_ia"), QString("Humor"));
  QCOMPARE(celula_ia(tela, 1, "decisao_pesquisador"), QString::fromUtf8("editada pelo pesquisador"));
  // Reads the stored version as well, since a change made only to the visible table would satisfy
  // the cell checks above.
  QCOMPARE(projeto->carregar_dataset(editada).at(1, "categoria_principal_ia").as_text(), std::string("Humor"));
  // The new version records just the one edited row, while the four acceptances stay recorded
  // under the version before it.
  QCOMPARE(contar(*projeto, "SELECT COUNT(*) FROM human_decisions WHERE dataset_id = '" + editada + "'"), 1);
  QVERIFY(tela.caixa->toPlainText().contains(QString::fromUtf8("editada pelo pesquisador.")));
}

// Gives the records decided in one version, sorted by id because the table promises no order of
// its own; compare the result with a sorted list.
std::vector<std::string> decididas_em(const ProjectStore& projeto, const std::string& dataset_id) {
  Database db(projeto.database_path());
  Statement s = db.prepare("SELECT record_id FROM human_decisions WHERE dataset_id = ? ORDER BY record_id");
  s.bind(1, dataset_id);
  std::vector<std::string> ids;
  while (s.step()) ids.push_back(s.column_text(0));
  return ids;
}

void TesteAnaliseIA::decisoes_nas_linhas_selecionadas() {
  auto roteiro = DialogosRoteiro::instalar();
  auto projeto = projeto_com_registros("Seleção", 5);
  AnaliseIA tela(nullptr, projeto);
  tela.modo->setCurrentText("Manual");
  tela.botao_iniciar->click();
  esperar(tela);
  tela.pesquisador->setText("AB");
  // The analysed text sits beside the suggestion; the record panel shows the whole row.
  QCOMPARE(celula_ia(tela, 2, "texto"), QString::fromUtf8("comentário número 2"));
  QVERIFY(celula_ia(tela, 2, "justificativa_ia") != QString("sem a coluna justificativa_ia"));
  // Emits the signal directly instead of simulating a double click or Enter. The panel depends on
  // the row, 2, and shows the full record whichever cell was activated.
  emit tela.tabela_resultados->activated(tela.tabela_resultados->model()->index(2, 1));
  QVERIFY2(tela.painel_registro->texto().startsWith(QString::fromUtf8("Texto:\ncomentário número 2")),
           qPrintable(tela.painel_registro->texto()));

  // Builds a selection of separate rows: it clears the old one, then adds each row in full.
  // Calling selectRow repeatedly could replace the earlier row, depending on the table's selection
  // mode.
  auto selecionar = [&](std::initializer_list<int> linhas) {
    tela.tabela_resultados->clearSelection();
    for (int i : linhas)
      tela.tabela_resultados->selectionModel()->select(tela.tabela_resultados->model()->index(i, 0),
                                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
  };
  auto decisoes = [&] {
    QStringList lista;
    for (int i = 0; i < tela.tabela_resultados->rowCount(); ++i) lista << celula_ia(tela, i, "decisao_pesquisador");
    return lista;
  };
  const QString aceita = QString::fromUtf8(DECISAO_ACEITA), rejeitada = QString::fromUtf8(DECISAO_REJEITADA);

  // Given out of order on purpose of position: the decisions must land on rows 1 and 3 whatever
  // order they were selected in.
  selecionar({3, 1});
  QCOMPARE(texto_visivel(tela.botao_aceitar), QString("Aceitar selecionadas (2)"));
  QCOMPARE(texto_visivel(tela.botao_rejeitar), QString("Rejeitar selecionadas (2)"));
  const int perguntas = roteiro->quantas("sim_nao");
  tela.botao_aceitar->click();
  esperar(tela);
  QCOMPARE(roteiro->quantas("sim_nao"), perguntas);  // nothing was decided before: nothing to ask
  QCOMPARE(decisoes(), QStringList({"", aceita, "", aceita, ""}));
  const std::string primeira = *tela.dataset_ia_id();
  const RecordTable guardada = projeto->carregar_dataset(primeira);
  QCOMPARE(guardada.at(1, "decisao_pesquisador").as_text(), std::string(DECISAO_ACEITA));
  QCOMPARE(guardada.at(0, "decisao_pesquisador").as_text(), std::string());
  // The expected ids come from the stored rows 1 and 3 and are sorted to match the order of
  // decididas_em.
  std::vector<std::string> esperadas{_texto(guardada.at(1, "record_id")), _texto(guardada.at(3, "record_id"))};
  std::sort(esperadas.begin(), esperadas.end());
  QCOMPARE(decididas_em(*projeto, primeira), esperadas);
  // The label without a number shows that the selection was dropped after the decision, so the
  // next click would apply to all rows again.
  QCOMPARE(texto_visivel(tela.botao_aceitar), QString::fromUtf8("Aceitar sugestões"));

  // Changing a decided row asks first; "Não" changes nothing.
  selecionar({3, 4});
  // Row 3 was accepted earlier and row 4 has no decision, so the question speaks of 1 out of 2.
  // The same click is made twice, first refused and then agreed to.
  roteiro->respostas_sim_nao = {false};
  tela.botao_rejeitar->click();
  QCOMPARE(roteiro->ultima("sim_nao").titulo, QString::fromUtf8("Substituir decisões"));
  QCOMPARE(roteiro->ultima("sim_nao").texto,
           QString::fromUtf8("1 das 2 sugestões escolhidas já têm outra decisão registrada. Substituí-la por "
                             "\"rejeitada pelo pesquisador\"?"));
  QVERIFY(!tela.operacao_ativa());
  QCOMPARE(*tela.dataset_ia_id(), primeira);
  roteiro->respostas_sim_nao = {true};
  tela.botao_rejeitar->click();
  esperar(tela);
  QCOMPARE(decisoes(), QStringList({"", aceita, "", rejeitada, rejeitada}));
  // The version records only the two rows decided in this step. Row 1 keeps its acceptance in the
  // column, carried over from the version before, without being recorded again.
  QCOMPARE(decididas_em(*projeto, *tela.dataset_ia_id()).size(), size_t(2));

  // Nothing selected: every row, after a question naming how many; "Não" stores nothing.
  tela.tabela_resultados->clearSelection();
  const std::string segunda = *tela.dataset_ia_id();
  roteiro->respostas_sim_nao = {false};
  tela.botao_aceitar->click();
  QCOMPARE(roteiro->ultima("sim_nao").titulo, QString::fromUtf8("Decidir todas as sugestões"));
  QVERIFY(roteiro->ultima("sim_nao").texto.contains(QString::fromUtf8("todas as 5 sugestões")));
  QCOMPARE(*tela.dataset_ia_id(), segunda);
  QCOMPARE(decisoes(), QStringList({"", aceita, "", rejeitada, rejeitada}));
}

// A heading sorts the results; the rows selected in the sorted table are the ones decided.
void TesteAnaliseIA::tabela_ordenada_decide_as_linhas_mostradas() {
  auto roteiro = DialogosRoteiro::instalar();
  auto projeto = projeto_com_registros("Ordem", 5);
  AnaliseIA tela(nullptr, projeto);
  tela.modo->setCurrentText("Manual");
  tela.botao_iniciar->click();
  esperar(tela);
  tela.pesquisador->setText("AB");
  tela.resize(1200, 900);
  tela.show();
  // The header is clicked at real coordinates, so the window must be on screen and laid out before
  // section positions are read.
  QVERIFY(QTest::qWaitForWindowExposed(&tela));
  QHeaderView* cabecalho = tela.tabela_resultados->horizontalHeader();
  QCOMPARE(tela.tabela_resultados->horizontalHeaderItem(1)->text(), QString("Texto"));
  // The first click sorts ascending, which matches the stored order 0 to 4. The second reverses
  // it, so shown rows 0 and 1 are stored rows 4 and 3.
  QTest::mouseClick(cabecalho->viewport(), Qt::LeftButton, {},
                    QPoint(cabecalho->sectionViewportPosition(1) + 5, cabecalho->height() / 2));
  QCOMPARE(celula_ia(tela, 1, "texto"), QString::fromUtf8("comentário número 1"));
  QTest::mouseClick(cabecalho->viewport(), Qt::LeftButton, {},
                    QPoint(cabecalho->sectionViewportPosition(1) + 5, cabecalho->height() / 2));
  QCOMPARE(celula_ia(tela, 0, "texto"), QString::fromUtf8("comentário número 4"));
  QCOMPARE(celula_ia(tela, 1, "texto"), QString::fromUtf8("comentário número 3"));

  for (int i : {0, 1})
    tela.tabela_resultados->selectionModel()->select(tela.tabela_resultados->model()->index(i, 0),
                                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
  tela.botao_aceitar->click();
  esperar(tela);
  const RecordTable guardada = projeto->carregar_dataset(*tela.dataset_ia_id());
  QStringList decididas;
  for (size_t i = 0; i < guardada.rows(); ++i) decididas << qtexto(_texto(guardada.at(i, "decisao_pesquisador")));
  const QString aceita = QString::fromUtf8(DECISAO_ACEITA);
  // Read in stored order, the marks fall on rows 3 and 4. Using the shown positions as dataset
  // positions would have marked rows 0 and 1 instead.
  QCOMPARE(decididas, QStringList({"", "", "", aceita, aceita}));
  // Shown again after the decision, the table keeps its order.
  QCOMPARE(celula_ia(tela, 0, "texto"), QString::fromUtf8("comentário número 4"));
  QCOMPARE(celula_ia(tela, 0, "decisao_pesquisador"), aceita);
}

void TesteAnaliseIA::captura_das_decisoes_ao_lado_do_texto() {
  ServicosFalsos servicos;
  auto roteiro = DialogosRoteiro::instalar();
  roteiro->respostas_sim_nao = {true};  // the sending confirmation
  auto projeto = projeto_com_registros("Captura", 6);
  AnaliseIA tela(nullptr, projeto);
  configurar(tela, "Google Gemini");
  adicionar_categorias_da_resposta(tela);
  tela.botao_iniciar->click();
  esperar(tela);
  QVERIFY(tela.dataset_ia_id());
  QVERIFY(!celula_ia(tela, 0, "justificativa_ia").isEmpty());
  for (int i : {1, 2})
    tela.tabela_resultados->selectionModel()->select(tela.tabela_resultados->model()->index(i, 0),
                                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
  // Opens the record panel on one of the selected rows, so the picture has the full text next to
  // the suggestions being decided.
  emit tela.tabela_resultados->activated(tela.tabela_resultados->model()->index(1, 3));
  tela.resize(1366, 768);
  tela.show();
  QVERIFY(QTest::qWaitForWindowExposed(&tela));
  // Scrolled only after the window has its final size, since resizing lays the page out again and
  // could move the buttons out of view.
  tela.findChild<QScrollArea*>()->ensureWidgetVisible(tela.botao_aceitar, 0, 0);
  const QPalette clara = QApplication::palette();
  for (const auto& [paleta, nome] :
       {std::pair{clara, "analise_ia_decisoes_1366"}, std::pair{paleta_escura(), "analise_ia_decisoes_1366_escura"}}) {
    QApplication::setPalette(paleta);
    QTest::qWait(50);
    conferir_imagem(capturar(&tela, nome), {1366, 768});
  }
  QApplication::setPalette(clara);
}

void TesteAnaliseIA::demonstracao_protegida_mantem_o_resultado_na_sessao() {
  auto roteiro = DialogosRoteiro::instalar();
  auto projeto = projeto_com_registros("Demonstração", 3);
  // Marked only after the records are in, because from here on the project refuses to be written
  // to.
  projeto->marcar_demonstracao(true);
  AnaliseIA tela(nullptr, projeto);
  tela.modo->setCurrentText("Manual");
  tela.botao_iniciar->click();
  esperar(tela);
  QVERIFY(tela.caixa->toPlainText().contains(QString::fromUtf8("Resultado mantido apenas na sessão: ")));
  QVERIFY(!tela.dataset_ia_id());
  QCOMPARE(tela.tabela_resultados->rowCount(), 3);

  // A result kept only in the session takes no decision.
  QVERIFY(!decisoes_habilitadas(tela));
  tela.pesquisador->setText("AB");
  tela.tabela_resultados->selectRow(0);
  // The button is off, so the method is called directly. A row is selected and a name is given,
  // which leaves the protected project as the reason for the refusal.
  tela.editar_sugestao();
  QCOMPARE(roteiro->ultima("info").texto,
           QString::fromUtf8("Crie uma cópia editável da demonstração para editar sugestões."));
  QVERIFY(!tela.dialogo_edicao);
  QCOMPARE(celula_ia(tela, 0, "decisao_pesquisador"), QString());

  // The export is written; only its record in the project is refused, and the screen says just that.
  const fs::path destino = nova_pasta("saida") / "ia.csv";
  roteiro->respostas_sim_nao = {true};
  roteiro->caminhos.push_back(qtexto(destino.string()));
  tela.botao_exportar_csv->click();
  esperar(tela);
  QVERIFY(fs::is_regular_file(destino));
  // The file itself was written, so the refused record must appear as a notice and not as an
  // error; the status still reports success.
  QCOMPARE(roteiro->quantas("erro"), 0);
  QCOMPARE(status_de(tela), QString::fromUtf8("✓ Resultado exportado para %1.").arg(qtexto(destino.string())));
  QCOMPARE(roteiro->ultima("info").titulo, QString::fromUtf8("Exportação não registrada"));
  QVERIFY(tela.caixa->toPlainText().contains(
      QString::fromUtf8("A exportação não foi registrada no projeto: A demonstração original é somente leitura.")));
  QCOMPARE(contar(*projeto, "SELECT COUNT(*) FROM exports"), int64_t{0});
}

// The test class is declared in this source file, so the .moc file included after this line must
// stay: it carries the meta-object code that Q_OBJECT needs to link and that Qt Test uses to find
// the slots.
CORVELA_UI_TEST_MAIN(TesteAnaliseIA)
#include "test_analise_ia.moc"
