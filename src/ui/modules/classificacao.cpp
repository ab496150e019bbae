/*
 * Classifies a corpus by the terms of a dictionary, on a worker, and reports how many rows
 * matched. Choosing an outside file only loads it into dicionario and notes its path in
 * origem_pendente; nothing is written to the project until a classification runs. A run goes from
 * executar through com_corpus, which takes the next step as a callback, to classificar. The worker
 * uses its own copy of dicionario, and that copy replaces the screen's when the run succeeds.
 */
#include "modules/classificacao.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "components/caixa_resultado.h"
#include "components/estilo.h"
#include "dialogs/dialogos.h"
#include "services/project_store/project_store.h"
#include "tarefas/em_segundo_plano.h"

namespace corvela {

namespace {

// Shared by the corpus step and the classification step, so a failure in either has the same
// title.
const char* const TITULO_FALHA = "Classificação não realizada";

// Carries the dictionary back along with the counts, because the worker changes its own copy and
// not the screen's.
struct Classificados {
  size_t linhas = 0;
  size_t com_termos = 0;
  DicionarioDaClassificacao dicionario;
};

}  // namespace

// projeto_aberto has been moved into the base class by the time dicionario is initialised, so the
// dictionary must come from projeto() and not from the parameter.
Classificacao::Classificacao(QWidget* parent, std::shared_ptr<ProjectStore> projeto_aberto)
    : ModuloComCorpus(parent, QString::fromUtf8("Classificação lexical"),
                      QString::fromUtf8("Continue com o dataset ativo ou importe um corpus e um dicionário. O "
                                        "resultado será salvo como nova versão."),
                      std::move(projeto_aberto)),
      dicionario(dicionario_inicial(projeto().get())) {
  QVBoxLayout* layout = layout_conteudo();
  rotulo_dicionario = new QLabel(dicionario_a_aplicar());
  rotulo_dicionario->setWordWrap(true);
  layout->addWidget(rotulo_dicionario);
  botao_dicionario = new QPushButton(QString::fromUtf8("Selecionar dic&ionário"));
  connect(botao_dicionario, &QPushButton::clicked, this, [this] { selecionar_dicionario(); });
  layout->addWidget(botao_dicionario);
  botao_classificar = new QPushButton(QString::fromUtf8("Cl&assificar corpus"));
  botao_classificar->setMinimumHeight(40);
  connect(botao_classificar, &QPushButton::clicked, this, [this] { executar(); });
  layout->addWidget(botao_classificar);
  layout->addWidget(botao_proxima_etapa(QString::fromUtf8("Contin&uar para Amostragem"), "Amostragem"));
  caixa = caixa_resultado(nullptr);
  caixa->setAccessibleName(QString::fromUtf8("Resultado da classificação"));
  layout->addWidget(caixa);
  layout->addStretch(1);
  gatilhos << botao_dicionario << botao_classificar;
}

// Without a project, info is empty and has no text under "name", which gives the "none selected"
// label. An integer version 3 prints as "3", a text version prints as it is, and any other type
// leaves the version blank.
QString Classificacao::dicionario_a_aplicar() const {
  const Object info = projeto() ? projeto()->dicionario_ativo_info() : Object{};
  if (!info.get("name").is_text()) return QString::fromUtf8("Nenhum dicionário selecionado");
  const Value& versao = info.get("version");
  const QString v =
      versao.is_int() ? QString::number(versao.as_int()) : qtexto(versao.is_text() ? versao.as_text() : std::string());
  return QString::fromUtf8("Dicionário do projeto a aplicar: %1 · versão %2 · %3 termos")
      .arg(qtexto(info.get("name").as_text()), v)
      .arg(projeto()->dicionario_ativo().rows());
}

void Classificacao::showEvent(QShowEvent* evento) {
  ModuloComCorpus::showEvent(evento);
  // The dictionary screen may have saved a new version since: the label names
  // the one the next classification reads, unless an outside file waits.
  if (!dicionario.origem_pendente) rotulo_dicionario->setText(dicionario_a_aplicar());
}

// The path is noted only after the file was read. Closing the dialog or choosing an unreadable
// file therefore leaves the earlier dictionary, its pending path and the label as they were.
void Classificacao::selecionar_dicionario() {
  const QString caminho = dialogos().abrir_arquivo(window(), QString::fromUtf8("Selecionar dicionário"),
                                                   QString::fromUtf8("Dados (*.csv *.xlsx *.json *.jsonl)"));
  if (caminho.isEmpty()) return;
  try {
    dicionario.tabela = ler_dicionario_externo(texto_std(caminho));
  } catch (...) {
    dialogos().erro(window(), QString::fromUtf8("Dicionário inválido"), mensagem_da_falha(std::current_exception()));
    return;
  }
  rotulo_dicionario->setText(caminho);
  // From here on showEvent keeps the file's path in the label instead of the project's dictionary.
  dicionario.origem_pendente = std::filesystem::path(texto_std(caminho));
  status()->setStyleSheet(QString("color: %1;").arg(COR_AVISO));
  status()->setText(QString::fromUtf8("Dicionário externo carregado; será copiado e registrado ao classificar."));
}

void Classificacao::executar() {
  com_corpus(QString::fromUtf8(TITULO_FALHA), [this] { classificar(); });
}

void Classificacao::classificar() {
  executar_etapa(
      acompanhada(opcoes_etapa(QString::fromUtf8(TITULO_FALHA))),
      [tabela = corpus, origem = dataset_origem_id, d = dicionario](const ContextoEtapa& contexto) mutable {
        // The screen holds its corpus already, and classifies it all before
        // it waits for the project's write lock. The classified table stays
        // on the worker: the screen shows only its counts.
        ResultadoClassificacao r =
            classificar_e_registrar(contexto.projeto.get(), *tabela, origem, d, contexto.acompanhamento());
        return Classificados{r.registros, r.classificados, std::move(d)};
      },
      [this](Classificados r) {
        // Takes back whatever the registration changed in the dictionary, so the next run starts
        // from that state.
        dicionario = std::move(r.dicionario);
        caixa->setPlainText(
            QString::fromUtf8("%1 linhas classificadas; %2 com termos encontrados.").arg(r.linhas).arg(r.com_termos));
        sucesso(QString::fromUtf8("Classificação concluída"));
      });
}

}  // namespace corvela
