/*
 * Lays out the frame that the stage screens share and passes their dataset work on to the project
 * services. Title and description stay fixed above a scroll area; progress bar, status line and
 * dataset browser scroll with whatever a subclass adds below them. Screens report through sucesso,
 * falha and definir_progresso, which write to the same bar and line.
 */
#include "components/modulo_base.h"

#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QVBoxLayout>

#include "common/errors.h"
#include "components/estilo.h"
#include "components/navegador_dataset.h"
#include "dialogos/dialogos.h"
#include "services/stage_actions/importacao.h"
#include "services/project_store/project_store.h"

namespace corvela {

namespace {
// definir_progresso scales its fraction to these steps, so the bar moves in thousandths: 0.5 gives
// 500.
constexpr int PASSOS_PROGRESSO = 1000;
}

ModuloBase::ModuloBase(QWidget* parent, const QString& titulo, const QString& descricao,
                       std::shared_ptr<ProjectStore> projeto_)
    : QFrame(parent), projeto(std::move(projeto_)) {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(rotulo_titulo(titulo, 20));
  auto* descricao_ = rotulo_discreto(descricao);
  descricao_->setWordWrap(true);
  descricao_->setMaximumWidth(760);
  layout->addWidget(descricao_);

  conteudo = new QScrollArea;
  conteudo->setWidgetResizable(true);
  conteudo->setFrameShape(QFrame::NoFrame);
  conteudo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* interno = new QWidget;
  layout_conteudo_ = new QVBoxLayout(interno);
  conteudo->setWidget(interno);
  layout->addWidget(conteudo, 1);

  progresso = new QProgressBar;
  progresso->setRange(0, PASSOS_PROGRESSO);
  progresso->setValue(0);
  progresso->setTextVisible(false);
  status = new QLabel(QString::fromUtf8(STATUS_INICIAL));
  status->setObjectName("status");
  status->setWordWrap(true);
  // The member is passed on because the parameter projeto_ was already moved from.
  navegador_dataset = new NavegadorDataset(interno, projeto);
  layout_conteudo_->addWidget(progresso);
  layout_conteudo_->addWidget(status);
  layout_conteudo_->addWidget(navegador_dataset);
}

// A screen that does not override this fails with an error when run.
void ModuloBase::executar() { throw Error("Esta etapa não implementa uma ação principal."); }

// Empty, not throwing, so screens without AI settings can be called too.
void ModuloBase::atualizar_configuracao_ia(const Object&) {}

void ModuloBase::sucesso(const QString& texto) {
  progresso->setValue(PASSOS_PROGRESSO);
  status->setStyleSheet(QString("color: %1;").arg(COR_SUCESSO));
  status->setText(QString::fromUtf8("✓ ") + texto);
}

// The progress bar is left where the work stopped.
void ModuloBase::falha(const QString& titulo, const QString& mensagem) {
  dialogos().erro(this, titulo, mensagem);
  status->setStyleSheet(QString("color: %1;").arg(COR_AVISO));
  status->setText(QString::fromUtf8("⚠ ") + mensagem);
}

void ModuloBase::definir_progresso(double fracao) {
  // Clamped first: 1.2 fills the bar at 1000 and -0.1 leaves it at 0.
  progresso->setValue(static_cast<int>(std::clamp(fracao, 0.0, 1.0) * PASSOS_PROGRESSO));
}

// The corvela:: prefix is needed, since the member's own name hides the free function. Without a
// project the pointer passed is null.
RecordTable ModuloBase::carregar_dataset_ativo() { return corvela::carregar_dataset_ativo(projeto.get()); }

std::optional<std::string> ModuloBase::criar_derivado(const RecordTable& frame, const std::string& nome,
                                                      const std::string& etapa, const Object& parametros,
                                                      const std::string& origem,
                                                      const std::optional<std::string>& parent_id) {
  return corvela::criar_derivado(projeto.get(), frame, nome, etapa, parametros, origem, parent_id);
}

}  // namespace corvela
