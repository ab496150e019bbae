/*
 * Gathers a column, a sample size and a seed, draws a sample in a stage and shows how many records
 * it got. The button goes through executar, which hands amostrar to com_dataset_guardado; amostrar
 * then copies the field values and passes them to a stage, whose second callback updates the
 * screen. The column choices follow the active dataset until a table is held in memory, and that
 * table's own columns after that. If the stage leaves open whether the sample becomes active, the
 * user is asked and a second stage records the answer.
 */
#include "modules/amostragem.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/errors.h"
#include "common/unicode.h"
#include "components/caixa_resultado.h"
#include "components/campos_rotulados.h"
#include "components/estilo.h"
#include "components/seletor_coluna.h"
#include "dialogs/dialogos.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/acao_amostragem.h"

namespace corvela {

namespace {

const char* const TITULO_FALHA = "Amostragem não realizada";

// Returns the field it was given with its concrete type, so a caller can create, label, place and
// store a widget in one expression. The label text doubles as the accessible name, which is what a
// screen reader announces for the field.
template <typename Campo>
Campo* rotular(QHBoxLayout* linha, const QString& rotulo, Campo* campo) {
  auto* nome = new QLabel(rotulo);
  nome->setBuddy(campo);
  campo->setAccessibleName(rotulo);
  linha->addWidget(nome);
  linha->addWidget(campo);
  return campo;
}

}  // namespace

Amostragem::Amostragem(QWidget* parent, std::shared_ptr<ProjectStore> projeto_aberto)
    : ModuloComCorpus(parent, QString::fromUtf8("Amostragem"),
                      QString::fromUtf8("Selecione uma coluna do dataset ativo e crie uma amostra derivada, sem "
                                        "apagar a versão anterior."),
                      std::move(projeto_aberto)) {
  QVBoxLayout* layout = layout_conteudo();
  auto* linha = new QHBoxLayout;
  // A sample usually follows classification, so its categories are the first choice.
  coluna = rotular(linha, QString::fromUtf8("Coluna:"), new SeletorColuna(nullptr, {"categorias_lexicais"}));
  coluna->lineEdit()->setPlaceholderText(QString::fromUtf8("Digite o nome da coluna"));
  coluna->oferecer(colunas_do_dataset_ativo(projeto().get()));
  tamanho = rotular(linha, QString::fromUtf8("N por estrato:"), new QLineEdit("30"));
  semente = rotular(linha, QString::fromUtf8("Semente:"), new QLineEdit("42"));
  linha->setStretchFactor(coluna, 2);
  layout->addLayout(linha);
  botao_amostrar = new QPushButton(QString::fromUtf8("&Gerar amostra"));
  botao_amostrar->setMinimumHeight(40);
  connect(botao_amostrar, &QPushButton::clicked, this, [this] { executar(); });
  layout->addWidget(botao_amostrar);
  layout->addWidget(botao_proxima_etapa(QString::fromUtf8("Contin&uar para Exportação"), "Exportacao"));
  caixa = caixa_resultado(nullptr);
  caixa->setAccessibleName(QString::fromUtf8("Resultado da amostragem"));
  layout->addWidget(caixa);
  layout->addStretch(1);
  gatilhos << botao_amostrar;
}

void Amostragem::executar() {
  // The stored version is sampled from the store: its record count is all the screen needs first.
  com_dataset_guardado(QString::fromUtf8(TITULO_FALHA), [this] { amostrar(); });
}

void Amostragem::atualizar_dataset_ativo(const std::string& dataset_id) {
  ModuloComCorpus::atualizar_dataset_ativo(dataset_id);
  // A table already in memory keeps its own column names; offering the active dataset's columns
  // then would let the user pick one that the table lacks.
  if (corpus->empty()) coluna->oferecer(colunas_do_dataset_ativo(projeto().get()));
}

void Amostragem::corpus_carregado() { coluna->oferecer(corpus->column_names()); }

void Amostragem::amostrar() {
  std::string nome;
  try {
    // The column is settled on the UI thread because it comes from a widget, and a bad choice ends
    // here before a stage is started. The size and the seed travel as text and are converted
    // inside the stage.
    nome = coluna->coluna_escolhida();
  } catch (const ValueError& e) {
    falhar(QString::fromUtf8(TITULO_FALHA), qtexto(e.what()));
    return;
  }
  executar_etapa(
      acompanhada(opcoes_etapa(QString::fromUtf8(TITULO_FALHA))),
      [tabela = corpus, origem = dataset_origem_id, nome, n = texto_std(tamanho->text()),
       s = texto_std(semente->text())](const ContextoEtapa& contexto) {
        const int64_t por_estrato = inteiro_do_campo(n, "N por estrato");
        const int64_t semente_ = inteiro_do_campo(s, "Semente");
        AmostraGuardada fim;
        // The parent is noted before sampling, since storing the sample can make it the active
        // dataset and active_dataset_id() would then name the sample itself.
        if (contexto.projeto) fim.pai_id = origem.value_or(contexto.projeto->active_dataset_id());
        // A stored version is read from the store batch by batch, never whole.
        const ResultadoEtapa r = contexto.projeto && origem
                                     ? amostrar_dataset_e_registrar(*contexto.projeto, *origem, nome, por_estrato,
                                                                    semente_, contexto.acompanhamento())
                                     : amostrar_e_registrar(contexto.projeto.get(), *tabela, origem, nome, por_estrato,
                                                            semente_, contexto.acompanhamento());
        fim.registros = r.tabela.rows();
        fim.amostra_id = r.dataset_id.value_or("");
        // The question needs a project, a stored sample and no positive answer from
        // amostra_vira_ativa. An empty amostra_id therefore never reaches perguntar_se_vira_ativa.
        fim.perguntar = contexto.projeto && r.dataset_id && !amostra_vira_ativa(*contexto.projeto);
        return fim;
      },
      [this](AmostraGuardada fim) {
        caixa->setPlainText(QString::fromUtf8("Amostra gerada com %1 registros.").arg(fim.registros));
        // Success is reported before the question, so the finished sample is announced even if the
        // box is then closed.
        sucesso(QString::fromUtf8("Amostragem concluída"));
        if (fim.perguntar) perguntar_se_vira_ativa(fim);
      });
}

void Amostragem::perguntar_se_vira_ativa(const AmostraGuardada& amostra) {
  // Asked once per project. Closing the box leaves the sample active and asks again next time.
  const RespostaSimNao resposta =
      dialogos().sim_nao_cancelar(window(), QString::fromUtf8("Amostragem"), QString::fromUtf8(PERGUNTA_AMOSTRA_ATIVA));
  if (resposta == RespostaSimNao::Cancelar) return;
  const bool tornar_ativa = resposta == RespostaSimNao::Sim;
  // The answer is written to the project in a stage of its own. The project is dereferenced
  // directly because perguntar is set only when one was open.
  executar_etapa(
      opcoes_etapa(QString::fromUtf8(TITULO_FALHA)),
      [amostra, tornar_ativa](const ContextoEtapa& contexto) {
        escolher_amostra_ativa(*contexto.projeto, amostra.amostra_id, amostra.pai_id, tornar_ativa);
      },
      [this, tornar_ativa] {
        // Appended rather than set, so the line with the record count stays above it.
        caixa->appendPlainText(tornar_ativa ? QString::fromUtf8("A amostra é o dataset ativo.")
                                            : QString::fromUtf8("O dataset ativo continua sendo a versão de origem."));
        sucesso(QString::fromUtf8("Amostragem concluída"));
      });
}

}  // namespace corvela
