// Steps 2 and 3 of the reliability screen: the returned codings read and
// measured on a worker, the results shown, each disagreement adjudicated, and
// the AI's agreement with the researcher.
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "common/celula.h"
#include "common/errors.h"
#include "components/caixa_resultado.h"
#include "components/campos_rotulados.h"
#include "components/estilo.h"
#include "components/tabela.h"
#include "dialogs/dialogos.h"
#include "modules/confiabilidade.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/codificacao_dupla.h"
#include "services/stage_actions/confiabilidade_ia.h"

namespace corvela {

namespace {

// These titles are UTF-8 bytes, so each use passes them through QString::fromUtf8 to keep the
// accents.
const char* const TITULO_IMPORTACAO = "Codificações não importadas";
const char* const TITULO_ADJUDICACAO = "Adjudicação não registrada";
const char* const TITULO_IA = "Concordância com a IA não calculada";

// Neither widget gets a parent here. The row hands them one once it belongs to a widget's layout,
// so the caller has to install `linha`.
QComboBox* escolha_rotulada(QHBoxLayout* linha, const QString& rotulo) {
  auto* nome = new QLabel(rotulo);
  auto* escolha = new QComboBox;
  nome->setBuddy(escolha);
  escolha->setAccessibleName(rotulo);
  linha->addWidget(nome);
  linha->addWidget(escolha);
  return escolha;
}

// Tall enough for its rows (up to ten), its columns as wide as their contents.
void ajustar(QTableWidget* tabela) {
  // Columns come first: the height a wrapped cell needs depends on the width of its column.
  tabela->resizeColumnsToContents();
  tabela->resizeRowsToContents();
  int altura = 0;
  // Only the first ten rows count towards the height, so a table of fourteen rows of 24 pixels
  // gets 240 and scrolls for the rest.
  for (int i = 0; i < std::min(tabela->rowCount(), 10); ++i) altura += tabela->rowHeight(i);
  // An empty table still keeps the room of one default row.
  if (tabela->rowCount() == 0) altura = tabela->verticalHeader()->defaultSectionSize();
  // The frame counts twice, for its top and bottom edges. A header of 25, three rows of 30 and a
  // frame of 1 give 25 + 90 + 2 + 4 = 121 pixels.
  tabela->setFixedHeight(tabela->horizontalHeader()->sizeHint().height() + altura + 2 * tabela->frameWidth() + 4);
}

// Replaces the whole content of `tabela` with `t`. Headers are matched by position, so
// `cabecalhos` has to follow the column order of `t`. The column count is set before the labels
// because Qt only labels columns that already exist.
void preencher(QTableWidget* tabela, const RecordTable& t, const QStringList& cabecalhos) {
  tabela->clear();
  tabela->setColumnCount(static_cast<int>(t.cols()));
  tabela->setHorizontalHeaderLabels(cabecalhos);
  tabela->setRowCount(static_cast<int>(t.rows()));
  // The table takes ownership of each item, so nothing is freed here.
  for (size_t i = 0; i < t.rows(); ++i)
    for (size_t c = 0; c < t.cols(); ++c)
      tabela->setItem(static_cast<int>(i), static_cast<int>(c), new QTableWidgetItem(qtexto(_texto(t.at(i, c)))));
  ajustar(tabela);
}

std::filesystem::path caminho(const QString& texto) { return std::filesystem::path(texto_std(texto)); }

// The workbooks and CSV files of a folder, in name order.
std::vector<std::filesystem::path> planilhas_da_pasta(const QString& pasta) {
  // entryList returns bare names, hence the join with the folder. Subfolders are not searched, and
  // a folder with no match gives an empty list.
  std::vector<std::filesystem::path> out;
  for (const QString& nome : QDir(pasta).entryList({"*.xlsx", "*.csv"}, QDir::Files, QDir::Name))
    out.push_back(caminho(QDir(pasta).filePath(nome)));
  return out;
}

// Three decimals with the Brazilian comma: 0.75 reads "0,750". Whatever is not a number, null
// included, reads "indefinido".
std::string numero(const Value& v) {
  if (!v.is_number()) return "indefinido";
  return texto_std(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v.as_number(), 'f', 3));
}

// Builds the report from two places: the overall measures are looked up by key in the registered
// document, while the counts and the figures per category come from the typed result. A category
// figure that is not a number reads "indefinido" with no reason beside it.
std::string texto_acordo(const AcordoIARegistrado& r) {
  const Object& d = r.documento;
  // A measure that could not be computed is null in the document, and its reason sits under the
  // same key in "indefinidas". The two have to share their key for the reason to be found.
  auto medida = [&](const char* chave) {
    const Value& v = d.get(chave);
    return v.is_null() ? "indefinido (" + _texto(d.get("indefinidas")[chave]) + ")" : numero(v);
  };
  std::string texto = "Textos com decisão humana: " + std::to_string(r.acordo.decididos) + " de " +
                      std::to_string(r.acordo.textos) + " (" + medida("fracao_decidida") + ")\n" +
                      "Kappa de Cohen: " + medida("kappa_cohen") +
                      "\nAlfa de Krippendorff (nominal): " + medida("alfa_krippendorff") +
                      "\nMacro-F1 da IA: " + medida("macro_f1") + "\n\nPor categoria (o pesquisador como referência):";
  for (const auto& c : r.acordo.por_categoria)
    texto += "\n- " + c.categoria + ": precisão " + numero(valor_json(c.precisao)) + ", revocação " +
             numero(valor_json(c.revocacao)) + ", F1 " + numero(valor_json(c.f1));
  return texto;
}

}  // namespace

void Confiabilidade::montar_importacao() {
  auto* grupo = new QGroupBox(QString::fromUtf8("2. Importar codificações"));
  auto* linha = new QHBoxLayout(grupo);
  // The options are taken by position: 0 is the level of measurement, 1 the bootstrap seed and 2
  // the number of resamples. Reordering that list would put defaults in the wrong fields.
  const auto& opcoes = opcoes_confiabilidade();
  nivel = escolha_rotulada(linha, QString::fromUtf8("Nível de medida:"));
  for (const auto& v : opcoes[0].valores) nivel->addItem(qtexto(v));
  // Has to follow the loop above: a combo that is not editable only accepts a text already among
  // its items, and otherwise stays on the first one.
  nivel->setCurrentText(qtexto(opcoes[0].padrao));
  semente_bootstrap = campo_rotulado(linha, QString::fromUtf8("Semente do bootstrap:"), qtexto(opcoes[1].padrao));
  reamostragens = campo_rotulado(linha, QString::fromUtf8("Reamostragens:"), qtexto(opcoes[2].padrao));
  botao_importar_codificacoes = new QPushButton(QString::fromUtf8("&Importar codificações"));
  linha->addWidget(botao_importar_codificacoes);
  layout_conteudo()->addWidget(grupo);
  connect(botao_importar_codificacoes, &QPushButton::clicked, this, [this] { importar_codificacoes(); });
}

// Lays out the result widgets without results. The headers given here last until mostrar_resultado
// replaces them, and it also fills the list of final categories.
void Confiabilidade::montar_resultados() {
  auto* grupo = new QGroupBox(QString::fromUtf8("3. Resultados"));
  auto* layout = new QVBoxLayout(grupo);
  tabela_medidas = criar_tabela(nullptr, {"medida", "valor", "intervalo_95", "observacao"});
  tabela_medidas->setAccessibleName(QString::fromUtf8("Medidas de concordância"));
  tabela_medidas->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(tabela_medidas);
  interpretacao = new QLabel;
  interpretacao->setWordWrap(true);
  layout->addWidget(interpretacao);
  layout->addWidget(new QLabel(QString::fromUtf8("Matriz de confusão (linhas: primeiro codificador)")));
  tabela_confusao = criar_tabela(nullptr, {});
  tabela_confusao->setAccessibleName(QString::fromUtf8("Matriz de confusão"));
  layout->addWidget(tabela_confusao);
  layout->addWidget(new QLabel(QString::fromUtf8("Discordâncias")));
  tabela_discordancias = criar_tabela(nullptr, {"unidade"});
  tabela_discordancias->setAccessibleName(QString::fromUtf8("Discordâncias"));
  // One whole row at a time, because adjudicar works on the table's current row alone.
  tabela_discordancias->setSelectionBehavior(QAbstractItemView::SelectRows);
  tabela_discordancias->setSelectionMode(QAbstractItemView::SingleSelection);
  layout->addWidget(tabela_discordancias);
  auto* linha = new QHBoxLayout;
  pesquisador = campo_rotulado(linha, QString::fromUtf8("Identificador do pesquisador responsável pela decisão:"), {});
  categoria_final = escolha_rotulada(linha, QString::fromUtf8("Categoria final:"));
  botao_adjudicar = new QPushButton(QString::fromUtf8("&Registrar adjudicação"));
  linha->addWidget(botao_adjudicar);
  layout->addLayout(linha);
  botao_ia = new QPushButton(QString::fromUtf8("Concordância com a I&A"));
  layout->addWidget(botao_ia);
  caixa_ia = caixa_resultado(nullptr);
  caixa_ia->setAccessibleName(QString::fromUtf8("Concordância com a IA"));
  layout->addWidget(caixa_ia);
  layout_conteudo()->addWidget(grupo);
  connect(botao_adjudicar, &QPushButton::clicked, this, [this] { adjudicar(); });
  connect(botao_ia, &QPushButton::clicked, this, [this] { concordancia_com_ia(); });
}

void Confiabilidade::importar_codificacoes() {
  com_amostra(QString::fromUtf8(TITULO_IMPORTACAO), [this] { importar_para_a_amostra(); });
}

// Works in three steps: the widgets are read here, the files are parsed and measured on the worker
// from copies, and the callback shows the outcome. The worker part must not touch a widget, which
// Qt allows only on the interface thread.
void Confiabilidade::importar_para_a_amostra() {
  const QString titulo = QString::fromUtf8(TITULO_IMPORTACAO);
  auto amostra = amostra_em_uso();
  if (amostra->empty()) {
    falhar(titulo, QString::fromUtf8("Gere a amostra para codificação dupla (ou carregue-a como dataset ativo) "
                                     "antes de importar."));
    return;
  }
  QString pasta = dialogos().escolher_pasta(window(), QString::fromUtf8("Pasta das codificações devolvidas"));
  if (pasta.isEmpty()) return;
  // The field texts are copied into a map that the lambda owns, so the worker reads what was typed
  // when the import began. A name outside the three gives nullopt.
  auto valor_de = [campos = std::map<std::string, std::string>{{"nivel", texto_std(nivel->currentText())},
                                                               {"semente", texto_std(semente_bootstrap->text())},
                                                               {"reamostragens", texto_std(reamostragens->text())}}](
                      const std::string& nome) {
    auto it = campos.find(nome);
    return it == campos.end() ? std::nullopt : std::optional<std::string>(it->second);
  };
  // The captures are evaluated before the stage starts, so the folder is listed and the sample
  // identifier is fixed at this moment. Coder names use the default separator of separar_nomes,
  // while categories are split at semicolons.
  executar_etapa(
      opcoes_etapa(titulo),
      [amostra, id = amostra_em_uso_id(), arquivos = planilhas_da_pasta(pasta), valor_de,
       nomes = separar_nomes(texto_std(codificadores->text())),
       lista = separar_nomes(texto_std(categorias->text()), ';')](const ContextoEtapa& contexto) {
        // The parameters are parsed before any file is opened, so a failure there costs no
        // reading.
        ParametrosConfiabilidade p = parametros_confiabilidade(valor_de);
        // The namespace has to be spelled out: inside this class the plain name finds the method,
        // which hides the free function that reads the files.
        Codificacoes dados = corvela::importar_codificacoes(arquivos, *amostra, nomes, lista);
        return avaliar_e_registrar(contexto.projeto.get(), dados, p, arquivos, id);
      },
      [this](ConfiabilidadeRegistrada r) {
        // Shown before it is moved, since `r` can no longer be relied on afterwards. The stored
        // result is what adjudicar looks rows up in.
        mostrar_resultado(r);
        resultado_ = std::move(r);
        sucesso(QString::fromUtf8("Confiabilidade calculada e registrada"));
      });
}

// Replaces what an earlier result left in the widgets, including the marks adjudicar wrote in the
// list of disagreements.
void Confiabilidade::mostrar_resultado(const ConfiabilidadeRegistrada& r) {
  preencher(tabela_medidas, tabela_de_medidas(r.resultado),
            {"Medida", "Valor", QString::fromUtf8("Intervalo de 95%"), QString::fromUtf8("Observação")});
  interpretacao->setText(qtexto(interpretacao_do_alfa(r.resultado.alfa.alfa)));
  // The matrix is optional. Emptying the table first keeps the matrix of an earlier result from
  // staying on screen when this one has none; clear() alone would leave blank rows behind.
  tabela_confusao->clear();
  tabela_confusao->setRowCount(0);
  if (const auto& m = r.resultado.confusao) {
    RecordTable t = tabela_de_confusao(*m, r.dados.codificadores);
    QStringList nomes;
    for (const auto& n : t.column_names()) nomes << qtexto(n);
    preencher(tabela_confusao, t, nomes);
  }
  // One column for the unit and one per coder, so three coders make four columns.
  QStringList cabecalhos{"Unidade"};
  for (const auto& c : r.dados.codificadores) cabecalhos << qtexto(c);
  tabela_discordancias->clear();
  tabela_discordancias->setColumnCount(static_cast<int>(cabecalhos.size()));
  tabela_discordancias->setHorizontalHeaderLabels(cabecalhos);
  tabela_discordancias->setRowCount(static_cast<int>(r.resultado.discordancias.size()));
  // Row i has to stay disagreement i, because adjudicar uses the row number as an index into the
  // same list. Sorting this table would pair a decision with the wrong unit.
  for (size_t i = 0; i < r.resultado.discordancias.size(); ++i) {
    const Discordancia& d = r.resultado.discordancias[i];
    tabela_discordancias->setItem(static_cast<int>(i), 0, new QTableWidgetItem(qtexto(d.unidade)));
    // Column 0 holds the unit, so the code of coder c goes to column c + 1. A unit the coder left
    // without a code shows a blank cell.
    for (size_t c = 0; c < d.codigos.size(); ++c)
      tabela_discordancias->setItem(static_cast<int>(i), static_cast<int>(c + 1),
                                    new QTableWidgetItem(qtexto(d.codigos[c].value_or(""))));
  }
  ajustar(tabela_discordancias);
  // The choices come from the categories field as it stands when the result is shown, not from the
  // result itself.
  categoria_final->clear();
  for (const auto& c : separar_nomes(texto_std(categorias->text()), ';')) categoria_final->addItem(qtexto(c));
}

void Confiabilidade::adjudicar() {
  const QString titulo = QString::fromUtf8(TITULO_ADJUDICACAO);
  const int linha = tabela_discordancias->currentRow();
  // The stored result is tested first because the last comparison reads it. The current row is -1
  // when there is none.
  if (!resultado_ || linha < 0 || linha >= static_cast<int>(resultado_->resultado.discordancias.size())) {
    dialogos().info(window(), titulo, QString::fromUtf8("Selecione uma discordância da tabela."));
    return;
  }
  const Discordancia& d = resultado_->resultado.discordancias[static_cast<size_t>(linha)];
  // The coders and the codes are parallel lists: the code at position i was given by the coder at
  // position i. The decision and the researcher who answers for it follow.
  Adjudicacao a{d.unidade, resultado_->dados.codificadores, d.codigos, texto_std(categoria_final->currentText()),
                texto_std(pesquisador->text())};
  try {
    if (auto id = amostra_em_uso_id()) adjudicar_discordancia(projeto().get(), *id, a);
  } catch (const Error& e) {
    // An Error ends the method here, so the row keeps its plain unit and can be tried again.
    falhar(titulo, qtexto(e.what()));
    return;
  }
  // Only the displayed cell gains the arrow and the category. The unit in resultado_ stays as it
  // was, so adjudicating the same row again still names the right unit.
  tabela_discordancias->setItem(linha, 0, new QTableWidgetItem(qtexto(d.unidade + " → " + a.categoria_final)));
  sucesso(QString::fromUtf8("Adjudicação da unidade %1 registrada").arg(qtexto(d.unidade)));
}

void Confiabilidade::concordancia_com_ia() {
  const QString titulo = QString::fromUtf8(TITULO_IA);
  // The worker dereferences the project, so the method stops here without one.
  if (!projeto()) {
    falhar(titulo, QString::fromUtf8("Abra um projeto com um resultado de IA."));
    return;
  }
  executar_etapa(
      opcoes_etapa(titulo),
      [valor = texto_std(semente_bootstrap->text()), n = texto_std(reamostragens->text())](const ContextoEtapa& c) {
        // Only the seed and the number of resamples are answered. Any other name gets nullopt, so
        // the level chosen in step 2 has no part here, and only the bootstrap settings of `p` are
        // used.
        ParametrosConfiabilidade p = parametros_confiabilidade([&](const std::string& nome) {
          return nome == "semente" ? std::optional(valor) : nome == "reamostragens" ? std::optional(n) : std::nullopt;
        });
        return texto_acordo(avaliar_acordo_ia_e_registrar(*c.projeto, "", p.bootstrap));
      },
      [this](const std::string& texto) {
        // Replaces the previous report instead of adding to it.
        caixa_ia->setPlainText(qtexto(texto));
        sucesso(QString::fromUtf8("Concordância com a IA calculada e registrada"));
      });
}

}  // namespace corvela
