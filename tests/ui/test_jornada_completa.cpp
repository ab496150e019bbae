// A whole study through the window: a project created in the launcher, a
// playlist collected from the fake YouTube Data API, cleaned, classified,
// sampled, explored, analysed by the fake OpenRouter, reviewed, exported and
// reported; then a backup restored by the window and another by the
// command-line program, both checked the same way.
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <cstdlib>
#include <map>
#include <set>

#include "ambiente_ui.h"
#include "common/celula.h"
#include "common/errors.h"
#include "common/sqlite.h"
#include "components/seletor_coluna.h"
#include "dialogos_roteiro.h"
#include "dialogs/configuracao_ia.h"
#include "dialogs/editar_sugestao.h"
#include "dialogs/editar_termo.h"
#include "fake_ai.h"
#include "fake_youtube.h"
#include "main_window/corvela_lab_app.h"
#include "modules/amostragem.h"
#include "modules/analise_exploratoria.h"
#include "modules/analise_ia.h"
#include "modules/classificacao.h"
#include "modules/coleta.h"
#include "modules/dicionario.h"
#include "modules/exportacao.h"
#include "modules/relatorio.h"
#include "modules/tratamento.h"
#include "project_manager/formulario_criacao.h"
#include "project_manager/project_manager_app.h"
#include "projetos_teste.h"
#include "services/project_store/project_store.h"

using namespace corvela;
using namespace corvela::teste_ui;
namespace fs = std::filesystem;

namespace {

// An upper limit and not a pause: the waits that use it end as soon as their condition holds.
constexpr int ESPERA_MS = 30000;
// Used both to register the playlist in the fake service and to build the address typed in the
// window; the two must agree.
const std::string PLAYLIST = "PLjornadaCompleta";
// Goes into the environment for the run and is later searched for in the bytes of the restored
// database, so it has to be a text that would not occur there by chance.
constexpr const char* CHAVE_OPENROUTER = "sk-or-v1-jornada000000000000000000000000";

// A file that cannot be opened gives an empty array, the same as an empty file. Callers that look
// for the absence of something must first check that there is content.
QByteArray ler_arquivo(const fs::path& caminho) {
  QFile arquivo(q(caminho));
  return arquivo.open(QIODevice::ReadOnly) ? arquivo.readAll() : QByteArray();
}

// Call it after the click that starts the work: with nothing running it returns at once. A timeout
// marks the test as failed but returns only from this function, so the calling step goes on until
// one of its own checks stops it or it ends.
void esperar(const ModuloBase& tela) { QTRY_VERIFY_WITH_TIMEOUT(!tela.operacao_ativa(), ESPERA_MS); }

// The cast gives nullptr when the instance is of another class, which is why the steps check the
// result with QVERIFY before using it.
template <class Tela>
Tela* abrir(CorvelaLabApp& janela, const char* classe) {
  janela.mostrar(classe);
  return qobject_cast<Tela*>(janela.instancia(classe));
}

// setCurrentIndex does not emit activated, which Qt keeps for choices made by the user, so the
// signal is emitted by hand for slots connected to it. When the text is not in the list the test
// is marked as failed and the selection stays as it was.
void escolher(QComboBox* lista, const char* texto) {
  const int indice = lista->findText(QString::fromUtf8(texto));
  QVERIFY2(indice >= 0, texto);
  lista->setCurrentIndex(indice);
  emit lista->activated(indice);
}

// Texts are compared as stored, the dots of "Criar backup..." included. Gives nullptr when the
// menu or the item is not found.
QAction* acao_do_menu_arquivo(CorvelaLabApp& janela, const QString& texto) {
  for (QAction* menu : janela.menuBar()->actions())
    if (menu->text() == "Arquivo")
      for (QAction* item : menu->menu()->actions())
        if (item->text() == texto) return item;
  return nullptr;
}

// The dataset chain of a project, from the dataset without a parent to the
// last one, with the relation that made each step.
struct Cadeia {
  std::vector<std::string> datasets;
  // relacoes[i] leads from datasets[i] to datasets[i + 1], so a complete chain has one relation
  // fewer than datasets.
  std::vector<std::string> relacoes;
};

// Reads the parent and child pairs, finds the dataset that is nobody's child and follows its
// children. The pairs A-B and B-C give com_pai = {B, C}, the root A, and then the chain A, B, C.
// The walk ends at a dataset with no child or with more than one, so a branch leaves the chain
// shorter than the list of datasets, which conferir_copia checks.
Cadeia cadeia_de(const fs::path& banco) {
  Database db(banco);
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> filhos;
  std::set<std::string> com_pai;
  Statement s = db.prepare("SELECT parent_dataset_id, child_dataset_id, relation FROM dataset_lineage");
  while (s.step()) {
    filhos[s.column_text(0)].emplace_back(s.column_text(1), s.column_text(2));
    com_pai.insert(s.column_text(1));
  }
  Cadeia c;
  Statement raizes = db.prepare("SELECT dataset_id FROM datasets ORDER BY created_at");
  while (raizes.step())
    if (!com_pai.count(raizes.column_text(0))) c.datasets.push_back(raizes.column_text(0));
  if (c.datasets.size() != 1) return c;  // more than one root: not one chain
  // count() comes first because operator[] would insert an empty entry for a dataset without
  // children. The root test above guarantees that back() has an element to return.
  while (filhos.count(c.datasets.back()) && filhos[c.datasets.back()].size() == 1) {
    const auto [filho, relacao] = filhos[c.datasets.back()].front();
    c.datasets.push_back(filho);
    c.relacoes.push_back(relacao);
  }
  return c;
}

// As a single string, two lists can be compared with one QCOMPARE, and a failure prints their
// contents.
QString juntar(const std::vector<std::string>& partes) {
  QStringList l;
  for (const std::string& p : partes) l << QString::fromStdString(p);
  return l.join(" | ");
}

// A journal event's name; a new version also says which stage made it, an export its format.
std::string rotulo_do_evento(const Object& evento) {
  // A sampling version becomes "criação de nova versão: amostragem" and a CSV export "exportação:
  // CSV", the form the expected steps in conferir_copia use. The details must be an object for
  // every event, since they are read before the name is tested.
  const std::string nome = _texto(evento.get("event"));
  const Object& detalhes = evento.get("details").as_object();
  if (nome == "criação de nova versão") return nome + ": " + _texto(detalhes.get("stage"));
  if (nome == "exportação") return nome + ": " + _texto(detalhes.get("format"));
  return nome;
}

// Runs the command-line program and returns its standard output, trimmed.
QString cli(const QStringList& argumentos) {
  // Failures come back as text, "sem resposta" or "falhou: ..." with the error output, so the
  // caller's check fails and its message shows the cause. waitForFinished is also false when the
  // program could not be started. The exit code is read only after the process has ended.
  QProcess processo;
  processo.start(QStringLiteral(CORVELA_CLI_PATH), argumentos);
  if (!processo.waitForFinished(ESPERA_MS)) return "sem resposta";
  if (processo.exitCode() != 0) return "falhou: " + QString::fromUtf8(processo.readAllStandardError()).trimmed();
  return QString::fromUtf8(processo.readAllStandardOutput()).trimmed();
}

}  // namespace

// One test slot runs the whole study. The steps are ordinary private methods and not slots,
// because QtTest would otherwise run each one as a separate test, and they only work in sequence.
// They share the members below: the first step fills launcher, janela and projeto, and the later
// ones act on that same window and project.
class TesteJornadaCompleta : public QObject {
  Q_OBJECT

  std::shared_ptr<DialogosRoteiro> roteiro;
  teste::FakeYoutube youtube;
  std::unique_ptr<teste::OpenRouterFalso> openrouter;
  std::unique_ptr<ProjectManagerApp> launcher;
  CorvelaLabApp* janela = nullptr;
  std::shared_ptr<ProjectStore> projeto;

  void criar_projeto_no_launcher();
  void coletar_playlist();
  void tratar_com_previa_e_uma_edicao();
  void salvar_dicionario();
  void classificar();
  void amostrar();
  void explorar();
  void analisar_com_ia_e_aceitar();
  void exportar();
  void escrever_relatorio();
  // The result goes out through a reference because QVERIFY and QCOMPARE leave the function with a
  // plain return, which needs a void function. The same holds for conferir_copia.
  void backup_restaurado_pela_janela(fs::path& restaurada);
  void backup_restaurado_pela_cli(fs::path& restaurada);
  void conferir_copia(const fs::path& pasta, std::vector<std::string>& hashes, std::vector<std::string>& eventos);

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void estudo_inteiro_pela_janela_e_copias_conferidas();
};

// Prepares the fakes and the environment before the first step creates the launcher. Three videos
// with five comments each make the 15 rows that the later steps count on.
void TesteJornadaCompleta::initTestCase() {
  roteiro = DialogosRoteiro::instalar();
  youtube.iniciar();
  std::vector<std::string> videos;
  for (const char* tag : {"j1", "j2", "j3"}) {
    videos.push_back(teste::id_video(tag));
    youtube.gerar_video(videos.back(), 5);
  }
  // The playlist lists the same ids that were just generated, so collecting it reaches all three
  // videos.
  youtube.adicionar_playlist(PLAYLIST, videos);
  ::setenv("YOUTUBE_API_KEY", teste::FakeYoutube::CHAVE_VALIDA, 1);
  // The server has to exist before its address can be put in the environment. setenv copies the
  // text, so the temporary string from base() may go away afterwards.
  openrouter = std::make_unique<teste::OpenRouterFalso>();
  ::setenv("CORVELALAB_OPENROUTER_BASE", openrouter->base().c_str(), 1);
  ::setenv("OPENROUTER_API_KEY", CHAVE_OPENROUTER, 1);
}

// The launcher goes first, while the variables are still set and the fake services, which are
// members, are still alive.
void TesteJornadaCompleta::cleanupTestCase() {
  launcher.reset();
  ::unsetenv("YOUTUBE_API_KEY");
  ::unsetenv("OPENROUTER_API_KEY");
}

void TesteJornadaCompleta::criar_projeto_no_launcher() {
  launcher = std::make_unique<ProjectManagerApp>();
  launcher->show();
  // The form goes away by itself once the project is created; the QPointer then turns null, and
  // that is the event awaited below.
  QPointer<FormularioCriacao> formulario = launcher->_abrir_criacao();
  formulario->local->setText(q(nova_pasta("projetos")));
  formulario->nome->setText(QString::fromUtf8("Educação nos comentários"));
  formulario->pesquisador->setText("Equipe da jornada");
  // Answers are queued before the click, since the scripted dialog takes them when the question
  // comes up.
  roteiro->respostas_escolher.push_back(0);  // next step: "Coletar do YouTube"
  botao_com_texto(formulario, "Criar projeto")->click();
  QTRY_VERIFY(!formulario);
  janela = launcher->janela_principal();
  QVERIFY(janela);
  projeto = launcher->projeto();
  // Reaching this screen confirms that answer 0 was taken as the choice to collect.
  QTRY_COMPARE(janela->tela_atual(), QString("Coleta"));
}

void TesteJornadaCompleta::coletar_playlist() {
  // No abrir here: the previous step already left the window on this screen.
  auto* coleta = qobject_cast<Coleta*>(janela->instancia("Coleta"));
  QVERIFY(coleta);
  coleta->url->setText(QString::fromStdString("https://www.youtube.com/playlist?list=" + PLAYLIST));
  roteiro->respostas_sim_nao.push_back(true);  // "Playlist identificada"
  coleta->botao_interpretar->click();
  esperar(*coleta);
  // Confirms that the queued answer was used for this question and not for some other one.
  QCOMPARE(roteiro->ultima("sim_nao").titulo, QString::fromUtf8("Playlist identificada"));
  // click() on a disabled button does nothing and esperar would then return at once, so the state
  // is checked before the click.
  QVERIFY(coleta->botao_iniciar->isEnabled());
  coleta->botao_iniciar->click();
  esperar(*coleta);
  QCOMPARE(roteiro->quantas("erro"), 0);
  // 3 videos × 5 comments = 15 rows, read back from the project and not from the screen.
  QCOMPARE(projeto->carregar_dataset(projeto->active_dataset_id()).rows(), size_t(15));
}

// Loads the dataset, asks for the preview, edits one suggestion and accepts the rest. Each stage
// waits for the one before, because the table is filled by the preview and the edit needs a row of
// that table.
void TesteJornadaCompleta::tratar_com_previa_e_uma_edicao() {
  auto* tratamento = abrir<Tratamento>(*janela, "Tratamento");
  QVERIFY(tratamento);
  tratamento->botao_dataset_ativo->click();
  esperar(*tratamento);
  tratamento->botao_previa->click();
  esperar(*tratamento);
  // Of the 15 comments, the 9 whose text the cleaning changes are listed.
  QCOMPARE(tratamento->tabela->rowCount(), 9);
  // Only the start of the caption is compared, so text after the counts does not matter.
  QVERIFY(tratamento->legenda_revisao->text().startsWith(QString::fromUtf8("Sugestões que mudam o texto: 9 de 15")));
  // Column 2 holds the suggested text and column 3, read after the edit, its state.
  const QString sugerido = tratamento->tabela->item(0, 2)->text();
  QVERIFY2(sugerido.contains("[URL_REMOVIDA]"), qPrintable(sugerido));

  // The edit button acts on the selected row, so the selection has to come first.
  tratamento->tabela->selectRow(0);
  tratamento->botao_editar->click();
  QVERIFY(tratamento->editor);
  tratamento->editor->texto->setPlainText(QString::fromUtf8("Ótimo vídeo, aprendi muito sobre o tema!"));
  tratamento->editor->botao_salvar->click();
  esperar(*tratamento);
  QTRY_VERIFY(!tratamento->editor);
  QCOMPARE(tratamento->tabela->item(0, 3)->text(), QString("Editado"));

  roteiro->respostas_sim_nao.push_back(true);  // "Confirmar aceitação em lote"
  tratamento->botao_processar->click();
  esperar(*tratamento);
  QCOMPARE(roteiro->quantas("erro"), 0);
  const RecordTable limpo = projeto->carregar_dataset(projeto->active_dataset_id());
  // The researcher's own wording must survive the batch acceptance: row 0 keeps the edited text
  // and not the suggestion with the removed link.
  QCOMPARE(_texto(limpo.at(0, "texto")), std::string("Ótimo vídeo, aprendi muito sobre o tema!"));
  // Only the prefix is compared, because the rest of the pseudonym is not fixed by this test.
  QCOMPARE(_texto(limpo.at(0, "autor")).substr(0, 5), std::string("anon_"));
}

void TesteJornadaCompleta::salvar_dicionario() {
  auto* dicionario = abrir<Dicionario>(*janela, "Dicionario");
  QVERIFY(dicionario);
  for (const auto& [categoria, termo] : {std::pair{"educação", "educação"}, std::pair{"ciência", "pesquisa"}}) {
    dicionario->botao_adicionar->click();
    QVERIFY(dicionario->editor);
    // setEditText types the category into the editable list, so it need not be there beforehand.
    dicionario->editor->categoria->setEditText(QString::fromUtf8(categoria));
    dicionario->editor->termo->setText(QString::fromUtf8(termo));
    dicionario->editor->botao_salvar->click();
    // Waits until the editor is gone; otherwise the next turn could find the old one still open
    // and write into it.
    QTRY_VERIFY(!dicionario->editor);
  }
  dicionario->botao_salvar->click();
  QTRY_VERIFY(!dicionario->operacao_ativa());
  QCOMPARE(projeto->dicionario_ativo().rows(), size_t(2));
}

void TesteJornadaCompleta::classificar() {
  auto* classificacao = abrir<Classificacao>(*janela, "Classificacao");
  QVERIFY(classificacao);
  classificacao->botao_classificar->click();
  esperar(*classificacao);
  QCOMPARE(roteiro->quantas("erro"), 0);
  // Each video has one comment about education and one about research.
  QCOMPARE(classificacao->caixa->toPlainText(),
           QString::fromUtf8("15 linhas classificadas; 6 com termos encontrados."));
}

void TesteJornadaCompleta::amostrar() {
  auto* amostragem = abrir<Amostragem>(*janela, "Amostragem");
  QVERIFY(amostragem);
  amostragem->coluna->setEditText("video_id");
  // Two records for each value of video_id: 3 videos × 2 = 6, the size the following steps expect.
  amostragem->tamanho->setText("2");
  amostragem->botao_amostrar->click();
  esperar(*amostragem);
  QCOMPARE(amostragem->caixa->toPlainText(), QString::fromUtf8("Amostra gerada com 6 registros."));
}

void TesteJornadaCompleta::explorar() {
  auto* exploratoria = abrir<AnaliseExploratoria>(*janela, "AnaliseExploratoria");
  QVERIFY(exploratoria);
  exploratoria->coluna->setEditText("texto");
  exploratoria->botao_executar->click();
  esperar(*exploratoria);
  QCOMPARE(roteiro->quantas("erro"), 0);
  QCOMPARE(exploratoria->findChild<QLabel*>("status")->text(), QString::fromUtf8("✓ Análise exploratória concluída"));
  // It reads the sample and leaves it the active dataset.
  QCOMPARE(exploratoria->rotulo_fonte->text(), QString::fromUtf8("Dataset ativo: 6 registros"));
  // std::optional wraps the id so that both sides of QCOMPARE have the same type.
  QCOMPARE(exploratoria->dataset_origem_id(), std::optional(projeto->active_dataset_id()));
}

void TesteJornadaCompleta::analisar_com_ia_e_aceitar() {
  auto* ia = abrir<AnaliseIA>(*janela, "AnaliseIA");
  QVERIFY(ia);
  // The provider and the mode are chosen in the configuration dialog, which hands them to the screen.
  ia->botao_configurar->click();
  auto* configuracao = janela->findChild<ConfiguracaoIAModal*>();
  QVERIFY(configuracao);
  escolher(configuracao->principal, "OpenRouter");
  escolher(configuracao->reserva, "Nenhum");
  escolher(configuracao->modo, "Automático");
  configuracao->modelo_openrouter->setEditText("modelo/falso");
  botao_com_texto(configuracao, QString::fromUtf8("Salvar configuração"))->click();
  // Read straight after the click, before the dialog closes itself; the wait for that comes next.
  QCOMPARE(configuracao->status->text(), QString::fromUtf8("Configuração salva."));
  QTRY_VERIFY(!configuracao->isVisible());
  QCOMPARE(ia->modo->currentText(), QString::fromUtf8("Automático"));
  QCOMPARE(ia->provedor->currentText(), QString("OpenRouter"));
  QCOMPARE(ia->modelo->currentText(), QString("modelo/falso"));
  ia->botao_dataset_ativo->click();
  esperar(*ia);
  // The test never picks a column: the screen has to settle on "texto" when it loads the dataset.
  QCOMPARE(ia->coluna->coluna_escolhida(), std::string("texto"));
  // The fake service's answers keep to these categories; any other answer is a failure of its text.
  for (const Value& categoria : teste::categorias_da_resposta()) {
    ia->nome_categoria->setText(QString::fromStdString(categoria["nome"].as_text()));
    ia->botao_adicionar_categoria->click();
  }

  roteiro->respostas_sim_nao.push_back(true);  // "Confirmação de envio"
  ia->botao_iniciar->click();
  esperar(*ia);
  QCOMPARE(roteiro->ultima("sim_nao").titulo, QString::fromUtf8("Confirmação de envio"));
  QCOMPARE(ia->findChild<QLabel*>("status")->text(), QString::fromUtf8("✓ Análise concluída"));
  // One request per sampled text. A repeated request or a text that was skipped would change the
  // 6.
  QCOMPARE(openrouter->pedidos().size(), size_t(6));
  // The sample holds the comments that gave an e-mail address: the service got them cleaned.
  int limpos = 0;
  for (const auto& pedido : openrouter->pedidos()) {
    QVERIFY(pedido.corpo.find("contato@exemplo.org") == std::string::npos);
    // The comparison adds 1 for each request that carries the replacement mark.
    limpos += pedido.corpo.find("[EMAIL_REMOVIDO]") != std::string::npos;
  }
  // Without this the check on the address would also pass if no sampled comment had contained one.
  QVERIFY(limpos > 0);
  QCOMPARE(ia->tabela_resultados->rowCount(), 6);

  ia->pesquisador->setText("Equipe da jornada");
  // Nothing selected: every suggestion, after the question that names how many.
  roteiro->respostas_sim_nao.push_back(true);
  ia->botao_aceitar->click();
  esperar(*ia);
  QVERIFY(roteiro->ultima("sim_nao").texto.contains(QString::fromUtf8("todas as 6 sugestões")));
  // Column 3 holds the decision.
  QCOMPARE(ia->tabela_resultados->item(0, 3)->text(), QString::fromUtf8("aceita pelo pesquisador"));
  // Accepting creates the reviewed dataset; the screen and the project must both point to it now.
  QCOMPARE(*ia->dataset_ia_id(), projeto->active_dataset_id());
}

void TesteJornadaCompleta::exportar() {
  auto* exportacao = abrir<Exportacao>(*janela, "Exportacao");
  QVERIFY(exportacao);
  for (const char* formato : {"CSV", "Iramuteq"}) {
    // The format has to be set before the click, because each turn exports the same 6 records in a
    // different one.
    exportacao->formato->setCurrentText(formato);
    roteiro->respostas_sim_nao.push_back(true);  // "Campos potencialmente identificáveis"
    // The path is given without an extension, so the file actually written is taken from the
    // result text and not from this value.
    roteiro->caminhos.push_back(q(projeto->root() / "exports" / (std::string("corpus_") + formato)));
    exportacao->botao_exportar->click();
    esperar(*exportacao);
    // The first line gives the count and the second the path. value() returns an empty string for
    // a missing line, so a shorter text fails the checks and does not read out of range.
    const QStringList resultado = exportacao->caixa->toPlainText().split('\n');
    QCOMPARE(resultado.value(0), QString::fromUtf8("6 registros exportados para:"));
    QVERIFY2(fs::is_regular_file(resultado.value(1).toStdString()), qPrintable(resultado.value(1)));
  }
  QCOMPARE(roteiro->quantas("erro"), 0);
}

void TesteJornadaCompleta::escrever_relatorio() {
  auto* relatorio = abrir<Relatorio>(*janela, "Relatorio");
  QVERIFY(relatorio);
  relatorio->titulo_estudo->setPlainText(QString::fromUtf8("Educação nos comentários"));
  relatorio->pergunta->setPlainText(QString::fromUtf8("Como o público fala de educação e pesquisa?"));
  // The journal check later expects this report as "exportação: DOCX", after the two exports.
  const fs::path destino = projeto->root() / "reports" / "relatorio_metodologico.docx";
  roteiro->caminhos.push_back(q(destino));
  relatorio->botao_gerar->click();
  esperar(*relatorio);
  QCOMPARE(roteiro->quantas("erro"), 0);
  QVERIFY(fs::is_regular_file(destino));
}

void TesteJornadaCompleta::backup_restaurado_pela_janela(fs::path& restaurada) {
  // Counts are taken relative to this value, since earlier steps may have shown messages too. Each
  // finished job adds one: informados + 1 after the backup, informados + 2 after the restore.
  const int informados = roteiro->quantas("info");
  acao_do_menu_arquivo(*janela, "Criar backup...")->trigger();
  QTRY_COMPARE_WITH_TIMEOUT(roteiro->quantas("info"), informados + 1, ESPERA_MS);
  QCOMPARE(roteiro->ultima().titulo, QString("Backup criado"));
  // The path stands on the second line of the message.
  fs::path pacote = roteiro->ultima().texto.split('\n').value(1).toStdString();
  // replace_extension swaps only the last extension, so "copia.zip" would become "copia.tar.gz";
  // the name must not have a double extension already.
  pacote.replace_extension(".tar.gz");

  // The restore asks for two paths, first the package and then the destination folder. The
  // assignment also drops any path left over from earlier steps.
  roteiro->caminhos = {q(pacote), q(nova_pasta("restauradas_janela"))};
  acao_do_menu_arquivo(*janela, "Restaurar backup...")->trigger();
  QTRY_COMPARE_WITH_TIMEOUT(roteiro->quantas("info"), informados + 2, ESPERA_MS);
  QCOMPARE(roteiro->ultima().titulo, QString("Backup restaurado"));
  restaurada = roteiro->ultima().texto.split('\n').value(1).toStdString();
}

void TesteJornadaCompleta::backup_restaurado_pela_cli(fs::path& restaurada) {
  // Each command's trimmed output is the argument of the next: the package path, then the restored
  // folder.
  const QString pacote = cli({"backup", q(projeto->root())});
  QVERIFY2(pacote.endsWith(".tar.gz"), qPrintable(pacote));
  const QString pasta = cli({"restaurar", pacote, q(nova_pasta("restauradas_cli"))});
  const QString verificacao = cli({"verificar", pasta});
  // One intact line per dataset: collection, cleaning, classification, sample, AI analysis and
  // human review make 6.
  QVERIFY2(verificacao.count(QString::fromUtf8("| íntegro")) == 6, qPrintable(verificacao));
  restaurada = pasta.toStdString();
}

// A restored copy: every dataset's stored content matches its hash, the
// datasets form one chain from the collection to the reviewed AI analysis,
// and the journal tells the study's steps in order.
void TesteJornadaCompleta::conferir_copia(const fs::path& pasta, std::vector<std::string>& hashes,
                                          std::vector<std::string>& eventos) {
  QVERIFY2(fs::is_regular_file(pasta / "project.sqlite"), pasta.c_str());
  auto copia = ProjectStore::open(pasta);
  for (const Object& d : copia->datasets()) {
    const std::string id = _texto(d.get("dataset_id"));
    try {
      copia->verificar_dataset(id);
    } catch (const Error& e) {
      QFAIL(qPrintable(QString::fromStdString(id + ": " + e.what())));
    }
    // Kept in the order of datasets(), which lets the caller compare the two copies position by
    // position. The vectors are appended to, so they must arrive empty.
    hashes.push_back(_texto(d.get("content_hash")));
  }

  // The key the run used is nowhere in the project.
  const QByteArray banco = ler_arquivo(copia->database_path());
  // Proves that the file was really read; an empty array would pass the next check for the wrong
  // reason.
  QVERIFY(banco.startsWith("SQLite format 3"));
  QVERIFY(!banco.contains(CHAVE_OPENROUTER));

  const Cadeia cadeia = cadeia_de(copia->database_path());
  // A second root, a branch or a stray dataset would leave the chain shorter than this list.
  QCOMPARE(cadeia.datasets.size(), copia->datasets().size());
  QCOMPARE(juntar(cadeia.relacoes), QString::fromUtf8("limpeza e anonimização | classificação lexical | amostragem | "
                                                      "análise por IA | revisão humana"));
  QCOMPARE(cadeia.datasets.back(), copia->active_dataset_id());
  Database db(copia->database_path());
  // One decision for each of the 6 reviewed texts, all tied to the last dataset of the chain.
  QCOMPARE(
      db.scalar("SELECT COUNT(*) FROM human_decisions WHERE dataset_id = '" + cadeia.datasets.back() + "'").as_int(),
      int64_t(6));

  for (const Object& e : copia->eventos()) eventos.push_back(rotulo_do_evento(e));
  // Per-text events of the AI run may fall between the steps.
  const std::vector<std::string> passos = {"Projeto criado",
                                           "dataset criado",
                                           "criação de nova versão: limpeza e anonimização",
                                           "dicionário salvo",
                                           "criação de nova versão: classificação lexical",
                                           "criação de nova versão: amostragem",
                                           "análise exploratória",
                                           "configuração de IA atualizada",
                                           "lote de IA concluído",
                                           "criação de nova versão: análise por IA",
                                           "criação de nova versão: revisão humana",
                                           "decisão humana",
                                           "exportação: CSV",
                                           "exportação: Iramuteq",
                                           "exportação: DOCX"};
  // Looks for the expected steps as a subsequence: `seguinte` moves on only when the awaited step
  // appears, and other events are passed over. With "Projeto criado", some other event and
  // "dataset criado" it reaches 2. A step that comes too early does not count, so the order is
  // checked as well.
  size_t seguinte = 0;
  for (const std::string& evento : eventos)
    if (seguinte < passos.size() && evento == passos[seguinte]) ++seguinte;
  QVERIFY2(
      seguinte == passos.size(),
      qPrintable(QString::fromUtf8("diário sem \"%1\" em seu lugar: %2")
                     .arg(QString::fromStdString(passos[std::min(seguinte, passos.size() - 1)]), juntar(eventos))));
}

void TesteJornadaCompleta::estudo_inteiro_pela_janela_e_copias_conferidas() {
  // Each step builds on the one before: the study stops at the first that fails.
  using Passo = void (TesteJornadaCompleta::*)();
  for (Passo passo : {&TesteJornadaCompleta::criar_projeto_no_launcher, &TesteJornadaCompleta::coletar_playlist,
                      &TesteJornadaCompleta::tratar_com_previa_e_uma_edicao, &TesteJornadaCompleta::salvar_dicionario,
                      &TesteJornadaCompleta::classificar, &TesteJornadaCompleta::amostrar,
                      &TesteJornadaCompleta::explorar, &TesteJornadaCompleta::analisar_com_ia_e_aceitar,
                      &TesteJornadaCompleta::exportar, &TesteJornadaCompleta::escrever_relatorio}) {
    (this->*passo)();
    // A failed check returns only from the step it is in, so the loop has to ask QtTest whether to
    // go on.
    if (QTest::currentTestFailed()) return;
  }

  // The same project is restored in two ways into separate folders. The window's copy is taken and
  // checked first, which the journal comparison at the end relies on.
  fs::path pela_janela;
  backup_restaurado_pela_janela(pela_janela);
  if (QTest::currentTestFailed()) return;
  std::vector<std::string> hashes_da_janela, eventos_da_janela;
  conferir_copia(pela_janela, hashes_da_janela, eventos_da_janela);
  if (QTest::currentTestFailed()) return;

  fs::path pela_cli;
  backup_restaurado_pela_cli(pela_cli);
  if (QTest::currentTestFailed()) return;
  std::vector<std::string> hashes_da_cli, eventos_da_cli;
  conferir_copia(pela_cli, hashes_da_cli, eventos_da_cli);
  // Equal hashes in equal order show that both ways restored the same dataset contents.
  QCOMPARE(juntar(hashes_da_cli), juntar(hashes_da_janela));
  // The command-line copy was taken later: its journal continues the window's.
  QVERIFY(eventos_da_cli.size() > eventos_da_janela.size());
  // The two iterators build a vector with the first events of the command-line copy, as many as
  // the window's copy has. The size check just above keeps that range inside the longer journal.
  QCOMPARE(juntar({eventos_da_cli.begin(), eventos_da_cli.begin() + eventos_da_janela.size()}),
           juntar(eventos_da_janela));
}

CORVELA_UI_TEST_MAIN(TesteJornadaCompleta)
#include "test_jornada_completa.moc"
