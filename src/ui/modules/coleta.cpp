/*
 * Builds the collection screen from top to bottom and keeps its resume button in step with the
 * project's checkpoints. The public constructor reads the limits and passes them to the private
 * one, which calls the montar_ methods in display order, because each appends to the same layout.
 * Clicks reach the screen's methods through lambdas. The resume button is rebuilt apart from the
 * rest, and needs the area and the two neighbouring buttons that montar_botoes creates. Feedback
 * goes to the status line through mostrar_status and to the log through anexar.
 */
#include "modules/coleta.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "components/caixa_resultado.h"
#include "components/estilo.h"
#include "main_window/corvela_lab_app.h"

namespace corvela {

namespace {

// The button starts disabled, so the second rule is the look it has first. Without it, the fixed
// red would stay the same whether or not there is something to cancel.
constexpr const char* ESTILO_CANCELAR =
    "QPushButton { background-color: #c62828; color: white; border: 1px solid #8e1b1b; border-radius: 4px; "
    "padding: 6px; }"
    "QPushButton:disabled { background-color: #e8bcbc; color: #7d2a2a; border-color: #d39a9a; }";

}  // namespace

// Delegates so that the limits are read once: two of them fill const members, which must be set in
// the initialiser list, and the third becomes the default of the per-video field.
Coleta::Coleta(QWidget* parent, std::shared_ptr<ProjectStore> projeto_aberto)
    : Coleta(parent, std::move(projeto_aberto), limites_de_coleta()) {}

Coleta::Coleta(QWidget* parent, std::shared_ptr<ProjectStore> projeto_aberto, const LimitesColeta& limites)
    : ModuloBase(parent, QString::fromUtf8("Coleta de comentários"),
                 QString::fromUtf8("Informe um link, IDs de vídeos ou uma playlist do YouTube e colete comentários "
                                   "públicos. Cada coleta cria uma nova versão do dataset."),
                 std::move(projeto_aberto)),
      max_videos(limites.max_videos_por_coleta), max_total(limites.max_comentarios_total) {
  montar_fonte();
  // "Iniciar coleta" right after the source and its limits, in view on a
  // laptop's screen; the search for videos, taller, follows it.
  montar_parametros(limites.comentarios_por_video);
  montar_botoes();
  // tabela_cobertura is added to the layout below and no earlier step creates it, so it has to
  // exist when this call returns.
  montar_busca_de_videos();
  caixa = caixa_resultado(nullptr);
  caixa->setAccessibleName(QString::fromUtf8("Resultados da coleta"));
  layout_conteudo()->addWidget(caixa);
  layout_conteudo()->addWidget(tabela_cobertura);
  layout_conteudo()->addStretch(1);
  // Must follow montar_botoes, which creates the area that holds the button and its neighbours in
  // the tab order.
  reconstruir_botao_retomar();
}

// Typing a link starts nothing; only the button calls interpretar_fonte. The accessible names are
// copied from the visible labels, so a changed label carries over to screen readers.
void Coleta::montar_fonte() {
  QVBoxLayout* layout = layout_conteudo();
  auto* rotulo_url = new QLabel(QString::fromUtf8("URL do YouTube (opcional)"));
  layout->addWidget(rotulo_url);
  auto* linha = new QHBoxLayout;
  url = new QLineEdit;
  url->setPlaceholderText("https://www.youtube.com/watch?v=...&list=...");
  rotulo_url->setBuddy(url);
  url->setAccessibleName(rotulo_url->text());
  botao_interpretar = new QPushButton(QString::fromUtf8("&Interpretar fonte"));
  connect(botao_interpretar, &QPushButton::clicked, this, [this] { interpretar_fonte(); });
  linha->addWidget(url, 1);
  linha->addWidget(botao_interpretar);
  layout->addLayout(linha);
  status_fonte = rotulo_discreto(QString::fromUtf8("A interpretação só ocorre quando você clicar no botão."));
  status_fonte->setWordWrap(true);
  layout->addWidget(status_fonte);

  auto* rotulo_ids = new QLabel(QString::fromUtf8("IDs dos vídeos (um por linha)"));
  layout->addWidget(rotulo_ids);
  ids_videos = new QPlainTextEdit;
  ids_videos->setFixedHeight(90);
  rotulo_ids->setBuddy(ids_videos);
  ids_videos->setAccessibleName(rotulo_ids->text());
  layout->addWidget(ids_videos);
}

// Relies on max_videos and max_total being set already, for the quota note. With 50 and 10000 the
// note reads "até 50 vídeos e 10000 comentários". The limit field has no validator, so its text
// need not be a number.
void Coleta::montar_parametros(int64_t limite_padrao) {
  auto* linha = new QHBoxLayout;
  auto* rotulo_limite = new QLabel(QString::fromUtf8("Limite por vídeo:"));
  limite = new QLineEdit(QString::number(limite_padrao));
  limite->setMaximumWidth(90);
  rotulo_limite->setBuddy(limite);
  limite->setAccessibleName(rotulo_limite->text());
  incluir_respostas = new QCheckBox(QString::fromUtf8("Incluir respostas"));
  incluir_respostas->setChecked(true);
  incluir_respostas->setAccessibleName(incluir_respostas->text());
  linha->addWidget(rotulo_limite);
  linha->addWidget(limite);
  linha->addSpacing(16);
  linha->addWidget(incluir_respostas);
  linha->addStretch(1);
  layout_conteudo()->addLayout(linha);
  auto* cota =
      rotulo_discreto(QString::fromUtf8("Proteção de cota: até %1 vídeos e %2 comentários estimados por execução.")
                          .arg(max_videos)
                          .arg(max_total));
  cota->setWordWrap(true);
  layout_conteudo()->addWidget(cota);
}

void Coleta::montar_botoes() {
  QVBoxLayout* layout = layout_conteudo();
  botao_iniciar = new QPushButton(QString::fromUtf8("Iniciar &coleta"));
  botao_iniciar->setMinimumHeight(40);
  connect(botao_iniciar, &QPushButton::clicked, this, [this] { executar(); });
  layout->addWidget(botao_iniciar);
  botao_cancelar = new QPushButton(QString::fromUtf8("C&ancelar coleta"));
  botao_cancelar->setStyleSheet(ESTILO_CANCELAR);
  // There is nothing to cancel until a run starts.
  botao_cancelar->setEnabled(false);
  connect(botao_cancelar, &QPushButton::clicked, this, [this] { cancelar(); });
  layout->addWidget(botao_cancelar);
  // An empty holder that fixes the resume button's place between cancel and continue, so the
  // button can come and go without being inserted at a position in the main layout. Zero margins
  // keep the holder from adding padding of its own.
  area_retomar_ = new QWidget;
  auto* layout_retomar = new QVBoxLayout(area_retomar_);
  layout_retomar->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(area_retomar_);
  botao_continuar = new QPushButton(QString::fromUtf8("Contin&uar para Limpeza e anonimização"));
  connect(botao_continuar, &QPushButton::clicked, this, [this] { continuar(); });
  layout->addWidget(botao_continuar);
}

// Deletes the old button and builds a new one only if a checkpoint can be resumed. The pointer is
// cleared before the early return, so it is null whenever the button is absent. Deleting null on
// the first call does nothing, and deleting a widget also takes it out of its layout.
void Coleta::reconstruir_botao_retomar() {
  delete botao_retomar;
  botao_retomar = nullptr;
  const std::vector<Object> retomaveis = checkpoints_retomaveis(projeto().get());
  if (retomaveis.empty()) return;
  // Takes the first entry as the newest, so the label depends on the order that
  // checkpoints_retomaveis returns.
  const Object& mais_novo = retomaveis.front();
  // A field that is not a list counts as zero. Three finished videos out of eight give "Retomar
  // coleta (3/8 vídeos)".
  auto tamanho = [&](const char* campo) {
    const Value& lista = mais_novo.get(campo);
    return lista.is_list() ? lista.as_list().size() : size_t{0};
  };
  botao_retomar = new QPushButton(
      QString::fromUtf8("&Retomar coleta (%1/%2 vídeos)").arg(tamanho("videos_concluidos")).arg(tamanho("videos")));
  connect(botao_retomar, &QPushButton::clicked, this, [this] { retomar(); });
  area_retomar_->layout()->addWidget(botao_retomar);
  // A new button joins the end of the focus chain; keep it where it is seen.
  setTabOrder(botao_cancelar, botao_retomar);
  setTabOrder(botao_retomar, botao_continuar);
}

// Does nothing when the screen sits in a window other than the main one, since the cast then gives
// null.
void Coleta::continuar() {
  if (auto* janela = qobject_cast<CorvelaLabApp*>(window())) janela->mostrar("Tratamento");
}

// An empty colour clears the style sheet, so the colour of an earlier warning does not stay on a
// plain message.
void Coleta::mostrar_status(const QString& texto, const QString& cor) {
  status()->setStyleSheet(cor.isEmpty() ? QString() : QString("color: %1;").arg(cor));
  status()->setText(texto);
}

void Coleta::anexar(const QString& linha) {
  caixa->appendPlainText(linha);
  // Keeps the newest line in view during a long run.
  caixa->verticalScrollBar()->setValue(caixa->verticalScrollBar()->maximum());
}

}  // namespace corvela
