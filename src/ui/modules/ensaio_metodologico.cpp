/*
 * Runs the whole flow on one video and logs it in a text box. executar checks the typed identifier
 * on the UI thread and hands a copy to a worker through the base's executar_etapa. Each progress
 * report comes back through _atualizar_progresso, and the list of files produced ends in
 * _teste_concluido. That method keeps the folder in pasta_resultados and builds the button whose
 * click has abrir_pasta open it.
 */
#include "modules/ensaio_metodologico.h"

#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QUrl>
#include <QVBoxLayout>

#include "components/caixa_resultado.h"
#include "components/estilo.h"
#include "components/nome_acessivel.h"
#include "dialogs/dialogos.h"
#include "services/project_store/project_store.h"

namespace corvela {

namespace {
constexpr const char* COR_PROGRESSO = "#1f6feb";
}

EnsaioMetodologico::EnsaioMetodologico(QWidget* parent, std::shared_ptr<ProjectStore> projeto_aberto)
    : ModuloBase(parent, QString::fromUtf8("Ensaio metodológico"),
                 QString::fromUtf8("Valide o fluxo completo com um único vídeo informado por você, da coleta à "
                                   "geração dos arquivos de análise."),
                 std::move(projeto_aberto)) {
  QVBoxLayout* layout = layout_conteudo();
  auto* rotulo_video = new QLabel(QString::fromUtf8("ID do vídeo para o teste"));
  layout->addWidget(rotulo_video);
  video_id = new QLineEdit;
  nomear_pelo_rotulo(video_id, rotulo_video);
  video_id->setPlaceholderText(QString::fromUtf8("Cole somente o ID do vídeo, sem URL ou playlist"));
  layout->addWidget(video_id);
  auto* nota = rotulo_discreto(QString::fromUtf8(
      "O teste usa os limites definidos em config.yaml: até 300 comentários principais e 300 respostas."));
  nota->setWordWrap(true);
  layout->addWidget(nota);
  botao_executar = new QPushButton(QString::fromUtf8("&Executar ensaio com vídeo informado"));
  botao_executar->setMinimumHeight(40);
  connect(botao_executar, &QPushButton::clicked, this, [this] { executar(); });
  layout->addWidget(botao_executar);
  caixa = caixa_resultado(nullptr);
  layout->addWidget(caixa);
  // An empty container of its own, so that _teste_concluido can clear and refill the results
  // without touching the fixed controls above.
  area_resultados_ = new QWidget;
  new QVBoxLayout(area_resultados_);
  layout->addWidget(area_resultados_);
  layout->addStretch(1);
}

void EnsaioMetodologico::executar() {
  const QString id = video_id->text().trimmed();
  // The trim comes first, so a field with only spaces counts as empty. Something like "abc&list=x"
  // is refused here, before any worker starts.
  if (id.isEmpty() || id.contains('&') || id.contains('?')) {
    dialogos().erro(window(), QString::fromUtf8("ID inválido"),
                    QString::fromUtf8("Informe somente o ID do vídeo, sem parâmetros de playlist ou URL completa."));
    return;
  }
  // Wipes the log of the previous run; all later messages of this run are appended.
  caixa->setPlainText(QString::fromUtf8("Iniciando teste..."));
  OpcoesEtapa opcoes;
  opcoes.titulo = QString::fromUtf8("Teste metodológico");
  opcoes.gatilhos = {botao_executar};
  opcoes.progresso = ModoProgresso::Fracoes;
  opcoes.resumo_falha = QString::fromUtf8("Teste não concluído");
  opcoes.ao_progresso = [this](const QString& mensagem, double) { _atualizar_progresso(mensagem); };
  opcoes.ao_falhar = [this](const QString& mensagem) { anexar(QString::fromUtf8("Erro: ") + mensagem); };
  // The identifier is converted and copied into the work, which runs off the UI thread and must
  // not read video_id. Without a project `saida` stays empty and goes on as no output folder.
  executar_etapa(
      std::move(opcoes),
      [video = texto_std(id)](const ContextoEtapa& contexto) {
        std::optional<std::filesystem::path> saida;
        if (contexto.projeto) saida = contexto.projeto->root() / "outputs";
        return executar_teste_metodologico(video, std::nullopt, contexto.progresso, saida);
      },
      [this](const ArquivosTeste& arquivos) { _teste_concluido(arquivos); });
}

void EnsaioMetodologico::abrir_pasta() {
  if (!pasta_resultados) return;
  QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(pasta_resultados->string())));
}

// With ao_progresso set, the base moves the bar but leaves the status line alone, so its text and
// colour are written here.
void EnsaioMetodologico::_atualizar_progresso(const QString& mensagem) {
  status()->setStyleSheet(QString("color: %1;").arg(COR_PROGRESSO));
  status()->setText(mensagem);
  anexar(mensagem);
}

void EnsaioMetodologico::_teste_concluido(const ArquivosTeste& arquivos) {
  // The folder is taken from the first file: "/p/outputs/t/a.csv" gives "/p/outputs/t". The check
  // is needed because front() requires at least one element.
  if (!arquivos.empty()) pasta_resultados = arquivos.front().second.parent_path();
  const QString pasta = pasta_resultados ? QString::fromStdString(pasta_resultados->string()) : QString();
  sucesso(QString::fromUtf8("Teste metodológico concluído"));
  anexar(QString::fromUtf8("Teste metodológico concluído. Os arquivos foram salvos em %1.").arg(pasta));

  // Only the latest run is offered.
  QLayout* layout = area_resultados_->layout();
  // takeAt hands over the layout item, and deleting the item does not delete its widget, so both
  // are deleted. Without this, each run would add another button and count.
  while (QLayoutItem* item = layout->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  auto* abrir = new QPushButton(QString::fromUtf8("&Abrir pasta dos resultados"));
  connect(abrir, &QPushButton::clicked, this, [this] { abrir_pasta(); });
  layout->addWidget(abrir);
  layout->addWidget(rotulo_discreto(QString("%1 arquivos gerados").arg(arquivos.size())));
}

void EnsaioMetodologico::anexar(const QString& linha) {
  caixa->appendPlainText(linha);
  // Jumps to the newest line even if the reader had scrolled up.
  caixa->verticalScrollBar()->setValue(caixa->verticalScrollBar()->maximum());
}

}  // namespace corvela
