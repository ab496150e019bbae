/*
 * Shows one page of a dataset at a time, with the project store doing the search, filtering,
 * ordering and slicing. The controls change shared state (page, direction, chosen dataset) and
 * then call atualizar, which copies the settings, counts and loads on a worker, and passes a
 * Leitura to mostrar_pagina. A generation number ties each answer to its request, so an overtaken
 * read changes nothing on screen. Navigation then works from the total, page and page size left by
 * the last page shown.
 */
#include "components/navegador_dataset.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "common/celula.h"
#include "common/errors.h"
#include "common/tempo.h"
#include "components/estilo.h"
#include "components/tabela.h"
#include "components/tabela_registro.h"
#include "services/corpus/review.h"
#include "services/project_store/project_store.h"
#include "tarefas/em_segundo_plano.h"

namespace corvela {

namespace {

const char* const SEM_DATASET_CARREGADO = "Nenhum dataset carregado";
const char* const TITULO_ATIVO = "Pré-visualização paginada do dataset ativo";
const char* const TITULO_VERSAO = "Pré-visualização paginada da versão selecionada";

// The list is only a set of suggestions: the box is editable, so its text can be anything, and
// NoInsert keeps typed text out of the list. This also lets ordenar_por put in a column that is
// not listed.
QComboBox* escolha(const QStringList& valores, const QString& objeto, const char* nome) {
  auto* caixa = new QComboBox;
  caixa->setObjectName(objeto);
  caixa->setAccessibleName(QString::fromUtf8(nome));
  caixa->setEditable(true);
  caixa->setInsertPolicy(QComboBox::NoInsert);
  caixa->addItems(valores);
  return caixa;
}

// "Todos" and then the review states, in the review module's order.
QStringList filtros_de_status() {
  QStringList valores{"Todos"};
  for (const auto& estado : ESTADOS_REVISAO) valores << QString::fromStdString(estado);
  return valores;
}

// Navigation starts disabled because no page has been read yet; mostrar_pagina enables the buttons
// that have somewhere to go.
QPushButton* botao_navegacao(const char* texto) {
  auto* botao = new QPushButton(QString::fromUtf8(texto));
  botao->setEnabled(false);
  return botao;
}

// Blank text and 0 both mean the default of 100. Text that is not an integer, such as "abc",
// throws ValueError: atualizar shows its message, while mostrar_registro falls back to 100.
int64_t ler_limite(const QString& texto) {
  const QString limpo = texto.trimmed();
  if (limpo.isEmpty()) return 100;
  bool ok = false;
  const qlonglong valor = limpo.toLongLong(&ok);
  if (!ok) throw ValueError("O tamanho da página deve ser um número inteiro: " + texto_std(limpo));
  return valor == 0 ? 100 : valor;
}

// The first `limite` characters (code points) of a cell's text.
QString cortar(QString texto, int limite) {
  // size() counts UTF-16 units, which are never fewer than the code points, so short text returns
  // here without a conversion.
  if (texto.size() <= limite) return texto;
  const QList<uint> pontos = texto.toUcs4();
  // Text with characters outside the basic plane can pass the first test and still fit: 300 emoji
  // of one code point each take 600 units but count as 300. Cutting the code points also keeps a
  // surrogate pair from being split.
  if (pontos.size() <= limite) return texto;
  return QString::fromUcs4(reinterpret_cast<const char32_t*>(pontos.constData()), limite);
}

// An ISO 8601 date with a time of day, as the collection keeps the API's times.
bool texto_de_data_hora(const std::string& texto) {
  // The size test comes first because it makes reading index 10 valid. "2024-05-01T10:30" has
  // exactly 16 characters with its separator at index 10; a plain date has 10 and is refused, so
  // it is shown as stored.
  return texto.size() >= 16 && (texto[10] == 'T' || texto[10] == ' ') && ler_iso(texto).has_value();
}

// A column of the page whose every value is a date-time or the ISO text of one.
bool coluna_de_datas(const RecordTable& pagina, size_t coluna) {
  // Nulls are skipped, but a column of nulls alone is not a date column. One other value is enough
  // to refuse the column. Only the page at hand is examined, so the same column may be shown
  // differently on another page.
  bool alguma = false;
  for (size_t linha = 0; linha < pagina.rows(); ++linha) {
    const Value& valor = pagina.at(linha, coluna);
    if (valor.is_null()) continue;
    if (!valor.is_datetime() && !(valor.is_text() && texto_de_data_hora(valor.as_text()))) return false;
    alguma = true;
  }
  return alguma;
}

// A cell as shown: times as people read them, with the stored form kept in the tooltip.
// The whole stored text stays in the item for the record panel.
QTableWidgetItem* item_da_celula(const Value& valor, bool data) {
  // A null gives a bare item, with neither tooltip nor stored text.
  if (valor.is_null()) return new QTableWidgetItem;
  const QString armazenado = qtexto(_texto(valor));
  QTableWidgetItem* item = nullptr;
  if (!data) {
    item = new QTableWidgetItem(cortar(armazenado, LIMITE_TEXTO_CELULA));
  } else {
    // A text that data_legivel cannot convert is shown as stored.
    item = new QTableWidgetItem(qtexto(valor.is_datetime()
                                           ? data_legivel(valor.as_datetime())
                                           : data_legivel(texto_std(armazenado)).value_or(texto_std(armazenado))));
    item->setToolTip(armazenado);
  }
  // The role is set only when the cell shows something other than the stored text, so a reader
  // that finds it absent must take the item's own text as complete.
  if (item->text() != armazenado) item->setData(PAPEL_TEXTO_INTEIRO, armazenado);
  return item;
}

}  // namespace

// The result of one read, carried from the worker to the widget. `pagina` is the page actually
// loaded, which may be lower than the one requested; with `sem_dataset` set the other fields keep
// their defaults.
struct NavegadorDataset::Leitura {
  bool sem_dataset = false;
  int64_t total = 0;
  int64_t pagina = 0;
  RecordTable linhas;
};

// Construction reads nothing: the table stays empty until atualizar, or a method that calls it,
// runs.
NavegadorDataset::NavegadorDataset(QWidget* parent, std::shared_ptr<ProjectStore> projeto)
    : QFrame(parent), projeto_(std::move(projeto)) {
  setObjectName("navegador_dataset");
  setFrameShape(QFrame::StyledPanel);
  montar_controles();
}

void NavegadorDataset::montar_controles() {
  auto* layout = new QVBoxLayout(this);
  titulo_ = rotulo_titulo(QString::fromUtf8(TITULO_ATIVO), 11);
  layout->addWidget(titulo_);
  layout->addWidget(rotulo_discreto(
      QString::fromUtf8("A tabela carrega somente a página exibida; filtros e busca são executados no SQLite.")));

  auto* controles = new QHBoxLayout;
  busca_ = new QLineEdit;
  busca_->setObjectName("busca");
  busca_->setPlaceholderText(QString::fromUtf8("Buscar no dataset"));
  video_filtro_ = new QLineEdit;
  video_filtro_->setObjectName("video_filtro");
  video_filtro_->setPlaceholderText(QString::fromUtf8("Filtrar vídeo"));
  // Fields without a label beside them are named after their placeholder or purpose.
  busca_->setAccessibleName(busca_->placeholderText());
  video_filtro_->setAccessibleName(video_filtro_->placeholderText());
  status_filtro_ = escolha(filtros_de_status(), "status_filtro", "Filtrar por status de revisão");
  ordenacao_ =
      escolha({"row_order", "texto", "video_id", "data_publicacao", "status_revisao"}, "ordenacao", "Ordenar por");
  limite_ = escolha({"50", "100", "250", "500"}, "limite", "Registros por página");
  // Index 1 is "100", the same default that ler_limite and limite_lido_ use.
  limite_->setCurrentIndex(1);
  auto* atualizar_ = new QPushButton(QString::fromUtf8("Atuali&zar"));
  info_ = new QLabel(QString::fromUtf8(SEM_DATASET_CARREGADO));
  info_->setObjectName("info");
  controles->addWidget(busca_, 2);
  controles->addWidget(video_filtro_, 1);
  controles->addWidget(status_filtro_);
  controles->addWidget(ordenacao_);
  controles->addWidget(limite_);
  controles->addWidget(atualizar_);
  controles->addStretch();
  controles->addWidget(info_);
  layout->addLayout(controles);

  tabela_ = new QTableWidget;
  tabela_->setObjectName("tabela");
  tabela_->setAccessibleName(titulo_->text());
  tabela_->verticalHeader()->setVisible(false);
  tabela_->setWordWrap(false);
  tabela_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tabela_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  tabela_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  tabela_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // Room for eight rows of default height, the heading and a margin of 20 pixels.
  tabela_->setMinimumHeight(tabela_->verticalHeader()->defaultSectionSize() * 8 +
                            tabela_->horizontalHeader()->sizeHint().height() + 20);
  // The widget never sorts the page: a heading asks the store for another order.
  tabela_->setSortingEnabled(false);
  // The sectionClicked connection below depends on clickable headings.
  tabela_->horizontalHeader()->setSectionsClickable(true);
  auto* divisor = new QSplitter(Qt::Horizontal);
  divisor->addWidget(tabela_);
  // The record panel is given the table, so the table has to exist first.
  painel_registro_ = new PainelRegistro(nullptr, tabela_);
  divisor->addWidget(painel_registro_);
  divisor->setStretchFactor(0, 3);
  divisor->setStretchFactor(1, 1);
  divisor->setChildrenCollapsible(false);
  layout->addWidget(divisor);

  auto* navegacao = new QHBoxLayout;
  primeira_ = botao_navegacao("Pri&meira");
  anterior_ = botao_navegacao("Anteri&or");
  proxima_ = botao_navegacao("Pró&xima");
  ultima_ = botao_navegacao("Ú&ltima");
  rotulo_pagina_ = new QLabel(QString::fromUtf8("Página 0 de 0"));
  rotulo_pagina_->setObjectName("rotulo_pagina");
  for (auto* botao : {primeira_, anterior_, proxima_, ultima_}) navegacao->addWidget(botao);
  navegacao->addWidget(rotulo_pagina_);
  navegacao->addStretch();
  layout->addLayout(navegacao);

  connect(atualizar_, &QPushButton::clicked, this, &NavegadorDataset::atualizar);
  connect(busca_, &QLineEdit::returnPressed, this, &NavegadorDataset::buscar);
  connect(video_filtro_, &QLineEdit::returnPressed, this, &NavegadorDataset::buscar);
  // The column comes from the heading's UserRole data, not from its visible text. A heading
  // without that data gives an empty name, which ordenar_por ignores.
  connect(tabela_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int secao) {
    if (const QTableWidgetItem* item = tabela_->horizontalHeaderItem(secao))
      ordenar_por(item->data(Qt::UserRole).toString());
  });
  // Only the browser on screen answers: Qt leaves out the shortcuts of hidden widgets.
  auto* procurar = new QShortcut(QKeySequence::Find, this);
  procurar->setContext(Qt::WindowShortcut);
  connect(procurar, &QShortcut::activated, this, &NavegadorDataset::focar_busca);
  // An order picked from the list reads ascending, as a heading does the first time.
  connect(ordenacao_, &QComboBox::activated, this, [this] { descendente_ = false; });
  // `activated` answers a choice by the user, not setCurrentIndex, so resetting the box from code
  // starts no extra read. The page returns to 0 here because atualizar does not count the page
  // size as a change of query.
  connect(limite_, &QComboBox::activated, this, [this] {
    pagina_ = 0;
    atualizar();
  });
  // These targets need no range check of their own, since _ir_para clamps them.
  connect(primeira_, &QPushButton::clicked, this, [this] { _ir_para(0); });
  connect(anterior_, &QPushButton::clicked, this, [this] { _ir_para(pagina_ - 1); });
  connect(proxima_, &QPushButton::clicked, this, [this] { _ir_para(pagina_ + 1); });
  // The last page is worked out from the size of the page on screen, as the text in the box may
  // have been edited since that read.
  connect(ultima_, &QPushButton::clicked, this, [this] { _ir_para(ultima_pagina(limite_lido_)); });
}

// Pages count from zero: 250 records at 100 a page give 249 / 100 = 2, and 200 give 199 / 100 = 1,
// not an empty third page. An empty dataset gives 0.
int64_t NavegadorDataset::ultima_pagina(int64_t limite) const {
  limite = std::max<int64_t>(limite <= 0 ? 100 : limite, 1);
  return std::max<int64_t>(0, (total_ - 1) / limite);
}

// The clamp uses the total of the last page shown; the worker clamps again with a fresh count.
void NavegadorDataset::_ir_para(int64_t destino) {
  pagina_ = std::clamp<int64_t>(destino, 0, ultima_pagina(limite_lido_));
  atualizar();
}

void NavegadorDataset::mostrar_registro(int64_t posicao, const QString& record_id) {
  busca_->clear();
  video_filtro_->clear();
  status_filtro_->setCurrentIndex(0);
  ordenacao_->setCurrentIndex(0);
  descendente_ = false;
  int64_t limite = 100;
  try {
    limite = ler_limite(limite_->currentText());
  } catch (const Error&) {
    limite_->setCurrentIndex(1);
  }
  pagina_ = posicao / std::max<int64_t>(limite, 1);
  registro_pendente_ = record_id;
  atualizar();
}

// Needs the rows already in the table, so it runs after preencher_tabela. The request is taken and
// cleared in one step: if the record is not on this page, a later read will not suddenly select
// it.
void NavegadorDataset::selecionar_pendente() {
  const QString pendente = std::exchange(registro_pendente_, QString());
  if (pendente.isEmpty()) return;
  for (int c = 0; c < tabela_->columnCount(); ++c) {
    if (tabela_->horizontalHeaderItem(c)->data(Qt::UserRole).toString() != QStringLiteral("record_id")) continue;
    for (int linha = 0; linha < tabela_->rowCount(); ++linha) {
      QTableWidgetItem* item = tabela_->item(linha, c);
      if (!item || item->text() != pendente) continue;
      tabela_->selectRow(linha);
      tabela_->scrollToItem(item);
      return;
    }
  }
}

// The page is reset here because the query that atualizar compares does not include the dataset.
void NavegadorDataset::definir_dataset(std::optional<std::string> dataset_id) {
  dataset_escolhido_ = std::move(dataset_id);
  titulo_->setText(QString::fromUtf8(dataset_escolhido_ ? TITULO_VERSAO : TITULO_ATIVO));
  pagina_ = 0;
  atualizar();
}

QString NavegadorDataset::ordenacao() const { return ordenacao_->currentText().trimmed(); }

void NavegadorDataset::ordenar_por(const QString& coluna) {
  if (coluna.isEmpty()) return;
  // Must run before the box is changed, while ordenacao() still gives the old column. Clicking
  // "texto" repeatedly gives ascending, descending, ascending; another column starts ascending.
  descendente_ = coluna == ordenacao() && !descendente_;
  ordenacao_->setCurrentText(coluna);
  pagina_ = 0;
  atualizar();
}

void NavegadorDataset::buscar() {
  pagina_ = 0;
  atualizar();
}

// With the old text selected, typing replaces the previous search.
void NavegadorDataset::focar_busca() {
  busca_->setFocus(Qt::ShortcutFocusReason);
  busca_->selectAll();
}

void NavegadorDataset::mostrar_vazio() {
  total_ = 0;
  info_->setText(QString::fromUtf8(SEM_DATASET_CARREGADO));
  rotulo_pagina_->setText(QString::fromUtf8("Página 0 de 0"));
  emit leitura_concluida();
}

void NavegadorDataset::mostrar_falha(const QString& mensagem) {
  info_->setText(QString::fromUtf8("Não foi possível consultar: %1").arg(mensagem));
  emit leitura_concluida();
}

void NavegadorDataset::atualizar() {
  // Counted before the early returns, so a read still on the worker is discarded even when this
  // call ends as empty or failed.
  const uint64_t geracao = ++geracao_;
  // This path and the invalid page size below finish at once: leitura_concluida is emitted before
  // atualizar returns.
  if (!projeto_ || !projeto_->is_open()) return mostrar_vazio();
  int64_t limite = 0;
  try {
    limite = ler_limite(limite_->currentText());
  } catch (const Error& e) {
    return mostrar_falha(QString::fromUtf8(e.what()));
  }
  const std::string busca = texto_std(busca_->text().trimmed());
  Object filtros;
  if (status_filtro_->currentText() != QString::fromUtf8("Todos"))
    filtros.set("status_revisao", texto_std(status_filtro_->currentText()));
  if (QString video = video_filtro_->text().trimmed(); !video.isEmpty()) filtros.set("video_id", texto_std(video));
  const std::string ordenacao = texto_std(ordenacao_->currentText().trimmed());
  const std::string direcao = descendente_ ? "DESC" : "ASC";
  // Another search, filter or order starts at the first page; the same one keeps its page.
  const QStringList pedido{busca_->text().trimmed(), video_filtro_->text().trimmed(), status_filtro_->currentText(),
                           ordenacao_->currentText().trimmed(), QString::fromLatin1(direcao.c_str())};
  // The first read always differs from the empty initial list. Pressing "Atualizar" with the same
  // query keeps the page.
  if (pedido != consulta_anterior_) pagina_ = 0;
  consulta_anterior_ = pedido;
  const int64_t pagina_pedida = pagina_;

  // Count and page run on a worker: the first read of a dataset validates its whole content hash.
  auto ler = [projeto = projeto_, escolhido = dataset_escolhido_, limite, busca, filtros, ordenacao, direcao,
              pagina_pedida] {
    // The worker uses only copies captured by value and touches no widget; the copied shared_ptr
    // keeps the store alive until the read ends.
    Leitura leitura;
    // Without a chosen version, the active dataset is the one found when the read runs, not when
    // it was requested.
    const std::string ativo = escolhido.value_or(projeto->active_dataset_id());
    if (ativo.empty()) {
      leitura.sem_dataset = true;
      return leitura;
    }
    leitura.total = projeto->contar_registros_filtrados(ativo, busca, filtros);
    const int64_t passo = std::max<int64_t>(limite, 1);
    const int64_t ultima = std::max<int64_t>(0, (leitura.total - 1) / passo);
    // The fresh count decides: if page 4 is requested and 120 records remain at 100 a page, the
    // last page is 1, so page 1 is loaded from offset 100.
    leitura.pagina = std::clamp<int64_t>(pagina_pedida, 0, ultima);
    ConsultaPagina consulta;
    consulta.dataset_id = ativo;
    consulta.limite = limite;
    consulta.deslocamento = leitura.pagina * limite;
    consulta.busca = busca;
    consulta.filtros = filtros;
    consulta.ordenacao = ordenacao;
    consulta.direcao = direcao;
    leitura.linhas = projeto->carregar_dataset_pagina(consulta);
    return leitura;
  };
  executar_em_segundo_plano(
      this, std::move(ler),
      [this, geracao, limite](Leitura leitura) {
        // If reads 7 and 8 are both running, the answer to 7 finds geracao_ at 8 and is dropped
        // without emitting leitura_concluida.
        if (geracao != geracao_) return;
        if (leitura.sem_dataset) return mostrar_vazio();
        // The size used by the read is passed on, since the box may show another by now.
        mostrar_pagina(leitura, limite);
      },
      [this, geracao](const QString& mensagem) {
        if (geracao == geracao_) mostrar_falha(mensagem);
      });
}

void NavegadorDataset::mostrar_pagina(const Leitura& leitura, int64_t limite) {
  // Set before anything below, because ultima_pagina reads total_ and the range uses pagina_.
  total_ = leitura.total;
  pagina_ = leitura.pagina;
  limite_lido_ = limite;
  preencher_tabela(leitura.linhas);
  selecionar_pendente();
  const int64_t ultima = ultima_pagina(limite);
  // With 250 records, page 2 and size 100, the range is 2 * 100 + 1 = 201 to min(300, 250) = 250,
  // and the label reads "Página 3 de 3". With no records every number is 0.
  const int64_t primeiro = total_ == 0 ? 0 : pagina_ * limite + 1;
  const int64_t ultimo = std::min<int64_t>((pagina_ + 1) * limite, total_);
  info_->setText(QString::fromUtf8("Exibindo %1–%2 de %3").arg(primeiro).arg(ultimo).arg(total_));
  const int64_t numero = total_ == 0 ? 0 : pagina_ + 1;
  const int64_t paginas = total_ == 0 ? 0 : ultima + 1;
  rotulo_pagina_->setText(QString::fromUtf8("Página %1 de %2").arg(numero).arg(paginas));
  const bool volta = total_ > 0 && pagina_ > 0;
  // On page 2 of that example the last page is also 2, so only the backward buttons are enabled.
  const bool avanca = total_ > 0 && pagina_ < ultima;
  primeira_->setEnabled(volta);
  anterior_->setEnabled(volta);
  proxima_->setEnabled(avanca);
  ultima_->setEnabled(avanca);
  emit leitura_concluida();
}

void NavegadorDataset::preencher_tabela(const RecordTable& pagina) {
  // Removing the rows first deletes the old items before the columns change.
  tabela_->setRowCount(0);
  QStringList colunas;
  for (const auto& nome : pagina.column_names()) colunas << qtexto(nome);
  definir_colunas(tabela_, colunas);
  tabela_->setRowCount(static_cast<int>(pagina.rows()));
  for (size_t coluna = 0; coluna < pagina.cols(); ++coluna) {
    // Decided once for the whole column, so its cells on this page share one format.
    const bool datas = coluna_de_datas(pagina, coluna);
    for (size_t linha = 0; linha < pagina.rows(); ++linha)
      tabela_->setItem(static_cast<int>(linha), static_cast<int>(coluna),
                       item_da_celula(pagina.at(linha, coluna), datas));
  }
  mostrar_ordem();
}

// Only draws the arrow: the table's own sorting is off, so setting the indicator moves no row. The
// arrow is hidden when the ordering column is not among those shown.
void NavegadorDataset::mostrar_ordem() {
  QHeaderView* cabecalho = tabela_->horizontalHeader();
  for (int secao = 0; secao < tabela_->columnCount(); ++secao) {
    const QTableWidgetItem* item = tabela_->horizontalHeaderItem(secao);
    if (item && item->data(Qt::UserRole).toString() == ordenacao()) {
      cabecalho->setSortIndicatorShown(true);
      cabecalho->setSortIndicator(secao, descendente_ ? Qt::DescendingOrder : Qt::AscendingOrder);
      return;
    }
  }
  cabecalho->setSortIndicatorShown(false);
}

}  // namespace corvela
