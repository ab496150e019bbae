/*
 * Fills a stage screen's `corpus` and `dataset_origem_id` from the active dataset or from a chosen
 * file, and gives the table up while another screen is shown. The loads go through
 * `executar_etapa` with two lambdas: the first reads from the project and returns a value, the
 * second takes that value and alone touches widgets and members. Derived screens wrap their main
 * action in `com_corpus` or `com_dataset_guardado`, which run it at once or after the stage that
 * supplies what is lacking. `oculto_` links the hide and show events, so a table let go can be
 * read again by its dataset id.
 */
#include "modules/modulo_com_corpus.h"

#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>
#include <utility>

#include "common/errors.h"
#include "components/estilo.h"
#include "dialogs/dialogos.h"
#include "dialogs/previa_csv.h"
#include "main_window/corvela_lab_app.h"
#include "services/corpus/corpus.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/importacao.h"
#include "tarefas/em_segundo_plano.h"

namespace corvela {

namespace {
const char* const FILTRO_DADOS = "Dados (*.csv *.xlsx *.json *.jsonl)";
}

ModuloComCorpus::ModuloComCorpus(QWidget* parent, const QString& titulo, const QString& descricao,
                                 std::shared_ptr<ProjectStore> projeto_aberto, TextosCorpus textos)
    : ModuloBase(parent, titulo, descricao, std::move(projeto_aberto)), textos_(std::move(textos)) {
  QVBoxLayout* layout = layout_conteudo();
  if (textos_.rotulo_fonte) {
    rotulo_fonte = new QLabel(QString::fromUtf8("Dataset ativo ou corpus externo não selecionado"));
    rotulo_fonte->setObjectName("rotulo_fonte");
    rotulo_fonte->setWordWrap(true);
    layout->addWidget(rotulo_fonte);
  }
  botao_dataset_ativo = new QPushButton(QString::fromUtf8("&Continuar com dataset ativo"));
  connect(botao_dataset_ativo, &QPushButton::clicked, this, [this] { continuar_com_dataset_ativo(); });
  layout->addWidget(botao_dataset_ativo);
  botao_importar = new QPushButton(textos_.botao_importar);
  connect(botao_importar, &QPushButton::clicked, this, [this] { selecionar_corpus(); });
  layout->addWidget(botao_importar);
  gatilhos = {botao_dataset_ativo, botao_importar};
}

OpcoesEtapa ModuloComCorpus::opcoes_etapa(const QString& titulo) const {
  OpcoesEtapa opcoes;
  opcoes.titulo = titulo;
  opcoes.gatilhos = gatilhos;
  return opcoes;
}

void ModuloComCorpus::continuar_com_dataset_ativo() {
  carregar(QString::fromUtf8("Dataset ativo"), [] {});
}

void ModuloComCorpus::atualizar_dataset_ativo(const std::string& dataset_id) {
  // An unset `dataset_origem_id` never equals a string, so a screen that has loaded nothing still
  // goes on to the notice below.
  if (dataset_origem_id == dataset_id) return;
  // `showEvent` asks `oculto_` which dataset to read again, so the old one has to be forgotten
  // here as well.
  oculto_.esquecer();
  // The exchange puts an empty table in place, so `corpus` stays non-null and `com_corpus` sees
  // that it must load again.
  soltar_no_trabalhador(std::exchange(corpus, std::make_shared<const RecordTable>()));
  // `com_dataset_guardado` takes a set id as ready and would skip its count if the old id stayed.
  dataset_origem_id.reset();
  const QString aviso = QString::fromUtf8("Dataset ativo alterado; ele será carregado na próxima ação.");
  if (rotulo_fonte) rotulo_fonte->setText(aviso);
  informar(aviso);
}

void ModuloComCorpus::recarregar_dataset() {
  continuar_com_dataset_ativo();
  ModuloBase::recarregar_dataset();
}

void ModuloComCorpus::com_corpus(const QString& titulo_falha, std::function<void()> acao) {
  // Without a project the action runs even on an empty corpus, so `acao` has to deal with both
  // cases itself.
  if (!corpus->empty() || !projeto()) {
    acao();
    return;
  }
  carregar(titulo_falha, std::move(acao));
}

void ModuloComCorpus::carregar(const QString& titulo_falha, std::function<void()> depois) {
  executar_etapa(
      opcoes_etapa(titulo_falha),
      [](const ContextoEtapa& contexto) { return ler_dataset_ativo(contexto.projeto.get()); },
      [this, depois = std::move(depois)](DatasetAtivo carga) {
        // The new table is in place even when it has no rows; only `depois` is held back then.
        if (aplicar_carga(std::move(carga))) depois();
      });
}

void ModuloComCorpus::com_dataset_guardado(const QString& titulo_falha, std::function<void()> acao) {
  // An id is enough here, even with an empty `corpus`, because the action reads the stored version
  // and not the table in memory.
  if (!projeto() || !corpus->empty() || dataset_origem_id) {
    acao();
    return;
  }
  executar_etapa(
      opcoes_etapa(titulo_falha),
      [](const ContextoEtapa& contexto) { return conferir_dataset_ativo(contexto.projeto.get()); },
      [this, acao = std::move(acao)](const DatasetConferido& ativo) {
        // With zero records the id stays unset, so the next call counts again.
        if (!mostrar_dataset_ativo(ativo.registros)) return;
        dataset_origem_id = ativo.dataset_id;
        acao();
      });
}

bool ModuloComCorpus::aplicar_carga(DatasetAtivo carga) {
  soltar_no_trabalhador(std::exchange(corpus, std::move(carga.tabela)));
  dataset_origem_id = std::move(carga.dataset_id);
  // Runs after both members are replaced, so an override reads the new table and id. It also runs
  // for a table with no rows, before the notice box.
  corpus_carregado();
  return mostrar_dataset_ativo(static_cast<int64_t>(corpus->rows()));
}

bool ModuloComCorpus::mostrar_dataset_ativo(int64_t registros) {
  if (registros == 0) {
    dialogos().info(window(), QString::fromUtf8("Dataset ativo"),
                    QString::fromUtf8("Ainda não há dataset ativo com registros."));
    return false;
  }
  const QString texto = QString::fromUtf8("Dataset ativo: %1 registros").arg(registros);
  if (rotulo_fonte) {
    rotulo_fonte->setText(texto);
    informar(QString::fromUtf8("Dataset ativo carregado"));
  } else {
    informar(texto);
  }
  return true;
}

void ModuloComCorpus::selecionar_corpus() {
  // The `&` only marks the button's shortcut key: "&Selecionar corpus" becomes the title
  // "Selecionar corpus". `remove` edits in place, hence the QString copy that leaves `textos_`
  // alone.
  const QString caminho = dialogos().abrir_arquivo(window(), QString(textos_.botao_importar).remove(QChar('&')),
                                                   QString::fromUtf8(FILTRO_DADOS));
  if (caminho.isEmpty()) return;
  const std::optional<OpcoesLeituraCsv> leitura = leitura_confirmada(window(), caminho);
  if (!leitura) return;
  if (rotulo_fonte) rotulo_fonte->setText(caminho);
  OpcoesEtapa opcoes = opcoes_etapa(textos_.titulo_falha_importacao);
  opcoes.resumo_falha = textos_.falha_importacao;
  executar_etapa(
      std::move(opcoes),
      [arquivo = std::filesystem::path(texto_std(caminho)), falha = texto_std(textos_.falha_importacao),
       leitura = *leitura](const ContextoEtapa& contexto) {
        try {
          CorpusLido lido = ler_corpus_com_leitura(arquivo, leitura);
          // The import needs the filled table, so it has to come before the move into the shared
          // pointer on the next line.
          auto id = importar_externo(contexto.projeto.get(), lido.tabela, arquivo, "importação externa", lido.leitura);
          return DatasetAtivo{std::make_shared<const RecordTable>(std::move(lido.tabela)), std::move(id)};
        } catch (...) {
          // Whatever was thrown leaves as one ValueError: the screen's own failure text, a blank
          // line, then the cause.
          throw ValueError(falha + "\n\n" + texto_std(mensagem_da_falha(std::current_exception())));
        }
      },
      [this](DatasetAtivo carga) {
        // The same swap as in `aplicar_carga`, but without its messages, which speak of the active
        // dataset.
        soltar_no_trabalhador(std::exchange(corpus, std::move(carga.tabela)));
        dataset_origem_id = std::move(carga.dataset_id);
        corpus_carregado();
        if (!rotulo_fonte) informar(QString::fromUtf8("Conjunto incorporado: %1 registros").arg(corpus->rows()));
      });
}

void ModuloComCorpus::hideEvent(QHideEvent* evento) {
  ModuloBase::hideEvent(evento);
  if (outra_tela_no_lugar(*this, *evento)) soltar_corpus_oculto();
}

void ModuloComCorpus::showEvent(QShowEvent* evento) {
  ModuloBase::showEvent(evento);
  if (auto id = oculto_.a_recarregar()) recarregar_corpus_solto(*id);
}

// A stage that ends while another screen is shown: its table goes as the stage lets go of it.
void ModuloComCorpus::etapa_concluida() {
  // When the whole window is hidden this screen is not visible either; the second test keeps the
  // table in that case.
  if (!isVisible() && window()->isVisible()) soltar_corpus_oculto();
}

void ModuloComCorpus::soltar_corpus_oculto() {
  // A running stage still works on the table.
  if (operacao_ativa() || !projeto()) return;
  oculto_.soltar(corpus, dataset_origem_id);
}

void ModuloComCorpus::recarregar_corpus_solto(const std::string& dataset_id) {
  executar_etapa(
      opcoes_etapa(QString::fromUtf8("Corpus")),
      [id = dataset_id](const ContextoEtapa& contexto) { return contexto.projeto->carregar_dataset_compartilhado(id); },
      [this](std::shared_ptr<const RecordTable> tabela) {
        // Only the table is put back: the dataset is the same one, so `corpus_carregado` is not
        // called and no message appears.
        soltar_no_trabalhador(std::exchange(corpus, std::move(tabela)));
      });
}

QPushButton* ModuloComCorpus::botao_proxima_etapa(const QString& texto, const QString& classe) {
  auto* botao = new QPushButton(texto);
  connect(botao, &QPushButton::clicked, this, [this, classe] {
    // The cast gives null when the top-level window is of another class, and the click then does
    // nothing.
    if (auto* janela = qobject_cast<CorvelaLabApp*>(window())) janela->mostrar(classe);
  });
  return botao;
}

void ModuloComCorpus::informar(const QString& texto) {
  // Clears the warning colour that an earlier `falhar` may have left.
  status()->setStyleSheet({});
  status()->setText(texto);
}

void ModuloComCorpus::falhar(const QString& titulo, const QString& mensagem) {
  status()->setStyleSheet(QString("color: %1;").arg(COR_AVISO));
  status()->setText(QString::fromUtf8("⚠ ") + mensagem);
  dialogos().erro(window(), titulo, mensagem);
}

}  // namespace corvela
