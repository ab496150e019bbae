/*
 * Shows a guidance panel for the current stage, combining fixed advice with what the demonstration
 * project already holds. The content is read once in the background, while mostrar_tela may be
 * called before or after it arrives. Both paths end in preencher, which writes the labels from
 * whatever is known by then.
 */
#include "main_window/tutorial_demonstracao.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "components/estilo.h"
#include "components/tecla_livre.h"
#include "tarefas/em_segundo_plano.h"

namespace corvela {

namespace {

QLabel* paragrafo(QVBoxLayout* layout, const char* nome) {
  auto* rotulo = new QLabel;
  rotulo->setObjectName(nome);
  rotulo->setWordWrap(true);
  // Content read from the project is shown as typed, never interpreted as markup.
  rotulo->setTextFormat(Qt::PlainText);
  layout->addWidget(rotulo);
  return rotulo;
}

}  // namespace

TutorialDemonstracao::TutorialDemonstracao(QWidget* parent, const std::shared_ptr<ProjectStore>& projeto)
    : QWidget(parent) {
  setObjectName("painel_tutorial");
  auto* margem = new QVBoxLayout(this);
  margem->setContentsMargins(12, 8, 12, 0);
  // The palette's roles, no style sheet: the panel follows a change between light and dark.
  auto* quadro = new QFrame;
  quadro->setFrameShape(QFrame::StyledPanel);
  quadro->setAutoFillBackground(true);
  quadro->setBackgroundRole(QPalette::AlternateBase);
  margem->addWidget(quadro);
  auto* linha = new QHBoxLayout(quadro);
  linha->setContentsMargins(14, 8, 10, 8);
  auto* textos = new QVBoxLayout;
  textos->setSpacing(3);
  titulo = paragrafo(textos, "titulo_tutorial");
  QFont negrito = titulo->font();
  negrito.setBold(true);
  titulo->setFont(negrito);
  faz = paragrafo(textos, "tutorial_faz");
  primeiro_passo = paragrafo(textos, "tutorial_primeiro_passo");
  contem = paragrafo(textos, "tutorial_contem");
  linha->addLayout(textos, 1);
  botao_entendi = new QPushButton(QString::fromUtf8("Entendi"));
  connect(botao_entendi, &QPushButton::clicked, this, &TutorialDemonstracao::fechar);
  linha->addWidget(botao_entendi, 0, Qt::AlignTop);
  // Stays hidden until mostrar_tela names a stage that has guidance.
  hide();

  // The task holds its own shared pointer, so the store object lives until the read ends.
  executar_em_segundo_plano(
      this, [projeto] { return ler_conteudo_demonstracao(*projeto); },
      [this](ConteudoDemonstracao conteudo) {
        conteudo_ = std::move(conteudo);
        preencher();
      },
      [this](const QString& mensagem) {
        falha_leitura_ = mensagem;
        preencher();
      });
}

void TutorialDemonstracao::mostrar_tela(const QString& classe, const QString& rotulo) {
  tela_ = classe;
  rotulo_ = rotulo.simplified();
  // Asked with empty content just to learn whether the stage has guidance at all.
  if (classe.isEmpty() || fechadas_.contains(classe) || !orientacao_da_etapa(texto_std(classe), {})) {
    hide();
    return;
  }
  preencher();
  show();
  dar_tecla_livre(botao_entendi);
}

// May run twice for one stage: first with the reading notice, then with the content or the error.
// It does nothing if the current screen has no guidance.
void TutorialDemonstracao::preencher() {
  const std::optional<OrientacaoEtapa> orientacao =
      orientacao_da_etapa(texto_std(tela_), conteudo_.value_or(ConteudoDemonstracao{}));
  if (!orientacao) return;
  titulo->setText(QString::fromUtf8("Tutorial · %1").arg(rotulo_));
  faz->setText(QString::fromUtf8("O que esta etapa faz: ") + qtexto(orientacao->faz));
  primeiro_passo->setText(QString::fromUtf8("Clique primeiro: ") + qtexto(orientacao->primeiro_passo));
  QString ja_contem = QString::fromUtf8("lendo o projeto…");
  if (conteudo_)
    ja_contem = qtexto(orientacao->contem);
  else if (!falha_leitura_.isEmpty())
    ja_contem = QString::fromUtf8("Não foi possível ler a demonstração: ") + falha_leitura_;
  contem->setText(QString::fromUtf8("O que a demonstração já contém: ") + ja_contem);
}

void TutorialDemonstracao::fechar() {
  // Remembered by class, so mostrar_tela keeps the panel hidden for this stage while others still
  // show theirs.
  fechadas_.insert(tela_);
  hide();
}

}  // namespace corvela
