/*
 * Lays out the screen for AI-assisted categorisation: source and privacy notice, provider and
 * model, categories, optional context, run and results, then the researcher's decisions and
 * exports. Each montar_ method creates its widgets, appends them to the common content layout and
 * connects them to the handlers that do the work. The results table ties the last two parts
 * together, since its selection renames the decision buttons. Whether decisions are allowed is
 * kept in decisoes_liberadas_, which liberar_decisoes() sets and gatilhos() consults.
 */
#include "modules/analise_ia.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "components/caixa_resultado.h"
#include "components/estilo.h"
#include "components/ordenacao_tabela.h"
#include "components/seletor_coluna.h"
#include "components/tabela.h"
#include "components/tabela_registro.h"
#include "main_window/corvela_lab_app.h"
#include "services/ai/ai_security.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/decisoes_ia.h"

namespace corvela {

namespace {

// Each entry serves twice: unchanged as the key stored with its field, and capitalised as the
// label. Their order is the order on the grid.
constexpr const char* CHAVES_CONTEXTO[] = {"idioma",
                                           "país",
                                           "autor",
                                           "título",
                                           "data",
                                           "categoria da fonte",
                                           "texto anterior",
                                           "texto posterior",
                                           "metadados disponíveis"};

// Here coluna counts label and field pairs, not grid columns: pair 2 takes grid columns 4 and 5.
// Both widgets are made without a parent and get one when the grid is placed in a widget's layout.
QLineEdit* entrada_rotulada(QGridLayout* grade, int linha, int coluna, const QString& rotulo) {
  auto* texto = new QLabel(rotulo);
  auto* campo = new QLineEdit;
  texto->setBuddy(campo);
  campo->setAccessibleName(rotulo);
  grade->addWidget(texto, linha, coluna * 2);
  grade->addWidget(campo, linha, coluna * 2 + 1);
  return campo;
}

// Unlike entrada_rotulada(), this always uses grid columns 0 and 1, which leaves the columns to
// the right free for buttons. The list comes back empty for the caller to fill.
QComboBox* lista_rotulada(QGridLayout* grade, int linha, const QString& rotulo, bool editavel) {
  auto* texto = new QLabel(rotulo);
  auto* lista = new QComboBox;
  lista->setEditable(editavel);
  texto->setBuddy(lista);
  lista->setAccessibleName(rotulo);
  grade->addWidget(texto, linha, 0);
  grade->addWidget(lista, linha, 1);
  return lista;
}

// Only the first letter changes: "categoria da fonte" becomes "Categoria da fonte". Empty text
// stays empty.
QString maiuscula_inicial(const QString& texto) { return texto.left(1).toUpper() + texto.mid(1); }

// An ampersand in the text marks the keyboard shortcut, so each letter should be used once across
// the screen.
QPushButton* botao(QLayout* layout, const char* texto) {
  auto* b = new QPushButton(QString::fromUtf8(texto));
  layout->addWidget(b);
  return b;
}

}  // namespace

AnaliseIA::AnaliseIA(QWidget* parent, std::shared_ptr<ProjectStore> projeto_aberto)
    : ModuloBase(parent, QString::fromUtf8("Categorização e análise contextual assistida por IA"),
                 QString::fromUtf8("Use a IA como apoio interpretativo para gírias, expressões idiomáticas, metáforas, "
                                   "duplo sentido e referências culturais. A validação do pesquisador permanece "
                                   "necessária."),
                 std::move(projeto_aberto)) {
  // The order of these calls is the order on the screen, because each one appends to the same
  // layout. montar_execucao() must also come before montar_decisoes(), which connects to the
  // selection model of tabela_resultados.
  montar_fonte();
  montar_configuracao();
  montar_categorias();
  montar_contexto();
  montar_execucao();
  montar_decisoes();
  // Takes up the spare height at the bottom, so the sections stay together at the top.
  layout_conteudo()->addStretch(1);
  // Comes after all the sections, when every widget it could touch exists.
  atualizar_configuracao_ia(Object{});
}

void AnaliseIA::montar_fonte() {
  QVBoxLayout* layout = layout_conteudo();
  aviso = new QLabel(QString::fromUtf8(
      "⚠ Os textos selecionados serão enviados ao provedor de inteligência artificial escolhido. Verifique as "
      "condições de uso, privacidade e tratamento de dados do serviço antes de utilizar esta função."));
  aviso->setWordWrap(true);
  aviso->setStyleSheet(QString("QLabel { background: #fff4e0; color: #7a4a00; border: 1px solid %1;"
                               " border-radius: 4px; padding: 8px; }")
                           .arg(COR_AVISO));
  layout->addWidget(aviso);
  auto* botoes = new QHBoxLayout;
  botao_dataset_ativo = botao(botoes, "&Continuar com dataset ativo");
  botao_importar = botao(botoes, "Im&portar conjunto externo");
  botoes->addStretch(1);
  layout->addLayout(botoes);
  connect(botao_dataset_ativo, &QPushButton::clicked, this, [this] { usar_dataset_ativo(); });
  connect(botao_importar, &QPushButton::clicked, this, [this] { importar_corpus(); });
  rotulo_fonte = new QLabel(QString::fromUtf8("Dataset ativo ou conjunto externo não selecionado"));
  rotulo_fonte->setWordWrap(true);
  layout->addWidget(rotulo_fonte);
  auto* grade = new QGridLayout;
  auto* rotulo_coluna = new QLabel(QString::fromUtf8("Coluna de texto:"));
  coluna = new SeletorColuna(nullptr, {"texto"});
  rotulo_coluna->setBuddy(coluna);
  coluna->setAccessibleName(rotulo_coluna->text());
  grade->addWidget(rotulo_coluna, 0, 0);
  grade->addWidget(coluna, 0, 1);
  coluna->oferecer({"texto"});
  // The empty third column absorbs the spare width, so the selector stays next to its label.
  grade->setColumnStretch(2, 1);
  layout->addLayout(grade);
  rotulo_contagem = rotulo_discreto(QString::fromUtf8("Selecione um corpus para visualizar a quantidade de textos."));
  layout->addWidget(rotulo_contagem);
}

void AnaliseIA::montar_configuracao() {
  auto* grade = new QGridLayout;
  modo = lista_rotulada(grade, 0, QString::fromUtf8("Modo de análise"), false);
  for (const std::string& m : MODOS) modo->addItem(qtexto(m));
  provedor = lista_rotulada(grade, 1, QString::fromUtf8("Provedor"), false);
  // Editable, so an identifier that is not on the list can still be typed.
  modelo = lista_rotulada(grade, 2, QString::fromUtf8("Modelo"), true);
  // This hint is an ordinary item and, being the first, the current one. Code that reads the
  // model's text gets this sentence until something else is chosen or typed, and has to tell it
  // from an identifier.
  modelo->addItem(QString::fromUtf8("Atualize a lista ou digite o identificador"));
  modelo->setMinimumWidth(320);
  auto* botoes_modelo = new QHBoxLayout;
  botao_atualizar_modelos = botao(botoes_modelo, "Atualizar modelos");
  botao_explorar = botao(botoes_modelo, "Explorar Open&Router");
  grade->addLayout(botoes_modelo, 2, 2);
  botao_configurar = new QPushButton(QString::fromUtf8("Configurar provedores e &fallback"));
  grade->addWidget(botao_configurar, 3, 0, 1, 2);
  rotulo_reserva = new QLabel(QString::fromUtf8("Reserva: verifique em Configurar provedores e fallback"));
  grade->addWidget(rotulo_reserva, 3, 2);
  grade->setColumnStretch(3, 1);
  layout_conteudo()->addLayout(grade);
  rotulo_configuracao = rotulo_discreto({});
  rotulo_configuracao->setWordWrap(true);
  layout_conteudo()->addWidget(rotulo_configuracao);
  // No provider has been added yet at this point. The first one added to the empty list becomes
  // current, which already triggers mudar_provedor().
  connect(provedor, &QComboBox::currentTextChanged, this, [this] { mudar_provedor(); });
  connect(botao_atualizar_modelos, &QPushButton::clicked, this, [this] { atualizar_modelos(); });
  connect(botao_explorar, &QPushButton::clicked, this, [this] { explorar_openrouter(); });
  connect(botao_configurar, &QPushButton::clicked, this, [this] { abrir_configuracao(); });
}

void AnaliseIA::montar_categorias() {
  tabela_categorias = criar_tabela(nullptr, {"nome", "descrição", "inclusão", "exclusão", "exemplos"});
  // Plain headings: these are the keys sent to the model.
  tabela_categorias->setHorizontalHeaderLabels({"nome", QString::fromUtf8("descrição"), QString::fromUtf8("inclusão"),
                                                QString::fromUtf8("exclusão"), "exemplos"});
  tabela_categorias->setAccessibleName(QString::fromUtf8("Categorias"));
  // Room for the heading and four rows, plus 4 pixels: with a heading of 25 and rows of 30 that is
  // 25 + 120 + 4 = 149. The height is fixed, so further categories scroll inside the table instead
  // of pushing the form down.
  tabela_categorias->setFixedHeight(tabela_categorias->horizontalHeader()->sizeHint().height() +
                                    4 * tabela_categorias->verticalHeader()->defaultSectionSize() + 4);
  layout_conteudo()->addWidget(tabela_categorias);
  auto* grade = new QGridLayout;
  nome_categoria = entrada_rotulada(grade, 0, 0, QString::fromUtf8("Nome da categoria"));
  descricao_categoria = entrada_rotulada(grade, 0, 1, QString::fromUtf8("Descrição"));
  inclusao_categoria = entrada_rotulada(grade, 1, 0, QString::fromUtf8("Critérios de inclusão"));
  exclusao_categoria = entrada_rotulada(grade, 1, 1, QString::fromUtf8("Critérios de exclusão"));
  exemplos_categoria = entrada_rotulada(grade, 2, 0, QString::fromUtf8("Exemplos opcionais"));
  botao_adicionar_categoria = new QPushButton(QString::fromUtf8("Adicionar categoria"));
  // Row 2 holds a single pair, in columns 0 and 1; the button goes under the fields of the second
  // pair, in column 3.
  grade->addWidget(botao_adicionar_categoria, 2, 3);
  layout_conteudo()->addLayout(grade);
  connect(botao_adicionar_categoria, &QPushButton::clicked, this, [this] { adicionar_categoria(); });
}

void AnaliseIA::montar_contexto() {
  auto* quadro = new QGroupBox(QString::fromUtf8("Contexto adicional (opcional)"));
  auto* grade = new QGridLayout(quadro);
  int i = 0;
  for (const char* chave : CHAVES_CONTEXTO) {
    const QString nome = QString::fromUtf8(chave);
    // Three pairs to a row: "data" is entry 4, so it lands in row 4 / 3 = 1 as pair 4 % 3 = 1,
    // that is, grid columns 2 and 3. The plain key is stored with the field, so a change to the
    // label's capitals does not alter it.
    campos_contexto.append({nome, entrada_rotulada(grade, i / 3, i % 3, maiuscula_inicial(nome))});
    ++i;
  }
  layout_conteudo()->addWidget(quadro);
}

void AnaliseIA::montar_execucao() {
  auto* botoes = new QHBoxLayout;
  botao_iniciar = botao(botoes, "&Iniciar análise");
  botao_iniciar->setMinimumHeight(40);
  botao_cancelar = botao(botoes, "Cancelar");
  // There is nothing to cancel until an analysis is running.
  botao_cancelar->setEnabled(false);
  botoes->addStretch(1);
  layout_conteudo()->addLayout(botoes);
  connect(botao_iniciar, &QPushButton::clicked, this, [this] { executar(); });
  connect(botao_cancelar, &QPushButton::clicked, this, [this] { cancelar(); });
  caixa = caixa_resultado(nullptr);
  caixa->setAccessibleName(QString::fromUtf8("Registro da análise por IA"));
  layout_conteudo()->addWidget(caixa);
  auto* resultados = new QHBoxLayout;
  tabela_resultados = criar_tabela(nullptr, colunas_da_tabela_ia("texto"));
  tabela_resultados->setAccessibleName(QString::fromUtf8("Resultados da análise por IA"));
  tabela_resultados->setSelectionBehavior(QAbstractItemView::SelectRows);
  // Ctrl and Shift gather several whole rows, so code that acts on the selection must expect none,
  // one or many.
  tabela_resultados->setSelectionMode(QAbstractItemView::ExtendedSelection);
  permitir_ordenacao(tabela_resultados);
  // The panel is given the table it accompanies, so the table has to be created first.
  painel_registro = new PainelRegistro(nullptr, tabela_resultados);
  // The stretches 3 and 1 share out the width: of 1200 pixels, about 900 go to the table and 300
  // to the panel, as far as their minimum sizes allow.
  resultados->addWidget(tabela_resultados, 3);
  resultados->addWidget(painel_registro, 1);
  layout_conteudo()->addLayout(resultados);
}

void AnaliseIA::montar_decisoes() {
  auto* linha = new QHBoxLayout;
  auto* rotulo = new QLabel(QString::fromUtf8("Identificador do pesquisador responsável pela decisão:"));
  pesquisador = new QLineEdit;
  pesquisador->setPlaceholderText(QString::fromUtf8("Nome, iniciais ou código"));
  rotulo->setBuddy(pesquisador);
  pesquisador->setAccessibleName(rotulo->text());
  linha->addWidget(rotulo);
  linha->addWidget(pesquisador, 1);
  layout_conteudo()->addLayout(linha);
  auto* botoes = new QHBoxLayout;
  botao_aceitar = botao(botoes, "&Aceitar sugestões");
  botao_rejeitar = botao(botoes, "Rejei&tar sugestões");
  botao_editar = botao(botoes, "Editar su&gestão");
  botao_exportar_csv = botao(botoes, "Exportar CS&V");
  botao_exportar_json = botao(botoes, "Exportar J&SON");
  botao_exportar_excel = botao(botoes, "Exportar &Excel");
  botoes->addStretch(1);
  layout_conteudo()->addLayout(botoes);
  // While the screen is torn down the table may still announce a cleared
  // selection after a button is gone: the guards tell.
  connect(tabela_resultados->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this, aceitar = QPointer<QPushButton>(botao_aceitar), rejeitar = QPointer<QPushButton>(botao_rejeitar)] {
            if (aceitar && rejeitar) nomear_botoes_decisao();
          });
  // Accepting and rejecting share one handler and differ only in the decision passed; editing has
  // a handler of its own.
  connect(botao_aceitar, &QPushButton::clicked, this, [this] { registrar_decisao(DECISAO_ACEITA); });
  connect(botao_rejeitar, &QPushButton::clicked, this, [this] { registrar_decisao(DECISAO_REJEITADA); });
  connect(botao_editar, &QPushButton::clicked, this, [this] { editar_sugestao(); });
  // The three exports likewise share one handler, told apart by these format names, which must
  // match what exportar() expects.
  connect(botao_exportar_csv, &QPushButton::clicked, this, [this] { exportar("csv"); });
  connect(botao_exportar_json, &QPushButton::clicked, this, [this] { exportar("json"); });
  connect(botao_exportar_excel, &QPushButton::clicked, this, [this] { exportar("excel"); });
  botao_continuar = new QPushButton(QString::fromUtf8("Contin&uar para Exportação"));
  botao_continuar->setStyleSheet(
      "QPushButton { border: 1px solid palette(highlight); border-radius: 4px; padding: 5px 10px;"
      " background: transparent; color: palette(text); }");
  connect(botao_continuar, &QPushButton::clicked, this, [this] {
    // The screen may sit in some other window; the cast then gives null and the click does
    // nothing.
    if (auto* janela = qobject_cast<CorvelaLabApp*>(window())) janela->mostrar("Exportacao");
  });
  layout_conteudo()->addWidget(botao_continuar, 0, Qt::AlignLeft);
}

// The buttons a stage blocks while it runs and gives back at its end. botao_cancelar is left out,
// so this list does not govern it.
QList<QWidget*> AnaliseIA::gatilhos() const {
  QList<QWidget*> lista{botao_dataset_ativo, botao_importar,      botao_iniciar,
                        botao_exportar_csv,  botao_exportar_json, botao_exportar_excel};
  // Blocked decisions stay disabled when a stage ends and gives its triggers back.
  if (decisoes_liberadas_) lista << botao_aceitar << botao_rejeitar << botao_editar;
  return lista;
}

// The flag and the buttons change together. Setting only the buttons would not last, as the next
// stage hands back whatever gatilhos() lists: six buttons while decisions are blocked, nine once
// they are allowed.
void AnaliseIA::liberar_decisoes(bool liberar) {
  decisoes_liberadas_ = liberar;
  for (QPushButton* b : {botao_aceitar, botao_rejeitar, botao_editar}) b->setEnabled(liberar);
}

}  // namespace corvela
