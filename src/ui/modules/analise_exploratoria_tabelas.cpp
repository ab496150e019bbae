/*
 * Shows each table of an exploratory result in a tab of its own and exports the one in front. The
 * tabs are built once, empty, in the order of TABELAS; mostrar() then refills the same views with
 * each new result. That order is shared by the tabs, vistas_ and tabelas_, so one index serves all
 * of them and they must change together. Parameters and origin are kept beside the tables, so an
 * export records the run that produced them.
 */
#include "modules/analise_exploratoria_tabelas.h"

#include <QHeaderView>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "components/estilo.h"
#include "components/modelo_tabela_leitura.h"
#include "modules/analise_exploratoria.h"
#include "modules/destino_do_arquivo.h"
#include "services/stage_actions/acao_concordancia.h"

namespace corvela {

namespace {

// The result's tables a researcher reads, by their tab titles; the others are
// the same tables under the names older result files use.
const std::pair<const char*, const char*> TABELAS[] = {
    {"frequencias", "Termos"},
    {"ngrams", "N-gramas"},
    {"hapax", "Hapax"},
    {"colocacoes", "Colocações"},
    {"termos_salientes", "Termos salientes"},
    {"coocorrencias", "Coocorrências"},
    {"hashtags", "Hashtags"},
    {"emojis", "Emojis"},
    {"mencoes", "Menções"},
    {"entidades_candidatas", "Entidades candidatas"},
    {"descritivos", "Estatísticas descritivas"},
};

}  // namespace

TabelasDoResultado::TabelasDoResultado(AnaliseExploratoria* tela) : tela_(tela) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  abas = new QTabWidget;
  abas->setAccessibleName(QString::fromUtf8("Tabelas do resultado"));
  abas->setMinimumHeight(320);
  for (const auto& [chave, titulo] : TABELAS) {
    auto* vista = new QTableView;
    // The view is the parent of both its proxy and its model, so the whole chain goes away with
    // it.
    auto* ordenado = new QSortFilterProxyModel(vista);
    ordenado->setSourceModel(new ModeloTabelaLeitura(vista));
    vista->setModel(ordenado);
    vista->setSortingEnabled(true);
    // The result's own order (most frequent first) until a header is clicked.
    vista->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    ordenado->sort(-1);
    vista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vista->horizontalHeader()->setStretchLastSection(true);
    vista->setAccessibleName(QString::fromUtf8(titulo));
    // The key vista() searches by; the visible title plays no part in the lookup.
    vista->setObjectName(QString::fromLatin1(chave));
    abas->addTab(vista, QString::fromUtf8(titulo));
    vistas_.push_back(vista);
  }
  layout->addWidget(abas);
  botao_exportar = new QPushButton(QString::fromUtf8("Exportar &tabela (CSV/XLSX)"));
  botao_exportar->setEnabled(false);  // nothing to export before the first run
  connect(botao_exportar, &QPushButton::clicked, this, [this] { exportar(); });
  layout->addWidget(botao_exportar, 0, Qt::AlignLeft);
}

QTableView* TabelasDoResultado::vista(const std::string& chave) const {
  for (QTableView* v : vistas_)
    if (v->objectName() == QString::fromStdString(chave)) return v;
  return nullptr;
}

void TabelasDoResultado::mostrar(const ResultadoExploratorio& resultado, std::optional<std::string> origem) {
  tabelas_.clear();
  for (size_t i = 0; i < vistas_.size(); ++i) {
    const char* chave = TABELAS[i].first;
    // One constant table shared by the model and tabelas_, so view and export read the same data.
    auto tabela = std::make_shared<const RecordTable>(resultado.tabela(chave));
    auto* ordenado = static_cast<QSortFilterProxyModel*>(vistas_[i]->model());
    // Both casts rely on the chain built in the constructor: view, sorting proxy, reading model.
    // Putting another model in between would break them.
    static_cast<ModeloTabelaLeitura*>(ordenado->sourceModel())->definir(tabela);
    tabelas_.emplace_back(chave, std::move(tabela));
  }
  parametros_ = resultado.parametros;
  origem_ = std::move(origem);
  botao_exportar->setEnabled(true);
}

void TabelasDoResultado::exportar() {
  const int atual = abas->currentIndex();
  // The index is -1 when no tab is current, and tabelas_ is empty until the first mostrar();
  // either way there is nothing to write.
  if (atual < 0 || static_cast<size_t>(atual) >= tabelas_.size()) return;
  const auto& [chave, tabela] = tabelas_[static_cast<size_t>(atual)];
  // The suggested name carries the table's key: the Hapax tab offers "exploratoria_hapax.csv".
  const auto destino =
      escolher_destino(window(), tela_->projeto_aberto().get(), pedido_de_tabela("exploratoria_" + chave + ".csv"));
  if (!destino) return;
  OpcoesEtapa opcoes;
  opcoes.titulo = QString::fromUtf8("Tabela não exportada");
  opcoes.gatilhos = tela_->gatilhos();
  // The worker holds its own share of the table and copies of the rest, so a new result shown
  // meanwhile does not alter what is written. The rows go out in the result's order, not as sorted
  // on the screen.
  tela_->executar_leitura(
      std::move(opcoes),
      [tabela = tabela, analise = "análise exploratória: " + chave, parametros = parametros_, origem = origem_,
       destino = *destino](const ContextoEtapa& contexto) {
        return exportar_leitura(contexto.projeto.get(), origem, *tabela, analise, parametros, destino);
      },
      [this](const std::filesystem::path& arquivo) {
        tela_->sucesso(QString::fromUtf8("Tabela exportada em %1").arg(qtexto(arquivo.string())));
      });
}

}  // namespace corvela
