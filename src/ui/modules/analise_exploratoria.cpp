/*
 * Runs descriptive counts over one text column and shows them as a summary, two charts and tables.
 * The source is either the active dataset, of which just the id is kept, or an imported table held
 * in memory; fonte_e_o_dataset_ativo_ tells which, and it changes together with corpus_ and
 * dataset_origem_id_ in the callbacks that end a load. A run first takes the active dataset if no
 * source is set and a project is open, then copies the fields on the UI thread and leaves reading,
 * counting and recording to a stage. Its result goes to mostrar_resultado, which also enables
 * saving the charts.
 */
#include "modules/analise_exploratoria.h"

#include <QBuffer>
#include <QByteArray>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <charconv>
#include <filesystem>
#include <utility>

#include "common/celula.h"
#include "common/errors.h"
#include "common/escrita_atomica.h"
#include "components/caixa_resultado.h"
#include "components/estilo.h"
#include "components/grafico_frequencias.h"
#include "components/seletor_coluna.h"
#include "dialogs/dialogos.h"
#include "dialogs/previa_csv.h"
#include "main_window/corvela_lab_app.h"
#include "modules/analise_exploratoria_concordancia.h"
#include "modules/analise_exploratoria_tabelas.h"
#include "services/corpus/corpus.h"
#include "services/corpus/stopwords_pt.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/acao_exploratoria.h"
#include "services/stage_actions/importacao.h"
#include "services/stage_actions/saida_da_etapa.h"
#include "tarefas/em_segundo_plano.h"

namespace corvela {

namespace {

constexpr const char* FONTE_INICIAL = "Dataset ativo ou corpus externo não selecionado";
// Upper limit for each chart; a table with fewer rows gives a shorter chart.
constexpr size_t ITENS_NO_GRAFICO = 20;
// Size of one chart in the saved picture. Two are stacked there, so the file measures 1200 by 1280
// pixels.
const QSize TAMANHO_IMAGEM(1200, 640);

// What the worker needs of the fields, read on the UI thread.
struct CamposAnalise {
  // The numbers stay text here and are converted in the worker, so a malformed one fails the stage
  // instead of throwing inside a click handler.
  std::string coluna, ngram, frequencia_minima, stopwords;
};

// A whole-number field; `padrao` when it is empty.
int64_t inteiro_do_campo(const std::string& texto, int64_t padrao, const char* rotulo) {
  // Returning early also protects the next line, since front() must not be called on an empty
  // string.
  if (texto.empty()) return padrao;
  // std::from_chars accepts a minus sign but no plus sign, so a leading plus is stepped over: "+5"
  // gives 5.
  const char* inicio = texto.data() + (texto.front() == '+' ? 1 : 0);
  const char* fim = texto.data() + texto.size();
  int64_t valor = 0;
  auto [parou, erro] = std::from_chars(inicio, fim, valor);
  // The whole text must be consumed. "2,5" stops at the comma and is refused, as are a lone "+"
  // and a number too large for 64 bits.
  if (erro != std::errc() || parou != fim || inicio == fim)
    throw ValueError(std::string("O campo ") + rotulo + " deve conter um número inteiro.");
  return valor;
}

// Takes rows in table order without sorting, so the chart shows the highest counts only if the
// table arrives with them first. The "frequencia" column has to hold integers.
ItensFrequencia primeiros_itens(const RecordTable& tabela, std::string_view coluna_item) {
  ItensFrequencia itens;
  for (size_t i = 0; i < tabela.rows() && i < ITENS_NO_GRAFICO; ++i)
    itens.emplace_back(qtexto(_texto(tabela.at(i, coluna_item))), tabela.at(i, "frequencia").as_int());
  return itens;
}

// The value comes from the result's parameters. One that is not an integer is treated as 2, the
// same default the field uses when blank; 4 gives "4-gramas mais frequentes".
QString titulo_ngramas(const Value& n) {
  const int64_t tamanho = n.is_int() ? n.as_int() : 2;
  if (tamanho == 1) return QString::fromUtf8("Unigramas mais frequentes");
  if (tamanho == 2) return QString::fromUtf8("Bigramas mais frequentes");
  if (tamanho == 3) return QString::fromUtf8("Trigramas mais frequentes");
  return QString::fromUtf8("%1-gramas mais frequentes").arg(tamanho);
}

// Gives the field a stretch of 1, so fields added to the same row this way share the spare width
// equally while their labels keep their own size.
QLineEdit* campo_rotulado(QHBoxLayout* linha, const char* rotulo, const QString& valor, const char* exemplo = "") {
  auto* texto = new QLabel(QString::fromUtf8(rotulo));
  auto* campo = new QLineEdit(valor);
  campo->setPlaceholderText(QString::fromUtf8(exemplo));
  texto->setBuddy(campo);
  campo->setAccessibleName(texto->text());
  linha->addWidget(texto);
  linha->addWidget(campo, 1);
  return campo;
}

QPushButton* botao_alto(const char* texto) {
  auto* botao = new QPushButton(QString::fromUtf8(texto));
  botao->setMinimumHeight(40);
  return botao;
}

}  // namespace

AnaliseExploratoria::AnaliseExploratoria(QWidget* parent, std::shared_ptr<ProjectStore> projeto_aberto)
    : ModuloBase(parent, QString::fromUtf8("Análise exploratória"),
                 QString::fromUtf8("Consulte frequências, hapax, n-gramas, coocorrências, hashtags, emojis e "
                                   "descritores. Estes resultados apoiam a leitura e não substituem a análise "
                                   "qualitativa."),
                 std::move(projeto_aberto)) {
  // Each step appends to the same vertical layout, so the order of these calls is the order on
  // screen. The reading tabs are created last, and until then their pointers are null, which
  // gatilhos() allows for. The final stretch takes up spare height below the content.
  montar_campos();
  montar_graficos();
  montar_leitura();
  layout_conteudo()->addStretch(1);
}

void AnaliseExploratoria::montar_campos() {
  QVBoxLayout* layout = layout_conteudo();
  rotulo_fonte = new QLabel(QString::fromUtf8(FONTE_INICIAL));
  rotulo_fonte->setWordWrap(true);
  layout->addWidget(rotulo_fonte);
  botao_dataset_ativo = new QPushButton(QString::fromUtf8("&Continuar com dataset ativo"));
  connect(botao_dataset_ativo, &QPushButton::clicked, this, [this] { usar_dataset_ativo(); });
  layout->addWidget(botao_dataset_ativo);
  botao_selecionar = new QPushButton(QString::fromUtf8("&Selecionar corpus"));
  connect(botao_selecionar, &QPushButton::clicked, this, [this] { selecionar_corpus(); });
  layout->addWidget(botao_selecionar);

  auto* linha = new QHBoxLayout;
  auto* rotulo_coluna = new QLabel(QString::fromUtf8("Coluna de texto:"));
  coluna = new SeletorColuna(nullptr, {"texto"});
  coluna->lineEdit()->setPlaceholderText(QString::fromUtf8("ex.: texto_limpo"));
  coluna->oferecer(colunas_do_dataset_ativo(projeto().get()));
  rotulo_coluna->setBuddy(coluna);
  coluna->setAccessibleName(rotulo_coluna->text());
  linha->addWidget(rotulo_coluna);
  linha->addWidget(coluna, 1);
  ngram = campo_rotulado(linha, "N do n-grama:", "2");
  frequencia_minima = campo_rotulado(linha, "Frequência mínima:", "1");
  layout->addLayout(linha);
  auto* nota = rotulo_discreto(
      QString::fromUtf8("Stopwords opcionais (separadas por vírgula). A análise usa a coluna escolhida, sem "
                        "misturar texto original e tratado."));
  nota->setWordWrap(true);
  layout->addWidget(nota);
  // The built-in list is placed in the field as editable text. What counts in a run is the field's
  // content at that moment, which stopwords_do_campo splits into words and a note of their origin.
  stopwords = new QLineEdit(qtexto(stopwords_pt_br_em_texto()));
  stopwords->setPlaceholderText(QString::fromUtf8("ex.: de, a, o, e"));
  nota->setBuddy(stopwords);
  stopwords->setAccessibleName(nota->text());
  layout->addWidget(stopwords);

  botao_executar = botao_alto("&Executar análise exploratória");
  connect(botao_executar, &QPushButton::clicked, this, [this] { executar(); });
  layout->addWidget(botao_executar);
  botao_continuar = new QPushButton(QString::fromUtf8("Contin&uar para Classificação Lexical"));
  connect(botao_continuar, &QPushButton::clicked, this, [this] { seguir_para_classificacao(); });
  layout->addWidget(botao_continuar);
  botao_pular = new QPushButton(QString::fromUtf8("Continuar sem análise ex&ploratória"));
  botao_pular->setStyleSheet(
      "QPushButton { border: 1px solid palette(highlight); border-radius: 4px; padding: 5px 10px;"
      " background: transparent; }");
  // Skipping and continuing do the same thing: they change the screen and leave the source and any
  // result as they are.
  connect(botao_pular, &QPushButton::clicked, this, [this] { seguir_para_classificacao(); });
  layout->addWidget(botao_pular);
  caixa = caixa_resultado(nullptr);
  caixa->setAccessibleName(QString::fromUtf8("Resultado da análise exploratória"));
  layout->addWidget(caixa);
}

void AnaliseExploratoria::montar_graficos() {
  auto* linha = new QHBoxLayout;
  grafico_termos = new GraficoFrequencias(QString::fromUtf8("Termos mais frequentes"));
  // This title matches the initial "2" in the n-gram field. Each result replaces it with one
  // derived from the size really used.
  grafico_ngramas = new GraficoFrequencias(QString::fromUtf8("Bigramas mais frequentes"));
  for (GraficoFrequencias* grafico : {grafico_termos, grafico_ngramas}) {
    grafico->setMinimumHeight(520);
    linha->addWidget(grafico, 1);
  }
  layout_conteudo()->addLayout(linha);
  botao_salvar_grafico = new QPushButton(QString::fromUtf8("Salvar &gráfico (PNG)"));
  // Nothing to save before the first run.
  botao_salvar_grafico->setEnabled(false);
  connect(botao_salvar_grafico, &QPushButton::clicked, this, [this] { salvar_grafico(); });
  layout_conteudo()->addWidget(botao_salvar_grafico, 0, Qt::AlignLeft);
  tabelas_resultado = new TabelasDoResultado(this);
  layout_conteudo()->addWidget(tabelas_resultado);
}

// Built afresh on each call because it depends on the current state of the tabs' export buttons.
// Call it just before starting a stage rather than keeping the list.
QList<QWidget*> AnaliseExploratoria::gatilhos() const {
  QList<QWidget*> botoes{botao_dataset_ativo, botao_selecionar, botao_executar};
  // The cast gives the list a single element type; without it the AbaConcordancia pointer would
  // keep the loop from deducing one.
  for (AbaLeitura* aba : {static_cast<AbaLeitura*>(aba_concordancia), aba_colocacoes, aba_palavras_chave})
    if (aba) {
      botoes << aba->botao_executar;
      // Given back after the stage only if it had a table to export before it.
      if (aba->botao_exportar->isEnabled()) botoes << aba->botao_exportar;
    }
  return botoes;
}

void AnaliseExploratoria::executar() {
  // With a source already set, the analysis starts at once. With none and a project open, the
  // active dataset is taken first and the analysis follows as its continuation, because loading
  // finishes later, in a callback.
  if (!fonte_e_o_dataset_ativo_ && corpus_->empty() && projeto()) {
    carregar_dataset_ativo([this] { analisar(); });
    return;
  }
  analisar();
}

void AnaliseExploratoria::atualizar_dataset_ativo(const std::string& dataset_id) {
  ModuloBase::atualizar_dataset_ativo(dataset_id);
  // An outside file keeps its own columns; otherwise those of the new active dataset are offered.
  if (corpus_->empty()) coluna->oferecer(colunas_do_dataset_ativo(projeto().get()));
}

void AnaliseExploratoria::usar_dataset_ativo() { carregar_dataset_ativo(nullptr); }

// Makes the active dataset the source without reading its records here: the stage brings back an
// id and a record count, and analisar later reads the one column it needs. A dataset with zero
// records is reported and the previous source stays as it was.
void AnaliseExploratoria::carregar_dataset_ativo(std::function<void()> depois) {
  OpcoesEtapa opcoes;
  opcoes.titulo = QString::fromUtf8("Dataset ativo");
  opcoes.gatilhos = gatilhos();
  executar_etapa(
      std::move(opcoes), [](const ContextoEtapa& contexto) { return conferir_dataset_ativo(contexto.projeto.get()); },
      [this, depois = std::move(depois)](const DatasetConferido& ativo) {
        if (ativo.registros == 0) {
          dialogos().info(window(), QString::fromUtf8("Dataset ativo"),
                          QString::fromUtf8("Ainda não há dataset ativo com registros."));
        } else {
          // An empty table takes the old one's place, so corpus_ is never null and corpus() can
          // dereference it without a test. The old table is handed to soltar_no_trabalhador
          // instead of being dropped here, as it may be large.
          soltar_no_trabalhador(std::exchange(corpus_, std::make_shared<const RecordTable>()));
          dataset_origem_id_ = ativo.dataset_id;
          // This flag and the id above belong together: analisar dereferences the id whenever the
          // flag is set.
          fonte_e_o_dataset_ativo_ = true;
          coluna->oferecer(colunas_do_dataset_ativo(projeto().get()));
          rotulo_fonte->setText(QString::fromUtf8("Dataset ativo: %1 registros").arg(ativo.registros));
          // Clears the warning colour that a refused column choice may have left on the status
          // line.
          status()->setStyleSheet({});
          status()->setText(QString::fromUtf8("Dataset ativo carregado"));
        }
        // The continuation runs in both branches, so it can meet a source that is still empty, as
        // when the active dataset has no records.
        if (depois) depois();
      });
}

void AnaliseExploratoria::selecionar_corpus() {
  const QString caminho = dialogos().abrir_arquivo(window(), QString::fromUtf8("Selecionar corpus"),
                                                   QString::fromUtf8("Dados (*.csv *.xlsx *.json *.jsonl)"));
  // Leaving the file dialog or the reading confirmation without an answer returns before anything
  // is changed, so the current source remains in use.
  if (caminho.isEmpty()) return;
  const std::optional<OpcoesLeituraCsv> leitura = leitura_confirmada(window(), caminho);
  if (!leitura) return;
  OpcoesEtapa opcoes;
  opcoes.titulo = QString::fromUtf8("Corpus inválido");
  opcoes.gatilhos = gatilhos();
  executar_etapa(
      std::move(opcoes),
      [arquivo = std::filesystem::path(texto_std(caminho)), leitura = *leitura](const ContextoEtapa& contexto) {
        CorpusLido lido = ler_corpus_com_leitura(arquivo, leitura);
        RecordTable& tabela = lido.tabela;
        // The import is given the table itself, so it has to come before the next line moves that
        // table into its shared, read-only form.
        auto id = importar_externo(contexto.projeto.get(), tabela, arquivo, "análise exploratória", lido.leitura);
        return DatasetAtivo{std::make_shared<const RecordTable>(std::move(tabela)), std::move(id)};
      },
      [this, nome = QFileInfo(caminho).fileName()](DatasetAtivo carregado) {
        soltar_no_trabalhador(std::exchange(corpus_, std::move(carregado.tabela)));
        fonte_e_o_dataset_ativo_ = false;
        // The id is kept for an imported file too. It is passed on as the origin of the analysis,
        // and with a project open com_fonte_de_leitura uses it to point the reading tabs at the
        // stored copy.
        dataset_origem_id_ = std::move(carregado.dataset_id);
        coluna->oferecer(corpus_->column_names());
        rotulo_fonte->setText(QString::fromUtf8("Arquivo carregado: %1 (%2 registros)").arg(nome).arg(corpus_->rows()));
      });
}

void AnaliseExploratoria::analisar() {
  OpcoesEtapa opcoes;
  opcoes.titulo = QString::fromUtf8("Análise não realizada");
  opcoes.gatilhos = gatilhos();
  opcoes = acompanhada(std::move(opcoes));
  std::string nome_coluna;
  try {
    // The selector can be read only on the UI thread, so this check comes before the stage. A
    // refusal shows both on the status line and in a dialog, and no work is started.
    nome_coluna = coluna->coluna_escolhida();
  } catch (const ValueError& e) {
    status()->setStyleSheet(QString("color: %1;").arg(COR_AVISO));
    status()->setText(QString::fromUtf8("⚠ ") + qtexto(e.what()));
    dialogos().erro(window(), opcoes.titulo, qtexto(e.what()));
    return;
  }
  // The two number fields are trimmed so that one holding just spaces counts as blank and gets its
  // default.
  CamposAnalise campos{nome_coluna, texto_std(ngram->text().trimmed()), texto_std(frequencia_minima->text().trimmed()),
                       texto_std(stopwords->text())};
  // The stage works on copies. Sharing ownership of the table keeps it alive and unchanged for the
  // whole run, even if corpus_ is pointed at another one meanwhile.
  executar_etapa(
      std::move(opcoes),
      [corpus = corpus_, origem = dataset_origem_id_, do_projeto = fonte_e_o_dataset_ativo_,
       campos = std::move(campos)](const ContextoEtapa& contexto) {
        // Of the dataset, only the analysed column is read: a large corpus loads in a fraction of the time and memory.
        RecordTable coluna_do_dataset;
        if (do_projeto) coluna_do_dataset = ler_coluna(contexto.projeto.get(), *origem, campos.coluna);
        ParametrosExploratorio parametros;
        parametros.coluna_texto = campos.coluna;
        // A blank field means 2 here and 1 on the next line. The conversion checks just that the
        // text is a whole number, not that the value makes sense as a size or a minimum.
        parametros.ngram_n = inteiro_do_campo(campos.ngram, 2, "N do n-grama");
        parametros.frequencia_minima = inteiro_do_campo(campos.frequencia_minima, 1, "Frequência mínima");
        EscolhaStopwords escolha = stopwords_do_campo(campos.stopwords);
        parametros.stopwords = escolha.palavras;
        // Both sides of the conditional name existing tables, so choosing between them makes no
        // copy of a possibly large corpus.
        return explorar_e_registrar(contexto.projeto.get(), do_projeto ? coluna_do_dataset : *corpus, origem,
                                    parametros, escolha.origem, contexto.acompanhamento());
      },
      [this](const ResultadoExploratoriaEtapa& r) { mostrar_resultado(r); });
}

void AnaliseExploratoria::mostrar_resultado(const ResultadoExploratoriaEtapa& r) {
  caixa->setPlainText(qtexto(resumo_exploratorio(r)));
  grafico_termos->mostrar(QString::fromUtf8("Termos mais frequentes"),
                          primeiros_itens(r.resultado.tabela("frequencias"), "termo"));
  // The title uses the size recorded in the result, not the field, which the user may have edited
  // while the stage ran. The column is "n_grama" here and "termo" in the table above.
  grafico_ngramas->mostrar(titulo_ngramas(r.resultado.parametros.get("ngram_n")),
                           primeiros_itens(r.resultado.tabela("ngrams"), "n_grama"));
  botao_salvar_grafico->setEnabled(true);
  tabelas_resultado->mostrar(r.resultado, dataset_origem_id());
  sucesso(QString::fromUtf8("Análise exploratória concluída"));
}

void AnaliseExploratoria::salvar_grafico() {
  const QString sugestao = QString::fromUtf8("grafico_frequencias.png");
  QString caminho = dialogos().salvar_arquivo(
      window(), QString::fromUtf8("Salvar gráfico"),
      projeto() ? qtexto((projeto()->root() / "reports").string()) + "/" + sugestao : sugestao,
      QString::fromUtf8("Imagem PNG (*.png)"));
  if (caminho.isEmpty()) return;
  // A name without an extension gets one: "grafico" becomes "grafico.png". In "grafico.v2" the
  // part after the dot counts as the extension, so the name is kept, and the content is PNG all
  // the same.
  if (QFileInfo(caminho).suffix().isEmpty()) caminho += ".png";
  // The charts are drawn here, where their widgets live; checking the path and writing the file happen on a worker.
  QImage imagem(TAMANHO_IMAGEM.width(), TAMANHO_IMAGEM.height() * 2, QImage::Format_RGB32);
  QPainter pintor(&imagem);
  pintor.drawImage(0, 0, grafico_termos->imagem(TAMANHO_IMAGEM));
  // The second chart starts at y = 640, directly below the first.
  pintor.drawImage(0, TAMANHO_IMAGEM.height(), grafico_ngramas->imagem(TAMANHO_IMAGEM));
  // Painting has to be finished before the image is copied into the stage. QImage shares its data
  // implicitly, so that copy is then cheap.
  pintor.end();
  OpcoesEtapa opcoes;
  opcoes.titulo = QString::fromUtf8("Gráfico não salvo");
  opcoes.gatilhos = gatilhos();
  executar_etapa(
      std::move(opcoes),
      [imagem, caminho](const ContextoEtapa& contexto) {
        // The destination is checked first, so a refused path costs no encoding and writes
        // nothing.
        recusar_saida_do_projeto(contexto.projeto.get(), texto_std(caminho), "reports");
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // The picture is encoded into memory before the file is touched. If encoding fails, the
        // exception leaves whatever was at the destination as it was.
        if (!imagem.save(&buffer, "PNG"))
          throw Error(texto_std(QString::fromUtf8("Não foi possível gravar o arquivo %1.").arg(caminho)));
        escrever_arquivo_atomico(texto_std(caminho),
                                 std::string_view(png.constData(), static_cast<size_t>(png.size())));
      },
      [this, caminho] { sucesso(QString::fromUtf8("Gráfico salvo em %1").arg(caminho)); });
}

void AnaliseExploratoria::seguir_para_classificacao() {
  // The cast gives null when this widget sits in some other window, and the click then does
  // nothing. No result is required to move on.
  if (auto* janela = qobject_cast<CorvelaLabApp*>(window())) janela->mostrar("Classificacao");
}

}  // namespace corvela
