// The researcher's decisions over the last result (accept, reject, edit one
// suggestion) and its export; the work itself is the stage action's.
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>
#include <filesystem>

#include "common/celula.h"
#include "common/errors.h"
#include "components/estilo.h"
#include "components/identificador_curto.h"
#include "dialogs/dialogos.h"
#include "modules/analise_ia.h"
#include "modules/analise_ia_edicao.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/acao_exportacao.h"

namespace corvela {

namespace {

// Takes the researcher's accept, reject and edit actions, and the export, from the screen to a
// worker and back. Accepting, rejecting and editing meet in guardar_decisao, which lets the action
// change a copy of the result table and returns that copy in a DecisaoGuardada, with a dataset id
// if the action gave one. They need both a result and decisoes_liberadas_, while the export needs
// only a result. Rows are passed as positions in the result's dataframe, not as rows of the
// visible table.
struct DecisaoGuardada {
  RecordTable tabela;
  std::optional<std::string> dataset_id;
};

// Shows the refusal of a decision; false when it was refused.
bool aceita(QWidget* pai, const ProjectStore* store, const std::string& pesquisador, const char* acao,
            const char* mensagem) {
  // Handlers are tried in order, so PermissionError comes first to keep its own title and
  // information box; the other Errors appear as a missing identification. Exceptions of other
  // kinds pass through to the caller.
  try {
    validar_decisao_ia(store, pesquisador, acao, mensagem);
    return true;
  } catch (const PermissionError& e) {
    dialogos().info(pai, QString::fromUtf8("Demonstração protegida"), qtexto(e.what()));
  } catch (const Error& e) {
    dialogos().aviso(pai, QString::fromUtf8("Identificação necessária"), qtexto(e.what()));
  }
  return false;
}

// The AI result carries the corpus it came from, the original text and the
// authors' columns included: its export asks as the corpus export does.
bool confirmar_campos_identificaveis(QWidget* pai, const RecordTable& resultado) {
  const std::vector<std::string> colunas = colunas_identificaveis(resultado);
  // With no such column the export goes ahead without a question.
  if (colunas.empty()) return true;
  QStringList nomes;
  for (const std::string& c : colunas) nomes << qtexto(c);
  return dialogos().sim_nao(
      pai, QString::fromUtf8("Campos potencialmente identificáveis"),
      QString::fromUtf8("A exportação contém campos que podem identificar pessoas ou fontes (") + nomes.join(", ") +
          QString::fromUtf8(").\n\nRevise e anonimize antes de compartilhar. Deseja continuar mesmo assim?"));
}

}  // namespace

// Reads the widgets, so it is called on the screen's side and the value is then copied into the
// worker's callback. The dataset is the latest stored AI version, or the corpus's own until there
// is one: with origin A, a decision that returns id B makes the next decision name B.
AutoriaDecisaoIA AnaliseIA::autoria() const {
  return {texto_std(pesquisador->text().trimmed()), texto_std(modo->currentText()),
          dataset_ia_id_ ? dataset_ia_id_ : dataset_origem_id_};
}

// The position comes from the UserRole data of column 0 and not from the visible row number, so
// the two may differ. The selection model promises no order, hence the sort.
std::vector<size_t> AnaliseIA::linhas_selecionadas() const {
  std::vector<size_t> linhas;
  for (const QModelIndex& indice : tabela_resultados->selectionModel()->selectedRows())
    if (const QTableWidgetItem* item = tabela_resultados->item(indice.row(), 0))
      linhas.push_back(static_cast<size_t>(item->data(Qt::UserRole).toULongLong()));
  std::sort(linhas.begin(), linhas.end());
  return linhas;
}

// The wording follows the rule in registrar_decisao, where an empty selection means the whole
// result.
void AnaliseIA::nomear_botoes_decisao() {
  const size_t n = linhas_selecionadas().size();
  botao_aceitar->setText(n ? QString::fromUtf8("&Aceitar selecionadas (%1)").arg(n)
                           : QString::fromUtf8("&Aceitar sugestões"));
  botao_rejeitar->setText(n ? QString::fromUtf8("Rejei&tar selecionadas (%1)").arg(n)
                            : QString::fromUtf8("Rejei&tar sugestões"));
}

// Reads resultado_lote_ without a test, so the caller must have checked that it holds a result. Up
// to two questions are asked, and declining either one stops the decision.
bool AnaliseIA::confirmar_decisao(const std::vector<size_t>& linhas, const char* decisao) {
  const RecordTable& resultado = resultado_lote_->dataframe;
  std::vector<size_t> alvo = linhas;
  if (alvo.empty()) {
    // An empty selection is spelled out as every position, 0, 1, 2 for three rows, so that the
    // count of existing decisions below covers the whole result.
    alvo.resize(resultado.rows());
    for (size_t i = 0; i < alvo.size(); ++i) alvo[i] = i;
    if (!dialogos().sim_nao(window(), QString::fromUtf8("Decidir todas as sugestões"),
                            QString::fromUtf8("Nenhuma linha está selecionada. A decisão \"%1\" será registrada para "
                                              "todas as %2 sugestões do resultado.\n\nDeseja continuar?")
                                .arg(QString::fromUtf8(decisao))
                                .arg(alvo.size())))
      return false;
  }
  // With 10 rows chosen, 4 of them holding a different decision, the question reads 4 of 10; with
  // none there is nothing to replace and no second question.
  const size_t ja_decididas = linhas_ja_decididas(resultado, alvo, decisao).size();
  if (ja_decididas == 0) return true;
  return dialogos().sim_nao(window(), QString::fromUtf8("Substituir decisões"),
                            QString::fromUtf8("%1 das %2 sugestões escolhidas já têm outra decisão registrada. "
                                              "Substituí-la por \"%3\"?")
                                .arg(ja_decididas)
                                .arg(alvo.size())
                                .arg(QString::fromUtf8(decisao)));
}

// The identification is checked before the confirmations, so nobody answers questions about a
// decision that would then be refused. Nothing is written until both have passed.
void AnaliseIA::registrar_decisao(const char* decisao) {
  if (!resultado_lote_ || !decisoes_liberadas_) return;
  const AutoriaDecisaoIA quem = autoria();
  if (!aceita(window(), projeto().get(), quem.pesquisador, "registrar decisões humanas",
              "Informe o nome, as iniciais ou o código do pesquisador responsável."))
    return;
  const std::vector<size_t> selecionadas = linhas_selecionadas();
  if (!confirmar_decisao(selecionadas, decisao)) return;
  // The worker's callback outlives this call, so it captures an owned string instead of the
  // caller's pointer.
  const std::string valor = decisao;
  // Left unset, this stands for every row; it is filled only from a real selection, so an empty
  // list is never passed on.
  std::optional<std::vector<size_t>> linhas;
  QString mensagem = QString::fromUtf8("Decisão humana registrada: %1.").arg(qtexto(valor));
  if (!selecionadas.empty()) {
    linhas = selecionadas;
    mensagem = QString::fromUtf8("Decisão humana registrada: %1 (%2 de %3 textos).")
                   .arg(qtexto(valor))
                   .arg(selecionadas.size())
                   .arg(resultado_lote_->dataframe.rows());
  }
  guardar_decisao(
      QString::fromUtf8("Decisão humana não registrada"),
      [valor, quem, linhas](ProjectStore* store, RecordTable& tabela) {
        return registrar_decisao_ia(store, tabela, valor, quem, linhas);
      },
      mensagem);
}

void AnaliseIA::editar_sugestao() {
  // The demonstration is checked first, so a read-only project gets that explanation even when
  // there is no result yet.
  if (projeto() && projeto()->demo_read_only()) {
    dialogos().info(window(), QString::fromUtf8("Demonstração protegida"),
                    QString::fromUtf8("Crie uma cópia editável da demonstração para editar sugestões."));
    return;
  }
  if (!resultado_lote_) {
    dialogos().aviso(window(), QString::fromUtf8("Resultado ausente"),
                     QString::fromUtf8("Execute uma análise antes de editar uma sugestão."));
    return;
  }
  if (!decisoes_liberadas_) return;
  const QList<QTableWidgetItem*> selecionados = tabela_resultados->selectedItems();
  if (selecionados.isEmpty()) {
    dialogos().info(window(), QString::fromUtf8("Editar sugestão"),
                    QString::fromUtf8("Selecione uma linha da tabela para editar."));
    return;
  }
  // The row is looked up in the dataframe by the identifier shown in column 0, and an identifier
  // that is not found there ends the edit quietly.
  const QTableWidgetItem* id_item = tabela_resultados->item(selecionados.front()->row(), 0);
  const std::string id_texto = texto_std(id_item ? id_item->text() : QString());
  const auto linha = linha_do_texto(resultado_lote_->dataframe, id_texto);
  if (!linha) return;
  // Called by the dialog on save. False keeps it open with the typed text; true means the write
  // was handed to guardar_decisao, not that it has finished, since a failure there is reported
  // later under the stage's title. The author is read at this moment, not when the dialog opened.
  auto ao_salvar = [this, linha = *linha, id_texto](const SugestaoIA& nova) {
    const AutoriaDecisaoIA quem = autoria();
    if (!aceita(dialogo_edicao, projeto().get(), quem.pesquisador, "editar sugestões",
                "Informe o pesquisador responsável antes de salvar a edição."))
      return false;
    guardar_decisao(
        QString::fromUtf8("Edição não registrada"),
        [linha, nova, quem](ProjectStore* store, RecordTable& tabela) {
          return editar_sugestao_ia(store, tabela, linha, nova, quem);
        },
        QString::fromUtf8("Sugestão do texto %1 editada pelo pesquisador.").arg(id_curto(id_texto)));
    return true;
  };
  // show() returns at once, so ao_salvar holds copies of the row and identifier and no references
  // to locals. The dialog deletes itself on closing, and the QPointer then becomes null.
  dialogo_edicao = new EdicaoSugestaoIA(window(), sugestao_da_linha(resultado_lote_->dataframe, *linha), ao_salvar);
  dialogo_edicao->setAttribute(Qt::WA_DeleteOnClose);
  dialogo_edicao->show();
}

void AnaliseIA::guardar_decisao(const QString& titulo,
                                std::function<std::optional<std::string>(ProjectStore*, RecordTable&)> acao,
                                const QString& mensagem) {
  // An editor left open across a run would otherwise change the new, undecidable result.
  if (!resultado_lote_ || !decisoes_liberadas_) return;
  OpcoesEtapa opcoes;
  opcoes.titulo = titulo;
  opcoes.gatilhos = gatilhos();
  executar_etapa(
      std::move(opcoes),
      [tabela = resultado_lote_->dataframe, acao](const ContextoEtapa& contexto) mutable {
        // `tabela` is the callback's own copy, which is why the lambda is mutable. If the action
        // throws, the result on the screen has not been touched. The move has to come after the
        // action, which still works on the table.
        auto id = acao(contexto.projeto.get(), tabela);
        return DecisaoGuardada{std::move(tabela), std::move(id)};
      },
      [this, mensagem](DecisaoGuardada guardada) {
        // Tested again because the write ran in the meantime and the result may no longer be
        // there.
        if (resultado_lote_) resultado_lote_->dataframe = std::move(guardada.tabela);
        // An action that returns no id leaves the former version as the one later decisions refer
        // to.
        if (guardada.dataset_id) dataset_ia_id_ = guardada.dataset_id;
        // Has to follow the replacement above, or the table would be drawn from the earlier rows.
        mostrar_resultados();
        caixa->appendPlainText(mensagem);
        sucesso(mensagem);
      });
}

void AnaliseIA::exportar(const QString& formato) {
  if (!resultado_lote_) {
    dialogos().aviso(window(), QString::fromUtf8("Resultado ausente"),
                     QString::fromUtf8("Execute uma análise antes de exportar."));
    return;
  }
  if (!confirmar_campos_identificaveis(window(), resultado_lote_->dataframe)) return;
  // "csv" gives ".csv" and "json" gives ".json"; only "excel" differs from its extension.
  const QString extensao = formato == "excel" ? ".xlsx" : "." + formato;
  const QString sugestao = "analise_ia" + extensao;
  // The suggested place is the project's exports folder, or just the file name when no project is
  // open.
  QString caminho = dialogos().salvar_arquivo(
      window(), QString::fromUtf8("Exportar análise em %1").arg(formato),
      projeto() ? qtexto((projeto()->root() / "exports").string()) + "/" + sugestao : sugestao,
      QString("%1 (*%2)").arg(formato.toUpper(), extensao));
  if (caminho.isEmpty()) return;
  // Only a name without a suffix is completed: "resultado" becomes "resultado.csv" for csv, while
  // "resultado.txt" stays as typed.
  if (QFileInfo(caminho).suffix().isEmpty()) caminho += extensao;
  OpcoesEtapa opcoes;
  opcoes.titulo = QString::fromUtf8("Exportação não realizada");
  opcoes.gatilhos = gatilhos();
  executar_etapa(
      std::move(opcoes),
      [tabela = resultado_lote_->dataframe, destino = std::filesystem::path(texto_std(caminho)),
       formato = texto_std(formato), fonte = dataset_origem_id_](const ContextoEtapa& contexto) {
        return exportar_resultado_da_etapa_ia(contexto.projeto.get(), tabela, destino, formato, fonte);
      },
      [this, caminho](const ExportacaoIA& feita) {
        const QString mensagem = QString::fromUtf8("Resultado exportado para %1.").arg(caminho);
        caixa->appendPlainText(mensagem);
        sucesso(mensagem);
        // A reason given here means that the file was written but the project has no record of it,
        // so the success message stands and the note is added to the log and shown in a dialog.
        if (feita.motivo_sem_registro.empty()) return;
        const QString nota =
            QString::fromUtf8("A exportação não foi registrada no projeto: %1").arg(qtexto(feita.motivo_sem_registro));
        caixa->appendPlainText(nota);
        dialogos().info(window(), QString::fromUtf8("Exportação não registrada"),
                        QString::fromUtf8("O arquivo foi gravado em %1.\n\n").arg(caminho) + nota);
      });
}

}  // namespace corvela
