// The AI configuration dialog: the saved route on opening, masked keys, the
// save refusals, model listings, remote and local tests, keys kept out of the
// project, and the main window's "Configurar IA".
#include <sys/stat.h>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <fstream>
#include <sstream>

#include "ambiente_ui.h"
#include "capturas.h"
#include "config/config.h"
#include "dialogos_roteiro.h"
#include "dialogs/configuracao_ia.h"
#include "dialogs/seletor_modelos_openrouter.h"
#include "fake_ai.h"
#include "main_window/corvela_lab_app.h"
#include "platform/secret_store.h"
#include "projetos_teste.h"
#include "services/ai/ai_security.h"
#include "services/demo_project/demo_project.h"
#include "services/project_store/project_store.h"

using namespace corvela;
using namespace corvela::teste_ui;
namespace fs = std::filesystem;

namespace {

// Both keys are searched for literally in files, messages and the log, so their text must not
// occur there for another reason.
const char* const CHAVE_GEMINI = "AIzaSyGeminiTeste_0123456789abcdef";
const char* const CHAVE_OPENROUTER = "sk-or-v1-chave-de-teste-0123456789abcdef";
const char* const RECUSA_PRINCIPAL =
    "O provedor principal salvo não está disponível neste computador. Instale o aplicativo ou escolha "
    "explicitamente outra opção antes de salvar.";

QString u(const char* texto) { return QString::fromUtf8(texto); }

// Reads raw bytes, so binary files such as the project database can be searched too. A file that
// cannot be opened gives an empty string.
std::string ler(const fs::path& arquivo) {
  std::ifstream entrada(arquivo, std::ios::binary);
  std::stringstream conteudo;
  conteudo << entrada.rdbuf();
  return conteudo.str();
}

// A choice made by the user (programmatic changes do not count as choosing).
void escolher(QComboBox* lista, const char* texto) {
  // findText gives -1 for a missing entry. QVERIFY2 inside a helper returns only from the helper,
  // so the failure is recorded while the calling slot goes on.
  const int indice = lista->findText(u(texto));
  QVERIFY2(indice >= 0, texto);
  lista->setCurrentIndex(indice);
  // setCurrentIndex does not emit activated, which Qt keeps for user actions, so it is emitted by
  // hand to make the dialog see a choice.
  emit lista->activated(indice);
}

QStringList itens(const QComboBox* lista) {
  QStringList todos;
  for (int i = 0; i < lista->count(); ++i) todos << lista->itemText(i);
  return todos;
}

// Reads the route back from the project and not from the widgets, so the checks see what was
// really stored.
Object configuracao_do(ProjectStore& projeto) {
  PreferenciasDoProjeto preferencias(projeto);
  return obter_configuracao_ia(&preferencias);
}

std::string valor(const Object& configuracao, const char* chave) { return configuracao.get(chave).as_text(); }

// Prepares a saved route without the dialog. Call it before building the window, which loads the
// route as it opens.
void salvar_no_projeto(ProjectStore& projeto, ParametrosConfiguracaoIA parametros) {
  PreferenciasDoProjeto preferencias(projeto);
  definir_configuracao_ia(parametros, &preferencias);
}

// Reads the state letter from the Linux process table. The command name stands in parentheses and
// may itself hold a parenthesis, so the search is for the last one. In "123 (sleep) S 1" it is at
// index 10 and the state at 12. A missing entry means the process is gone, and Z, a zombie that
// has ended but was not yet reaped, counts as dead too.
bool processo_vivo(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string linha;
  if (!std::getline(stat, linha)) return false;
  const size_t fim = linha.rfind(')');
  return fim != std::string::npos && linha.size() > fim + 2 && linha[fim + 2] != 'Z';
}

// The fake assistant has written its child's process id there.
bool tem_conteudo(const fs::path& arquivo) {
  std::error_code erro;
  // On a missing file file_size returns the largest value, which is above zero, so the error code
  // must be checked after it. No exception is thrown, which lets callers poll before the file
  // exists.
  return fs::file_size(arquivo, erro) > 0 && !erro;
}

// Every byte of every file under `pasta`, for a search of a secret.
bool algum_arquivo_contem(const fs::path& pasta, const std::string& trecho) {
  // Walks subfolders as well and stops at the first hit. It finds the text only where it is stored
  // as plain bytes.
  for (const auto& entrada : fs::recursive_directory_iterator(pasta))
    if (entrada.is_regular_file() && ler(entrada.path()).find(trecho) != std::string::npos) return true;
  return false;
}

}  // namespace

// Drives the dialog through its public widgets and compares three results: what the window shows,
// what roteiro recorded as message boxes and what the project or key store holds. The two fake
// services live for the whole run, while the script folder and the stored keys are renewed before
// each slot. Local assistants are shell scripts in that folder, found through PATH, so a slot
// decides which ones exist by writing them before it opens the dialog. Remote and local tests
// answer later, hence the QTRY checks.
class TesteConfiguracaoIA : public QObject {
  Q_OBJECT
  std::shared_ptr<DialogosRoteiro> roteiro;
  // Shared by all slots, so a request count only means something against one taken earlier in the
  // same slot.
  std::unique_ptr<teste::OpenRouterFalso> openrouter;
  std::unique_ptr<teste::GeminiFalso> gemini;
  // First folder on PATH; empty until a slot calls assistente.
  fs::path bin;

  // A missing label aborts the whole run with its name, where a null pointer would crash without
  // saying which button was sought.
  QPushButton* botao(QWidget* janela, const char* texto) {
    QPushButton* b = botao_com_texto(janela, u(texto));
    if (!b) qFatal("botão ausente: %s", texto);
    return b;
  }
  QString resultado(const ConfiguracaoIAModal& janela) { return janela.resultado->toPlainText(); }
  // A fake local assistant: answers --version, then runs `corpo`.
  void assistente(const std::string& nome, const std::string& corpo) {
    // The version question is answered before the body runs, so a body that sleeps or fails still
    // leaves the assistant detectable. The "v 1.0" printed here appears again in the result of the
    // local test.
    teste::escrever_executavel(bin, nome, "if [ \"$1\" = \"--version\" ]; then echo 'v 1.0'; exit 0; fi\n" + corpo);
  }

 private slots:
  // Runs once, before the first slot. Both base addresses must be in the environment before a
  // dialog sends a request, or it would go to the real services.
  void initTestCase() {
    openrouter = std::make_unique<teste::OpenRouterFalso>();
    gemini = std::make_unique<teste::GeminiFalso>();
    qputenv("CORVELALAB_OPENROUTER_BASE", QByteArray::fromStdString(openrouter->base()));
    qputenv("CORVELALAB_GEMINI_BASE", QByteArray::fromStdString(gemini->base()));
  }

  void init() {
    roteiro = DialogosRoteiro::instalar();
    // Stored keys, the credentials file and the two variables are all cleared, since a key left in
    // one of them would show up masked in the next dialog and break the missing-key cases.
    remover_chave_ia("Google Gemini");
    remover_chave_ia("OpenRouter");
    fs::remove(CAMINHO_CREDENCIAIS());
    unsetenv("GEMINI_API_KEY");
    unsetenv("OPENROUTER_API_KEY");
    bin = nova_pasta("bin");
    // PATH is rebuilt from the new script folder and the system folders. An assistant installed
    // elsewhere, such as in the user's home, is not found and cannot change the provider lists.
    setenv("PATH", (bin.string() + ":/usr/bin:/bin").c_str(), 1);
  }

  void abre_com_a_rota_salva_e_chaves_mascaradas() {
    // Written before the dialog opens, so that Codex enters both lists. Claude Code gets no script
    // and is left out of them, yet its saved model is still loaded.
    assistente("codex", "exit 0");
    auto projeto = criar_projeto("Rota salva");
    // No Codex model is set here. That is why its default box is expected ticked and its field
    // locked, while "claude-salvo" leaves the Claude box unticked and its field open.
    ParametrosConfiguracaoIA salvos;
    salvos.modelo_gemini = "gemini-salvo";
    salvos.modelo_openrouter = "org/modelo-salvo";
    salvos.politica_fallback = "Interromper a análise";
    salvos.provedor_principal = "OpenRouter";
    salvos.provedor_reserva = "Codex";
    salvos.modelo_claude = "claude-salvo";
    salvos.timeout_cli = "300";
    salvos.modo_analise = "Assistido";
    salvar_no_projeto(*projeto, salvos);
    definir_chave_ia("Google Gemini", CHAVE_GEMINI);
    definir_chave_ia("OpenRouter", CHAVE_OPENROUTER);

    ConfiguracaoIAModal janela(nullptr, projeto);
    QCOMPARE(itens(janela.principal),
             QStringList({u("Sem inteligência artificial"), "Google Gemini", "OpenRouter", "Codex"}));
    QCOMPARE(itens(janela.reserva), QStringList({"Nenhum", "Google Gemini", "OpenRouter", "Codex"}));
    QCOMPARE(janela.principal->currentText(), QString("OpenRouter"));
    QCOMPARE(janela.reserva->currentText(), QString("Codex"));
    QCOMPARE(janela.politica->currentText(), u("Interromper a análise"));
    QCOMPARE(janela.modo->currentText(), QString("Assistido"));
    QCOMPARE(janela.timeout->text(), QString("300"));
    QCOMPARE(janela.modelo_gemini->currentText(), QString("gemini-salvo"));
    QCOMPARE(itens(janela.modelo_codex), QStringList({"Digite o identificador do modelo"}));
    QVERIFY(janela.padrao_codex->isChecked() && !janela.modelo_codex->isEnabled());
    QVERIFY(!janela.padrao_claude->isChecked() && janela.modelo_claude->isEnabled());
    QVERIFY(!janela.salvar_chaves->isChecked());
    QVERIFY(!janela.cancelar_teste->isEnabled());
    QCOMPARE(janela.status->text(), u("Configuração carregada do projeto ativo."));
    // Filling the widgets from the project must not count as an edit.
    QVERIFY(!janela.alterado());
    for (auto [campo, chave] :
         {std::pair{janela.chave_gemini, CHAVE_GEMINI}, {janela.chave_openrouter, CHAVE_OPENROUTER}}) {
      QCOMPARE(campo->text(), QString::fromStdString(mascarar_chave_api(chave)));
      QVERIFY(!campo->text().contains(u(chave)));
    }

    // Ticking a default box empties and locks its model field, and counts as a change.
    janela.padrao_claude->click();
    QCOMPARE(janela.modelo_claude->currentText(), QString());
    QVERIFY(!janela.modelo_claude->isEnabled());
    QCOMPARE(janela.status->text(), u("Alterações não salvas."));

    // Entering a masked key field empties it; left empty, the stored key stays.
    janela.show();
    // The focus step below works only in an active window.
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    janela.chave_gemini->setFocus();
    QTRY_VERIFY(janela.chave_gemini->text().isEmpty());
    QCOMPARE(janela.chave_gemini->echoMode(), QLineEdit::Password);
    // An emptied field yields an empty value, while the untouched masked field still yields the
    // real stored key and not its mask.
    QCOMPARE(janela._valor_chave("Google Gemini"), std::string());
    QCOMPARE(janela._valor_chave("OpenRouter"), std::string(CHAVE_OPENROUTER));
    janela.salvar();
    QCOMPARE(roteiro->quantas("erro"), 0);
    // Saving with an empty key field means no change; it does not delete the stored key.
    QCOMPARE(obter_chave_ia("Google Gemini"), std::string(CHAVE_GEMINI));
    // A ticked default box is stored as an empty model name, which replaces "claude-salvo".
    QCOMPARE(valor(configuracao_do(*projeto), "modelo_claude"), std::string());
  }

  void salvar_grava_a_rota_avisa_as_telas_e_fecha() {
    auto projeto = criar_projeto("Salvar");
    Object recebida;
    // The callback writes to recebida by reference, so that object is declared before the window
    // and outlives it.
    ConfiguracaoIAModal janela(nullptr, projeto, [&](const Object& c) { recebida = c; });
    janela.show();
    escolher(janela.principal, "Google Gemini");
    escolher(janela.reserva, "OpenRouter");
    escolher(janela.modo, "Automático");
    // The spaces around the name are there to be trimmed: the project must receive
    // "gemini-escolhido".
    janela.modelo_gemini->setEditText("  gemini-escolhido ");
    // Above the upper limit of 900. A number out of range is brought to the nearest limit and
    // saved, not refused, so 900 is expected below.
    janela.timeout->setText("1000");
    botao(&janela, "Salvar configuração")->click();

    QCOMPARE(roteiro->quantas("erro"), 0);
    QCOMPARE(janela.status->text(), u("Configuração salva."));
    QCOMPARE(resultado(janela),
             u("Configuração salva no projeto ativo.\nA rota principal, a reserva, a política e o "
               "modo foram registrados. Nenhuma credencial foi incluída em relatórios ou no SQLite."));
    const Object salva = configuracao_do(*projeto);
    // The screens told of the change must get the same configuration that a fresh read of the
    // project gives.
    QCOMPARE(recebida, salva);
    QCOMPARE(valor(salva, "provedor_principal"), std::string("Google Gemini"));
    QCOMPARE(valor(salva, "modelo_principal"), std::string("gemini-escolhido"));
    QCOMPARE(valor(salva, "provedor_reserva"), std::string("OpenRouter"));
    QCOMPARE(valor(salva, "modo_analise"), std::string("Automático"));
    QCOMPARE(valor(salva, "timeout_cli"), std::string("900"));
    // The click saves at once, but the dialog closes only later, from the event loop. This check
    // must therefore come before the waiting one.
    QVERIFY(janela.isVisible());
    QTRY_VERIFY(!janela.isVisible());
  }

  // Two cases are refused: equal providers and a time limit that is not a number. The other two
  // are saved with a corrected limit, 10 becoming 30 and an empty field becoming 120. Each case
  // has its own project, so a route saved by one cannot hide a refusal in the next.
  void recusas_ao_salvar_mantem_o_dialogo_aberto() {
    const struct {
      const char* principal;
      const char* reserva;
      const char* timeout;
      const char* mensagem;  // empty: saved, with the time limit below
      const char* timeout_salvo;
    } casos[] = {
        {"OpenRouter", "OpenRouter", "120", "O provedor reserva deve ser diferente do provedor principal.", ""},
        {"OpenRouter", "Nenhum", "abc",
         "O tempo limite dos aplicativos locais deve ser um número entre 30 e 900 segundos.", ""},
        {"OpenRouter", "Nenhum", "10", "", "30"},
        {"OpenRouter", "Nenhum", "", "", "120"},
    };
    for (const auto& caso : casos) {
      auto projeto = criar_projeto("Recusas");
      // Boxes from the previous case would otherwise count in the error check of this one.
      roteiro->caixas.clear();
      ConfiguracaoIAModal janela(nullptr, projeto);
      escolher(janela.principal, caso.principal);
      // The lists let the same provider be picked twice, so the conflict is found only on saving.
      escolher(janela.reserva, caso.reserva);
      janela.timeout->setText(caso.timeout);
      janela.salvar();
      if (*caso.mensagem) {
        QCOMPARE(roteiro->ultima().tipo, QString("erro"));
        QCOMPARE(roteiro->ultima().titulo, u("Configuração não salva"));
        QCOMPARE(roteiro->ultima().texto, u(caso.mensagem));
        QCOMPARE(janela.status->text(), u("Alterações não salvas."));
        // The rejected text stays in the field for the user to correct.
        QCOMPARE(janela.timeout->text(), u(caso.timeout));
        // The new project still has its initial provider although OpenRouter was chosen, so a
        // refusal writes no part of the route.
        QCOMPARE(valor(configuracao_do(*projeto), "provedor_principal"), std::string("Sem inteligência artificial"));
      } else {
        QCOMPARE(roteiro->quantas("erro"), 0);
        QCOMPARE(valor(configuracao_do(*projeto), "timeout_cli"), std::string(caso.timeout_salvo));
      }
    }
  }

  // The script folder is empty here, so the saved Codex cannot be offered and the list falls back
  // to no AI. That fallback is only what is displayed. If saving took it for a choice, the project
  // would lose Codex without the user having decided it.
  void principal_salvo_ausente_exige_escolha_explicita() {
    auto projeto = criar_projeto("Sem Codex");
    ParametrosConfiguracaoIA salvos;
    salvos.provedor_principal = "Codex";
    salvar_no_projeto(*projeto, salvos);
    ConfiguracaoIAModal janela(nullptr, projeto);
    QCOMPARE(janela.principal->currentText(), u("Sem inteligência artificial"));
    janela.principal->setFocus();  // looking is not choosing
    janela.salvar();
    QCOMPARE(roteiro->ultima().titulo, u("Configuração não salva"));
    QCOMPARE(roteiro->ultima().texto, u(RECUSA_PRINCIPAL));
    // The refusal leaves the old provider in the project, even though the list shows another.
    QCOMPARE(valor(configuracao_do(*projeto), "provedor_principal"), std::string("Codex"));

    // This entry is already the current one, so the index does not change. Only the activated
    // signal tells the dialog that the user chose it, and the same save is then accepted.
    escolher(janela.principal, "Sem inteligência artificial");
    roteiro->caixas.clear();
    janela.salvar();
    QCOMPARE(roteiro->quantas("erro"), 0);
    QCOMPARE(valor(configuracao_do(*projeto), "provedor_principal"), std::string("Sem inteligência artificial"));
  }

  // Keys are taken over before the project is written. The read-only project refuses the route,
  // yet the typed key can already be read back, trimmed of its spaces.
  void demonstracao_recusa_mas_as_chaves_ficam_na_memoria() {
    std::shared_ptr<ProjectStore> demo = abrir_ou_criar_demonstracao();
    // Without a read-only project the save would succeed and the slot would prove nothing.
    QVERIFY(demo->demo_read_only());
    ConfiguracaoIAModal janela(nullptr, demo);
    janela.show();
    janela.chave_openrouter->setText(QString("  %1 ").arg(CHAVE_OPENROUTER));
    escolher(janela.principal, "OpenRouter");
    janela.salvar();
    QCOMPARE(roteiro->ultima().titulo, u("Configuração não salva"));
    QCOMPARE(roteiro->ultima().texto,
             u("A demonstração original é somente leitura. Crie uma cópia editável para alterar os dados."));
    QCOMPARE(obter_chave_ia("OpenRouter"), std::string(CHAVE_OPENROUTER));
    // A successful save closes the dialog after a delay, so this waits to see that no such close
    // follows a refusal.
    QTest::qWait(450);
    QVERIFY(janela.isVisible());
    QCOMPARE(janela.principal->currentText(), QString("OpenRouter"));
  }

  void listagens_preservam_a_escolha_e_escolhem_o_primeiro_gemini() {
    ConfiguracaoIAModal janela(nullptr, criar_projeto("Listagens"));
    botao(&janela, "Atualizar modelos OpenRouter")->click();
    // The missing key is found during the click itself, with no request, so no waiting check is
    // needed.
    QCOMPARE(roteiro->ultima().titulo, QString("Chave ausente"));
    QCOMPARE(roteiro->ultima().texto, u("Configure a chave OpenRouter antes de listar os modelos."));

    // The key is only typed, not saved; listing works with the field's content.
    janela.chave_openrouter->setText(CHAVE_OPENROUTER);
    // A name the fake service does not list, to see that a listing never replaces the user's
    // choice on its own.
    janela.modelo_openrouter->setEditText("antigo/modelo-retirado");
    botao(&janela, "Atualizar modelos OpenRouter")->click();
    QTRY_VERIFY(resultado(janela).contains("modelos OpenRouter"));
    // The result panel keeps earlier messages, so only its last line belongs to this listing.
    const QString linha = resultado(janela).split('\n').last();
    QVERIFY2(linha.startsWith(u("2 modelos OpenRouter disponíveis. Atualizado em ")), qPrintable(linha));
    QVERIFY(
        linha.endsWith(u(". A escolha anterior não apareceu na listagem atual; ela foi preservada para decisão "
                         "do pesquisador.")));
    QVERIFY(QRegularExpression(R"(Atualizado em \d\d/\d\d/\d{4} \d\d:\d\d\.)").match(linha).hasMatch());
    // The unlisted choice is put ahead of the two listed models. The combo box thus has three
    // entries, while modelos_openrouter holds only the two that came from the service.
    QCOMPARE(itens(janela.modelo_openrouter),
             QStringList({"antigo/modelo-retirado", "deepseek/deepseek-v4-flash-0731", "outro/modelo:free"}));
    QCOMPARE(janela.modelo_openrouter->currentText(), QString("antigo/modelo-retirado"));
    QCOMPARE(janela.modelos_openrouter().size(), size_t(2));
    QCOMPARE(janela.status->text(), u("Alterações não salvas."));
    QVERIFY(!openrouter->pedidos().back().cabecalho("Authorization").empty());

    // With the field empty, the recommended default is chosen when it is listed with structured output.
    janela.modelo_openrouter->setEditText("");
    botao(&janela, "Atualizar modelos OpenRouter")->click();
    QTRY_COMPARE(janela.modelo_openrouter->currentText(), QString("deepseek/deepseek-v4-flash-0731"));
    QVERIFY(!resultado(janela).split('\n').last().contains("preservada"));

    janela.chave_gemini->setText(CHAVE_GEMINI);
    botao(&janela, "Atualizar modelos Gemini")->click();
    // Gemini has no recommended default here: with an empty field the first listed model is taken.
    QTRY_COMPARE(janela.modelo_gemini->currentText(), QString("gemini-falso-flash"));
    QCOMPARE(itens(janela.modelo_gemini), QStringList({"gemini-falso-flash", "sem-acoes"}));
    QVERIFY(resultado(janela).split('\n').last().startsWith(u("2 modelos Google Gemini disponíveis.")));

    // A failed listing keeps the field and its list as they were.
    openrouter->enfileirar("models", {500, R"({"error": {"message": "falhou"}})"});
    // Typed over the current model, so a failed listing that reset the field would be noticed.
    janela.modelo_openrouter->setEditText("digitado/a-mao");
    botao(&janela, "Atualizar modelos OpenRouter")->click();
    QTRY_COMPARE(roteiro->ultima().titulo, u("Modelos não carregados"));
    QVERIFY(
        roteiro->ultima().texto.startsWith(u("Não foi possível listar os modelos. Você ainda pode digitar um "
                                             "identificador manualmente.\n\n")));
    QCOMPARE(janela.modelo_openrouter->currentText(), QString("digitado/a-mao"));
    // The two entries are those of the last good listing. The retired model was dropped from the
    // list when the field was emptied.
    QCOMPARE(janela.modelo_openrouter->count(), 2);
  }

  // The browser and the dialog work on the same data: a favourite marked in one is at once visible
  // in the other, a refresh in the browser runs the dialog's own listing, and the model picked
  // ends up in the dialog's field.
  void navegador_compartilha_favoritos_e_devolve_o_modelo() {
    ConfiguracaoIAModal janela(nullptr, criar_projeto("Navegador"));
    janela.chave_openrouter->setText(CHAVE_OPENROUTER);
    botao(&janela, "Atualizar modelos OpenRouter")->click();
    QTRY_COMPARE(janela.modelos_openrouter().size(), size_t(2));

    // QPointer turns null when the browser is deleted, which is how its closing is detected below.
    QPointer<SeletorModelosOpenRouter> seletor = janela.explorar_modelos();
    QCOMPARE(seletor->selecionado(), std::string("deepseek/deepseek-v4-flash-0731"));
    seletor->tabela->selectRow(1);
    const std::string outro = seletor->selecionado();
    QCOMPARE(outro, std::string("outro/modelo:free"));
    botao(seletor, "★ Marcar/desmarcar favorito")->click();
    QVERIFY(janela.favoritos()->contains(outro));

    // The browser's refresh is the dialog's listing, answered back to the browser.
    botao(seletor, "Atualizar modelos")->click();
    // The waiting text is set during the click, so it must be checked before the event loop can
    // deliver the answer.
    QCOMPARE(seletor->informacao->text(), u("Consultando a OpenRouter..."));
    QTRY_VERIFY(seletor->informacao->text().contains(u("Atualizado em: ")));

    // The refresh sorts the new favourite to the top. The model that was in row 1 is now in row 0.
    seletor->tabela->selectRow(0);
    QCOMPARE(seletor->selecionado(), outro);  // the favourite leads
    botao(seletor, "Usar modelo selecionado")->click();
    QTRY_VERIFY(!seletor);
    QCOMPARE(janela.modelo_openrouter->currentText(), QString::fromStdString(outro));
    QCOMPARE(resultado(janela).split('\n').last(), u("Modelo reserva selecionado: outro/modelo:free."));
  }

  void testes_remotos_usam_a_chave_digitada_sem_exibi_la() {
    ConfiguracaoIAModal janela(nullptr, criar_projeto("Testes remotos"));
    botao(&janela, "Testar conexão Gemini")->click();
    // A missing key is reported in the panel only. The count of warnings further down, still zero,
    // covers this click as well.
    QCOMPARE(resultado(janela), u("Chave Google Gemini não configurada."));

    janela.show();
    janela.chave_openrouter->setText(CHAVE_OPENROUTER);
    // Taken just before the key press, because the fake service also holds the requests of earlier
    // slots.
    const size_t pedidos = openrouter->pedidos().size();
    QTest::keyClick(janela.chave_openrouter, Qt::Key_Return);  // Enter starts nothing
    // Gives a request wrongly started by Enter the time to arrive before the count is compared.
    QTest::qWait(100);
    QCOMPARE(resultado(janela), u("Chave Google Gemini não configurada."));
    QCOMPARE(openrouter->pedidos().size(), pedidos);
    QVERIFY(janela.isVisible());

    botao(&janela, "Testar conexão reserva")->click();
    // Set during the click; the answer replaces it only once the event loop runs.
    QCOMPARE(resultado(janela), u("Testando OpenRouter; a janela continua disponível."));
    QTRY_COMPARE(resultado(janela), u("Chave OpenRouter válida e conexão disponível."));
    QCOMPARE(roteiro->quantas("aviso"), 0);

    // Queues one failing answer for the next models request, which the test of the reserve
    // connection makes.
    openrouter->enfileirar("models", {401, R"({"error": {"message": "No auth credentials found"}})"});
    botao(&janela, "Testar conexão reserva")->click();
    QTRY_COMPARE(roteiro->quantas("aviso"), 1);
    QCOMPARE(roteiro->ultima().titulo, u("Conexão não validada"));
    // Box and panel carry the same text, so checking the panel for the key also covers the box.
    QCOMPARE(resultado(janela), roteiro->ultima().texto);
    QVERIFY(!resultado(janela).contains(u(CHAVE_OPENROUTER)));
    QCOMPARE(obter_chave_ia("OpenRouter"), std::string());  // a test saves nothing
  }

  void teste_local_valido_e_tempo_limite_invalido() {
    // The script reads its whole input before answering, so the program never writes to a closed
    // pipe. It then prints the JSON unchanged, as printf gets it as an argument and not as a
    // format.
    assistente("codex", "cat > /dev/null; printf '%s' '" + teste::resposta_analise_json() + "'");
    ConfiguracaoIAModal janela(nullptr, criar_projeto("Codex valido"));
    janela.timeout->setText("abc");
    botao(&janela, "Testar Codex CLI")->click();
    QCOMPARE(roteiro->ultima().titulo, u("Tempo limite inválido"));
    QCOMPARE(roteiro->ultima().texto, u("Informe um número entre 30 e 900 segundos."));
    // The limit is checked before a process starts, so the label has not moved from its first
    // state.
    QCOMPARE(janela.status_codex->text(), u("Codex: não verificado"));

    // Empty is accepted, unlike "abc", just as it is on saving.
    janela.timeout->setText("");
    botao(&janela, "Testar Codex CLI")->click();
    QCOMPARE(janela.status_codex->text(), u("Codex: testando..."));
    QVERIFY(janela.cancelar_teste->isEnabled());
    // A real process has to start, read and answer, so this wait is longer than the default.
    QTRY_COMPARE_WITH_TIMEOUT(janela.status_codex->text(), u("Codex: válido"), 15000);
    QVERIFY(!janela.cancelar_teste->isEnabled());
    QCOMPARE(resultado(janela).split('\n').last(), u("Codex executou um teste sintético estruturado. v 1.0."));
    QCOMPARE(roteiro->quantas("aviso"), 1);  // only the time-limit warning
  }

  void cancelar_teste_e_fechar_encerram_o_assistente() {
    const fs::path saida = nova_pasta("saida");
    // Each script starts a background sleep, writes that child's process id and then waits for it.
    // Ending only the script would leave the sleep alive, so the checks on the id show whether the
    // whole group of processes was ended.
    for (const char* nome : {"claude", "codex"})
      assistente(nome, "sleep 30 & echo $! > " + (saida / nome).string() + "; cat > /dev/null; wait");
    ConfiguracaoIAModal janela(nullptr, criar_projeto("Cancelar"));
    janela.show();

    botao(&janela, "Testar Claude Code")->click();
    // Cancelling before the id is written would leave nothing to check, so the child must exist
    // first.
    QTRY_VERIFY_WITH_TIMEOUT(tem_conteudo(saida / "claude"), 10000);
    botao(&janela, "Cancelar teste")->click();
    QVERIFY(!janela.cancelar_teste->isEnabled());
    QVERIFY(resultado(janela).endsWith(u("Cancelamento do teste local solicitado.")));
    QTRY_COMPARE_WITH_TIMEOUT(janela.status_claude->text(), u("Claude Code: não validado"), 10000);
    QCOMPARE(roteiro->ultima().titulo, u("Conexão local não validada"));
    // The process may take a moment to disappear after the label has changed.
    QTRY_VERIFY(!processo_vivo(std::stoi(ler(saida / "claude"))));

    // The close box ends a running test; its late result is dropped.
    roteiro->caixas.clear();
    botao(&janela, "Testar Codex CLI")->click();
    QTRY_VERIFY_WITH_TIMEOUT(tem_conteudo(saida / "codex"), 10000);
    janela.close();
    QVERIFY(!janela.isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!processo_vivo(std::stoi(ler(saida / "codex"))), 10000);
    // Leaves time for the result of the ended test to arrive, so the next two checks show that it
    // was ignored.
    QTest::qWait(500);
    // The window is closed but the object still lives on the stack, so its label can be read. It
    // keeps the text from the start of the test.
    QCOMPARE(janela.status_codex->text(), u("Codex: testando..."));
    QCOMPARE(roteiro->caixas.size(), size_t(0));
  }

  void chaves_vao_ao_arquivo_e_ao_cofre_nunca_ao_projeto() {
    // Needs a running Secret Service, which not every session has; the slot is then skipped and
    // not failed.
    if (!cofre::disponivel()) QSKIP("nenhum Secret Service responde nesta sessão (use scripts/run-tests.sh)");
    auto projeto = criar_projeto("Chaves guardadas");
    ConfiguracaoIAModal janela(nullptr, projeto);
    janela.show();
    janela.chave_gemini->setText(CHAVE_GEMINI);
    janela.chave_openrouter->setText(CHAVE_OPENROUTER);
    janela.salvar_chaves->setChecked(true);
    escolher(janela.principal, "OpenRouter");
    janela.salvar();
    // Counts boxes of every type, so a warning about the key store would fail here too.
    QCOMPARE(roteiro->caixas.size(), size_t(0));

    const std::string arquivo = ler(CAMINHO_CREDENCIAIS());
    QVERIFY(arquivo.find(CHAVE_GEMINI) != std::string::npos);
    QVERIFY(arquivo.find(CHAVE_OPENROUTER) != std::string::npos);
    // The word struct is needed, because the function of the same name hides the type.
    struct stat st {};
    QCOMPARE(::stat(CAMINHO_CREDENCIAIS().c_str(), &st), 0);
    // The mask leaves only the permission bits; 0600 lets the owner alone read and write the file.
    QCOMPARE(st.st_mode & 0777, 0600u);
    // Entries in the key store are named by the provider in lower case, with the space kept.
    QCOMPARE(cofre::ler_senha(SERVICO_KEYRING, "openrouter"), std::optional<std::string>(CHAVE_OPENROUTER));
    QCOMPARE(cofre::ler_senha(SERVICO_KEYRING, "google gemini"), std::optional<std::string>(CHAVE_GEMINI));

    // Closed before the search, so the project is no longer writing the files that are about to be
    // read.
    projeto->close();
    for (const char* chave : {CHAVE_GEMINI, CHAVE_OPENROUTER}) {
      QVERIFY(!algum_arquivo_contem(projeto->root(), chave));
      QVERIFY(!resultado(janela).contains(u(chave)) && !janela.status->text().contains(u(chave)));
      // The variable must be set, because its value is turned straight into a path.
      QVERIFY(ler(std::getenv("CORVELALAB_LOG_FILE")).find(chave) == std::string::npos);
    }
  }

  void janela_principal_abre_o_dialogo() {
    auto projeto = criar_projeto("Janela principal");
    CorvelaLabApp janela(nullptr, projeto);
    janela.show();
    botao(&janela, "Configurar IA")->click();
    // Found as a child of the main window. QPointer is needed because the dialog deletes itself
    // after saving.
    QPointer<ConfiguracaoIAModal> dialogo = janela.findChild<ConfiguracaoIAModal*>();
    QVERIFY(dialogo && dialogo->isVisible());
    QVERIFY(dialogo->isModal());
    escolher(dialogo->principal, "Google Gemini");
    dialogo->salvar();
    // Read from the project given to the main window, which shows that the dialog was opened on
    // that same project.
    QCOMPARE(valor(configuracao_do(*projeto), "provedor_principal"), std::string("Google Gemini"));
    QTRY_VERIFY(!dialogo);  // closed and deleted
    QCOMPARE(roteiro->quantas("info"), 0);
  }

  // Goes through every input widget in both windows, so a field added later without an accessible
  // name fails here by itself.
  void todo_campo_tem_nome_acessivel() {
    ConfiguracaoIAModal janela(nullptr, criar_projeto("Leitor de tela"));
    SeletorModelosOpenRouter* seletor = janela.explorar_modelos();
    for (QWidget* raiz : {static_cast<QWidget*>(&janela), static_cast<QWidget*>(seletor)}) {
      for (QWidget* campo : raiz->findChildren<QWidget*>()) {
        // Labels and buttons are left out, since their own text already names them. Editable combo
        // boxes contain a line edit that findChildren also returns, so it needs a name as well.
        const bool entrada = qobject_cast<QLineEdit*>(campo) || qobject_cast<QComboBox*>(campo) ||
                             qobject_cast<QPlainTextEdit*>(campo) || qobject_cast<QTableView*>(campo);
        if (entrada) QVERIFY2(!campo->accessibleName().isEmpty(), campo->metaObject()->className());
      }
    }
    QCOMPARE(janela.modelo_gemini->lineEdit()->accessibleName(), QString("Modelo Gemini"));
    QCOMPARE(janela.timeout->accessibleName(), u("Tempo limite dos aplicativos locais (segundos)"));
  }

  void capturas_claro_e_escuro() {
    // Stored first, so that the pictures show the key field with its mask.
    definir_chave_ia("OpenRouter", CHAVE_OPENROUTER);
    ConfiguracaoIAModal janela(nullptr, criar_projeto("Capturas"));
    // What a 1366×768 screen leaves for a window: the content scrolls, nothing
    // is cut at the side, and the buttons stay in view below it.
    janela.resize(980, 700);
    janela.show();
    QVERIFY(QTest::qWaitForWindowExposed(&janela));
    auto* rolagem = janela.findChild<QScrollArea*>();
    QVERIFY(rolagem->verticalScrollBar()->maximum() > 0);
    QPushButton* salvar = nullptr;
    for (auto* b : janela.findChildren<QPushButton*>())
      if (texto_visivel(b) == QString::fromUtf8("Salvar configuração")) salvar = b;
    // Being outside the scroll area is what keeps the save button in view however far the content
    // is scrolled.
    QVERIFY(salvar && !rolagem->isAncestorOf(salvar));
    // The button's corner is converted to window coordinates before the two rectangles are
    // compared.
    QVERIFY(janela.rect().contains(QRect(salvar->mapTo(&janela, QPoint(0, 0)), salvar->size())));
    QVERIFY(!rolagem->horizontalScrollBar()->isVisible());
    // A hidden scroll bar could still mean cut content, so the width that the content needs is
    // compared with the room it has.
    QVERIFY(rolagem->widget()->minimumSizeHint().width() <= rolagem->viewport()->width());

    // The palette belongs to the whole application, so the first one is kept and put back at the
    // end.
    const QPalette clara = QApplication::palette();
    for (bool escura : {false, true}) {
      QApplication::setPalette(escura ? paleta_escura() : clara);
      // Lets the widgets receive the palette change and repaint before the picture is taken.
      QTest::qWait(50);
      const std::string sufixo = escura ? "_escura" : "";
      const fs::path janela_png = capturar(&janela, "configuracao_ia" + sufixo);
      conferir_imagem(janela_png, {980, 700});
      // Captures the scrolled widget itself and not the window, so parts outside the view are
      // included.
      const fs::path conteudo_png = capturar(rolagem->widget(), "configuracao_ia_conteudo" + sufixo);
      conferir_imagem(conteudo_png, {900, 900});
      qInfo("captura: %s, %s", janela_png.c_str(), conteudo_png.c_str());
    }
    QApplication::setPalette(clara);
  }
};

// The class is declared in a .cpp file, so the moc code for its slots has to be included after it,
// on the next line.
CORVELA_UI_TEST_MAIN(TesteConfiguracaoIA)
#include "test_configuracao_ia.moc"
