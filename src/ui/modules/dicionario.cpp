/*
 * Edits a table of categories, terms and notes and saves it in the project or, when none is open,
 * to a file. The table widget is the working copy: the active dictionary or a loaded file fills
 * it, the dialogs change it, and tabela_dicionario turns it back into a RecordTable. Each row
 * carries an order number, so sorting the view does not change what is saved. Files are read and
 * written in stages that work on copies and hand their outcome to callbacks, which update the
 * widgets. The source of a loaded file waits in carregado_ for the next save in the project.
 */
#include "modules/dicionario.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "common/celula.h"
#include "common/errors.h"
#include "components/caixa_resultado.h"
#include "components/estilo.h"
#include "components/identificador_curto.h"
#include "components/ordenacao_tabela.h"
#include "components/tabela.h"
#include "components/tabela_registro.h"
#include "dialogs/dialogos.h"
#include "dialogs/editar_termo.h"
#include "main_window/corvela_lab_app.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/acao_dicionario.h"

namespace corvela {

namespace {

// These serve both as the table's headers and as the column names of the RecordTable read and
// written here, so changing one changes the data format too.
const char* const COLUNAS[] = {"categoria", "termo", "observação"};
const char* const FILTRO_SAIDA = "Excel (*.xlsx);;CSV (*.csv)";
// The place a row had when loaded or added, kept in its first cell: sorting the
// view must not reorder the dictionary that is saved.
constexpr int PAPEL_ORDEM = Qt::UserRole;

// A cell that was never set has no item in Qt, and reads as empty text.
QString celula(const QTableWidget* tabela, int linha, int coluna) {
  const QTableWidgetItem* item = tabela->item(linha, coluna);
  return item ? item->text() : QString();
}

}  // namespace

Dicionario::Dicionario(QWidget* parent, std::shared_ptr<ProjectStore> projeto_aberto)
    : ModuloBase(parent, QString::fromUtf8("Dicionário temático"),
                 QString::fromUtf8("Cadastre categorias e termos em uma tabela editável. Um projeto novo começa sem "
                                   "conteúdo temático."),
                 std::move(projeto_aberto)) {
  QStringList colunas;
  for (const char* coluna : COLUNAS) colunas << QString::fromUtf8(coluna);
  tabela = criar_tabela(nullptr, colunas);
  tabela->setObjectName("tabela_dicionario");
  tabela->setAccessibleName(QString::fromUtf8("Termos do dicionário temático"));
  tabela->setSelectionMode(QAbstractItemView::ExtendedSelection);
  permitir_ordenacao(tabela);
  // Brings the table's key presses to eventFilter, which handles Delete.
  tabela->installEventFilter(this);
  // A double-click or Enter reads the row in the panel; F2 and "Editar selecionado" edit it.
  painel_registro = com_painel_registro(layout_conteudo(), tabela);
  editar_com_f2(tabela, [this] { editar_selecionado(); });
  montar_botoes();
  caixa = caixa_resultado(nullptr);
  caixa->setAccessibleName(QString::fromUtf8("Resultado do dicionário"));
  layout_conteudo()->addWidget(caixa);
  layout_conteudo()->addStretch(1);
  // Comes last because it writes into the table created above. With no project open the table
  // starts empty.
  if (projeto()) preencher(termos_do_dicionario(projeto()->dicionario_ativo()));
}

void Dicionario::montar_botoes() {
  QVBoxLayout* layout = layout_conteudo();
  // Every action is a method with no arguments that returns nothing, so one pointer type fits them
  // all. The layouts become responsible for the buttons.
  auto botao = [this](const char* texto, void (Dicionario::*acao)()) {
    auto* b = new QPushButton(QString::fromUtf8(texto));
    connect(b, &QPushButton::clicked, this, acao);
    return b;
  };
  auto* linha = new QHBoxLayout;
  botao_adicionar = botao("&Adicionar termo", &Dicionario::adicionar_termo);
  botao_editar = botao("&Editar selecionado", &Dicionario::editar_selecionado);
  botao_editar->setToolTip(QString::fromUtf8("F2"));
  botao_excluir = botao("Exclu&ir selecionado", &Dicionario::excluir_selecionado);
  botao_excluir->setStyleSheet(ESTILO_BOTAO_VERMELHO);
  for (QPushButton* b : {botao_adicionar, botao_editar, botao_excluir}) linha->addWidget(b);
  layout->addLayout(linha);
  botao_carregar = botao("&Carregar dicionário", &Dicionario::carregar_arquivo);
  layout->addWidget(botao_carregar);
  botao_salvar = botao("&Salvar dicionário", &Dicionario::executar);
  botao_salvar->setMinimumHeight(40);
  layout->addWidget(botao_salvar);
  botao_continuar = botao("Contin&uar para Classificação Lexical", &Dicionario::continuar);
  layout->addWidget(botao_continuar);
  botao_exportar = botao("Ex&portar cópia do dicionário", &Dicionario::exportar_copia);
  layout->addWidget(botao_exportar);
}

// Discards every row on screen, unsaved ones included, and numbers the new ones from 0. After
// three terms the rows hold 0, 1 and 2, and the next one added gets 3.
void Dicionario::preencher(const RecordTable& termos) {
  // With sorting on, writing the first cell could move the row, and the other two cells would land
  // in a different one.
  const PausaOrdenacao pausa(tabela);
  tabela->setRowCount(0);
  tabela->setRowCount(static_cast<int>(termos.rows()));
  proxima_ordem_ = 0;
  for (size_t i = 0; i < termos.rows(); ++i) {
    const QString valores[] = {qtexto(_texto(termos.at(i, COLUNAS[0]))), qtexto(_texto(termos.at(i, COLUNAS[1]))),
                               qtexto(_texto(termos.at(i, COLUNAS[2])))};
    gravar_linha(static_cast<int>(i), valores, proxima_ordem_++);
  }
}

// Setting an item deletes the one it replaces, and the order number with it. That is why the
// caller passes the number again even when it only edits a row.
void Dicionario::gravar_linha(int linha, const QString (&valores)[3], qlonglong ordem) {
  for (int c = 0; c < 3; ++c) {
    auto* item = new CelulaOrdenavel(valores[c]);
    if (c == 0) item->setData(PAPEL_ORDEM, ordem);
    tabela->setItem(linha, c, item);
  }
}

// Reads the rows in the order of their numbers, not in the order shown. If the view shows the
// numbers 2, 0, 1, the pairs (2, 0), (0, 1), (1, 2) sort so that rows 1, 2 and 0 are read in turn.
RecordTable Dicionario::tabela_dicionario() const {
  std::vector<std::pair<qlonglong, int>> linhas;
  for (int i = 0; i < tabela->rowCount(); ++i) {
    const QTableWidgetItem* primeira = tabela->item(i, 0);
    // A row without a first cell has no number, so its position stands in.
    linhas.emplace_back(primeira ? primeira->data(PAPEL_ORDEM).toLongLong() : i, i);
  }
  std::stable_sort(linhas.begin(), linhas.end());
  RecordTable t;
  for (int c = 0; c < 3; ++c) {
    std::vector<Value> textos;
    for (const auto& [ordem, i] : linhas) textos.emplace_back(texto_std(celula(tabela, i, c)));
    // Texts go in exactly as shown, without trimming, and a missing cell becomes an empty string.
    t.set_column(COLUNAS[c], std::move(textos), "object");
  }
  return t;
}

// Qt returns the selected rows in no useful order. Ascending order lets editing take the topmost
// one and deletion walk backwards.
std::vector<int> Dicionario::linhas_selecionadas() const {
  std::vector<int> linhas;
  for (const QModelIndex& indice : tabela->selectionModel()->selectedRows()) linhas.push_back(indice.row());
  std::sort(linhas.begin(), linhas.end());
  return linhas;
}

bool Dicionario::eventFilter(QObject* objeto, QEvent* evento) {
  // Delete on the table removes the selected terms, as the red button does.
  if (objeto == tabela && evento->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(evento)->matches(QKeySequence::Delete)) {
    excluir_selecionado();
    // Marks the key as handled, so the table does not process it as well.
    return true;
  }
  return ModuloBase::eventFilter(objeto, evento);
}

// The names are trimmed and compared with case, so "Lazer" and "lazer" both appear; the sort
// ignores case and puts them side by side.
QStringList Dicionario::categorias_usadas() const {
  QStringList categorias;
  for (int i = 0; i < tabela->rowCount(); ++i) {
    const QString categoria = celula(tabela, i, 0).trimmed();
    if (!categoria.isEmpty() && !categorias.contains(categoria)) categorias << categoria;
  }
  categorias.sort(Qt::CaseInsensitive);
  return categorias;
}

// Returns the row number as the user counts it, from 1, which leaves 0 to mean that no row lacks a
// term. If the third row is the first with a blank term, the result is 3. Spaces alone count as
// blank, and an empty table gives 0.
int Dicionario::linha_sem_termo() const {
  for (int i = 0; i < tabela->rowCount(); ++i)
    if (celula(tabela, i, 1).trimmed().isEmpty()) return i + 1;
  return 0;
}

void Dicionario::abrir_editor(const TermoDicionario& atual, std::function<void(const TermoDicionario&)> gravar) {
  editor = abrir_editar_termo(this, atual, categorias_usadas(), std::move(gravar));
}

void Dicionario::adicionar_termo() {
  // The row exists only once the term is saved: a cancelled editor leaves nothing behind.
  abrir_editor({}, [this](const TermoDicionario& novo) {
    QTableWidgetItem* primeira = nullptr;
    {
      // The pause lasts for this inner block only. When it ends the table may sort and move the
      // row, so the item is remembered instead of the row number and asked for its row afterwards.
      const PausaOrdenacao pausa(tabela);
      const int linha = tabela->rowCount();
      tabela->insertRow(linha);
      gravar_linha(linha, {novo.categoria, novo.termo, novo.observacao}, proxima_ordem_++);
      primeira = tabela->item(linha, 0);
    }
    // A sorted table has put the new term in its place.
    tabela->selectRow(primeira->row());
  });
}

void Dicionario::editar_selecionado() {
  const std::vector<int> linhas = linhas_selecionadas();
  if (linhas.empty()) {
    dialogos().info(window(), QString::fromUtf8("Editar termo"), QString::fromUtf8("Selecione uma linha para editar."));
    return;
  }
  // With several rows selected, only the topmost is edited.
  editar_linha(linhas.front());
}

void Dicionario::editar_linha(int linha) {
  if (linha < 0 || linha >= tabela->rowCount()) return;
  const TermoDicionario atual{celula(tabela, linha, 0), celula(tabela, linha, 1), celula(tabela, linha, 2)};
  // The editor is modal, so the row cannot move while it is open.
  abrir_editor(atual, [this, linha](const TermoDicionario& novo) {
    const PausaOrdenacao pausa(tabela);
    // The old number is read before the cells are replaced, so the edited term keeps its place in
    // the saved dictionary.
    const qlonglong ordem = tabela->item(linha, 0) ? tabela->item(linha, 0)->data(PAPEL_ORDEM).toLongLong() : linha;
    gravar_linha(linha, {novo.categoria, novo.termo, novo.observacao}, ordem);
  });
}

void Dicionario::excluir_selecionado() {
  const std::vector<int> linhas = linhas_selecionadas();
  const QString titulo = QString::fromUtf8("Excluir termo");
  if (linhas.empty()) {
    dialogos().info(window(), titulo, QString::fromUtf8("Selecione uma ou mais linhas para excluir."));
    return;
  }
  if (!dialogos().sim_nao(window(), titulo,
                          QString::fromUtf8("Excluir %1 registro(s) selecionado(s)?").arg(linhas.size())))
    return;
  // Goes from the bottom up, because removing a row shifts those below it. With rows 1 and 3
  // selected, removing 1 first would turn 3 into 2 and the wrong term would go.
  for (auto it = linhas.rbegin(); it != linhas.rend(); ++it) tabela->removeRow(*it);
  status()->setStyleSheet(QString("color: %1;").arg(COR_AVISO));
  status()->setText(QString::fromUtf8("Registro(s) excluído(s). Clique em Salvar dicionário para confirmar."));
}

OpcoesEtapa Dicionario::opcoes_etapa(const char* titulo) const {
  OpcoesEtapa opcoes;
  opcoes.titulo = QString::fromUtf8(titulo);
  // These buttons work on the table or its files. The one that only moves to the next screen is
  // left out.
  opcoes.gatilhos = {botao_adicionar, botao_editar, botao_excluir, botao_carregar, botao_salvar, botao_exportar};
  return opcoes;
}

void Dicionario::carregar_arquivo() {
  if (operacao_ativa()) return;
  const QString caminho = dialogos().abrir_arquivo(
      window(), QString::fromUtf8("Carregar dicionário"),
      QString::fromUtf8("Dados (*.csv *.xlsx *.json *.jsonl);;Dicionários de outros programas (*.dic *.yaml *.yml "
                        "*.qdc)"));
  if (caminho.isEmpty()) return;
  executar_etapa(
      opcoes_etapa("Não foi possível carregar"),
      [arquivo = std::filesystem::path(texto_std(caminho))](const ContextoEtapa&) {
        return carregar_dicionario_descrito(arquivo);
      },
      [this](const DicionarioCarregado& carregado) {
        // The table is replaced only in this callback, so a file that cannot be read leaves the
        // current terms alone.
        preencher(carregado.termos);
        // What was read is shown before anything is saved.
        if (!carregado.descricao.empty()) caixa->setPlainText(qtexto(carregado.descricao));
        // Kept so that salvar_no_projeto can record where the terms came from, even if rows are
        // edited in between.
        carregado_ = carregado;
        sucesso(QString::fromUtf8("Dicionário carregado: %1 termos").arg(carregado.termos.rows()));
      });
}

// Saves only when every row has a term, then goes to the project if there is one and to a file
// otherwise. A table with no rows passes the check.
void Dicionario::executar() {
  if (operacao_ativa()) return;
  if (const int linha = linha_sem_termo()) {
    const QString mensagem =
        QString::fromUtf8("A linha %1 não tem termo. Preencha o termo ou exclua a linha antes de salvar.").arg(linha);
    status()->setStyleSheet(QString("color: %1;").arg(COR_AVISO));
    status()->setText(QString::fromUtf8("⚠ ") + mensagem);
    dialogos().aviso(window(), QString::fromUtf8("Dicionário não salvo"), mensagem);
    return;
  }
  if (projeto())
    salvar_no_projeto();
  else
    salvar_em_arquivo();
}

void Dicionario::salvar_no_projeto() {
  // The read-only demonstration refuses with its own title; any other failure goes the stage's way.
  struct Gravacao {
    std::string id;
    // Holds the refusal message, and is empty after a successful save; the callback tells the two
    // outcomes apart by it.
    std::string protegido;
  };
  executar_etapa(
      opcoes_etapa("Dicionário não salvo"),
      [termos = tabela_dicionario(), origem = carregado_](const ContextoEtapa& contexto) {
        try {
          // The source pointer is null when no file was loaded since the last save in the project.
          return Gravacao{salvar_dicionario_com_fonte(*contexto.projeto, termos, "Dicionário temático",
                                                      origem ? &*origem : nullptr),
                          {}};
        } catch (const PermissionError& e) {
          return Gravacao{{}, e.what()};
        }
      },
      [this](const Gravacao& gravacao) {
        if (!gravacao.protegido.empty()) {
          dialogos().erro(window(), QString::fromUtf8("Projeto protegido"), qtexto(gravacao.protegido));
          // Leaves before the reset below, so a refused save keeps the source of the loaded terms.
          return;
        }
        // The source now belongs to the saved version; a later save without another load must not
        // claim it again.
        carregado_.reset();
        caixa->setPlainText(
            QString::fromUtf8("Versão do dicionário salva no projeto.\nID da versão: %1").arg(id_curto(gravacao.id)));
        caixa->setToolTip(dica_id_completo(qtexto(gravacao.id)));
        sucesso(QString::fromUtf8("Dicionário salvo no projeto"));
      });
}

// Returns an empty text when the dialog is cancelled, which both callers check before starting a
// stage.
QString Dicionario::escolher_destino(const char* titulo) const {
  QString sugestao = QString::fromUtf8("dicionario.xlsx");
  if (projeto()) sugestao = qtexto((projeto()->root() / "exports" / "dicionario.xlsx").string());
  return dialogos().salvar_arquivo(window(), QString::fromUtf8(titulo), sugestao, QString::fromUtf8(FILTRO_SAIDA));
}

void Dicionario::salvar_em_arquivo() {
  const QString caminho = escolher_destino("Salvar dicionário");
  if (caminho.isEmpty()) return;
  const RecordTable termos = tabela_dicionario();
  // Counted here because the callback reports the number of terms but receives only the path.
  const size_t quantidade = termos.rows();
  executar_etapa(
      opcoes_etapa("Dicionário não salvo"),
      [termos, destino = texto_std(caminho)](const ContextoEtapa&) {
        return escrever_dicionario(nullptr, termos, destino);
      },
      [this, quantidade](const std::filesystem::path& arquivo) {
        caixa->setPlainText(
            QString::fromUtf8("Dicionário salvo com %1 termos em:\n%2").arg(quantidade).arg(qtexto(arquivo.string())));
        sucesso(QString::fromUtf8("Dicionário salvo"));
      });
}

// Takes the table as it stands, unsaved edits included, and leaves carregado_ alone, so exporting
// does not count as saving.
void Dicionario::exportar_copia() {
  if (operacao_ativa()) return;
  const QString caminho = escolher_destino("Exportar dicionário");
  if (caminho.isEmpty()) return;
  executar_etapa(
      opcoes_etapa("Cópia não exportada"),
      [termos = tabela_dicionario(), destino = texto_std(caminho)](const ContextoEtapa& contexto) {
        return escrever_dicionario(contexto.projeto.get(), termos, destino);
      },
      [this](const std::filesystem::path& arquivo) {
        caixa->setPlainText(QString::fromUtf8("Cópia exportada em:\n%1").arg(qtexto(arquivo.string())));
        sucesso(QString::fromUtf8("Cópia exportada"));
      });
}

void Dicionario::continuar() {
  // The cast gives null when the top window is of another type, and the button then does nothing.
  // The screen is asked for by this unaccented name, which is not the label on the button.
  if (auto* janela = qobject_cast<CorvelaLabApp*>(window())) janela->mostrar(QString::fromUtf8("Classificacao"));
}

}  // namespace corvela
