/*
 * Lists model records in a searchable, filterable table beside a details pane, and passes the
 * chosen identifier to a callback. The full list stays in modelos, while the table model holds
 * only the filtered and ordered rows, so a selected row is turned into an identifier before a
 * record is looked up. A change to the search, the filter, the favourites or the records goes
 * through _atualizar_tabela(), which rebuilds rows, status line and selection together. The
 * favourites set is shared with the opener, and a refresh may answer after the dialog has closed.
 */
#include "dialogs/seletor_modelos_openrouter.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include "components/estilo.h"
#include "dialogs/detalhes_modelo_openrouter.h"
#include "dialogs/dialogos.h"
#include "dialogs/tabela_modelos_openrouter.h"
#include "services/ai/openrouter_models.h"

namespace corvela {

namespace {

QString u(const char* texto) { return QString::fromUtf8(texto); }

}  // namespace

SeletorModelosOpenRouter::SeletorModelosOpenRouter(QWidget* parent, std::vector<Object> modelos_,
                                                   std::string modelo_atual_,
                                                   std::shared_ptr<std::set<std::string>> favoritos_,
                                                   Atualizar atualizar_, Selecionar selecionar_)
    : QDialog(parent), modelos(std::move(modelos_)), modelo_atual(std::move(modelo_atual_)),
      favoritos(std::move(favoritos_)), atualizar(std::move(atualizar_)), selecionar(std::move(selecionar_)) {
  setWindowTitle(u("Modelos disponíveis na OpenRouter"));
  // Both sizes are capped by the usable screen area. On a screen with 800 x 560 free, the minimum
  // and the initial size both become 800 x 560; with no screen known, the full 1120 x 720 applies.
  const QSize tela = screen() ? screen()->availableGeometry().size() : QSize(1120, 720);
  setMinimumSize(QSize(900, 600).boundedTo(tela));
  resize(QSize(1120, 720).boundedTo(tela));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(rotulo_titulo(u("Seleção de modelos OpenRouter"), 16));
  auto* aviso =
      rotulo_discreto(u("A lista é consultada na API. Recomendações são apenas uma conveniência de pesquisa "
                        "e não afirmam superioridade científica."));
  aviso->setWordWrap(true);
  layout->addWidget(aviso);
  auto* destaque = new QLabel(u("MODELOS RECOMENDADOS — exibidos somente quando presentes na consulta real"));
  destaque->setStyleSheet(QString("color: %1; font-weight: bold;").arg(COR_AVISO));
  layout->addWidget(destaque);
  layout->addWidget(montar_controles());
  informacao = rotulo_discreto({});
  informacao->setObjectName("informacao");
  layout->addWidget(informacao);

  // The table model gets the same favourites set, not a copy, so a toggle made in this dialog is
  // visible to it.
  modelo_tabela_ = new TabelaModelosOpenRouter(favoritos, this);
  tabela = new QTableView;
  tabela->setModel(modelo_tabela_);
  tabela->setAccessibleName(u("Modelos OpenRouter"));
  tabela->setSelectionBehavior(QAbstractItemView::SelectRows);
  tabela->setSelectionMode(QAbstractItemView::SingleSelection);
  tabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tabela->verticalHeader()->hide();
  // One line per model: hundreds of rows stay quick to scan.
  tabela->setWordWrap(false);
  // A height taken from the font keeps rows even: a 17-pixel font gives 27-pixel rows.
  tabela->verticalHeader()->setDefaultSectionSize(tabela->fontMetrics().height() + 10);
  tabela->horizontalHeader()->setStretchLastSection(true);
  for (size_t i = 0; i < TabelaModelosOpenRouter::COLUNAS.size(); ++i)
    tabela->setColumnWidth(static_cast<int>(i), TabelaModelosOpenRouter::COLUNAS[i].largura);
  // setModel() gives the view a new selection model, so this connection has to come after it; one
  // made earlier would watch the wrong object.
  connect(tabela->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &SeletorModelosOpenRouter::_mostrar_detalhes);

  auto* divisao = new QSplitter;
  divisao->addWidget(tabela);
  divisao->addWidget(montar_detalhes());
  divisao->setStretchFactor(0, 3);
  divisao->setStretchFactor(1, 2);
  // The pixel sizes repeat the 3 to 2 stretch for the first display: a width of 1120 gives 672 for
  // the table and 448 for the details.
  divisao->setSizes({3 * width() / 5, 2 * width() / 5});
  layout->addWidget(divisao, 1);
  _atualizar_tabela();
}

QWidget* SeletorModelosOpenRouter::montar_controles() {
  auto* controles = new QWidget;
  auto* linha = new QHBoxLayout(controles);
  linha->setContentsMargins(0, 0, 0, 0);
  busca = new QLineEdit;
  busca->setPlaceholderText(u("Pesquisar por nome, ID, empresa ou família"));
  busca->setAccessibleName(busca->placeholderText());
  connect(busca, &QLineEdit::textChanged, this, &SeletorModelosOpenRouter::_atualizar_tabela);
  linha->addWidget(busca, 1);
  filtro = new QComboBox;
  // Filled before the signal is connected: the first item changes the current index, which would
  // run _atualizar_tabela() while the status label and table do not exist yet.
  for (const std::string& nome : FILTROS_MODELOS) filtro->addItem(qtexto(nome));
  filtro->setAccessibleName(u("Filtro"));
  connect(filtro, &QComboBox::currentIndexChanged, this, &SeletorModelosOpenRouter::_atualizar_tabela);
  linha->addWidget(filtro);
  auto* botao = new QPushButton(u("&Atualizar modelos"));
  // Enter in the search field must not ask the service again.
  botao->setAutoDefault(false);
  connect(botao, &QPushButton::clicked, this, &SeletorModelosOpenRouter::atualizar_modelos);
  linha->addWidget(botao);
  return controles;
}

QWidget* SeletorModelosOpenRouter::montar_detalhes() {
  auto* painel = new QWidget;
  auto* coluna = new QVBoxLayout(painel);
  coluna->setContentsMargins(0, 0, 0, 0);
  coluna->addWidget(rotulo_titulo(u("Detalhes do modelo"), 12));
  detalhes = new QPlainTextEdit;
  detalhes->setReadOnly(true);
  detalhes->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  detalhes->setAccessibleName(u("Detalhes do modelo"));
  coluna->addWidget(detalhes, 1);
  auto* favorito = new QPushButton(u("★ Marcar/desmarcar &favorito"));
  favorito->setAutoDefault(false);
  connect(favorito, &QPushButton::clicked, this, &SeletorModelosOpenRouter::alternar_favorito);
  coluna->addWidget(favorito);
  auto* usar = new QPushButton(u("&Usar modelo selecionado"));
  // None of the three buttons answers Enter, so ending a search with that key neither toggles a
  // favourite nor closes the browser.
  usar->setAutoDefault(false);
  usar->setMinimumHeight(40);
  QFont fonte = usar->font();
  fonte.setBold(true);
  usar->setFont(fonte);
  connect(usar, &QPushButton::clicked, this, &SeletorModelosOpenRouter::usar_selecionado);
  coluna->addWidget(usar);
  return painel;
}

// Filters the full list first and orders the result afterwards, so favourites lead only among the
// rows that match. The held records are left as they are, and clearing the search brings all of
// them back under the same filter.
void SeletorModelosOpenRouter::_atualizar_tabela() {
  modelo_tabela_->definir_linhas(ordenar_com_favoritos(
      filtrar_modelos(modelos, texto_std(busca->text()), texto_std(filtro->currentText())), *favoritos));
  size_t recomendados = 0;
  // Counted over all held records, not the visible ones, so this number stays put while the search
  // narrows the table.
  for (const Object& modelo : modelos) recomendados += modelo.get("recomendado").truthy() ? 1 : 0;
  informacao->setText(QString::fromUtf8("Modelos disponíveis: %1 | Exibidos: %2 | Recomendados encontrados: %3. %4")
                          .arg(modelos.size())
                          .arg(modelo_tabela_->linhas().size())
                          .arg(recomendados)
                          .arg(hora_listagem.isEmpty() ? u("Atualização ainda não registrada.")
                                                       : u("Atualizado em: %1.").arg(hora_listagem)));
  // The opener's current model is looked up by identifier because its row moves with each filter
  // and ordering. When it is unset or filtered out, -1 ends the method here and neither focus nor
  // scroll position is touched.
  const int linha = modelo_atual.empty() ? -1 : modelo_tabela_->linha_de(modelo_atual);
  if (linha < 0) return;
  tabela->selectRow(linha);
  // Typing in the search field keeps its focus: each key stroke refills the table.
  if (!busca->hasFocus()) tabela->setFocus();
  tabela->scrollTo(modelo_tabela_->index(linha, 0));
  _mostrar_detalhes();
}

// The view shows modelo_tabela_ directly, with no sorting proxy between them, so a view row is
// also an index into linhas(). It is not an index into modelos, which has a different order and
// length.
std::string SeletorModelosOpenRouter::selecionado() const {
  const QModelIndexList linhas = tabela->selectionModel()->selectedRows();
  if (linhas.isEmpty()) return {};
  return texto_do_modelo(modelo_tabela_->linhas()[static_cast<size_t>(linhas.front().row())], "id");
}

// Searches by identifier for the reason given at selecionado(). Without a selection the pane keeps
// its text.
void SeletorModelosOpenRouter::_mostrar_detalhes() {
  const std::string id = selecionado();
  if (id.empty()) return;
  for (const Object& modelo : modelos)
    if (texto_do_modelo(modelo, "id") == id) {
      detalhes->setPlainText(qtexto(detalhes_do_modelo(modelo)));
      return;
    }
}

void SeletorModelosOpenRouter::alternar_favorito() {
  const std::string id = selecionado();
  if (id.empty()) {
    dialogos().info(this, u("Favoritos"), u("Selecione um modelo na tabela."));
    return;
  }
  // erase() returns the number of entries removed, 0 or 1, so one call both tests and removes; an
  // absent identifier is then inserted. The opener shares the set, so the change stands even if
  // the dialog is cancelled.
  if (!favoritos->erase(id)) favoritos->insert(id);
  // Favourites affect the row order, so the table has to be refilled.
  _atualizar_tabela();
  _mostrar_detalhes();
}

void SeletorModelosOpenRouter::usar_selecionado() {
  const std::string id = selecionado();
  if (id.empty()) {
    dialogos().info(this, u("Modelo"), u("Selecione um modelo na tabela."));
    return;
  }
  // The opener receives the identifier before the dialog finishes, and it may pass no callback at
  // all. Closing by any other route selects nothing.
  if (selecionar) selecionar(id);
  accept();
}

void SeletorModelosOpenRouter::atualizar_modelos() {
  informacao->setText(u("Consultando a OpenRouter..."));
  if (!atualizar) return;
  // The request can outlast the dialog. The pointer turns null once the object is destroyed, and
  // fechado_ covers the time between closing and destruction, when the object still exists.
  QPointer<SeletorModelosOpenRouter> alvo(this);
  atualizar([alvo](std::vector<Object> novos, QString hora) {
    // An answer that arrives after the browser was closed is ignored.
    if (!alvo || alvo->fechado_) return;
    // Records and time are both replaced before the refill, which reads them for the rows and the
    // status line.
    alvo->modelos = std::move(novos);
    alvo->hora_listagem = std::move(hora);
    alvo->_atualizar_tabela();
  });
}

// Accepting, rejecting, Escape and the window's close button all end in done(), so one override
// marks every way out. The flag is set before the base class announces the result.
void SeletorModelosOpenRouter::done(int resultado) {
  fechado_ = true;
  QDialog::done(resultado);
}

}  // namespace corvela
