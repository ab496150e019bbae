/*
 * Runs the launcher window and the life of the one project that can be open at a time. Opening,
 * creating and locating all lead to _entrar_no_projeto, which stores the project, registers the
 * access, hides the launcher and shows the main window. _retornar_ao_gerenciador reverses this: it
 * shuts that window, waits for background work, registers the access again, closes the store and
 * shows the list. projeto_ and janela_principal_ hold this state, and work on the store must end
 * before it is closed.
 */
#include "project_manager/project_manager_app.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "common/errors.h"
#include "common/mensagem_de_falha.h"
#include "components/estilo.h"
#include "dialogs/dialogos.h"
#include "main_window/corvela_lab_app.h"
#include "services/project_store/project_store.h"
#include "tarefas/em_segundo_plano.h"

namespace corvela {

namespace {

QPushButton* botao_grande(const char* texto) {
  auto* botao = new QPushButton(QString::fromUtf8(texto));
  botao->setMinimumHeight(48);
  QFont fonte = botao->font();
  fonte.setPointSize(fonte.pointSize() + 1);
  fonte.setBold(true);
  botao->setFont(fonte);
  return botao;
}

}  // namespace

ProjectManagerApp::ProjectManagerApp() : QWidget(nullptr) {
  setWindowTitle(QString::fromUtf8("Corvela Lab — selecione um projeto"));
  resize(900, 650);
  setMinimumSize(760, 560);
  // montar creates lista_, which _atualizar_lista fills, so the order matters.
  montar();
  _atualizar_lista();
  // The launcher lives as long as the program: its warnings are shown by it, over whichever window is in front.
  receptor_anterior_ = definir_receptor_de_avisos([alvo = QPointer<ProjectManagerApp>(this)](const std::string& texto) {
    // A warning may be raised on a worker thread, so it is queued to the application object and
    // its dialog opens on the UI thread.
    QMetaObject::invokeMethod(
        qApp,
        [alvo, texto] {
          // Tested when the queued call runs, since the launcher may have been destroyed after the
          // warning was raised.
          if (alvo) alvo->_mostrar_aviso(texto);
        },
        Qt::QueuedConnection);
  });
}

void ProjectManagerApp::_mostrar_aviso(const std::string& texto) {
  // The launcher is hidden while a project is open, so the main window is the dialog's parent
  // then.
  QWidget* dono = janela_principal_ ? static_cast<QWidget*>(janela_principal_.data()) : this;
  dialogos().aviso(dono, QString::fromUtf8("Aviso"), qtexto(texto));
}

ProjectManagerApp::~ProjectManagerApp() {
  definir_receptor_de_avisos(std::move(receptor_anterior_));
  // The main window is our child: make sure nothing outlives the store.
  if (janela_principal_) {
    janela_principal_->encerrar();
    // Deleted explicitly because QWidget's own destructor, which deletes children, runs after the
    // members of this class, projeto_ included, are gone.
    delete janela_principal_.data();
  }
  if (projeto_) {
    aguardar_trabalhos();
    // An exception leaving a destructor would end the program, so a failed close is swallowed.
    try {
      projeto_->close();
    } catch (const std::exception&) {
    }
  }
}

void ProjectManagerApp::montar() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(28, 22, 28, 22);
  layout->setSpacing(10);
  layout->addWidget(rotulo_titulo(QString::fromUtf8("CORVELA LAB"), 24));
  layout->addWidget(rotulo_discreto(QString::fromUtf8("Selecione um projeto para começar sua pesquisa")));

  auto* acoes = new QHBoxLayout;
  auto* criar = botao_grande("&Criar novo projeto");
  auto* abrir = botao_grande("&Abrir projeto existente");
  auto* demo = botao_grande("Abrir &demonstração sintética");
  auto* copia = botao_grande("Criar cópia &editável");
  for (auto* botao : {criar, abrir, demo, copia}) acoes->addWidget(botao);
  layout->addLayout(acoes);
  auto* reiniciar = new QPushButton(QString::fromUtf8("&Reiniciar demonstração original"));
  auto* linha_reiniciar = new QHBoxLayout;
  linha_reiniciar->addWidget(reiniciar);
  linha_reiniciar->addStretch();
  layout->addLayout(linha_reiniciar);

  layout->addSpacing(6);
  layout->addWidget(rotulo_titulo(QString::fromUtf8("Projetos fixados e recentes"), 13));
  auto* rolagem = new QScrollArea;
  rolagem->setWidgetResizable(true);
  auto* conteudo = new QWidget;
  lista_ = new QVBoxLayout(conteudo);
  // Keeps a short list at the top instead of spreading the cards over the whole height.
  lista_->setAlignment(Qt::AlignTop);
  rolagem->setWidget(conteudo);
  layout->addWidget(rolagem, 1);

  connect(criar, &QPushButton::clicked, this, [this] { _abrir_criacao(); });
  connect(abrir, &QPushButton::clicked, this, &ProjectManagerApp::_abrir_projeto_existente);
  connect(demo, &QPushButton::clicked, this, &ProjectManagerApp::_abrir_demonstracao);
  connect(copia, &QPushButton::clicked, this, &ProjectManagerApp::_criar_copia_demonstracao);
  connect(reiniciar, &QPushButton::clicked, this, &ProjectManagerApp::_reiniciar_demonstracao);
}

// Takes over an open store. projeto_ must be set first, because _registrar_acesso reads it. A
// failure to register is held back until the main window is up, so the warning appears over it.
void ProjectManagerApp::_entrar_no_projeto(std::shared_ptr<ProjectStore> projeto, bool novo) {
  projeto_ = std::move(projeto);
  const QString falha_da_lista = _registrar_acesso();
  hide();
  auto* janela = new CorvelaLabApp(this, projeto_, [this] { _retornar_ao_gerenciador(); });
  janela->definir_ao_fechar([this] { _retornar_ao_gerenciador(); });
  janela_principal_ = janela;
  janela->show();
  // An unwritable projects list must not keep the researcher out of the project.
  if (!falha_da_lista.isEmpty())
    dialogos().aviso(janela, QString::fromUtf8("Lista de projetos não atualizada"), falha_da_lista);
  // The timer lets the window appear before the question; with `this` as context it does not fire
  // if the launcher is destroyed first.
  if (novo) QTimer::singleShot(200, this, &ProjectManagerApp::_escolha_inicial);
}

// Returns the error message, or empty text on success, and leaves it to the caller when to show
// it.
QString ProjectManagerApp::_registrar_acesso() {
  try {
    registry.registrar(projeto_->info(), std::nullopt, projeto_->resumo());
  } catch (const std::exception& e) {
    return qtexto(mensagem_de_falha(e));
  }
  return {};
}

void ProjectManagerApp::_escolha_inicial() {
  if (!janela_principal_) return;
  // The values follow the order of the options below: 0 collects, 1 imports. "Começar vazio" would
  // be 2 and needs no action.
  enum { COLETAR, IMPORTAR };
  const int resposta = dialogos().escolher(janela_principal_, QString::fromUtf8("Próximo passo"),
                                           QString::fromUtf8("Projeto criado. Como deseja começar?"),
                                           {QString::fromUtf8("Coletar do YouTube"),
                                            QString::fromUtf8("Importar arquivo"), QString::fromUtf8("Começar vazio")});
  // The dialog runs while the application goes on, so the window may be gone by the time it is
  // answered.
  if (!janela_principal_) return;
  if (resposta == COLETAR) janela_principal_->mostrar("Coleta");
  if (resposta == IMPORTAR) janela_principal_->mostrar("Tratamento");
}

// Leaves the open project, unless an operation is running: then it warns and changes nothing, and
// callers can tell by janela_principal_ still being set. Without an open project it just shows the
// refreshed list.
void ProjectManagerApp::_retornar_ao_gerenciador() {
  if (janela_principal_) {
    if (janela_principal_->_operacao_ativa()) {
      dialogos().aviso(janela_principal_, QString::fromUtf8("Operação em andamento"),
                       QString::fromUtf8("Aguarde a operação atual terminar ou cancele-a antes de trocar de projeto."));
      return;
    }
    janela_principal_->encerrar();
    janela_principal_->hide();
    // Deferred: this may run inside the window's own close handler.
    janela_principal_->deleteLater();
    // Cleared at once, because the deferred deletion would leave the pointer set and callers would
    // take the window for open.
    janela_principal_ = nullptr;
  }
  if (projeto_) {
    // Page reads still in flight finish before the connection goes.
    aguardar_trabalhos();
    // The card of the project just left shows what was done in it.
    const QString falha_da_lista = _registrar_acesso();
    if (!falha_da_lista.isEmpty())
      dialogos().aviso(this, QString::fromUtf8("Lista de projetos não atualizada"), falha_da_lista);
    try {
      projeto_->close();
    } catch (const std::exception&) {
    }
    projeto_.reset();
  }
  // The store is closed by now, so the list is built from the access registered just above.
  show();
  _atualizar_lista();
}

// The event is ignored so that _fechar alone decides: it may refuse, and otherwise it removes the
// window itself.
void ProjectManagerApp::closeEvent(QCloseEvent* evento) {
  evento->ignore();
  _fechar();
}

void ProjectManagerApp::_fechar() {
  if (janela_principal_) {
    if (janela_principal_->_operacao_ativa()) {
      dialogos().aviso(
          janela_principal_, QString::fromUtf8("Operação em andamento"),
          QString::fromUtf8("Aguarde a operação atual terminar ou cancele-a antes de fechar o aplicativo."));
      return;
    }
    // Returning to the launcher closes the project in the usual order; it also shows the launcher,
    // hence the hide that follows.
    _retornar_ao_gerenciador();
  }
  hide();
  deleteLater();
}

void ProjectManagerApp::_abrir_projeto_existente() {
  const QString pasta = dialogos().escolher_pasta(this, QString::fromUtf8("Selecione a pasta do projeto"));
  if (!pasta.isEmpty()) _abrir_caminho(texto_std(pasta));
}

void ProjectManagerApp::_abrir_caminho(const std::filesystem::path& pasta) {
  std::shared_ptr<ProjectStore> aberto;
  // The store is opened before anything on screen changes, so a folder that cannot be opened
  // leaves the launcher as it was.
  try {
    aberto = ProjectStore::open(pasta);
  } catch (const std::exception& e) {
    dialogos().erro(this, QString::fromUtf8("Projeto não aberto"), qtexto(mensagem_de_falha(e)));
    return;
  }
  _entrar_no_projeto(std::move(aberto), false);
}

void ProjectManagerApp::_localizar(const Object& entrada) {
  const QString pasta = dialogos().escolher_pasta(this, QString::fromUtf8("Localizar pasta do projeto"));
  if (pasta.isEmpty()) return;
  std::shared_ptr<ProjectStore> aberto;
  // Opening comes before the old entry is removed, so a wrong folder does not cost the user that
  // entry.
  try {
    aberto = ProjectStore::open(texto_std(pasta));
  } catch (const std::exception& e) {
    dialogos().erro(this, QString::fromUtf8("Projeto não localizado"), qtexto(mensagem_de_falha(e)));
    return;
  }
  // The old reference goes; the new folder is registered unpinned on entering.
  if (const Value& antigo = entrada.get("path"); antigo.is_text()) {
    // A failed removal only warns; the project is open already and is entered anyway.
    try {
      registry.remover(antigo.as_text());
    } catch (const std::exception& e) {
      dialogos().aviso(this, QString::fromUtf8("Lista de projetos não atualizada"), qtexto(mensagem_de_falha(e)));
    }
  }
  _entrar_no_projeto(std::move(aberto), false);
}

}  // namespace corvela
