/*
 * Presents a project's dataset versions as a tree, shows the details and data of the selected one,
 * and lets the user make another version active. atualizar_lista reads the versions in the
 * background and hands them to mostrar_lista, which rebuilds the tree and keeps the vector in
 * versoes_. Selecting a row leads to mostrar_selecao, which looks the version up in that vector,
 * fills the details and points the dataset browser at it. executar activates the selected version
 * as a stage, then tells the main window or reads the list again. The counter geracao_ lets a
 * newer read make the results of older ones void.
 */
#include "modules/versoes.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <map>

#include "common/tempo.h"
#include "components/estilo.h"
#include "components/identificador_curto.h"
#include "components/navegador_dataset.h"
#include "components/nome_versao.h"
#include "dialogs/dialogos.h"
#include "main_window/corvela_lab_app.h"

namespace corvela {

namespace {

// COLUNAS comes last so that it equals the number of columns, here 7 (ETAPA is 0, IDENTIFICADOR is
// 6). A new column goes before it and needs its header label in the same position.
enum Coluna { ETAPA, VERSAO, NOME, REGISTROS, CRIADO_EM, ATIVO, IDENTIFICADOR, COLUNAS };

const char* const TITULO_FALHA = "Dataset não ativado";

// The item is returned without a parent; mostrar_lista must insert it in the tree, which then owns
// it.
QTreeWidgetItem* item_da_versao(const VersaoDataset& v) {
  auto* item = new QTreeWidgetItem;
  item->setText(ETAPA, rotulo_etapa(v.etapa));
  item->setText(VERSAO, QString::fromUtf8("v%1").arg(v.versao));
  item->setText(NOME, qtexto(v.nome));
  item->setText(REGISTROS, QLocale(QLocale::Portuguese, QLocale::Brazil).toString(static_cast<qlonglong>(v.registros)));
  item->setTextAlignment(REGISTROS, Qt::AlignRight | Qt::AlignVCenter);
  // A time that data_legivel cannot read is shown as stored, and the tooltip carries the stored
  // text in either case.
  item->setText(CRIADO_EM, qtexto(data_legivel(v.criado_em).value_or(v.criado_em)));
  item->setToolTip(CRIADO_EM, qtexto(v.criado_em));
  // selecionada and selecionar identify a row by this hidden value, so it must hold the complete
  // identifier, not the short one shown in IDENTIFICADOR.
  item->setData(ETAPA, Qt::UserRole, qtexto(v.dataset_id));
  item->setToolTip(NOME, qtexto(v.dataset_id));
  item->setText(IDENTIFICADOR, id_curto(v.dataset_id));
  item->setToolTip(IDENTIFICADOR, dica_id_completo(qtexto(v.dataset_id)));
  if (v.ativa) {
    item->setText(ATIVO, QString::fromUtf8("● ativo"));
    QFont negrito = item->font(NOME);
    negrito.setBold(true);
    for (int c = 0; c < COLUNAS; ++c) item->setFont(c, negrito);
  }
  return item;
}

}  // namespace

Versoes::Versoes(QWidget* parent, std::shared_ptr<ProjectStore> projeto_aberto)
    : ModuloBase(parent, QString::fromUtf8("Versões do dataset"),
                 QString::fromUtf8("Cada etapa guarda seu resultado como uma nova versão, sem apagar as anteriores. "
                                   "Escolha uma versão para ver seus detalhes e sua primeira página, e torne-a o "
                                   "dataset ativo para que as próximas etapas trabalhem sobre ela."),
                 std::move(projeto_aberto)) {
  auto* painel = new QWidget;
  auto* coluna = new QVBoxLayout(painel);
  coluna->setContentsMargins(0, 0, 0, 0);
  contagem = new QLabel;
  contagem->setObjectName("contagem_versoes");
  coluna->addWidget(contagem);
  arvore = new QTreeWidget;
  arvore->setObjectName("arvore_versoes");
  arvore->setAccessibleName(QString::fromUtf8("Versões do dataset"));
  arvore->setColumnCount(COLUNAS);
  arvore->setHeaderLabels({QString::fromUtf8("Etapa"), QString::fromUtf8("Versão"), QString::fromUtf8("Nome"),
                           QString::fromUtf8("Registros"), QString::fromUtf8("Criado em"), QString::fromUtf8("Ativo"),
                           QString::fromUtf8("Identificador")});
  arvore->setRootIsDecorated(true);
  arvore->setUniformRowHeights(true);
  arvore->setMinimumHeight(150);
  arvore->setMaximumHeight(230);
  arvore->header()->setStretchLastSection(false);
  arvore->setColumnWidth(ETAPA, 260);
  arvore->setColumnWidth(VERSAO, 70);
  arvore->setColumnWidth(NOME, 240);
  arvore->setColumnWidth(REGISTROS, 100);
  arvore->setColumnWidth(CRIADO_EM, 140);
  arvore->setColumnWidth(ATIVO, 80);
  coluna->addWidget(arvore);
  detalhes = new QPlainTextEdit;
  detalhes->setObjectName("detalhes_versao");
  detalhes->setReadOnly(true);
  detalhes->setAccessibleName(QString::fromUtf8("Detalhes da versão"));
  detalhes->setPlaceholderText(QString::fromUtf8("Selecione uma versão para ver seus detalhes."));
  detalhes->setFixedHeight(150);
  coluna->addWidget(detalhes);
  auto* botoes = new QHBoxLayout;
  botao_ativar = new QPushButton(QString::fromUtf8("&Tornar ativo"));
  botao_ativar->setMinimumHeight(36);
  // Stays disabled until mostrar_selecao finds a selected version that may be activated.
  botao_ativar->setEnabled(false);
  botao_atualizar = new QPushButton(QString::fromUtf8("At&ualizar lista"));
  botoes->addWidget(botao_ativar);
  botoes->addWidget(botao_atualizar);
  botoes->addStretch();
  coluna->addLayout(botoes);
  // The tree and its actions come before the browser, which shows the selection.
  layout_conteudo()->insertWidget(0, painel);

  connect(botao_ativar, &QPushButton::clicked, this, &Versoes::executar);
  connect(botao_atualizar, &QPushButton::clicked, this, &Versoes::atualizar_lista);
  connect(arvore, &QTreeWidget::currentItemChanged, this, &Versoes::mostrar_selecao);
}

// Reading on each show picks up versions that other stages created while the panel was hidden.
void Versoes::showEvent(QShowEvent* evento) {
  ModuloBase::showEvent(evento);
  atualizar_lista();
}

// The list read only starts here and fills the tree later, so the browser's refresh does not wait
// for it.
void Versoes::recarregar_dataset() {
  atualizar_lista();
  navegador_dataset()->atualizar();
}

// The identifier is not needed: the active mark comes from the ativa flag of each version, which a
// new read brings up to date.
void Versoes::atualizar_dataset_ativo(const std::string&) { atualizar_lista(); }

void Versoes::atualizar_lista() {
  // Each call takes a new number, even without a project. If reads 1 and 2 are both running,
  // geracao_ is 2, so the result of read 1 is dropped whenever it arrives and cannot overwrite the
  // newer list.
  const uint64_t geracao = ++geracao_;
  if (!projeto()) return mostrar_lista({});
  executar_em_segundo_plano(
      this, [projeto = projeto()] { return listar_versoes(*projeto); },
      [this, geracao](std::vector<VersaoNaArvore> versoes) {
        if (geracao == geracao_) mostrar_lista(std::move(versoes));
      },
      [this, geracao](const QString& mensagem) {
        // A failed read leaves the previous tree in place and changes just the count label; the
        // signal still goes out so that a listener is not left waiting.
        if (geracao != geracao_) return;
        contagem->setText(QString::fromUtf8("⚠ Não foi possível listar as versões: %1").arg(mensagem));
        emit lista_atualizada();
      });
}

void Versoes::mostrar_lista(std::vector<VersaoNaArvore> versoes) {
  // Must be taken before the tree is cleared, since clearing loses the current item.
  const std::string antes = selecionada();
  versoes_ = std::move(versoes);
  {
    // Without the blocker, clearing and filling the tree could run mostrar_selecao halfway
    // through, with versoes_ already new and the rows still old.
    const QSignalBlocker silencio(arvore);
    arvore->clear();
    std::map<std::string, QTreeWidgetItem*> itens;
    for (const auto& v : versoes_) {
      QTreeWidgetItem* item = item_da_versao(v.versao);
      // A child is attached only if its parent's item was built earlier in this loop, so parents
      // must precede their children in versoes_. A version whose parent is not found yet becomes a
      // top-level row instead of being lost.
      auto pai = v.nivel > 0 && v.versao.pai ? itens.find(*v.versao.pai) : itens.end();
      if (pai != itens.end())
        pai->second->addChild(item);
      else
        arvore->addTopLevelItem(item);
      itens[v.versao.dataset_id] = item;
    }
    arvore->expandAll();
  }
  // The items are new, so the old selection is restored by identifier; if that version is gone,
  // the details and the button are reset.
  if (!antes.empty() && selecionar(antes)) {
    mostrar_selecao();
  } else {
    detalhes->clear();
    botao_ativar->setEnabled(false);
  }
  contagem->setText(versoes_.empty() ? QString::fromUtf8("Nenhum dataset neste projeto ainda.")
                                     : QString::fromUtf8("%1 versões no projeto").arg(versoes_.size()));
  emit lista_atualizada();
}

std::string Versoes::selecionada() const {
  const QTreeWidgetItem* item = arvore->currentItem();
  return item ? texto_std(item->data(ETAPA, Qt::UserRole).toString()) : std::string();
}

// The iterator also visits nested rows, so a derived version is found at any depth.
bool Versoes::selecionar(const std::string& dataset_id) {
  const QString id = qtexto(dataset_id);
  for (QTreeWidgetItemIterator it(arvore); *it; ++it) {
    if ((*it)->data(ETAPA, Qt::UserRole).toString() == id) {
      arvore->setCurrentItem(*it);
      return true;
    }
  }
  return false;
}

// The pointer refers to an element of versoes_ and dies when mostrar_lista replaces the vector;
// don't keep it across a new list.
const VersaoNaArvore* Versoes::versao(const std::string& dataset_id) const {
  for (const auto& v : versoes_)
    if (v.versao.dataset_id == dataset_id) return &v;
  return nullptr;
}

void Versoes::mostrar_selecao() {
  const VersaoNaArvore* v = versao(selecionada());
  if (!v) return;
  detalhes->setPlainText(detalhes_da_versao(*v, versoes_));
  // The state is computed at selection time, so executar checks again for a running operation.
  botao_ativar->setEnabled(!v->versao.ativa && !operacao_ativa());
  navegador_dataset()->definir_dataset(v->versao.dataset_id);
}

void Versoes::executar() {
  const VersaoNaArvore* v = versao(selecionada());
  if (!v || !projeto()) return;
  // The cast gives null when the panel sits in some other window; the check is then skipped.
  auto* janela = qobject_cast<CorvelaLabApp*>(window());
  if (janela && janela->_operacao_ativa()) {
    dialogos().aviso(window(), QString::fromUtf8("Operação em andamento"),
                     QString::fromUtf8("Aguarde a operação atual terminar antes de trocar o dataset ativo."));
    return;
  }
  OpcoesEtapa opcoes;
  opcoes.titulo = QString::fromUtf8(TITULO_FALHA);
  opcoes.gatilhos = {botao_ativar, botao_atualizar};
  // The name and the identifier are copied before the stage starts, because v may dangle if the
  // list is rebuilt while it runs.
  const QString nome = nome_versao(v->versao.nome, v->versao.versao, v->versao.etapa);
  executar_etapa(
      std::move(opcoes),
      [id = v->versao.dataset_id](const ContextoEtapa& contexto) {
        ativar_versao(*contexto.projeto, id);
        return id;
      },
      [this, nome](std::string id) {
        sucesso(QString::fromUtf8("Dataset ativo: %1").arg(nome));
        // The main window is told of the change when there is one; otherwise the panel reads its
        // own list again, which moves the active mark.
        if (auto* principal = qobject_cast<CorvelaLabApp*>(window()))
          principal->_dataset_ativo_alterado(id);
        else
          atualizar_lista();
      });
}

}  // namespace corvela
