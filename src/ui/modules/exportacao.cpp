/*
 * Writes the loaded corpus to a file in the chosen format. executar passes exportar to com_corpus;
 * exportar then goes through its gates in order: rows present, identifying columns accepted,
 * extension known, destination chosen. A gate that fails returns before the worker starts. The
 * worker gets copies of the choices, and its Exportado result becomes the summary in the text box.
 */
#include "modules/exportacao.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>

#include "components/caixa_resultado.h"
#include "components/estilo.h"
#include "dialogs/dialogos.h"
#include "modules/destino_do_arquivo.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/acao_exportacao.h"
#include "services/stage_actions/acao_exportacao_qdpx.h"
#include "tarefas/em_segundo_plano.h"

namespace corvela {

namespace {

const char* const TITULO_FALHA = "Exportação não realizada";

// What the worker hands to the UI thread. `registros` is the row count of the corpus itself; the
// omissions are counted separately inside `resultado`.
struct Exportado {
  size_t registros = 0;
  ResultadoExportacao resultado;
};

// A free function because its result is an argument of the base constructor, which runs before any
// member of the screen exists.
TextosCorpus textos_da_exportacao() {
  TextosCorpus t;
  t.rotulo_fonte = false;
  t.botao_importar = QString::fromUtf8("&Importar conjunto externo");
  t.titulo_falha_importacao = QString::fromUtf8("Arquivo inválido");
  t.falha_importacao = QString::fromUtf8("Não foi possível importar o conjunto.");
  return t;
}

}  // namespace

Exportacao::Exportacao(QWidget* parent, std::shared_ptr<ProjectStore> projeto_aberto)
    : ModuloComCorpus(parent, QString::fromUtf8("Exportação"),
                      QString::fromUtf8("Exporte opcionalmente o dataset ativo para Iramuteq, QDA Miner Lite, CSV, "
                                        "Excel ou DOCX."),
                      std::move(projeto_aberto), textos_da_exportacao()) {
  QVBoxLayout* layout = layout_conteudo();
  auto* linha = new QHBoxLayout;
  auto* rotulo = new QLabel(QString::fromUtf8("Formato:"));
  formato = new QComboBox;
  for (const std::string& nome : FORMATOS_EXPORTACAO()) formato->addItem(qtexto(nome));
  rotulo->setBuddy(formato);
  formato->setAccessibleName(rotulo->text());
  linha->addWidget(rotulo);
  linha->addWidget(formato);
  linha->addStretch(1);
  layout->addLayout(linha);
  proteger_formulas = new QCheckBox(QString::fromUtf8("Proteger contra fórmulas de planilha"));
  proteger_formulas->setChecked(true);
  proteger_formulas->setToolTip(
      QString::fromUtf8("Textos que começam com =, +, - ou @ recebem um apóstrofo no início, para que o Excel ou o "
                        "LibreOffice não os executem como fórmulas."));
  // Shared by the signal and the first call below, so the box is enabled by the same rule at start
  // and after each change of format.
  auto oferecer_protecao = [this] {
    proteger_formulas->setEnabled(admite_protecao_de_formulas(texto_std(formato->currentText())));
  };
  connect(formato, &QComboBox::currentTextChanged, this, oferecer_protecao);
  // The items were added before the connection was made, so no signal has reached the lambda for
  // the initial format; this call settles it.
  oferecer_protecao();
  layout->addWidget(proteger_formulas);
  botao_exportar = new QPushButton(QString::fromUtf8("&Exportar arquivo"));
  botao_exportar->setMinimumHeight(40);
  connect(botao_exportar, &QPushButton::clicked, this, [this] { executar(); });
  layout->addWidget(botao_exportar);
  layout->addWidget(botao_proxima_etapa(QString::fromUtf8("Contin&uar para Relatório Metodológico"), "Relatorio"));
  caixa = caixa_resultado(nullptr);
  caixa->setAccessibleName(QString::fromUtf8("Resultado da exportação"));
  layout->addWidget(caixa);
  layout->addStretch(1);
  // The protection is not a trigger: re-enabled after a run, it would be offered for every format.
  gatilhos << formato << botao_exportar;
}

void Exportacao::executar() {
  // exportar dereferences `corpus` without a null check, so it is to be entered through here and
  // not called directly.
  com_corpus(QString::fromUtf8(TITULO_FALHA), [this] { exportar(); });
}

// Goes ahead without a question when no column is flagged. Otherwise the names are listed in the
// dialog, two columns a and b as "(a, b)", and the answer decides.
bool Exportacao::confirmar_campos_identificaveis() {
  const std::vector<std::string> colunas = colunas_identificaveis(*corpus);
  if (colunas.empty()) return true;
  QStringList nomes;
  for (const std::string& c : colunas) nomes << qtexto(c);
  return dialogos().sim_nao(
      window(), QString::fromUtf8("Campos potencialmente identificáveis"),
      QString::fromUtf8("A exportação contém campos que podem identificar pessoas ou fontes (") + nomes.join(", ") +
          QString::fromUtf8(").\n\nRevise e anonimize antes de compartilhar. Deseja continuar mesmo assim?"));
}

void Exportacao::exportar() {
  // Tells a corpus that is loaded but empty from one that was never loaded, and stops before the
  // other questions are asked.
  if (corpus->empty()) {
    dialogos().aviso(window(), QString::fromUtf8("Corpus ausente"),
                     QString::fromUtf8("Selecione um corpus antes de exportar."));
    return;
  }
  if (!confirmar_campos_identificaveis()) return;
  const std::string nome_formato = texto_std(formato->currentText());
  std::string extensao;
  // This lookup runs on the UI thread before a stage exists, so the stage's failure handling does
  // not cover it and the exception is shown by hand. It must precede the save dialog, which needs
  // the extension.
  try {
    extensao = extensao_do_formato(nome_formato);
  } catch (...) {
    falhar(QString::fromUtf8(TITULO_FALHA), mensagem_da_falha(std::current_exception()));
    return;
  }
  const auto destino = escolher_destino(window(), projeto().get(),
                                        {QString::fromUtf8("Salvar exportação"), "exports", "", extensao,
                                         QString::fromUtf8("Arquivo (*%1);;Todos (*.*)").arg(qtexto(extensao))});
  if (!destino) return;
  const OpcoesExportacao opcoes{.proteger_formulas = proteger_formulas->isChecked()};
  // The captures are taken before the worker starts, so assigning other values to these fields
  // later does not alter the run. `acompanhada` makes the bar follow the rows and shows the cancel
  // button.
  executar_etapa(
      acompanhada(opcoes_etapa(QString::fromUtf8(TITULO_FALHA))),
      [tabela = corpus, origem = dataset_origem_id, nome_formato, arquivo = *destino,
       opcoes](const ContextoEtapa& contexto) {
        // A corpus read from a dataset is that stored version: the export reads it batch by batch
        // instead of going through the screen's table.
        if (contexto.projeto && origem)
          return Exportado{tabela->rows(), exportar_e_registrar(*contexto.projeto, *origem, nome_formato, arquivo,
                                                                opcoes, contexto.acompanhamento())};
        // Reached without a project or without a stored origin. The raw project pointer may
        // therefore be null and `origem` may be empty; the rows come from the table in memory.
        return Exportado{tabela->rows(), exportar_e_registrar(contexto.projeto.get(), *tabela, origem, nome_formato,
                                                              arquivo, opcoes, contexto.acompanhamento())};
      },
      [this](const Exportado& e) {
        // The path is substituted last, so a "%1" inside a folder name is left as it is and not
        // taken for a placeholder.
        QString texto = QString::fromUtf8("%1 registros exportados para:\n%2")
                            .arg(e.registros)
                            .arg(QString::fromStdString(e.resultado.arquivo.string()));
        // An Iramuteq corpus leaves out comments without words; the researcher must know how many.
        if (e.resultado.textos_vazios_omitidos > 0)
          texto += QString::fromUtf8("\n%1 comentário(s) sem texto ficaram fora do corpus Iramuteq.")
                       .arg(e.resultado.textos_vazios_omitidos);
        // Counted apart from the comments without text, so the two kinds of omission get a line
        // each, and a count of zero gets none.
        if (e.resultado.textos_sem_letras_omitidos > 0)
          texto += QString::fromUtf8(
                       "\n%1 comentário(s) sem letras nem números (só pontuação, símbolos ou emoji) ficaram fora "
                       "do corpus Iramuteq.")
                       .arg(e.resultado.textos_sem_letras_omitidos);
        if (e.resultado.qda) texto += "\n" + qtexto(resumo_qda(*e.resultado.qda));
        // Replaces the summary of the previous export, unlike a log that grows.
        caixa->setPlainText(texto);
        sucesso(QString::fromUtf8("Exportação concluída"));
      });
}

}  // namespace corvela
