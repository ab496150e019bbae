// The AI analysis screen's corpus (the active dataset or an outside file) and
// its category system.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <array>
#include <filesystem>
#include <utility>

#include "common/celula.h"
#include "common/errors.h"
#include "components/estilo.h"
#include "components/seletor_coluna.h"
#include "dialogs/dialogos.h"
#include "dialogs/previa_csv.h"
#include "modules/analise_ia.h"
#include "services/corpus/corpus.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/importacao.h"
#include "tarefas/em_segundo_plano.h"

namespace corvela {

namespace {

// Loads the corpus for an AI run and turns the form's category rows and context fields into plain
// values. Both loads go through executar_etapa: the first callback reads on a worker, and the
// second installs the table and its dataset id together, so that corpus_ and dataset_origem_id_
// describe the same source. mostrar_corpus then reads corpus_ to fill the column chooser, so it
// has to follow that swap. Categories have no copy in memory here: the table widget holds them,
// and categorias() reads them back on request.
constexpr const char* COR_INFO = "#1f6fb2";

}  // namespace

void AnaliseIA::usar_dataset_ativo() { carregar_dataset_ativo(nullptr); }

// `depois` runs from the completion callback, once the new corpus is in place, and may be null
// when nothing has to follow the load.
void AnaliseIA::carregar_dataset_ativo(std::function<void()> depois) {
  OpcoesEtapa opcoes;
  opcoes.titulo = QString::fromUtf8("Dataset ativo");
  opcoes.gatilhos = gatilhos();
  executar_etapa(
      std::move(opcoes), [](const ContextoEtapa& contexto) { return ler_dataset_ativo(contexto.projeto.get()); },
      [this, depois = std::move(depois)](DatasetAtivo carregado) {
        // The exchange installs the new table before the old pointer is handed over, so corpus_
        // already refers to the new one when the old is let go.
        soltar_no_trabalhador(std::exchange(corpus_, std::move(carregado.tabela)));
        dataset_origem_id_ = std::move(carregado.dataset_id);
        // `depois` is still called for an empty dataset, so a continuation has to cope with a
        // corpus of no rows.
        if (corpus_->empty()) {
          dialogos().info(window(), QString::fromUtf8("Dataset ativo"),
                          QString::fromUtf8("Ainda não há dataset ativo com registros."));
          if (depois) depois();
          return;
        }
        const qsizetype n = static_cast<qsizetype>(corpus_->rows());
        mostrar_corpus(
            QString::fromUtf8("Dataset ativo: %1 textos").arg(n), "texto_limpo",
            QString::fromUtf8("%1 textos disponíveis. Prefira uma coluna tratada antes de enviar à IA.").arg(n));
        mostrar_status(QString::fromUtf8("Dataset ativo carregado"), COR_INFO);
        if (depois) depois();
      });
}

void AnaliseIA::importar_corpus() {
  const QString caminho = dialogos().abrir_arquivo(window(), QString::fromUtf8("Selecionar corpus para análise"),
                                                   QString::fromUtf8("Dados (*.csv *.xlsx *.json *.jsonl)"));
  if (caminho.isEmpty()) return;
  // Giving up in either dialog returns before any stage starts, which leaves the current corpus as
  // it was.
  const std::optional<OpcoesLeituraCsv> leitura = leitura_confirmada(window(), caminho);
  if (!leitura) return;
  OpcoesEtapa opcoes;
  opcoes.titulo = QString::fromUtf8("Arquivo inválido");
  opcoes.gatilhos = gatilhos();
  executar_etapa(
      std::move(opcoes),
      [arquivo = std::filesystem::path(texto_std(caminho)), leitura = *leitura](const ContextoEtapa& contexto) {
        CorpusLido lido;
        // Only the reading is wrapped: a failure in importar_externo below keeps its own message
        // instead of being reported as an unreadable corpus.
        try {
          lido = ler_corpus_com_leitura(arquivo, leitura);
        } catch (const std::exception& e) {
          throw ValueError(std::string("Não foi possível ler o corpus.\n\n") + e.what());
        }
        RecordTable& tabela = lido.tabela;
        // The import needs the table's contents, so it has to come before the move into the shared
        // pointer.
        auto id = importar_externo(contexto.projeto.get(), tabela, arquivo, "análise por IA", lido.leitura);
        return DatasetAtivo{std::make_shared<const RecordTable>(std::move(tabela)), std::move(id)};
      },
      [this, caminho](DatasetAtivo carregado) {
        soltar_no_trabalhador(std::exchange(corpus_, std::move(carregado.tabela)));
        dataset_origem_id_ = std::move(carregado.dataset_id);
        const qsizetype n = static_cast<qsizetype>(corpus_->rows());
        mostrar_corpus(
            caminho, "texto",
            QString::fromUtf8("%1 textos disponíveis. Todos serão enviados se a análise for iniciada.").arg(n));
        mostrar_status(QString::fromUtf8("Corpus incorporado: %1 textos").arg(n), COR_INFO);
      });
}

void AnaliseIA::mostrar_corpus(const QString& fonte, const char* coluna_preferida, const QString& contagem) {
  rotulo_fonte->setText(fonte);
  coluna->oferecer(corpus_->column_names());
  // The search works on the columns offered just above. With columns id and texto and a preference
  // for texto_limpo, this gives -1 and the next search finds texto; if neither exists, -1 is
  // raised to 0, the first entry.
  int indice = coluna->findData(QString::fromUtf8(coluna_preferida));
  if (indice < 0) indice = coluna->findData("texto");
  coluna->setCurrentIndex(std::max(indice, 0));
  rotulo_contagem->setText(contagem);
}

void AnaliseIA::adicionar_categoria() {
  // This order is the table's column order, and categorias() pairs the same positions with its
  // keys; a change here has to be made there too.
  const std::array<QLineEdit*, 5> campos = {nome_categoria, descricao_categoria, inclusao_categoria, exclusao_categoria,
                                            exemplos_categoria};
  if (nome_categoria->text().trimmed().isEmpty()) {
    dialogos().aviso(window(), QString::fromUtf8("Categoria"),
                     QString::fromUtf8("Informe pelo menos o nome da categoria."));
    return;
  }
  // The count taken before the insertion is the new row's index: with 3 rows, the new one is row
  // 3.
  const int linha = tabela_categorias->rowCount();
  tabela_categorias->insertRow(linha);
  for (int i = 0; i < 5; ++i) {
    tabela_categorias->setItem(linha, i, new QTableWidgetItem(campos[i]->text().trimmed()));
    campos[i]->clear();
  }
}

// Each row gives an object with all five keys, because a cell without an item is read as an empty
// string.
List AnaliseIA::categorias() const {
  static const char* const CHAVES[] = {"nome", "descrição", "inclusão", "exclusão", "exemplos"};
  List lista;
  for (int linha = 0; linha < tabela_categorias->rowCount(); ++linha) {
    Object categoria;
    for (int i = 0; i < 5; ++i) {
      const QTableWidgetItem* item = tabela_categorias->item(linha, i);
      categoria.set(CHAVES[i], texto_std(item ? item->text() : QString()));
    }
    lista.emplace_back(std::move(categoria));
  }
  return lista;
}

// A blank field leaves its key out altogether, so a reader tells "not filled in" by the missing
// key and not by an empty value.
Object AnaliseIA::contexto_preenchido() const {
  Object preenchido;
  for (const auto& [chave, campo] : campos_contexto)
    if (!campo->text().trimmed().isEmpty()) preenchido.set(texto_std(chave), texto_std(campo->text().trimmed()));
  return preenchido;
}

}  // namespace corvela
