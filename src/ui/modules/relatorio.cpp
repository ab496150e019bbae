/*
 * Collects three free texts and a destination path on the interface thread, then hands copies of
 * them to a worker stage that writes the DOCX report. The constructor builds the form, and its
 * button calls executar(), which asks for the file before it starts anything. When the stage ends,
 * its second callback shows the path written in caixa. The typed texts are not cleared, so the
 * report can be generated again after a change.
 */
#include "modules/relatorio.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "components/caixa_resultado.h"
#include "components/estilo.h"
#include "modules/destino_do_arquivo.h"
#include "services/stage_actions/acao_relatorio.h"

namespace corvela {

namespace {

// The label and the box start without a parent. Adding them to a layout installed on a widget
// gives them one, so the caller must not delete the returned box.
QPlainTextEdit* caixa_rotulada(QVBoxLayout* layout, const QString& rotulo) {
  auto* nome = new QLabel(rotulo);
  auto* caixa = new QPlainTextEdit;
  caixa->setFixedHeight(55);
  // Tab moves on to the next field instead of inserting a tab character.
  caixa->setTabChangesFocus(true);
  caixa->setAccessibleName(rotulo);
  nome->setBuddy(caixa);
  layout->addWidget(nome);
  layout->addWidget(caixa);
  return caixa;
}

}  // namespace

Relatorio::Relatorio(QWidget* parent, std::shared_ptr<ProjectStore> projeto_aberto)
    : ModuloBase(
          parent, QString::fromUtf8("Relatório metodológico"),
          QString::fromUtf8("Documente pergunta, critérios, decisões, versões, linhagem e limitações do estudo."),
          std::move(projeto_aberto)) {
  QVBoxLayout* layout = layout_conteudo();
  titulo_estudo = caixa_rotulada(layout, QString::fromUtf8("Título do estudo"));
  pergunta = caixa_rotulada(layout, QString::fromUtf8("Pergunta de pesquisa"));
  criterios = caixa_rotulada(layout, QString::fromUtf8("Critérios e limitações"));
  botao_gerar = new QPushButton(QString::fromUtf8("&Gerar relatório DOCX"));
  botao_gerar->setMinimumHeight(40);
  connect(botao_gerar, &QPushButton::clicked, this, [this] { executar(); });
  layout->addWidget(botao_gerar);
  caixa = caixa_resultado(nullptr);
  caixa->setAccessibleName(QString::fromUtf8("Resultado do relatório"));
  layout->addWidget(caixa);
  layout->addStretch(1);
}

void Relatorio::executar() {
  const auto destino =
      escolher_destino(window(), projeto().get(),
                       {QString::fromUtf8("Salvar relatório metodológico"), "reports", "relatorio_metodologico.docx",
                        ".docx", QString::fromUtf8("Documento Word (*.docx)")});
  // Cancelling the dialog ends here, before any stage starts.
  if (!destino) return;
  OpcoesEtapa opcoes;
  opcoes.titulo = QString::fromUtf8("Relatório não gerado");
  opcoes.gatilhos = {botao_gerar};
  // The texts are copied now because widgets may only be read on the interface thread. Edits made
  // while the report is being written do not reach it.
  executar_etapa(
      std::move(opcoes),
      [arquivo = *destino, titulo = texto_std(titulo_estudo->toPlainText()),
       pergunta_ = texto_std(pergunta->toPlainText()),
       criterios_ = texto_std(criterios->toPlainText())](const ContextoEtapa& contexto) {
        // A borrowed pointer, null when the context holds no project.
        ProjectStore* store = contexto.projeto.get();
        return gerar_relatorio_e_registrar(store, arquivo, secoes_relatorio(store, titulo, pergunta_, criterios_));
      },
      [this](const std::filesystem::path& escrito) {
        caixa->setPlainText(QString::fromUtf8("Relatório DOCX salvo em:\n") + qtexto(escrito.string()));
        sucesso(QString::fromUtf8("Relatório gerado"));
      });
}

}  // namespace corvela
