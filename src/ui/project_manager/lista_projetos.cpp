// The launcher's card list and its creation form.
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/arquivos.h"
#include "common/celula.h"
#include "common/errors.h"
#include "common/mensagem_de_falha.h"
#include "common/tempo.h"
#include "components/estilo.h"
#include "dialogs/dialogos.h"
#include "dialogs/janela_modal.h"
#include "main_window/corvela_lab_app.h"
#include "project_manager/formulario_criacao.h"
#include "project_manager/project_manager_app.h"
#include "services/project_store/project_store.h"

namespace fs = std::filesystem;

namespace corvela {

namespace {

// The member as text, or `padrao` when the entry lacks it.
QString campo(const Object& entrada, const char* chave, const char* padrao) {
  // An empty text counts as missing too, so an entry with a blank dataset or stage still shows the
  // default.
  const Value& valor = entrada.get(chave);
  if (valor.is_null() || (valor.is_text() && valor.as_text().empty())) return QString::fromUtf8(padrao);
  return qtexto(_texto(valor));
}

// The registered access time as people read it; a value that is not a time is shown as stored.
QString ultimo_acesso(const Object& entrada) {
  // The default passes through data_legivel as well; it is not a time, so it comes back unchanged.
  const QString texto = campo(entrada, "last_access", "não registrado");
  if (auto legivel = data_legivel(texto_std(texto))) return qtexto(*legivel);
  return texto;
}

// The error_code overloads report an unreachable folder as absent instead of throwing, so one bad
// entry cannot stop the list from being built.
bool projeto_presente(const fs::path& pasta) {
  std::error_code ec;
  return fs::is_directory(pasta, ec) && fs::exists(pasta / "project.sqlite", ec);
}

QPushButton* botao_cartao(const char* texto, QHBoxLayout* linha) {
  auto* botao = new QPushButton(QString::fromUtf8(texto));
  // The width follows the label in the current font: a text 50 pixels wide gives a minimum of 78.
  botao->setMinimumWidth(botao->fontMetrics().horizontalAdvance(botao->text()) + 28);
  linha->addWidget(botao);
  return botao;
}

}  // namespace

void ProjectManagerApp::_atualizar_lista() {
  // takeAt hands over the layout item, which is deleted here. The widget itself goes through
  // deleteLater, because this method may be running inside the click of a button on that very
  // card.
  while (QLayoutItem* item = lista_->takeAt(0)) {
    if (QWidget* w = item->widget()) w->deleteLater();
    delete item;
  }
  std::vector<Object> entradas;
  try {
    entradas = registry.listar();
  } catch (const std::exception&) {
    // An unreadable registry lists nothing.
  }
  // An empty registry and one that could not be read both end here, with the same message.
  if (entradas.empty()) {
    auto* vazio = rotulo_discreto(QString::fromUtf8("Nenhum projeto recente. Crie ou abra um projeto para começar."));
    vazio->setObjectName("lista_vazia");
    lista_->addWidget(vazio);
    return;
  }
  for (const Object& entrada : entradas) lista_->addWidget(_cartao_projeto(entrada));
}

std::vector<QFrame*> ProjectManagerApp::cartoes() const {
  std::vector<QFrame*> encontrados;
  // The name test is needed besides the cast: QLabel derives from QFrame, so the "lista_vazia"
  // label would otherwise count as a card.
  for (int i = 0; i < lista_->count(); ++i)
    if (auto* cartao = qobject_cast<QFrame*>(lista_->itemAt(i)->widget()); cartao && cartao->objectName() == "cartao")
      encontrados.push_back(cartao);
  return encontrados;
}

// Builds the card for one registry entry. Whether the folder still holds a project is checked
// once, here, and decides both the text and the buttons: open and pin when it does, locate when it
// does not.
QFrame* ProjectManagerApp::_cartao_projeto(const Object& entrada) {
  const std::string caminho = entrada.get("path").is_text() ? entrada.get("path").as_text() : std::string();
  const fs::path pasta = expandir_usuario(caminho);
  const bool fixado = entrada.get("pinned").truthy();
  QString nome = campo(entrada, "name", "");
  // Without a registered name the last part of the path serves, so "/dados/corpus" gives "corpus".
  // A path that ends in a slash, or is empty, has no last part and falls through to "Projeto".
  if (nome.isEmpty()) nome = QString::fromStdString(pasta.filename().string());
  if (nome.isEmpty()) nome = QString::fromUtf8("Projeto");

  auto* cartao = new QFrame;
  cartao->setObjectName("cartao");
  cartao->setFrameShape(QFrame::StyledPanel);
  auto* linha = new QHBoxLayout(cartao);
  auto* textos = new QVBoxLayout;
  auto* titulo = rotulo_titulo((fixado ? QString::fromUtf8("★ ") : QString()) + nome, 12);
  titulo->setObjectName("titulo");
  textos->addWidget(titulo);
  const QString pasta_texto = QString::fromStdString(pasta.string());
  const bool presente = projeto_presente(pasta);
  QString detalhes;
  if (presente) {
    // All five values go in through one arg call, so a "%2" inside a dataset name or a path is not
    // taken for a marker.
    detalhes = QString::fromUtf8("Último acesso: %1\nDataset: %2 · %3 registros · Etapa: %4\n%5")
                   .arg(ultimo_acesso(entrada), campo(entrada, "dataset", SEM_DATASET),
                        campo(entrada, "record_count", "0"), campo(entrada, "stage", "Projeto criado"), pasta_texto);
  } else {
    detalhes = QString::fromUtf8("Projeto não encontrado no local original.\n%1").arg(pasta_texto);
  }
  auto* rotulo_detalhes = rotulo_discreto(detalhes);
  rotulo_detalhes->setObjectName("detalhes");
  rotulo_detalhes->setWordWrap(true);
  textos->addWidget(rotulo_detalhes);
  linha->addLayout(textos, 1);

  auto* botoes = new QHBoxLayout;
  if (presente) {
    // The handlers capture copies, since `entrada` refers to a vector that is gone once
    // _atualizar_lista returns.
    connect(botao_cartao("Abrir", botoes), &QPushButton::clicked, this, [this, pasta] { _abrir_caminho(pasta); });
    connect(botao_cartao(fixado ? "Desafixar" : "Fixar", botoes), &QPushButton::clicked, this, [this, caminho, fixado] {
      // The registry gets the path as stored, not the expanded folder, so that it matches the
      // entry. The inner lambda may capture by reference because _alterar_lista runs it before
      // returning.
      _alterar_lista(fixado ? "Projeto não desafixado" : "Projeto não fixado",
                     [&] { registry.fixar(caminho, !fixado); });
    });
  } else {
    connect(botao_cartao("Localizar projeto", botoes), &QPushButton::clicked, this,
            [this, entrada] { _localizar(entrada); });
  }
  auto* remover = botao_cartao("Remover da lista", botoes);
  remover->setFlat(true);
  remover->setStyleSheet("QPushButton { border: 1px solid palette(mid); border-radius: 4px; padding: 4px 10px; }");
  connect(remover, &QPushButton::clicked, this,
          [this, caminho] { _alterar_lista("Projeto não removido da lista", [&] { registry.remover(caminho); }); });
  linha->addLayout(botoes);
  return cartao;
}

// Runs a change on the registry and rebuilds the cards only if it succeeded; on failure the error
// appears under `titulo` and the list stays as it is. The rebuild discards the card whose button
// was clicked.
void ProjectManagerApp::_alterar_lista(const char* titulo, const std::function<void()>& mudanca) {
  try {
    mudanca();
  } catch (const std::exception& e) {
    dialogos().erro(this, QString::fromUtf8(titulo), qtexto(mensagem_de_falha(e)));
    return;
  }
  _atualizar_lista();
}

FormularioCriacao* ProjectManagerApp::_abrir_criacao() {
  auto* formulario = new FormularioCriacao(this);
  // The form stays open across failed attempts, so this connection may run _criar_projeto several
  // times.
  connect(formulario, &FormularioCriacao::criar_pedido, this, [this, formulario] { _criar_projeto(formulario); });
  abrir_como_modal(formulario, formulario->nome);
  return formulario;
}

bool ProjectManagerApp::_criar_projeto(FormularioCriacao* formulario) {
  std::shared_ptr<ProjectStore> criado;
  try {
    // Name, folder and researcher lose their surrounding spaces, while the description is stored
    // as typed.
    criado = ProjectStore::create(
        texto_std(formulario->local->text().trimmed()), texto_std(formulario->nome->text().trimmed()),
        texto_std(formulario->descricao->toPlainText()), texto_std(formulario->pesquisador->text().trimmed()));
  } catch (const std::exception& e) {
    // The form stays open with what was typed, whatever failed (the store, the file system, the memory).
    dialogos().erro(formulario, QString::fromUtf8("Projeto não criado"), qtexto(mensagem_de_falha(e)));
    return false;
  }
  // The form closes before the launcher is hidden and the project window appears, so it is not
  // left open over them.
  formulario->close();
  // `true` marks the project as new, which schedules the question about how to begin.
  _entrar_no_projeto(std::move(criado), true);
  return true;
}

}  // namespace corvela
