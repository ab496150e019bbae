/*
 * Keeps a corpus, the cleaning suggestions made from it and the table that shows them, and takes
 * them through loading, preview, review and processing. The slow steps go through executar_etapa:
 * the first callback works on a worker with values captured beforehand, and the second brings the
 * result back into the screen. corpus_ and revisao_ refer to immutable shared tables that are
 * replaced whole, so a running step keeps the one it started with. Loading a corpus drops the
 * earlier suggestions. The preview is optional: without one, processing cleans the corpus directly
 * from the two checkboxes.
 */
#include "modules/tratamento.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "common/celula.h"
#include "common/errors.h"
#include "components/caixa_resultado.h"
#include "components/diferenca_texto.h"
#include "components/estilo.h"
#include "components/ordenacao_tabela.h"
#include "components/painel_revisao.h"
#include "components/tabela.h"
#include "components/tabela_registro.h"
#include "dialogs/dialogos.h"
#include "dialogs/editar_sugestao.h"
#include "dialogs/previa_csv.h"
#include "main_window/corvela_lab_app.h"
#include "services/corpus/corpus.h"
#include "services/corpus/limpeza.h"
#include "services/corpus/review.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/acao_limpeza.h"
#include "services/stage_actions/importacao.h"
#include "tarefas/em_segundo_plano.h"

namespace corvela {

namespace {

// Caps the rows drawn, since every cell is an item of its own. Processing still covers the whole
// suggestion table, not only the rows listed.
constexpr int LINHAS_NA_TABELA = 500;
// Positions matter: preencher_tabela keeps the row label in column 0, and marks and widens columns
// 1 and 2. Reordering these names means changing those indices too.
const char* const COLUNAS_REVISAO[] = {"record_id", "texto", "texto_sugerido", "status_revisao", "motivos_limpeza"};

// Gathers all that the screen shows about a set of suggestions, so the interface thread has
// nothing to count later. The move into shared storage comes last because the calls before it
// still read the table.
RevisaoLimpeza avaliar(RecordTable sugestoes) {
  RevisaoLimpeza r;
  r.resumo = resumo_revisao(&sugestoes);
  r.pendentes = contar_pendentes_limpeza(sugestoes);
  r.alteradas = linhas_com_mudanca(sugestoes);
  r.prioritarias = linhas_prioritarias(&sugestoes);
  r.sugestoes = std::make_shared<const RecordTable>(std::move(sugestoes));
  return r;
}

// What the preview brings back from the worker. alteradas is the count for the message, apart from
// revisao.alteradas, which is the list of rows for the table.
struct Previa {
  RevisaoLimpeza revisao;
  size_t alteradas = 0;
};

// revisao stays empty when processing ran without suggestions, and the completion step tests it to
// know whether there is a review to show.
struct Processamento {
  ResultadoEtapa resultado;
  std::optional<RevisaoLimpeza> revisao;  // the suggestions after the bulk acceptance
};

// A column the table lacks gives an empty string, so a missing motivos_limpeza appears as blank
// cells instead of failing.
QString texto_da_celula(const RecordTable& t, size_t linha, const std::string& coluna) {
  return t.has_column(coluna) ? qtexto(_texto(t.at(linha, coluna))) : QString();
}

// Groups digits the Brazilian way whatever the system locale is: 12500 becomes 12.500.
QString numero(size_t n) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(static_cast<qulonglong>(n)); }

// The text and its suggestion with what changes marked; the tooltip reads old → new.
void realcar_mudanca(QTableWidget* tabela, int linha, int coluna_texto, int coluna_sugerido) {
  QTableWidgetItem* antigo = tabela->item(linha, coluna_texto);
  QTableWidgetItem* novo = tabela->item(linha, coluna_sugerido);
  // Equal texts get neither marks nor tooltip. Nothing old can linger on them, because
  // preencher_tabela creates new items on each fill.
  if (!antigo || !novo || antigo->text() == novo->text()) return;
  const DiferencaTexto d = marcar_diferenca(antigo->text(), novo->text());
  antigo->setData(PAPEL_REALCE, d.antigo);
  novo->setData(PAPEL_REALCE, d.novo);
  // Both texts go into a single arg() call, so a %1 or %2 that occurs inside the corpus text is
  // not taken for a placeholder.
  const QString dica = QString::fromUtf8("%1\n→\n%2").arg(antigo->text(), novo->text());
  antigo->setToolTip(dica);
  novo->setToolTip(dica);
}

}  // namespace

// Widgets enter the layout in the order they appear on screen, and the montar_ methods append to
// that same layout, so moving a call moves its part of the screen. corpus_ starts as an empty
// table rather than null because corpus() and executar() dereference it before anything has been
// loaded.
Tratamento::Tratamento(QWidget* parent, std::shared_ptr<ProjectStore> projeto_aberto)
    : ModuloBase(parent, QString::fromUtf8("Limpeza e anonimização"),
                 QString::fromUtf8("Continue com o dataset ativo ou importe um CSV/Excel. Cada processamento cria "
                                   "uma nova versão."),
                 std::move(projeto_aberto)),
      corpus_(std::make_shared<const RecordTable>()) {
  QVBoxLayout* layout = layout_conteudo();
  rotulo_fonte = new QLabel(QString::fromUtf8("Dataset ativo ou arquivo externo não selecionado"));
  rotulo_fonte->setObjectName("rotulo_fonte");
  rotulo_fonte->setWordWrap(true);
  layout->addWidget(rotulo_fonte);
  auto* fontes = new QHBoxLayout;
  botao_dataset_ativo = new QPushButton(QString::fromUtf8("&Continuar com dataset ativo"));
  connect(botao_dataset_ativo, &QPushButton::clicked, this, [this] { usar_dataset_ativo(); });
  fontes->addWidget(botao_dataset_ativo);
  botao_selecionar = new QPushButton(QString::fromUtf8("&Selecionar corpus"));
  connect(botao_selecionar, &QPushButton::clicked, this, [this] { selecionar_corpus(); });
  fontes->addWidget(botao_selecionar);
  fontes->addStretch(1);
  layout->addLayout(fontes);
  // Each pair carries the address of a member pointer, so the loop fills remover_urls and
  // anonimizar themselves. Both start checked, so cleaning applies both options unless the
  // researcher turns one off.
  for (auto [caixa_marcar, texto] :
       {std::pair{&remover_urls, "Remover URLs"}, std::pair{&anonimizar, "Anonimizar identificadores"}}) {
    *caixa_marcar = new QCheckBox(QString::fromUtf8(texto));
    (*caixa_marcar)->setChecked(true);
    (*caixa_marcar)->setAccessibleName(QString::fromUtf8(texto));
    layout->addWidget(*caixa_marcar);
  }
  // The main actions come before the review, which may be long: at a laptop's height they stay in view.
  montar_acoes();
  caixa = caixa_resultado(nullptr);
  caixa->setAccessibleName(QString::fromUtf8("Resultado da limpeza"));
  layout->addWidget(caixa);
  painel = new PainelRevisao(nullptr, [this] { revisar_prioritarios(); });
  layout->addWidget(painel);
  montar_tabela_revisao();
  montar_decisoes();
  // The mnemonics of the buttons built here use different letters: C, S, G, P, A, T, E and U. A
  // letter used twice would make its Alt shortcut ambiguous, which is why this one is not on the
  // C.
  botao_continuar = new QPushButton(QString::fromUtf8("Contin&uar para Dicionário Temático"));
  connect(botao_continuar, &QPushButton::clicked, this, [this] { continuar(); });
  layout->addWidget(botao_continuar);
  layout->addStretch(1);
}

void Tratamento::montar_tabela_revisao() {
  QStringList colunas;
  for (const char* coluna : COLUNAS_REVISAO) colunas << QString::fromUtf8(coluna);
  mostrar_todas = new QCheckBox(QString::fromUtf8("Mostrar também as linhas sem mudança"));
  // The box chooses between two of the three filters. The priority filter has no box and is set by
  // revisar_prioritarios(), so toggling here also leaves it.
  connect(mostrar_todas, &QCheckBox::toggled, this, [this](bool todas) {
    filtro_ = todas ? FiltroRevisao::Todas : FiltroRevisao::Alteradas;
    preencher_tabela();
  });
  layout_conteudo()->addWidget(mostrar_todas);
  legenda_revisao = rotulo_discreto(QString::fromUtf8("Gere a prévia de sugestões para revisá-las aqui."));
  legenda_revisao->setObjectName("legenda_revisao");
  layout_conteudo()->addWidget(legenda_revisao);
  tabela = criar_tabela(nullptr, colunas);
  // A Qt view does not take ownership of its delegate, so the table is passed to the delegate's
  // constructor as well.
  tabela->setItemDelegate(new DelegadoRealce(tabela));
  tabela->setObjectName("tabela_revisao");
  tabela->setAccessibleName(QString::fromUtf8("Sugestões de limpeza em revisão"));
  // Several rows can be selected, so one press of accept or reject decides them all in a single
  // stage.
  tabela->setSelectionMode(QAbstractItemView::ExtendedSelection);
  permitir_ordenacao(tabela);
  // A double-click or Enter reads the whole row in the panel; F2 edits, as in a spreadsheet.
  painel_registro = com_painel_registro(layout_conteudo(), tabela);
  editar_com_f2(tabela, [this] { editar_selecionada(); });
}

void Tratamento::montar_acoes() {
  auto* acoes = new QHBoxLayout;
  botao_previa = new QPushButton(QString::fromUtf8("&Gerar prévia de sugestões"));
  botao_previa->setMinimumHeight(40);
  connect(botao_previa, &QPushButton::clicked, this, [this] { gerar_previa(); });
  acoes->addWidget(botao_previa);
  botao_processar = new QPushButton(QString::fromUtf8("&Processar corpus"));
  botao_processar->setMinimumHeight(40);
  connect(botao_processar, &QPushButton::clicked, this, [this] { executar(); });
  acoes->addWidget(botao_processar);
  acoes->addStretch(1);
  layout_conteudo()->addLayout(acoes);
}

// Accept and reject act on the whole selection, edit on one row. With a preview loaded and nothing
// selected, they show a message instead of starting a stage.
void Tratamento::montar_decisoes() {
  auto* decisoes = new QHBoxLayout;
  botao_aceitar = new QPushButton(QString::fromUtf8("&Aceitar selecionada"));
  connect(botao_aceitar, &QPushButton::clicked, this, [this] { aceitar_selecionadas(); });
  botao_rejeitar = new QPushButton(QString::fromUtf8("Rejei&tar selecionada"));
  botao_rejeitar->setStyleSheet(ESTILO_BOTAO_VERMELHO);
  connect(botao_rejeitar, &QPushButton::clicked, this, [this] { rejeitar_selecionadas(); });
  botao_editar = new QPushButton(QString::fromUtf8("&Editar selecionada"));
  botao_editar->setToolTip(QString::fromUtf8("F2"));
  connect(botao_editar, &QPushButton::clicked, this, [this] { editar_selecionada(); });
  for (QPushButton* b : {botao_aceitar, botao_rejeitar, botao_editar}) decisoes->addWidget(b);
  decisoes->addStretch(1);
  layout_conteudo()->addLayout(decisoes);
}

// Common options for the stages of this screen. The triggers are the buttons that load, preview,
// review or process; botao_continuar is left out because it only changes screen.
OpcoesEtapa Tratamento::opcoes(const char* titulo) const {
  OpcoesEtapa o;
  o.titulo = QString::fromUtf8(titulo);
  o.gatilhos = {botao_dataset_ativo, botao_selecionar, botao_aceitar,  botao_rejeitar,
                botao_editar,        botao_previa,     botao_processar};
  return o;
}

void Tratamento::usar_dataset_ativo() {
  executar_etapa(
      opcoes("Dataset ativo"), [](const ContextoEtapa& contexto) { return ler_dataset_ativo(contexto.projeto.get()); },
      [this](DatasetAtivo lido) {
        // An empty dataset leaves the present corpus and its suggestions as they are, since
        // trocar_corpus comes only after this check.
        if (lido.tabela->empty()) {
          dialogos().info(window(), QString::fromUtf8("Dataset ativo"),
                          QString::fromUtf8("Ainda não há dataset ativo com registros."));
          return;
        }
        // Read before the move below, which leaves lido.tabela null.
        const auto linhas = lido.tabela->rows();
        trocar_corpus(std::move(lido.tabela), std::move(lido.dataset_id));
        rotulo_fonte->setText(QString::fromUtf8("Dataset ativo: %1 registros").arg(linhas));
        // Clears the warning colour that gerar_previa puts on the status line.
        status()->setStyleSheet({});
        status()->setText(QString::fromUtf8("Dataset ativo carregado"));
      });
}

void Tratamento::selecionar_corpus() {
  // Checked before the dialogs open, so nobody chooses a file while another stage is running.
  // Cancelling either dialog afterwards leaves the corpus and its label unchanged.
  if (operacao_ativa()) return;
  const QString caminho = dialogos().abrir_arquivo(window(), QString::fromUtf8("Selecionar corpus"),
                                                   QString::fromUtf8("Dados (*.csv *.xlsx *.json *.jsonl)"));
  if (caminho.isEmpty()) return;
  const std::optional<OpcoesLeituraCsv> leitura = leitura_confirmada(window(), caminho);
  if (!leitura) return;
  rotulo_fonte->setText(caminho);
  OpcoesEtapa o = opcoes("Arquivo inválido");
  o.resumo_falha = QString::fromUtf8("Não foi possível ler o arquivo.");
  executar_etapa(
      std::move(o),
      [arquivo = std::filesystem::path(texto_std(caminho)), leitura = *leitura](const ContextoEtapa& contexto) {
        try {
          CorpusLido lido = ler_corpus_com_leitura(arquivo, leitura);
          // The import is recorded while lido still owns the table; the next statement moves it
          // away. The id returned here becomes the origin of the corpus.
          std::optional<std::string> id =
              importar_externo(contexto.projeto.get(), lido.tabela, arquivo, "importação externa", lido.leitura);
          return DatasetAtivo{std::make_shared<const RecordTable>(std::move(lido.tabela)), std::move(id)};
        } catch (...) {
          // A failure in reading or in recording becomes one ValueError with the same first
          // sentence, followed by the original message. The throw has to stay inside the handler,
          // where std::current_exception() still refers to that failure.
          throw ValueError("Não foi possível ler o arquivo.\n\n" +
                           texto_std(mensagem_da_falha(std::current_exception())));
        }
      },
      [this](DatasetAtivo lido) {
        const auto linhas = lido.tabela->rows();
        trocar_corpus(std::move(lido.tabela), std::move(lido.dataset_id));
        status()->setStyleSheet({});
        status()->setText(QString::fromUtf8("Arquivo carregado: %1 linhas").arg(linhas));
      });
}

// Installs a new corpus and resets what belonged to the old one: origin, reload state,
// suggestions, summary and table. std::exchange puts the new value in place before the old table
// is handed to soltar_no_trabalhador. origem_ is set first because dataset_do_corpus_ is copied
// from it.
void Tratamento::trocar_corpus(std::shared_ptr<const RecordTable> corpus, std::optional<std::string> origem) {
  soltar_no_trabalhador(std::exchange(corpus_, std::move(corpus)));
  origem_ = std::move(origem);
  dataset_do_corpus_ = origem_;
  oculto_.esquecer();
  // Suggestions of another corpus would be consolidated into this one's lineage.
  soltar_no_trabalhador(std::exchange(revisao_, {}).sugestoes);
  painel->mostrar_resumo(resumo_revisao(nullptr));
  preencher_tabela();
}

// Fills revisao_ and leaves corpus_ as it is; only executar() goes on to produce a treated table.
// The two options are read when the stage starts, so changing a checkbox during the preview does
// not affect it.
void Tratamento::gerar_previa() {
  executar_etapa(
      acompanhada(opcoes("Prévia não criada")),
      [corpus = corpus_, urls = remover_urls->isChecked(),
       anon = anonimizar->isChecked()](const ContextoEtapa& contexto) {
        // Tested inside the stage, so an empty corpus is reported the same way as a failure of the
        // cleaning itself.
        if (corpus->empty()) throw ValueError("Selecione ou carregue um corpus antes de gerar sugestões.");
        RecordTable sugestoes =
            gerar_previa_limpeza(contexto.projeto.get(), *corpus, urls, anon, contexto.acompanhamento());
        // Counted before avaliar takes the table by move.
        const size_t alteradas = contar_sugestoes_com_mudanca(sugestoes);
        return Previa{avaliar(std::move(sugestoes)), alteradas};
      },
      [this](Previa previa) {
        // The row count and the identity columns are read before the review moves into the screen;
        // after that, previa.revisao no longer holds a table.
        const size_t linhas = previa.revisao.sugestoes->rows();
        const std::vector<std::string> identidades = identidades_sugeridas(*previa.revisao.sugestoes);
        // A new preview leaves the priority filter and returns to what the checkbox says.
        filtro_ = mostrar_todas->isChecked() ? FiltroRevisao::Todas : FiltroRevisao::Alteradas;
        mostrar_revisao(std::move(previa.revisao));
        QString texto = QString::fromUtf8(
                            "Prévia criada: %1 de %2 linhas têm sugestões.\nClique em Processar corpus para aceitar "
                            "todas e criar uma nova versão; o original permanece preservado.")
                            .arg(previa.alteradas)
                            .arg(linhas);
        if (!identidades.empty()) {
          QStringList nomes;
          for (const std::string& nome : identidades) nomes << qtexto(nome);
          texto += QString::fromUtf8(
                       "\nOs identificadores de autor (%1) serão substituídos por pseudônimos em todas as linhas, "
                       "inclusive naquelas cuja sugestão de texto for rejeitada.")
                       .arg(nomes.join(", "));
        }
        caixa->setPlainText(texto);
        status()->setStyleSheet(QString("color: %1;").arg(COR_AVISO));
        status()->setText(QString::fromUtf8("Sugestões pendentes de aceitação"));
      });
}

// The shared last step of a preview, a decision, an edit and a processing with suggestions: it
// swaps the review in and redraws the summary and the table. The flag is cleared because a new
// review counts as unprocessed work; processar() sets it again after calling this.
void Tratamento::mostrar_revisao(RevisaoLimpeza revisao) {
  revisao_consolidada_ = false;
  soltar_no_trabalhador(std::exchange(revisao_, std::move(revisao)).sugestoes);
  painel->mostrar_resumo(revisao_.resumo);
  preencher_tabela();
}

// Rebuilds columns, rows and caption from revisao_ and filtro_. The columns are redefined each
// time because the identity columns depend on the suggestions.
void Tratamento::preencher_tabela() {
  // With sorting on, QTableWidget may move a row as soon as its sort cell is set, and the next
  // setItem(i, c) would land in another row. The pause object lives until the method returns.
  const PausaOrdenacao pausa(tabela);
  tabela->setRowCount(0);
  std::vector<std::string> colunas(std::begin(COLUNAS_REVISAO), std::end(COLUNAS_REVISAO));
  // Each author and the pseudonym that replaces it, so the preview shows every replacement it will make.
  if (revisao_.sugestoes)
    for (const std::string& nome : identidades_sugeridas(*revisao_.sugestoes)) {
      // For an identity column named autor, this adds autor and autor_sugerido after the five
      // fixed columns.
      colunas.push_back(nome);
      colunas.push_back(nome + "_sugerido");
    }
  QStringList cabecalhos;
  for (const std::string& coluna : colunas) cabecalhos << qtexto(coluna);
  definir_colunas(tabela, cabecalhos);
  // Wide enough for the marks of what changes to be read in place.
  for (int coluna : {1, 2}) tabela->setColumnWidth(coluna, 2 * LARGURA_COLUNA);
  // Besides showing the hint, this return protects linhas_listadas() and legendar_tabela(), which
  // dereference the suggestions without a check.
  if (!revisao_.sugestoes) {
    legenda_revisao->setText(QString::fromUtf8("Gere a prévia de sugestões para revisá-las aqui."));
    return;
  }
  const RecordTable& t = *revisao_.sugestoes;
  const std::vector<size_t> listadas = linhas_listadas();
  // If a filter lists 1200 rows, 500 are drawn, and listadas still has the 1200 that the caption
  // needs.
  const int linhas = static_cast<int>(std::min<size_t>(listadas.size(), LINHAS_NA_TABELA));
  tabela->setRowCount(linhas);
  for (int i = 0; i < linhas; ++i) {
    const size_t linha = listadas[static_cast<size_t>(i)];
    for (int c = 0; c < static_cast<int>(colunas.size()); ++c) {
      QString valor = texto_da_celula(t, linha, colunas[static_cast<size_t>(c)]);
      // Without a record_id column, the row's index in the suggestions is shown instead, counted
      // from 0.
      if (c == 0 && !t.has_column("record_id")) valor = QString::number(linha);
      auto* item = new CelulaOrdenavel(valor);
      // The suggestion's row label: the table lists a filtered part of the suggestions.
      if (c == 0) item->setData(Qt::UserRole, static_cast<qulonglong>(linha));
      tabela->setItem(i, c, item);
    }
    // Comes after the inner loop because it reads back the items of both text columns.
    realcar_mudanca(tabela, i, 1, 2);
  }
  legendar_tabela(listadas.size(), static_cast<size_t>(linhas));
}

// The two filtered lists come ready from avaliar(). For all rows, the list is simply 0, 1, 2 and
// so on, cut at the table limit: 200000 suggestions give 500 entries, so its size is not the
// total. Suggestions must be loaded.
std::vector<size_t> Tratamento::linhas_listadas() const {
  if (filtro_ == FiltroRevisao::Alteradas) return revisao_.alteradas;
  if (filtro_ == FiltroRevisao::Prioritarias) return revisao_.prioritarias;
  std::vector<size_t> todas(std::min<size_t>(revisao_.sugestoes->rows(), LINHAS_NA_TABELA));
  for (size_t i = 0; i < todas.size(); ++i) todas[i] = i;
  return todas;
}

void Tratamento::legendar_tabela(size_t listadas, size_t mostradas) {
  const size_t total = revisao_.sugestoes->rows();
  // The list of all rows was already cut, so the real total replaces its size. With 12500
  // suggestions, the caption then reads 500 of 12.500 instead of claiming that 500 is everything.
  if (filtro_ == FiltroRevisao::Todas) listadas = total;
  const char* prefixo = filtro_ == FiltroRevisao::Alteradas ? "Sugestões que mudam o texto"
                        : filtro_ == FiltroRevisao::Todas   ? "Todas as linhas"
                                                            : "Casos prioritários";
  QString texto;
  // When rows were cut, the caption compares drawn with listed rows; otherwise it compares listed
  // rows with the total. With 40 changed rows out of 300, it says 40 of 300 and adds that the
  // others stay as they are.
  if (mostradas < listadas)
    texto = QString::fromUtf8("%1: mostrando %2 de %3; todas serão processadas.")
                .arg(QString::fromUtf8(prefixo), numero(mostradas), numero(listadas));
  else
    texto = QString::fromUtf8("%1: %2 de %3 linhas.").arg(QString::fromUtf8(prefixo), numero(listadas), numero(total));
  if (filtro_ == FiltroRevisao::Alteradas && listadas < total)
    texto += QString::fromUtf8(" As demais não mudam e ficam como estão.");
  legenda_revisao->setText(texto);
}

// Returns rows of the suggestion table, not positions on screen. The label kept in column 0
// travels with its item when the table is sorted, so the right suggestions are found in any order.
// The result is sorted because the selection model does not promise an order.
std::vector<size_t> Tratamento::linhas_selecionadas() const {
  std::vector<size_t> linhas;
  for (const QModelIndex& indice : tabela->selectionModel()->selectedRows())
    if (const QTableWidgetItem* item = tabela->item(indice.row(), 0))
      linhas.push_back(static_cast<size_t>(item->data(Qt::UserRole).toULongLong()));
  std::sort(linhas.begin(), linhas.end());
  return linhas;
}

void Tratamento::aceitar_selecionadas() { decidir_selecionadas(true); }

void Tratamento::rejeitar_selecionadas() { decidir_selecionadas(false); }

// Does nothing before a preview. The labels are collected here, on the interface thread, and
// copied into the change, so a later selection does not alter which rows it decides.
void Tratamento::decidir_selecionadas(bool aceitar) {
  if (!revisao_.sugestoes) return;
  const std::vector<size_t> linhas = linhas_selecionadas();
  if (linhas.empty()) {
    dialogos().info(window(), QString::fromUtf8("Revisão"), QString::fromUtf8("Selecione uma sugestão na tabela."));
    return;
  }
  const DecisaoSugestao decisao = aceitar ? DecisaoSugestao::Aceitar : DecisaoSugestao::Rejeitar;
  revisar([linhas, decisao](const RecordTable& t) { return decidir_sugestoes_limpeza(t, linhas, decisao); });
}

void Tratamento::editar_selecionada() {
  const QList<QModelIndex> linhas = tabela->selectionModel()->selectedRows();
  if (linhas.isEmpty()) {
    dialogos().info(window(), QString::fromUtf8("Revisão"), QString::fromUtf8("Selecione uma sugestão na tabela."));
    return;
  }
  editar_linha(linhas.front().row());
}

void Tratamento::editar_linha(int linha) {
  // linha is a position on screen, while rotulo below is the row in the suggestions. They differ
  // once the table is filtered or sorted: the first row shown may carry label 37.
  if (!revisao_.sugestoes || linha < 0 || operacao_ativa()) return;
  const QTableWidgetItem* item = tabela->item(linha, 0);
  if (!item) return;
  const auto rotulo = static_cast<size_t>(item->data(Qt::UserRole).toULongLong());
  const QString atual = texto_da_celula(*revisao_.sugestoes, rotulo, "texto_sugerido");
  // The callback keeps rotulo by value, so sorting the table while the editor is open does not
  // redirect the edit to another row.
  editor = abrir_editar_sugestao(this, atual, [this, rotulo](const QString& texto) {
    revisar(
        [rotulo, novo = texto_std(texto)](const RecordTable& t) { return editar_sugestao_limpeza(t, rotulo, novo); });
  });
}

// mudanca receives the current suggestions as const and returns a complete new table, which
// avaliar() counts again. revisao_ is replaced only in the second callback, so the screen keeps
// showing the old review while the change runs.
void Tratamento::revisar(std::function<RecordTable(const RecordTable&)> mudanca) {
  executar_etapa(
      opcoes("Revisão"),
      [sugestoes = revisao_.sugestoes, mudanca = std::move(mudanca)](const ContextoEtapa&) {
        return avaliar(mudanca(*sugestoes));
      },
      [this](RevisaoLimpeza revisao) { mostrar_revisao(std::move(revisao)); });
}

void Tratamento::revisar_prioritarios() {
  const QString titulo = QString::fromUtf8("Revisão prioritária");
  if (!revisao_.sugestoes) {
    dialogos().info(window(), titulo, QString::fromUtf8("Gere primeiro a prévia de sugestões."));
    return;
  }
  // mostrar_todas keeps its state. Decisions and edits redraw with this filter still on; toggling
  // the box or making a new preview replaces it.
  filtro_ = FiltroRevisao::Prioritarias;
  preencher_tabela();
  dialogos().info(window(), titulo,
                  QString::fromUtf8("%1 registros foram sinalizados para revisão prioritária.\n\nA confiança é "
                                    "um indicador operacional, não uma probabilidade calibrada.")
                      .arg(revisao_.prioritarias.size()));
}

void Tratamento::executar() {
  // One processing at a time: a second press while one runs must store nothing.
  if (operacao_ativa()) return;
  const bool com_sugestoes = revisao_.sugestoes != nullptr;
  // Asks only when the press would decide something for the researcher. Without a preview, with an
  // empty corpus or with every suggestion already decided, processing starts without a question.
  if (com_sugestoes && !corpus_->empty() && revisao_.pendentes > 0) {
    const bool confirmado = dialogos().sim_nao(
        window(), QString::fromUtf8("Confirmar aceitação em lote"),
        QString::fromUtf8("A ação aceitará %1 sugestões pendentes e criará um dataset derivado.\n\nO texto original "
                          "será preservado. Deseja confirmar?")
            .arg(revisao_.pendentes));
    if (!confirmado) return;
  }
  processar(com_sugestoes);
}

// Runs the cleaning along one of two paths. With suggestions, the pending ones are accepted and
// the reviewed table goes to processar_limpeza; without them, it receives a null pointer and works
// from the corpus and the two options.
void Tratamento::processar(bool com_sugestoes) {
  executar_etapa(
      acompanhada(opcoes("Não foi possível processar")),
      [corpus = corpus_, origem = origem_, sugestoes = com_sugestoes ? revisao_.sugestoes : nullptr,
       urls = remover_urls->isChecked(), anon = anonimizar->isChecked()](const ContextoEtapa& contexto) {
        Processamento p;
        if (!sugestoes) {
          p.resultado = processar_limpeza(contexto.projeto.get(), *corpus, origem, urls, anon, nullptr,
                                          contexto.acompanhamento());
          return p;
        }
        // Acceptance produces a separate table, so the review on screen stays as it was until the
        // stage completes. avaliar() takes that table by move and must therefore follow
        // processar_limpeza, which reads it through a pointer.
        RecordTable aceitas = aceitar_pendentes_limpeza(*sugestoes);
        p.resultado =
            processar_limpeza(contexto.projeto.get(), *corpus, origem, urls, anon, &aceitas, contexto.acompanhamento());
        p.revisao = avaliar(std::move(aceitas));
        return p;
      },
      [this](Processamento p) {
        if (p.revisao) mostrar_revisao(std::move(*p.revisao));
        // A reference, not a copy: the message has to be built before the table is moved into
        // corpus_ below.
        const RecordTable& tratado = p.resultado.tabela;
        caixa->setPlainText(QString::fromUtf8("Corpus tratado: %1 linhas e %2 colunas.\nRevise os dados antes de "
                                              "exportar ou compartilhar.")
                                .arg(tratado.rows())
                                .arg(tratado.cols()));
        soltar_no_trabalhador(
            std::exchange(corpus_, std::make_shared<const RecordTable>(std::move(p.resultado.tabela))));
        // From here on the corpus is the treated version, so this id, and not origem_, is what a
        // hidden screen needs in order to read the same table again.
        dataset_do_corpus_ = std::move(p.resultado.dataset_id);
        // An optional whose value was moved out still reports has_value(), so this is true exactly
        // when suggestions were processed. It has to follow mostrar_revisao(), which clears the
        // flag.
        revisao_consolidada_ = p.revisao.has_value();
        sucesso(QString::fromUtf8("Tratamento concluído"));
      });
}

// The release happens only when another screen takes this one's place. If a stage is running at
// that moment nothing is released, and etapa_concluida() tries again when it ends.
void Tratamento::hideEvent(QHideEvent* evento) {
  ModuloBase::hideEvent(evento);
  if (outra_tela_no_lugar(*this, *evento)) soltar_corpus_oculto();
}

void Tratamento::showEvent(QShowEvent* evento) {
  ModuloBase::showEvent(evento);
  auto id = oculto_.a_recarregar();
  // No id means that there is nothing to read again, as on the first showing.
  if (!id) return;
  executar_etapa(
      opcoes("Corpus"),
      [id = *id](const ContextoEtapa& contexto) { return contexto.projeto->carregar_dataset_compartilhado(id); },
      [this](std::shared_ptr<const RecordTable> lida) {
        // Only the table comes back. The origin and the dataset id were kept, so trocar_corpus()
        // is not used here: it would also discard a review still in progress.
        soltar_no_trabalhador(std::exchange(corpus_, std::move(lida)));
      });
}

// A stage that ends while another screen is shown: its table goes as the stage lets go of it.
void Tratamento::etapa_concluida() {
  // isVisible() is also false when the whole window is hidden. Testing the window too limits the
  // release to the case where this screen alone is out of view.
  if (!isVisible() && window()->isVisible()) soltar_corpus_oculto();
}

// Without a project the corpus stays in memory, because showEvent() reads it back through the
// project.
void Tratamento::soltar_corpus_oculto() {
  // A running stage still works on the table; a review not yet processed is the researcher's work.
  if (operacao_ativa() || !projeto()) return;
  oculto_.soltar(corpus_, dataset_do_corpus_);
  // An unprocessed review is kept, since nothing else on this screen holds those decisions.
  if (revisao_consolidada_) soltar_no_trabalhador(std::exchange(revisao_, {}).sugestoes);
}

void Tratamento::continuar() {
  // The name matches the class name given to that screen in entradas_barra_lateral(). In any other
  // kind of window the cast gives null and the button does nothing.
  if (auto* janela = qobject_cast<CorvelaLabApp*>(window())) janela->mostrar(QString::fromUtf8("Dicionario"));
}

}  // namespace corvela
