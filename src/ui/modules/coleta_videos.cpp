// Finding the videos on the collection screen: a YouTube search or a channel's
// uploads becomes a stored video list shown as a table with a check box per
// row; the marked videos are collected through the resumable path, and each
// run ends with its coverage table.
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/celula.h"
#include "common/errors.h"
#include "components/estilo.h"
#include "components/identificador_curto.h"
#include "components/navegador_dataset.h"
#include "components/tabela.h"
#include "config/config.h"
#include "dialogs/dialogos.h"
#include "modules/coleta.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/acao_videos.h"
#include "tarefas/em_segundo_plano.h"

namespace corvela {

namespace {

// The order is shared with lista_carregada, which puts the check box in column 0 and fills columns
// 1 to 5 from a list of field names. Change both together.
const QStringList COLUNAS_TABELA = {QString::fromUtf8("Coletar"),       QString::fromUtf8("Título"),
                                    QString::fromUtf8("Canal"),         QString::fromUtf8("Data"),
                                    QString::fromUtf8("Visualizações"), QString::fromUtf8("Comentários")};
// The order must match the field names in mostrar_cobertura. Its totals row also counts on the
// four numbers being in columns 2 to 5 and the situation in column 6.
const QStringList COLUNAS_COBERTURA = {QString::fromUtf8("Vídeo"),
                                       QString::fromUtf8("Título"),
                                       QString::fromUtf8("Esperados"),
                                       QString::fromUtf8("Coletados"),
                                       QString::fromUtf8("Respostas esperadas"),
                                       QString::fromUtf8("Respostas coletadas"),
                                       QString::fromUtf8("Situação")};

// Adds a labelled line to the form and repeats the label as the accessible name for screen
// readers. The edit is created without a parent; Qt gives it one when the form's layout is
// attached to a widget.
QLineEdit* campo(QFormLayout* form, const QString& rotulo, const QString& dica = {}) {
  auto* edit = new QLineEdit;
  edit->setPlaceholderText(dica);
  edit->setAccessibleName(rotulo);
  form->addRow(rotulo, edit);
  return edit;
}

// Blank or all-space text becomes nullopt, so a date left empty is told apart from one that was
// typed.
std::optional<std::string> opcional(const QLineEdit* edit) {
  const QString t = edit->text().trimmed();
  return t.isEmpty() ? std::nullopt : std::optional<std::string>(texto_std(t));
}

// Null gives a blank cell, so an unknown count is not shown as a number.
QString celula(const Value& v) { return v.is_null() ? QString() : qtexto(_texto(v)); }

}  // namespace

// Builds the search form and the two tables. The coverage table starts hidden and appears once
// mostrar_cobertura has something to show.
void Coleta::montar_busca_de_videos() {
  QVBoxLayout* layout = layout_conteudo();
  auto* titulo = new QLabel(QString::fromUtf8("Encontrar vídeos"));
  titulo->setStyleSheet("font-weight: bold;");
  layout->addWidget(titulo);
  auto* form = new QFormLayout;
  fonte_videos = new QComboBox;
  fonte_videos->addItems({QString::fromUtf8("Busca no YouTube"), QString::fromUtf8("Canal")});
  fonte_videos->setAccessibleName(QString::fromUtf8("Fonte dos vídeos"));
  form->addRow(QString::fromUtf8("Fonte dos vídeos"), fonte_videos);
  busca = campo(form, QString::fromUtf8("Busca"), QString::fromUtf8("termos da busca"));
  busca_de = campo(form, QString::fromUtf8("De"), QString::fromUtf8("AAAA-MM-DD (opcional)"));
  busca_ate = campo(form, QString::fromUtf8("Até"), QString::fromUtf8("AAAA-MM-DD (opcional)"));
  busca_ordem = new QComboBox;
  // The second argument is the value of the YouTube API's order parameter, and pedido_de_videos
  // reads that instead of the label. The visible text can be reworded without changing the
  // request.
  busca_ordem->addItem(QString::fromUtf8("Relevância"), "relevance");
  busca_ordem->addItem(QString::fromUtf8("Data"), "date");
  busca_ordem->addItem(QString::fromUtf8("Visualizações"), "viewCount");
  busca_ordem->setAccessibleName(QString::fromUtf8("Ordem"));
  form->addRow(QString::fromUtf8("Ordem"), busca_ordem);
  busca_idioma = campo(form, QString::fromUtf8("Idioma"), QString::fromUtf8("por exemplo pt"));
  busca_regiao = campo(form, QString::fromUtf8("Região"), QString::fromUtf8("por exemplo BR"));
  canal = campo(form, QString::fromUtf8("Canal"), QString::fromUtf8("@nome, endereço do canal ou UC…"));
  layout->addLayout(form);
  // Connected after the combo box is filled and the fields exist. Adding the first item moves the
  // current index from -1 to 0, which would otherwise call mostrar_campos_da_fonte before canal
  // was created.
  connect(fonte_videos, &QComboBox::currentIndexChanged, this, [this] { mostrar_campos_da_fonte(); });

  auto* linha = new QHBoxLayout;
  botao_buscar_videos = new QPushButton(QString::fromUtf8("&Buscar vídeos"));
  connect(botao_buscar_videos, &QPushButton::clicked, this, [this] { buscar_videos(); });
  botao_marcar_todos = new QPushButton(QString::fromUtf8("Marcar &todos"));
  connect(botao_marcar_todos, &QPushButton::clicked, this, [this] { marcar_todos(); });
  linha->addWidget(botao_buscar_videos);
  linha->addWidget(botao_marcar_todos);
  linha->addStretch(1);
  layout->addLayout(linha);
  tabela_videos = criar_tabela(nullptr, COLUNAS_TABELA);
  tabela_videos->setAccessibleName(QString::fromUtf8("Vídeos encontrados"));
  tabela_videos->setColumnWidth(0, 70);
  tabela_videos->setColumnWidth(1, 300);
  layout->addWidget(tabela_videos);
  tabela_cobertura = criar_tabela(nullptr, COLUNAS_COBERTURA);
  tabela_cobertura->setAccessibleName(QString::fromUtf8("Cobertura da coleta"));
  tabela_cobertura->setColumnWidth(0, 110);
  tabela_cobertura->setColumnWidth(1, 200);
  for (int coluna = 2; coluna <= 5; ++coluna) tabela_cobertura->setColumnWidth(coluna, 125);
  tabela_cobertura->horizontalHeader()->setStretchLastSection(true);
  tabela_cobertura->setVisible(false);
  // The signal fires only on a change, so the starting state has to be set by hand; without this
  // the channel field would be enabled along with the search fields.
  mostrar_campos_da_fonte();
}

// Index 0 is the search and 1 the channel, following the order in which montar_busca_de_videos
// adds them. Fields are disabled, not cleared, so switching back finds the text as it was.
void Coleta::mostrar_campos_da_fonte() {
  const bool por_busca = fonte_videos->currentIndex() == 0;
  for (QWidget* w :
       std::initializer_list<QWidget*>{busca, busca_de, busca_ate, busca_ordem, busca_idioma, busca_regiao})
    w->setEnabled(por_busca);
  canal->setEnabled(!por_busca);
}

// Reads only the fields of the chosen source. The channel branch returns early, leaving dates,
// order, language and region at their defaults even if something was typed there. A blank channel
// or search text raises ValueError.
PedidoVideos Coleta::pedido_de_videos() const {
  PedidoVideos p;
  p.max = max_videos;
  if (fonte_videos->currentIndex() == 1) {
    p.origem = OrigemVideos::Canal;
    p.canal = texto_std(canal->text().trimmed());
    if (p.canal.empty()) throw ValueError("Informe o canal (@nome, endereço do canal ou identificador UC…).");
    return p;
  }
  p.origem = OrigemVideos::Busca;
  p.busca = texto_std(busca->text().trimmed());
  if (p.busca.empty()) throw ValueError("Informe o texto da busca.");
  // Dates are passed on as typed, without checking their form here. Language and region differ
  // from them in that a blank field becomes an empty string instead of nullopt.
  p.de = opcional(busca_de);
  p.ate = opcional(busca_ate);
  p.ordem = texto_std(busca_ordem->currentData().toString());
  p.idioma = opcional(busca_idioma).value_or("");
  p.regiao = opcional(busca_regiao).value_or("");
  return p;
}

// Checks come from cheapest to most costly: a busy screen, the form and its quota estimate, then
// the key. No listing is requested until all of them pass.
void Coleta::buscar_videos() {
  if (recusar_se_ocupada()) return;
  PedidoVideos pedido;
  int64_t estimadas = 0;
  try {
    pedido = pedido_de_videos();
    // Kept inside the try so that an exception from the estimate is shown the same way as a
    // missing field and ends the search before it starts.
    estimadas = estimar_e_exigir_cota_videos(pedido);
  } catch (const std::exception&) {
    falha_ao_iniciar(mensagem_da_falha(std::current_exception()));
    return;
  }
  const std::string chave = obter_chave_api();
  if (chave.empty()) {
    dialogos().aviso(window(), QString::fromUtf8("Chave ausente"),
                     QString::fromUtf8("Configure a chave da YouTube Data API v3 antes de buscar vídeos."));
    return;
  }
  // Starts from the collection's options so that the failure handler is shared. Progress is set to
  // busy because the listing is given no callback through which to report a fraction. The cancel
  // button is not enabled for this stage.
  OpcoesEtapa opcoes = opcoes_da_coleta();
  opcoes.titulo = QString::fromUtf8("Vídeos não encontrados");
  opcoes.gatilhos = {botao_iniciar, botao_buscar_videos};
  opcoes.progresso = ModoProgresso::Ocupado;
  executar_etapa(
      opcoes,
      [pedido, chave](const ContextoEtapa& contexto) {
        return listar_videos_e_registrar(contexto.projeto.get(), pedido, chave);
      },
      [this](const ResultadoEtapa& lista) { lista_carregada(lista); });
  mostrar_status(
      QString::fromUtf8("Buscando vídeos em segundo plano (cota estimada: até %1 unidades)...").arg(estimadas));
}

// Fills the table from the stored list with nothing marked, so the researcher chooses again after
// each search. The dataset id kept here is what coletar_marcados later needs to say which list the
// marked rows belong to.
void Coleta::lista_carregada(const ResultadoEtapa& lista) {
  // Assigned even when absent, so that the new rows are not paired with the id of an earlier list.
  lista_videos_id = lista.dataset_id;
  const RecordTable& t = lista.tabela;
  tabela_videos->setRowCount(static_cast<int>(t.rows()));
  for (size_t i = 0; i < t.rows(); ++i) {
    const int linha = static_cast<int>(i);
    auto* marca = new QTableWidgetItem;
    // The cell can be checked but not edited or selected, because the editable and selectable
    // flags are left out.
    marca->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    marca->setCheckState(Qt::Unchecked);
    // No column shows the video ID, so it travels with the check box item; videos_marcados reads
    // it back from the same role.
    marca->setData(Qt::UserRole, qtexto(_texto(t.at(i, "video_id"))));
    tabela_videos->setItem(linha, 0, marca);
    int coluna = 1;
    for (const char* nome : {"titulo", "canal", "publicado_em", "visualizacoes", "comentarios"})
      tabela_videos->setItem(linha, coluna++, new QTableWidgetItem(celula(t.at(i, nome))));
  }
  const QString quantos = QString::fromUtf8("%1 vídeo(s) encontrados e guardados como lista de vídeos").arg(t.rows());
  caixa->setPlainText(
      quantos +
      (lista.dataset_id ? QString::fromUtf8(" (dataset %1).").arg(id_curto(*lista.dataset_id)) : QStringLiteral(".")) +
      QString::fromUtf8("\nMarque os vídeos a coletar e clique em \"Iniciar coleta\"."));
  if (lista.dataset_id) caixa->setToolTip(dica_id_completo(qtexto(*lista.dataset_id)));
  sucesso(QString::fromUtf8("Lista de vídeos pronta"));
  navegador_dataset()->atualizar();
}

void Coleta::marcar_todos() {
  for (int i = 0; i < tabela_videos->rowCount(); ++i)
    if (QTableWidgetItem* marca = tabela_videos->item(i, 0)) marca->setCheckState(Qt::Checked);
}

// Returns IDs in row order. An empty result is meaningful: executar takes it as "no marks" and
// goes on to the ID box.
std::vector<std::string> Coleta::videos_marcados() const {
  std::vector<std::string> ids;
  for (int i = 0; i < tabela_videos->rowCount(); ++i)
    if (const QTableWidgetItem* marca = tabela_videos->item(i, 0); marca && marca->checkState() == Qt::Checked)
      ids.push_back(texto_std(marca->data(Qt::UserRole).toString()));
  return ids;
}

// Collects the marked rows one video at a time, reporting through the same progress and completion
// handlers as a playlist. It does not read playlist_id or checkpoint_id; the run is identified by
// the stored list and the marked IDs.
void Coleta::coletar_marcados(const std::vector<std::string>& videos, int64_t limite_por_video, bool respostas,
                              const std::string& chave) {
  // The request names the list by dataset id and the stage dereferences the project, so both must
  // exist. The exception is caught in executar and shown by falha_ao_iniciar.
  if (!projeto() || !lista_videos_id) throw ValueError("A coleta de uma lista de vídeos precisa de um projeto aberto.");
  PedidoColetaDeLista pedido;
  pedido.dataset_id = *lista_videos_id;
  pedido.marcados = videos;
  pedido.limite_por_video = limite_por_video;
  pedido.incluir_respostas = respostas;
  const LimitesColeta limites{limite_por_video, max_videos, max_total};
  // As in iniciar_coleta, the guard lets an event that arrives after the screen is gone be dropped
  // instead of reaching a destroyed object.
  QPointer<QObject> guarda(this);
  auto ao_evento = [guarda, tela = this](const Object& evento) {
    entregar_se_vivo(guarda, [tela, evento] { tela->progresso_playlist(evento); });
  };
  executar_etapa(
      opcoes_da_coleta(),
      [pedido, chave, limites, ao_evento](const ContextoEtapa& contexto) {
        return coletar_lista_e_registrar(*contexto.projeto, pedido, chave, limites, contexto.cancelamento, ao_evento);
      },
      [this](const Object& registro) { playlist_concluida(registro); });
  botao_cancelar->setEnabled(true);
  definir_progresso(0.05);
  mostrar_status(QString::fromUtf8("Coleta em andamento..."));
  caixa->setPlainText(
      QString::fromUtf8("Coletando %1 vídeo(s) marcados, um a um; a coleta pode ser retomada.").arg(videos.size()));
}

// Without a project, an id or a stored coverage this does nothing, and the table stays as it was.
// The empty id has to be accepted because playlist_concluida calls this for cancelled runs too.
void Coleta::mostrar_cobertura_do_dataset(const std::string& dataset_id) {
  if (!projeto() || dataset_id.empty()) return;
  if (std::optional<Object> c = projeto()->cobertura_da_coleta(dataset_id)) mostrar_cobertura(*c);
}

// Writes one row per video and a final totals row: 3 videos give 4 rows, with the totals at index
// 3. If "videos" is not a list, the method leaves before touching the table.
void Coleta::mostrar_cobertura(const Object& cobertura) {
  const Value& videos = cobertura.get("videos");
  if (!videos.is_list()) return;
  const List& linhas = videos.as_list();
  tabela_cobertura->setRowCount(static_cast<int>(linhas.size()) + 1);
  for (size_t i = 0; i < linhas.size(); ++i) {
    int coluna = 0;
    for (const char* nome :
         {"video_id", "titulo", "esperados", "coletados", "respostas_esperadas", "respostas_coletadas", "situacao"})
      tabela_cobertura->setItem(static_cast<int>(i), coluna++, new QTableWidgetItem(celula(linhas[i][nome])));
  }
  const Value& t = cobertura.get("totais");
  const int total = static_cast<int>(linhas.size());
  tabela_cobertura->setItem(total, 0, new QTableWidgetItem(QString::fromUtf8("Total")));
  // Starts at 2 because the totals have no title, which puts the four sums under columns 2 to 5.
  int coluna = 2;
  for (const char* nome : {"esperados", "coletados", "respostas_esperadas", "respostas_coletadas"})
    tabela_cobertura->setItem(total, coluna++, new QTableWidgetItem(celula(t[nome])));
  // The overall situation is a field of the coverage itself, not of its totals, so it is written
  // apart from the loop.
  tabela_cobertura->setItem(total, 6, new QTableWidgetItem(celula(cobertura.get("situacao"))));
  tabela_cobertura->setVisible(true);
}

}  // namespace corvela
