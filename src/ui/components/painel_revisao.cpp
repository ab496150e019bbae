/*
 * Shows a review summary as one line of text, above a button that runs the caller's callback. A
 * table given to atualizar is summarised and passed to mostrar_resumo, which also takes a summary
 * computed elsewhere and replaces the label's text.
 */
#include "components/painel_revisao.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/celula.h"
#include "components/estilo.h"
#include "services/corpus/review.h"

namespace corvela {

namespace {

// The ten counts shown, in the order in which the summary gives them.
bool faz_parte_do_resumo(const std::string& chave) {
  // Three fixed keys and the review states are accepted; other entries of the summary are left out
  // of the label.
  if (chave == "Total" || chave == "Alta confiança" || chave == "Baixa confiança") return true;
  for (const auto& estado : ESTADOS_REVISAO)
    if (estado == chave) return true;
  return false;
}

}  // namespace

PainelRevisao::PainelRevisao(QWidget* parent, std::function<void()> ao_prioritarios)
    : QFrame(parent), ao_prioritarios_(std::move(ao_prioritarios)) {
  setObjectName("painel_revisao");
  setFrameShape(QFrame::StyledPanel);
  auto* layout = new QVBoxLayout(this);
  resumo = new QLabel(QString::fromUtf8("Revisão: nenhum resultado carregado"));
  resumo->setObjectName("resumo_revisao");
  resumo->setWordWrap(true);
  layout->addWidget(resumo);
  layout->addWidget(
      rotulo_discreto(QString::fromUtf8("Confiança é indicador operacional; não é probabilidade calibrada.")));
  auto* prioritarios = new QPushButton(QString::fromUtf8("&Revisar casos prioritários"));
  connect(prioritarios, &QPushButton::clicked, this, [this] {
    // The callback is empty by default, and calling an empty std::function throws.
    if (ao_prioritarios_) ao_prioritarios_();
  });
  layout->addWidget(prioritarios, 0, Qt::AlignLeft);
}

void PainelRevisao::atualizar(const RecordTable& frame) { mostrar_resumo(resumo_revisao(&frame)); }

void PainelRevisao::mostrar_resumo(const Object& resumo_calculado) {
  QStringList itens;
  // The summary's own order is kept, as the filter only drops entries.
  for (const auto& [chave, valor] : resumo_calculado)
    if (faz_parte_do_resumo(chave)) itens << QString::fromUtf8("%1: %2").arg(qtexto(chave), qtexto(_texto(valor)));
  resumo->setText(QString::fromUtf8("Revisão — ") + itens.join(QString::fromUtf8(" · ")));
}

}  // namespace corvela
