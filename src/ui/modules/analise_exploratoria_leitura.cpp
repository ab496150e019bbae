/*
 * Turns a tool's declared options into fields, runs the tool on a worker and shows its table in a
 * sortable view. A run takes the field values, asks the screen for its source, and hands both to
 * the tool; previews and the full result all arrive through exibir(), which replaces the stored
 * source and result before refreshing the view. Export works from that stored pair, so it writes
 * what was last shown rather than what the fields say now. The view shows a sorting proxy, so its
 * row numbers mean nothing to the result until linha_do_resultado() maps them.
 */
#include "modules/analise_exploratoria_leitura.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

#include "components/estilo.h"
#include "components/modelo_tabela_leitura.h"
#include "modules/analise_exploratoria.h"
#include "modules/destino_do_arquivo.h"
#include "services/stage_actions/acao_concordancia.h"
#include "tarefas/em_segundo_plano.h"

namespace corvela {

namespace {

// Options per row of the grid; each takes two grid columns, one for the label and one for the
// field.
constexpr int CAMPOS_POR_LINHA = 3;

QWidget* campo_da_opcao(const OpcaoAnalise& o) {
  switch (o.tipo) {
    case TipoOpcao::Chave:
      return new QCheckBox(qtexto(o.rotulo));
    case TipoOpcao::Escolha: {
      auto* caixa = new QComboBox;
      for (const auto& v : o.valores) caixa->addItem(qtexto(v));
      // The box is not editable, so a default missing from valores leaves the first value chosen.
      caixa->setCurrentText(qtexto(o.padrao));
      return caixa;
    }
    // Text and whole numbers share the line edit below; a number is passed on as typed, with no
    // check here.
    case TipoOpcao::Texto:
    case TipoOpcao::Inteiro:
      break;
  }
  auto* linha = new QLineEdit(qtexto(o.padrao));
  linha->setPlaceholderText(qtexto(o.ajuda));
  return linha;
}

}  // namespace

AbaLeitura::AbaLeitura(AnaliseExploratoria* tela, std::string analise, const std::vector<OpcaoAnalise>& opcoes,
                       const char* texto_botao, size_t colunas_visiveis, Trabalho trabalho, Exportavel exportavel)
    : tela_(tela), analise_(std::move(analise)), opcoes_(opcoes), colunas_visiveis_(colunas_visiveis),
      trabalho_(std::move(trabalho)), exportavel_(std::move(exportavel)) {
  // Must be installed first: montar_campos() fetches it through area->layout() and casts it to
  // QVBoxLayout.
  auto* layout = new QVBoxLayout(this);
  montar_campos(this);
  auto* botoes = new QHBoxLayout;
  botao_executar = new QPushButton(QString::fromUtf8(texto_botao));
  botao_exportar = new QPushButton(QString::fromUtf8("Expo&rtar tabela (CSV/XLSX)"));
  botao_exportar->setEnabled(false);  // nothing to export before the first run
  connect(botao_executar, &QPushButton::clicked, this, [this] { executar(); });
  connect(botao_exportar, &QPushButton::clicked, this, [this] { exportar(); });
  botoes->addWidget(botao_executar);
  botoes->addWidget(botao_exportar);
  botoes->addStretch(1);
  layout->addLayout(botoes);
  resumo = rotulo_discreto(QString());
  resumo->setWordWrap(true);
  layout->addWidget(resumo);

  modelo_ = new ModeloTabelaLeitura(this);
  ordenado_ = new QSortFilterProxyModel(this);
  ordenado_->setSourceModel(modelo_);
  tabela = new QTableView;
  tabela->setModel(ordenado_);
  // Turning sorting on sorts at once by the header's current section, so the reset to column -1
  // has to follow it.
  tabela->setSortingEnabled(true);
  tabela->sortByColumn(-1, Qt::AscendingOrder);  // the tool's own order until a heading is clicked
  tabela->setSelectionBehavior(QAbstractItemView::SelectRows);
  tabela->setSelectionMode(QAbstractItemView::SingleSelection);
  tabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tabela->verticalHeader()->setVisible(false);
  tabela->setWordWrap(false);
  tabela->setMinimumHeight(tabela->verticalHeader()->defaultSectionSize() * 12);
  tabela->setAccessibleName(QString::fromUtf8("Tabela de resultado: ") + QString::fromUtf8(texto_botao));
  layout->addWidget(tabela, 1);
}

void AbaLeitura::montar_campos(QWidget* area) {
  auto* grade = new QGridLayout;
  int posicao = 0;
  for (const OpcaoAnalise& o : opcoes_) {
    QWidget* campo = campo_da_opcao(o);
    campo->setObjectName(qtexto(o.nome));
    campos_[o.nome] = campo;
    // The fifth option has posicao 4: row 4 / 3 = 1 and column (4 % 3) * 2 = 2, so its label sits
    // in column 2 and its field in column 3.
    const int linha = posicao / CAMPOS_POR_LINHA, coluna = (posicao % CAMPOS_POR_LINHA) * 2;
    // A check box carries its own label, so it spans both columns of its place.
    if (o.tipo == TipoOpcao::Chave) {
      grade->addWidget(campo, linha, coluna, 1, 2);
    } else {
      auto* rotulo = new QLabel(qtexto(o.rotulo));
      rotulo->setBuddy(campo);
      campo->setAccessibleName(rotulo->text());
      grade->addWidget(rotulo, linha, coluna);
      grade->addWidget(campo, linha, coluna + 1);
    }
    ++posicao;
  }
  // Only the field columns 1, 3 and 5 stretch; labels keep their natural width.
  for (int c = 1; c < CAMPOS_POR_LINHA * 2; c += 2) grade->setColumnStretch(c, 1);
  static_cast<QVBoxLayout*>(area->layout())->addLayout(grade);
}

ValoresOpcoes AbaLeitura::valores() const {
  ValoresOpcoes v;
  // An unchecked box leaves its name out of the map altogether, so a tool sees absence, not an
  // empty value; a checked one gives "1".
  for (const auto& [nome, campo] : campos_) {
    if (auto* linha = qobject_cast<QLineEdit*>(campo))
      v[nome] = texto_std(linha->text());
    else if (auto* caixa = qobject_cast<QComboBox*>(campo))
      v[nome] = texto_std(caixa->currentText());
    else if (auto* marca = qobject_cast<QCheckBox*>(campo); marca && marca->isChecked())
      v[nome] = std::string(1, '1');
  }
  return v;
}

void AbaLeitura::executar() {
  // The values are taken at the click, so edits made while the source is being obtained do not
  // reach this run.
  tela_->com_fonte_de_leitura([this, valores = valores()](FonteLeitura fonte) {
    OpcoesEtapa opcoes;
    opcoes.titulo = QString::fromUtf8("Análise não realizada");
    opcoes.gatilhos = tela_->gatilhos();
    // A preview reaches the screen through its event queue before the full result, which comes the same way.
    Adiantar adiantar = [guarda = QPointer<QObject>(this), fonte](ResultadoLeitura previa) {
      // Held by shared pointer so that copying the callable does not copy the table. exibir()
      // moves the result out, so the callable is good for one run.
      auto r = std::make_shared<ResultadoLeitura>(std::move(previa));
      entregar_se_vivo(guarda,
                       [guarda, fonte, r] { static_cast<AbaLeitura*>(guarda.data())->exibir(fonte, std::move(*r)); });
    };
    // The worker's function captures copies and never the tab itself. It returns the source along
    // with the result, so the two are stored together even if the screen has moved to another
    // source.
    tela_->executar_leitura(
        std::move(opcoes),
        [trabalho = trabalho_, fonte, valores, adiantar](const ContextoEtapa& contexto) {
          return std::make_pair(fonte, trabalho(contexto.projeto.get(), fonte, valores, adiantar));
        },
        [this](std::pair<FonteLeitura, ResultadoLeitura> feito) {
          mostrar(std::move(feito.first), std::move(feito.second));
        });
  });
}

// Only the full result comes this way; a preview stops at exibir(), without enabling the export or
// announcing success.
void AbaLeitura::mostrar(FonteLeitura fonte, ResultadoLeitura r) {
  exibir(std::move(fonte), std::move(r));
  botao_exportar->setEnabled(true);
  tela_->sucesso(qtexto(resultado_->resumo));
}

void AbaLeitura::exibir(FonteLeitura fonte, ResultadoLeitura r) {
  fonte_ = std::move(fonte);
  // A new object replaces the old one instead of changing it, so an export still running keeps the
  // result it captured.
  resultado_ = std::make_shared<const ResultadoLeitura>(std::move(r));
  // The view reads the result's own table: no copy, however many lines.
  modelo_->definir(std::shared_ptr<const RecordTable>(resultado_, &resultado_->tabela));
  // Applied to every result because the number of columns may change: with 5 visible and 8 in the
  // table, columns 5, 6 and 7 are hidden.
  for (int c = 0; c < modelo_->columnCount(); ++c)
    tabela->setColumnHidden(c, static_cast<size_t>(c) >= colunas_visiveis_);
  // An order chosen on the previous result, or on the preview, does not carry over to this one.
  tabela->sortByColumn(-1, Qt::AscendingOrder);
  tabela->resizeColumnsToContents();
  resumo->setText(qtexto(resultado_->resumo));
  // Last, so that an override of this hook already finds the new source, result and table in
  // place.
  resultado_mostrado();
}

std::optional<size_t> AbaLeitura::linha_do_resultado(int linha_da_vista) const {
  // A row outside the view gives an invalid index, which maps to an invalid one and ends as an
  // absent line.
  const QModelIndex origem = ordenado_->mapToSource(ordenado_->index(linha_da_vista, 0));
  if (!origem.isValid()) return std::nullopt;
  return static_cast<size_t>(origem.row());
}

void AbaLeitura::exportar() {
  const auto destino = escolher_destino(window(), tela_->projeto_aberto().get(), pedido_de_tabela(analise_ + ".csv"));
  // No destination chosen: nothing is started.
  if (!destino) return;
  OpcoesEtapa opcoes;
  opcoes.titulo = QString::fromUtf8("Tabela não exportada");
  opcoes.gatilhos = tela_->gatilhos();
  tela_->executar_leitura(
      std::move(opcoes),
      [resultado = resultado_, fonte = fonte_, exportavel = exportavel_, analise = analise_,
       destino = *destino](const ContextoEtapa& contexto) {
        ProjectStore* store = contexto.projeto.get();
        // Without a replacement the stored table is written whole, including the columns the view
        // hides.
        const RecordTable escrita = exportavel ? exportavel(store, fonte, *resultado) : resultado->tabela;
        return exportar_leitura(store, fonte.dataset_id, escrita, analise, resultado->parametros, destino);
      },
      [this](const std::filesystem::path& arquivo) {
        tela_->sucesso(QString::fromUtf8("Tabela exportada em %1").arg(qtexto(arquivo.string())));
      });
}

}  // namespace corvela
