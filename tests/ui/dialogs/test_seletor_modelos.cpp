// The OpenRouter model browser over a listing of a few hundred models: search,
// the filters, favourites first, the details panel, refresh and selection.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <algorithm>
#include <set>

#include "ambiente_ui.h"
#include "capturas.h"
#include "dialogos_roteiro.h"
#include "dialogs/seletor_modelos_openrouter.h"
#include "projetos_teste.h"
#include "services/ai/openrouter_models.h"

using namespace corvela;
using namespace corvela::teste_ui;
namespace fs = std::filesystem;

namespace {

// Drives the model browser over a made-up listing of 303 models and compares what the table shows
// with ids worked out separately from the same construction rules. Abridor opens the browser and
// stands in for its caller: it records the chosen ids, keeps the callback that a refresh hands
// over and shares the set of favourites. The tests then act through the widgets and read the rows
// back with exibidos. Because listagem and esperados both follow the rules for price, structured
// output and company, a change to one of them has to be made in the other.
QString u(const char* texto) { return QString::fromUtf8(texto); }

const char* const EMPRESAS[] = {"acme", "borealis", "cirrus"};
// Every third model is free, the next one paid, the next one has no price; even ones confirm structured output.
enum class Preco { Gratis, Pago, Ausente };
// The cast depends on the order of the enumerators: 3 gives Gratis, 4 gives Pago and 5 gives
// Ausente.
Preco preco_de(int i) { return static_cast<Preco>(i % 3); }
bool estruturado(int i) { return i % 2 == 0; }

// An unknown price or unconfirmed structured output is expressed by leaving the key out, not by an
// empty value, so Ausente produces an object with no "pricing" at all.
Object item(const std::string& id, const std::string& nome, Preco preco, bool estruturada, const std::string& empresa) {
  Object o{{"id", id}, {"name", nome}, {"company", empresa}, {"context_length", 32000}};
  if (preco == Preco::Gratis) o.set("pricing", Object{{"prompt", "0"}, {"completion", "0"}});
  if (preco == Preco::Pago) o.set("pricing", Object{{"prompt", "0.000001"}, {"completion", "0.000002"}});
  if (estruturada) o.set("supported_parameters", List{"response_format"});
  return o;
}

// 300 ordinary models plus two recommended ones and a router without context length.
std::vector<Object> listagem() {
  List itens;
  for (int i = 0; i < 300; ++i) {
    // Multiples of 3 go to acme, and the others rotate by i / 3: 4 gives 4 / 3 = 1, so borealis,
    // and 7 gives 2, so cirrus. As multiples of 3 are also the free ones, the free models all
    // belong to acme.
    const std::string empresa = EMPRESAS[i % 3 == 0 ? 0 : (i / 3) % 3];
    itens.push_back(item(empresa + "/modelo-" + std::to_string(i), "Modelo " + std::to_string(i), preco_de(i),
                         estruturado(i), empresa));
  }
  // The two recommended models are both paid but differ in structured output, so the filters
  // "Saída estruturada" and "Pagos" treat them differently.
  itens.push_back(item("deepseek/deepseek-v4-flash-0731", "DeepSeek V4 Flash", Preco::Pago, true, "deepseek"));
  itens.push_back(item("x-ai/grok-4.6", "Grok", Preco::Pago, false, "x-ai"));
  Object roteador{
      {"id", "openrouter/auto"}, {"name", "Auto Router"}, {"architecture", Object{{"modality", "text->text"}}}};
  itens.push_back(roteador);
  return normalizar_modelos(itens);
}

// What the fixture says each filter must show, from how it was built.
std::set<std::string> esperados(const QString& filtro) {
  std::set<std::string> ids{"deepseek/deepseek-v4-flash-0731", "x-ai/grok-4.6", "openrouter/auto"};
  if (filtro == "Recomendados") return {"deepseek/deepseek-v4-flash-0731", "x-ai/grok-4.6"};
  if (filtro == u("Saída estruturada")) ids = {"deepseek/deepseek-v4-flash-0731"};
  // None of the extras is free: two have a price and the router has none given, which does not
  // count as free.
  if (filtro == "Gratuitos") ids.clear();
  if (filtro == "Pagos") ids = {"deepseek/deepseek-v4-flash-0731", "x-ai/grok-4.6"};
  for (int i = 0; i < 300; ++i) {
    const bool passa = filtro == "Todos" || (filtro == u("Saída estruturada") && estruturado(i)) ||
                       (filtro == "Gratuitos" && preco_de(i) == Preco::Gratis) ||
                       (filtro == "Pagos" && preco_de(i) == Preco::Pago);
    // Has to repeat the company formula of listagem exactly, or the ids would not match.
    if (passa) ids.insert(std::string(EMPRESAS[i % 3 == 0 ? 0 : (i / 3) % 3]) + "/modelo-" + std::to_string(i));
  }
  return ids;
}

// The callbacks passed to the browser capture this object's address, so it must outlive the
// browser and must not be moved. The tests declare it first, which destroys it last.
struct Abridor {
  std::vector<std::string> escolhidos;
  // Stays empty until the browser asks for a refresh, so testing it tells whether a request was
  // made.
  SeletorModelosOpenRouter::Resposta resposta;
  // Shared with the browser, so a test sees the toggles made there and can also add favourites
  // itself.
  std::shared_ptr<std::set<std::string>> favoritos = std::make_shared<std::set<std::string>>();

  std::unique_ptr<SeletorModelosOpenRouter> abrir(std::vector<Object> modelos, const std::string& atual = "") {
    return std::make_unique<SeletorModelosOpenRouter>(
        nullptr, std::move(modelos), atual, favoritos,
        [this](SeletorModelosOpenRouter::Resposta r) { resposta = std::move(r); },
        [this](const std::string& id) { escolhidos.push_back(id); });
  }
};

// Reads through the view's own model, so the result follows the filter and the order on screen.
// Column 2 holds the exact id and column 0 the favourite star.
std::vector<std::string> exibidos(const SeletorModelosOpenRouter& seletor, int coluna = 2) {
  std::vector<std::string> ids;
  auto* modelo = seletor.tabela->model();
  for (int i = 0; i < modelo->rowCount(); ++i) ids.push_back(modelo->index(i, coluna).data().toString().toStdString());
  return ids;
}

}  // namespace

class TesteSeletorModelos : public QObject {
  Q_OBJECT
  std::shared_ptr<DialogosRoteiro> roteiro;

 private slots:
  // Qt Test runs init before each test function, and the exact box counts below rely on starting
  // from a newly installed script.
  void init() { roteiro = DialogosRoteiro::instalar(); }

  void sem_listagem_a_tabela_fica_vazia_e_os_botoes_pedem_selecao() {
    Abridor abridor;
    auto seletor = abridor.abrir({});
    QCOMPARE(seletor->tabela->model()->rowCount(), 0);
    QCOMPARE(seletor->informacao->text(), u("Modelos disponíveis: 0 | Exibidos: 0 | Recomendados encontrados: 0. "
                                            "Atualização ainda não registrada."));
    // With no row selected, both buttons must answer with a box, and nothing may reach the
    // callback for a chosen model.
    botao_com_texto(seletor.get(), u("★ Marcar/desmarcar favorito"))->click();
    botao_com_texto(seletor.get(), u("Usar modelo selecionado"))->click();
    QCOMPARE(roteiro->caixas.size(), size_t(2));
    QCOMPARE(roteiro->caixas[0].titulo, QString("Favoritos"));
    QCOMPARE(roteiro->caixas[1].titulo, QString("Modelo"));
    QCOMPARE(roteiro->caixas[1].texto, u("Selecione um modelo na tabela."));
    QVERIFY(abridor.escolhidos.empty());
  }

  void cada_filtro_mostra_os_modelos_esperados() {
    Abridor abridor;
    auto seletor = abridor.abrir(listagem());
    for (const std::string& nome : FILTROS_MODELOS) {
      const QString filtro = QString::fromStdString(nome);
      seletor->filtro->setCurrentText(filtro);
      const std::vector<std::string> ids = exibidos(*seletor);
      QCOMPARE(std::set<std::string>(ids.begin(), ids.end()), esperados(filtro));
      // The set comparison above would hide a row listed twice; comparing the sizes exposes it.
      QCOMPARE(ids.size(), esperados(filtro).size());
      // The closing bar in the pattern keeps a count of 10 from matching "Exibidos: 100 |".
      QVERIFY(seletor->informacao->text().contains(QString("Exibidos: %1 |").arg(ids.size())));
    }
    // The counts of held and recommended models do not follow the filter.
    QCOMPARE(seletor->informacao->text(),
             u("Modelos disponíveis: 303 | Exibidos: %1 | Recomendados encontrados: 2. Atualização ainda não "
               "registrada.")
                 .arg(esperados("Pagos").size()));
  }

  void busca_estreita_a_cada_tecla_e_volta_ao_limpar() {
    Abridor abridor;
    auto seletor = abridor.abrir(listagem(), "borealis/modelo-4");
    seletor->show();
    QVERIFY(QTest::qWaitForWindowActive(seletor.get()));
    // The table takes the focus once the window is shown. Waiting for that first keeps it from
    // pulling the focus away from the search field later.
    QTRY_VERIFY(seletor->tabela->hasFocus());
    seletor->busca->setFocus();
    QCOMPARE(seletor->tabela->model()->rowCount(), 303);
    // Recommended models lead, then names without regard to case.
    QCOMPARE(exibidos(*seletor)[0], std::string("deepseek/deepseek-v4-flash-0731"));
    int anterior = 303;
    // Typed in capitals against lower-case ids, so the search also has to ignore case. Another
    // letter may keep the count or lower it, but not raise it.
    for (const char* tecla : {"B", "O", "R", "E"}) {
      QTest::keyClicks(seletor->busca, tecla);
      const int agora = seletor->tabela->model()->rowCount();
      QVERIFY(agora <= anterior && agora > 0);
      anterior = agora;
    }
    const std::set<std::string> todos = esperados("Todos");
    // The count is 66: i / 3 leaves remainder 1 for 33 values between 0 and 99, and each
    // contributes the two numbers that are not multiples of 3.
    QCOMPARE(anterior, std::count_if(todos.begin(), todos.end(),
                                     [](const std::string& id) { return id.starts_with("borealis/"); }));
    for (const std::string& id : exibidos(*seletor)) QVERIFY2(id.starts_with("borealis/"), id.c_str());
    // The current model stays listed and selected, and the typing stays in the search field.
    QCOMPARE(seletor->selecionado(), std::string("borealis/modelo-4"));
    QVERIFY(seletor->busca->hasFocus());
    QTest::keyClick(seletor->busca, Qt::Key_Return);  // Enter asks the service nothing
    // In a QDialog, Enter can click a default button, so the empty callback shows that the refresh
    // button was not triggered that way.
    QVERIFY(!abridor.resposta);
    seletor->busca->clear();
    QCOMPARE(seletor->tabela->model()->rowCount(), 303);
  }

  void modelo_atual_selecionado_com_detalhes_e_favorito_sobe() {
    Abridor abridor;
    auto seletor = abridor.abrir(listagem(), "acme/modelo-3");
    QCOMPARE(seletor->selecionado(), std::string("acme/modelo-3"));
    // Model 3 is free because 3 % 3 = 0 and unconfirmed for structured output because it is odd,
    // so both the note on the free price and the final warning appear.
    QCOMPARE(seletor->detalhes->toPlainText(),
             u("Nome: Modelo 3\nID exato: acme/modelo-3\nContexto máximo: 32000 tokens\n"
               "Entrada: US$ 0,0000/1M tokens\nSaída: US$ 0,0000/1M tokens\nSaída estruturada: Não confirmada\n"
               "Modalidades: Informação indisponível\n"
               "Custo de referência: Muito econômico — indicador de preço, não de qualidade.\n"
               "Preço informado pela API: gratuito neste momento. A disponibilidade pode mudar.\n"
               "Aviso: este modelo não informa suporte confirmado à saída estruturada. O Corvela Lab poderá "
               "precisar validar ou reparar a resposta recebida."));

    // Relies on the search leaving the router in the first row. It has neither context length nor
    // price, so the panel must say the first is unavailable and omit the note on price.
    seletor->busca->setText("auto router");
    seletor->tabela->selectRow(0);
    QCOMPARE(seletor->detalhes->toPlainText().split('\n').mid(2, 1),
             QStringList(u("Contexto máximo: Informação indisponível")));
    QVERIFY(seletor->detalhes->toPlainText().contains(u("Tipo: Modelo ou roteador dinâmico.")));
    QVERIFY(seletor->detalhes->toPlainText().contains(u("Modalidades: text->text")));
    QVERIFY(!seletor->detalhes->toPlainText().contains(u("Preço informado pela API")));

    seletor->busca->clear();
    // A row far below the top, so its move to row 0 can come only from being a favourite, which
    // ranks even above the recommended models.
    seletor->tabela->selectRow(150);
    const std::string escolhido = seletor->selecionado();
    botao_com_texto(seletor.get(), u("★ Marcar/desmarcar favorito"))->click();
    QVERIFY(abridor.favoritos->contains(escolhido));
    QCOMPARE(exibidos(*seletor)[0], escolhido);
    QCOMPARE(exibidos(*seletor, 0)[0], std::string("★"));
    QCOMPARE(exibidos(*seletor, 0)[1], std::string());
    QCOMPARE(seletor->selecionado(), std::string("acme/modelo-3"));  // the refill selects the current model again
    QVERIFY(seletor->detalhes->toPlainText().startsWith(u("Nome: Modelo 3\n")));
    // Toggling again acts on the row selected after the refill.
    botao_com_texto(seletor.get(), u("★ Marcar/desmarcar favorito"))->click();
    // The second click adds acme/modelo-3 instead of removing the first favourite, because the
    // refill had moved the selection back to the current model.
    QCOMPARE(*abridor.favoritos, (std::set<std::string>{escolhido, "acme/modelo-3"}));
    const std::vector<std::string> topo = exibidos(*seletor);
    // Compared as a set, so the order of the two favourites between themselves is left open.
    QCOMPARE(std::set<std::string>(topo.begin(), topo.begin() + 2), *abridor.favoritos);
  }

  void atualizar_substitui_a_lista_e_usar_devolve_um_id() {
    Abridor abridor;
    auto seletor = abridor.abrir({});
    seletor->show();
    botao_com_texto(seletor.get(), u("Atualizar modelos"))->click();
    QCOMPARE(seletor->informacao->text(), u("Consultando a OpenRouter..."));
    QVERIFY(abridor.resposta);
    // The test plays the service here: it calls the stored callback with a listing and the time
    // text that the information line must show.
    abridor.resposta(listagem(), "15/12/2026 10:05");
    QCOMPARE(seletor->informacao->text(), u("Modelos disponíveis: 303 | Exibidos: 303 | Recomendados encontrados: 2. "
                                            "Atualizado em: 15/12/2026 10:05."));
    // Row 1 is the second recommended model, as DeepSeek comes before Grok by name.
    seletor->tabela->selectRow(1);
    botao_com_texto(seletor.get(), u("Usar modelo selecionado"))->click();
    QCOMPARE(abridor.escolhidos, std::vector<std::string>{"x-ai/grok-4.6"});
    QVERIFY(!seletor->isVisible());

    // An answer that arrives after the browser closed changes nothing.
    abridor.resposta({}, "15/12/2026 11:00");
    // The late answer carried an empty list, so a table still holding 303 rows proves that it was
    // ignored. The browser is closed but not destroyed, which is why its table can still be read.
    QCOMPARE(seletor->tabela->model()->rowCount(), 303);
  }

  void capturas_claro_e_escuro() {
    Abridor abridor;
    auto seletor = abridor.abrir(listagem(), "deepseek/deepseek-v4-flash-0731");
    abridor.favoritos->insert("acme/modelo-6");
    // Inserting into the shared set does not notify the browser, so the table has to be refilled
    // by hand for the star to appear in the capture.
    seletor->_atualizar_tabela();
    seletor->resize(1120, 720);
    seletor->show();
    QVERIFY(QTest::qWaitForWindowExposed(seletor.get()));
    const QPalette clara = QApplication::palette();
    for (bool escura : {false, true}) {
      QApplication::setPalette(escura ? paleta_escura() : clara);
      // Gives the event loop time to repaint with the new palette before the capture.
      QTest::qWait(50);
      const fs::path arquivo = capturar(seletor.get(), escura ? "seletor_modelos_escura" : "seletor_modelos");
      conferir_imagem(arquivo, {1120, 720});
      qInfo("captura: %s", arquivo.c_str());
    }
    // The palette belongs to the whole application, so it is put back for whatever runs next.
    QApplication::setPalette(clara);
  }
};

CORVELA_UI_TEST_MAIN(TesteSeletorModelos)
#include "test_seletor_modelos.moc"
