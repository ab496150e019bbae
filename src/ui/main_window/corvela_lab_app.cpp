/*
 * Builds the working window of one project and keeps three things in step: the screen shown, the
 * header's summary and the remembered screen name. Navigation goes through mostrar, which creates
 * a stage screen on its first visit, keeps it in `instancias`, highlights its button and records
 * its name. The header is refreshed by a one-shot timer that _atualizar_resumo arms again after
 * each success, and the same tick retries a screen name the store was too busy to take. When a
 * stage ends, the store's active dataset is compared with the last one announced, and a change is
 * passed on to the screens already created.
 */
#include "main_window/corvela_lab_app.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "common/celula.h"
#include "common/errors.h"
#include "common/sqlite.h"
#include "components/aviso_somente_leitura.h"
#include "components/estilo.h"
#include "components/identificador_curto.h"
#include "components/nome_versao.h"
#include "dialogs/dialogo_texto.h"
#include "dialogs/dialogos.h"
#include "dialogs/textos.h"
#include "main_window/tutorial_demonstracao.h"
#include "main_window/visao_geral.h"
#include "modules/modulo_base.h"
#include "modules/telas.h"
#include "services/project_store/project_store.h"

namespace corvela {

namespace {

constexpr int LARGURA_BARRA = 245;
constexpr int ALTURA_CABECALHO = 76;
constexpr int INTERVALO_RESUMO_MS = 1000;
constexpr int ATRASO_RESTAURACAO_MS = 120;

const char* const ESTILO_BOTAO_ETAPA = "QPushButton { text-align: left; padding: 7px 6px; border: none; }";
const char* const ESTILO_BOTAO_DESTACADO =
    "QPushButton { text-align: left; padding: 7px 6px; border: none; border-radius: 4px;"
    " background: #cfe4ff; color: #0b2540; }";

const char* const USE_O_GERENCIADOR = "Use o gerenciador de projetos para criar uma cópia editável da demonstração.";

// Null stands for the overview: an empty name or one that no sidebar entry carries gives null, and
// mostrar then falls back to the overview.
const EntradaBarraLateral* entrada_da_classe(const QString& classe) {
  for (const auto& entrada : entradas_barra_lateral())
    if (!entrada.classe.isEmpty() && entrada.classe == classe) return &entrada;
  return nullptr;
}

// Copy, paste, cut and select-all go to whichever widget has the focus.
void enviar_ao_foco(const char* metodo) {
  // The slot is looked up by name at run time. A focused widget without it, such as a button, is
  // left as it is, because invokeMethod then just returns false.
  if (QWidget* foco = QApplication::focusWidget()) QMetaObject::invokeMethod(foco, metodo);
}

}  // namespace

// The order of the steps matters: the sidebar and the header come first because they create the
// buttons and labels that montar_teclas, _atualizar_resumo and mostrar use, and mostrar also needs
// `area_telas_`.
CorvelaLabApp::CorvelaLabApp(QWidget* parent, std::shared_ptr<ProjectStore> projeto_, std::function<void()> on_close_)
    : QMainWindow(parent, Qt::Window), projeto(std::move(projeto_)), on_close(std::move(on_close_)) {
  setWindowTitle(QString::fromUtf8("Corvela Lab — %1").arg(qtexto(projeto->info().name)));
  // 1280×800 where the screen allows it; on a laptop's 1366×768 the whole
  // window, title and panels aside, still fits.
  const QSize tela = screen() ? screen()->availableGeometry().size() : QSize(1280, 800);
  // Each side is capped on its own. With 1366×728 available, the minimum stays 1024×640 and the
  // starting size becomes 1280×728.
  setMinimumSize(QSize(1024, 640).boundedTo(tela));
  resize(QSize(1280, 800).boundedTo(tela));
  montar_menus();

  auto* central = new QWidget;
  auto* linha = new QHBoxLayout(central);
  linha->setContentsMargins(0, 0, 0, 0);
  linha->setSpacing(0);
  linha->addWidget(montar_barra_lateral());
  auto* trabalho = new QWidget;
  coluna_trabalho_ = new QVBoxLayout(trabalho);
  coluna_trabalho_->setContentsMargins(0, 0, 0, 0);
  coluna_trabalho_->setSpacing(0);
  coluna_trabalho_->addWidget(montar_cabecalho());
  area_telas_ = new QStackedWidget;
  coluna_trabalho_->addWidget(area_telas_, 1);
  linha->addWidget(trabalho, 1);
  setCentralWidget(central);
  // Comes after montar_barra_lateral, since it puts tooltips and the arrow-key filter on the
  // buttons made there.
  montar_teclas();

  // Read before the first mostrar(), which records the overview as the last screen and would
  // overwrite the name wanted here.
  const QString ultima_tela = qtexto(projeto->last_screen());
  ao_fechar_ = [this] { sair(); };
  // One shot instead of a repeating timer: a slow read cannot pile up ticks, and a refresh that
  // returns early simply stops the chain.
  relogio_resumo_.setSingleShot(true);
  connect(&relogio_resumo_, &QTimer::timeout, this, &CorvelaLabApp::_atualizar_resumo);
  // The starting point for _etapa_encerrada: without it, the first stage to end would look like a
  // change of dataset.
  ativo_conhecido_ = projeto->active_dataset_id();
  _atualizar_resumo();
  mostrar();
  // A stored name that matches no sidebar entry leaves the overview in place. Otherwise the stage
  // opens shortly after, once the event loop runs, so the window does not wait for that screen to
  // be built.
  if (entrada_da_classe(ultima_tela)) {
    restauracao_.setSingleShot(true);
    connect(&restauracao_, &QTimer::timeout, this, [this, ultima_tela] { mostrar(ultima_tela); });
    restauracao_.start(ATRASO_RESTAURACAO_MS);
  }
}

void CorvelaLabApp::montar_menus() {
  QMenu* arquivo = menuBar()->addMenu(QString::fromUtf8("Arquivo"));
  // The four keys of the whole application act on this window.
  auto comando = [this](QMenu* menu, const char* texto, const char* tecla, void (CorvelaLabApp::*acao)()) {
    QAction* item = menu->addAction(QString::fromUtf8(texto), this, acao);
    if (tecla) {
      item->setShortcut(QKeySequence(QString::fromLatin1(tecla)));
      item->setShortcutContext(Qt::ApplicationShortcut);
    }
    return item;
  };
  comando(arquivo, "Abrir...", "Ctrl+O", &CorvelaLabApp::abrir);
  comando(arquivo, "Salvar", "Ctrl+S", &CorvelaLabApp::salvar);
  comando(arquivo, "Criar backup...", "Ctrl+Shift+S", &CorvelaLabApp::salvar_como);
  comando(arquivo, "Restaurar backup...", nullptr, &CorvelaLabApp::restaurar_backup);
  arquivo->addSeparator();
  comando(arquivo, "Sair", "Ctrl+Q", &CorvelaLabApp::sair);

  // The edit keys belong to the text widgets' own bindings: the menu only shows them.
  QMenu* editar = menuBar()->addMenu(QString::fromUtf8("Editar"));
  const std::tuple<const char*, const char*, const char*> edicoes[] = {
      {"Copiar", "Ctrl+C", "copy"}, {"Colar", "Ctrl+V", "paste"}, {"Recortar", "Ctrl+X", "cut"}};
  for (const auto& [texto, tecla, metodo] : edicoes) {
    // A structured binding cannot be captured by a lambda before C++20, hence the plain copy. It
    // points to a string literal, so it stays valid after `edicoes` is gone.
    const char* slot = metodo;
    editar->addAction(QString::fromUtf8("%1\t%2").arg(QString::fromUtf8(texto), QString::fromLatin1(tecla)),
                      [slot] { enviar_ao_foco(slot); });
  }
  editar->addSeparator();
  editar->addAction(QString::fromUtf8("Selecionar tudo\tCtrl+A"), [] { enviar_ao_foco("selectAll"); });
  editar->addSeparator();
  editar->addAction(QString::fromUtf8("Versões do dataset…"), this, &CorvelaLabApp::abrir_versoes);

  QMenu* sobre = menuBar()->addMenu(QString::fromUtf8("Sobre"));
  const std::tuple<const char*, const char*, const char*> textos[] = {
      {"Ajuda", "Ajuda", TEXTO_AJUDA},
      {"Licença (Creative Commons)", "Licença", TEXTO_LICENCA},
      {"Desenvolvimento", "Desenvolvimento", TEXTO_DESENVOLVIMENTO}};
  for (const auto& [entrada, titulo, texto] : textos) {
    // Captured by value below, because the entry is clicked long after this method and its local
    // table are gone.
    const QString nome = QString::fromUtf8(titulo), conteudo = QString::fromUtf8(texto);
    sobre->addAction(QString::fromUtf8(entrada), this,
                     [this, nome, conteudo] { abrir_dialogo_texto(this, nome, conteudo); });
  }
}

CorvelaLabApp::~CorvelaLabApp() = default;

QWidget* CorvelaLabApp::montar_barra_lateral() {
  auto* barra = new QFrame;
  barra->setObjectName("barra_lateral");
  barra->setFixedWidth(LARGURA_BARRA);
  barra->setFrameShape(QFrame::StyledPanel);
  // Without this the frame would not paint the background role set on the next line.
  barra->setAutoFillBackground(true);
  barra->setBackgroundRole(QPalette::AlternateBase);
  auto* layout = new QVBoxLayout(barra);
  layout->setContentsMargins(8, 14, 8, 12);

  auto* topo = new QHBoxLayout;
  // A logo that could not be loaded gives a null pixmap, and the title then stands alone.
  if (QPixmap imagem = logo(78); !imagem.isNull()) {
    auto* figura = new QLabel;
    figura->setPixmap(imagem);
    topo->addWidget(figura);
  }
  topo->addWidget(rotulo_titulo(QString::fromUtf8("Corvela Lab"), 15));
  topo->addStretch();
  layout->addLayout(topo);
  auto* lema = rotulo_discreto(
      QString::fromUtf8("plataforma para coleta, organização e análise\nde textos em plataformas online"));
  lema->setWordWrap(true);
  layout->addWidget(lema);
  layout->addSpacing(10);

  for (const auto& entrada : entradas_barra_lateral()) {
    auto* botao = new QPushButton(entrada.rotulo);
    botao->setFlat(true);
    botao->setStyleSheet(ESTILO_BOTAO_ETAPA);
    botao->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const QString classe = entrada.classe;
    connect(botao, &QPushButton::clicked, this, [this, classe] { mostrar(classe); });
    // The entry without a class is the overview. Its button stays out of the map, so botao("")
    // gives null and montar_teclas, which puts this button first by hand, does not list it twice.
    if (classe.isEmpty())
      botao_visao_geral_ = botao;
    else
      botao_por_classe.insert(classe, botao);
    layout->addWidget(botao);
  }
  layout->addStretch();
  layout->addWidget(rotulo_discreto(QString::fromUtf8("v0.3 · arquitetura acadêmica")));
  return barra;
}

QWidget* CorvelaLabApp::montar_cabecalho() {
  auto* cabecalho = new QFrame;
  cabecalho->setObjectName("cabecalho");
  cabecalho->setFixedHeight(ALTURA_CABECALHO);
  cabecalho->setFrameShape(QFrame::StyledPanel);
  auto* linha = new QHBoxLayout(cabecalho);
  linha->setContentsMargins(16, 6, 16, 6);

  auto* resumo = new QVBoxLayout;
  resumo->setSpacing(2);
  rotulo_projeto = new QLabel;
  rotulo_projeto->setObjectName("rotulo_projeto");
  QFont negrito = rotulo_projeto->font();
  negrito.setBold(true);
  rotulo_projeto->setFont(negrito);
  // Both labels stay empty until _atualizar_resumo fills them, so the constructor calls it before
  // it ends.
  rotulo_dataset = rotulo_discreto({});
  rotulo_dataset->setObjectName("rotulo_dataset");
  resumo->addWidget(rotulo_projeto);
  resumo->addWidget(rotulo_dataset);
  if (projeto->demo_read_only()) {
    auto* demo = new QLabel(QString::fromUtf8("DEMONSTRAÇÃO SINTÉTICA · somente leitura"));
    demo->setObjectName("rotulo_demo");
    demo->setStyleSheet(QString("color: %1; font-weight: bold;").arg(COR_AVISO));
    resumo->addWidget(demo);
  }
  linha->addLayout(resumo, 1);

  // The letter after `&` is the button's mnemonic. The three are h, n and j, and a new button
  // needs a letter of its own.
  const std::pair<const char*, void (CorvelaLabApp::*)()> botoes[] = {
      {"Configurar c&have API", &CorvelaLabApp::abrir_configuracao_api},
      {"Co&nfigurar IA", &CorvelaLabApp::abrir_configuracao_ia},
      {"Trocar pro&jeto", &CorvelaLabApp::trocar_projeto}};
  for (const auto& [texto, acao] : botoes) {
    auto* botao = new QPushButton(QString::fromUtf8(texto));
    connect(botao, &QPushButton::clicked, this, acao);
    linha->addWidget(botao);
  }
  return cabecalho;
}

void CorvelaLabApp::_atualizar_resumo() {
  // A closed store or a failed read ends the refresh for good, silently.
  if (!projeto || !projeto->is_open()) return;
  // Done before the summary is read, so a read that fails still leaves the pending name its retry.
  _guardar_tela_pendente();
  try {
    const Object resumo = projeto->resumo();
    auto texto = [&resumo](const char* chave) { return qtexto(_texto(resumo.get(chave))); };
    rotulo_projeto->setText(QString::fromUtf8("Projeto: %1  ·  %2 registros  ·  Etapa: %3")
                                .arg(texto("project"), texto("records"), texto("stage")));
    QString fonte = texto("source");
    if (fonte.isEmpty()) fonte = QString::fromUtf8("não informada");
    // A version that is not an integer is passed on as 0.
    const Value& versao = resumo.get("version");
    const QString ativo = nome_versao(_texto(resumo.get("dataset")), versao.is_int() ? versao.as_int() : 0,
                                      _texto(resumo.get("dataset_stage")));
    QString linha_dataset = QString::fromUtf8("Dataset ativo: %1 · Fonte: %2").arg(ativo, fonte);
    QStringList dica;
    // From the summary: asking the store would wait for the lock a long write holds.
    if (const QString id = texto("dataset_id"); !id.isEmpty()) dica << dica_id_completo(id);
    if (const QString hash = texto("source_hash"); !hash.isEmpty()) {
      // The line shows the first 12 characters, and the tooltip carries the whole hash.
      linha_dataset += QString::fromUtf8(" · SHA-256 %1…").arg(hash.left(12));
      dica << QString::fromUtf8("SHA-256 da fonte: %1").arg(hash);
    }
    rotulo_dataset->setText(linha_dataset);
    // With neither id nor hash the list is empty, and the empty text clears the tooltip left by an
    // earlier refresh.
    rotulo_dataset->setToolTip(dica.join(QChar('\n')));
  } catch (const std::exception&) {
    return;
  }
  // Reached only after a successful refresh, so the next one starts a full interval after this one
  // ended.
  relogio_resumo_.start(INTERVALO_RESUMO_MS);
}

// The single way to change screens: sidebar, shortcuts, the deferred restore and abrir_versoes all
// come here, so the highlight, the tutorial and the remembered name follow the same choice.
void CorvelaLabApp::mostrar(const QString& classe) {
  const EntradaBarraLateral* entrada = entrada_da_classe(classe);
  if (!entrada) {
    _mostrar_visao_geral();
  } else {
    ModuloBase* tela = instancias.value(classe, nullptr);
    if (!tela) {
      // First visit only. The screen then stays in `instancias` and in the stack, hidden while
      // another is shown, so leaving it does not destroy it or its running operation.
      tela = entrada->fabrica(area_telas_, projeto);
      instancias.insert(classe, tela);
      connect(tela, &ModuloBase::etapa_encerrada, this, [this, tela] { _etapa_encerrada(tela); });
      area_telas_->addWidget(tela);
    }
    area_telas_->setCurrentWidget(tela);
  }
  // An unknown class is stored as "", the same as the overview, so `tela_atual_` is either empty
  // or the name of a sidebar entry.
  tela_atual_ = entrada ? classe : QString();
  destacar(tela_atual_);
  if (tutorial_) tutorial_->mostrar_tela(tela_atual_, entrada ? entrada->rotulo : QString());
  guardar_tela(entrada ? classe : QString::fromUtf8(VISAO_GERAL));
}

void CorvelaLabApp::_mostrar_visao_geral() {
  if (!visao_geral) {
    visao_geral = criar_visao_geral(area_telas_);
    if (projeto->demo_read_only()) {
      // The overview says it too: it is the demonstration's first screen.
      auto* com_aviso = new QWidget(area_telas_);
      auto* coluna = new QVBoxLayout(com_aviso);
      coluna->setContentsMargins(9, 9, 9, 0);
      coluna->addWidget(new AvisoSomenteLeitura(nullptr, [this] { criar_copia_editavel(); }));
      coluna->addWidget(visao_geral, 1);
      // From here on the member means the wrapper: the stack must be given the page it holds, not
      // the overview nested inside it.
      visao_geral = com_aviso;
    }
    area_telas_->addWidget(visao_geral);
  }
  area_telas_->setCurrentWidget(visao_geral);
}

void CorvelaLabApp::destacar(const QString& classe) {
  // Restyling every entry also brings them in line with a palette that changed meanwhile.
  botao_visao_geral_->setStyleSheet(ESTILO_BOTAO_ETAPA);
  // For the overview `classe` is empty and matches no key, so every stage button goes back to the
  // plain style.
  for (auto it = botao_por_classe.cbegin(); it != botao_por_classe.cend(); ++it) {
    const bool destacado = it.key() == classe;
    it.value()->setProperty("destacado", destacado);
    it.value()->setStyleSheet(destacado ? ESTILO_BOTAO_DESTACADO : ESTILO_BOTAO_ETAPA);
  }
}

// The newest name replaces one still waiting. If the store is busy while the user opens "Coleta"
// and then "Dicionario", just "Dicionario" is stored.
void CorvelaLabApp::guardar_tela(const QString& nome) {
  tela_a_guardar_ = texto_std(nome);
  _guardar_tela_pendente();
}

void CorvelaLabApp::_guardar_tela_pendente() {
  if (!tela_a_guardar_ || !projeto || !projeto->is_open()) return;
  // Navigation never fails because the state could not be stored.
  try {
    // False keeps the name for the next refresh. An exception falls through to the reset instead,
    // so a name that fails to store is dropped and not tried again.
    if (!projeto->salvar_tela_sem_esperar(*tela_a_guardar_)) return;
  } catch (const std::exception&) {
  }
  tela_a_guardar_.reset();
}

// A backup belongs to the window and not to a screen, so it has its own flag. A stage never opened
// is not in `instancias` and has nothing running.
bool CorvelaLabApp::_operacao_ativa() const {
  if (backup_em_andamento_) return true;
  for (const ModuloBase* tela : instancias)
    if (tela->operacao_ativa()) return true;
  return false;
}

// Reaches the screens already created; one opened later gets nothing from this call.
void CorvelaLabApp::_configuracao_ia_atualizada(const Object& configuracao) {
  for (ModuloBase* tela : instancias) tela->atualizar_configuracao_ia(configuracao);
}

void CorvelaLabApp::_dataset_ativo_alterado(const std::string& dataset_id, const ModuloBase* exceto) {
  // Recorded before the screens are told, so a stage that ends during the loop finds the same id
  // and does not start a second round.
  ativo_conhecido_ = dataset_id;
  for (ModuloBase* tela : instancias)
    if (tela != exceto) tela->atualizar_dataset_ativo(dataset_id);
  // Drops the tick still pending and refreshes the header at once; a success arms the timer again.
  relogio_resumo_.stop();
  _atualizar_resumo();
}

void CorvelaLabApp::_etapa_encerrada(const ModuloBase* origem) {
  if (!projeto || !projeto->is_open()) return;
  try {
    // A stage may end without touching the active dataset. The ids are then equal and no screen is
    // told.
    if (std::string ativo = projeto->active_dataset_id(); ativo != ativo_conhecido_)
      _dataset_ativo_alterado(ativo, origem);
  } catch (const std::exception&) {
    // An unreadable store leaves the screens as they are.
  }
}

void CorvelaLabApp::criar_copia_editavel() {
  if (_operacao_ativa()) {
    dialogos().aviso(this, QString::fromUtf8("Operação em andamento"),
                     QString::fromUtf8("Aguarde a operação atual terminar ou cancele-a antes de criar a cópia "
                                       "editável."));
    return;
  }
  // Set through definir_criar_copia. Without it the window cannot make the copy itself and points
  // to the project manager.
  if (!ao_criar_copia_) {
    dialogos().info(this, QString::fromUtf8("Criar cópia editável"), QString::fromUtf8(USE_O_GERENCIADOR));
    return;
  }
  ao_criar_copia_(tela_atual_);
}

void pedir_copia_editavel(QWidget* tela) {
  // window() climbs to the top-level widget, and the cast gives null when the screen was opened
  // outside this window.
  if (auto* janela = qobject_cast<CorvelaLabApp*>(tela->window())) {
    janela->criar_copia_editavel();
    return;
  }
  dialogos().info(tela->window(), QString::fromUtf8("Criar cópia editável"), QString::fromUtf8(USE_O_GERENCIADOR));
}

void CorvelaLabApp::iniciar_tutorial() {
  // A second call changes nothing, so the panel and its background read are created once per
  // window.
  if (tutorial_) return;
  tutorial_ = new TutorialDemonstracao(nullptr, projeto);
  // Position 1 lies between the header, at 0, and the work area. The layout also gives the panel
  // its parent.
  coluna_trabalho_->insertWidget(1, tutorial_);
  const EntradaBarraLateral* entrada = entrada_da_classe(tela_atual_);
  // The current screen was shown before the panel existed, so it is passed here by hand; later
  // changes arrive through mostrar.
  tutorial_->mostrar_tela(tela_atual_, entrada ? entrada->rotulo : QString());
}

void CorvelaLabApp::abrir_versoes() { mostrar(QString::fromUtf8("Versoes")); }

// The refresh arms itself again, so nothing may call _atualizar_resumo after this, directly or
// through _dataset_ativo_alterado, if the timer is to stay stopped.
void CorvelaLabApp::encerrar() {
  relogio_resumo_.stop();
  restauracao_.stop();
}

}  // namespace corvela
