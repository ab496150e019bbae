// "Iniciar análise": the checks and questions before a run, the run on a
// worker with per-text progress and the reserve provider's consent question,
// and its completion (stored as a derived version unless cancelled).
#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <future>

#include <map>

#include "common/celula.h"
#include "common/errors.h"
#include "components/estilo.h"
#include "components/ordenacao_tabela.h"
#include "components/seletor_coluna.h"
#include "components/tabela.h"
#include "components/tabela_registro.h"
#include "dialogs/dialogos.h"
#include "modules/analise_ia.h"
#include "services/ai/jornal_ia.h"
#include "services/ai/provider_manager.h"
#include "services/project_store/project_store.h"
#include "tarefas/em_segundo_plano.h"

namespace corvela {

namespace {

// Caps what the table draws, not what the run keeps: 2,500 analysed texts give 100 table rows,
// while resultado_lote_ still holds all of them and the counts in the log come from the whole
// batch.
constexpr int LINHAS_VISIVEIS = 100;
// The analysed text goes second, between the identifier and the suggestion.
// The decision sits next to the suggestion it answers, in view beside the record panel at 1366 px.
constexpr const char* COLUNAS_VISIVEIS[] = {"id_texto",
                                            "categoria_principal_ia",
                                            "decisao_pesquisador",
                                            "justificativa_ia",
                                            "grau_confianca_ia",
                                            "status_ia",
                                            "provedor_ia",
                                            "modelo_ia"};

// A cell that shows the first line of a long text and keeps the whole of it for the record panel.
QTableWidgetItem* celula_de_texto(const QString& inteiro) {
  // indexOf returns -1 when there is no line break, and the text is then shown as it is.
  // "Elogio\nao canal" shows as "Elogio …".
  const qsizetype quebra = inteiro.indexOf(QChar('\n'));
  auto* item = new CelulaOrdenavel(quebra < 0 ? inteiro : inteiro.left(quebra) + QString::fromUtf8(" …"));
  // The role carries the uncut text, since the displayed text has lost everything after the first
  // line. The tooltip takes only the first 1000 characters.
  item->setData(PAPEL_TEXTO_INTEIRO, inteiro);
  item->setToolTip(inteiro.left(1000));
  return item;
}

// What the worker hands back to the screen. A storage failure travels as text beside the batch
// result instead of as an exception, so the analysis already made is not lost with it. dataset_id
// is empty when nothing was stored.
struct ExecucaoConcluida {
  BatchResult resultado;
  std::optional<std::string> dataset_id;
  std::string erro_armazenamento;
};

// Title and kind of the box for each refusal of the run's provider.
void mostrar_recusa(QWidget* pai, const QString& mensagem) {
  // The match is on the whole message carried by the Error, so these strings must stay identical
  // to the ones thrown while the provider is set up. A message that differs by one character still
  // reaches the user, but in the generic "Configuração inválida" error box.
  static const std::pair<const char*, const char*> AVISOS[] = {
      {"Escolha um provedor ou use o modo Manual.", "IA desativada"},
      {"Configure a chave de IA antes de iniciar.", "Chave ausente"},
      {"Selecione um modelo retornado pelo provedor ou digite seu identificador.", "Modelo ausente"},
      {"Cadastre ao menos uma categoria antes de usar os modos Assistido ou Automático.", "Categorias ausentes"},
  };
  for (const auto& [texto, titulo] : AVISOS)
    if (mensagem == QString::fromUtf8(texto)) return dialogos().aviso(pai, QString::fromUtf8(titulo), mensagem);
  dialogos().erro(pai, QString::fromUtf8("Configuração inválida"), mensagem);
}

// On the worker: the question goes to the UI thread and the worker waits for
// its answer; a screen gone meanwhile answers no.
bool perguntar_reserva(QPointer<QWidget> tela, const PedidoReserva& pedido) {
  // The three-argument arg fills all the markers in one pass, so a "%2" inside a provider or model
  // name is left as text and not replaced.
  const QString texto =
      QString::fromUtf8(
          "O limite ou a indisponibilidade do %1 foi detectado.\n\nO Corvela Lab pode continuar com o "
          "provedor reserva %2.\nModelo reserva: %3\n\nDeseja continuar com a troca?")
          .arg(qtexto(pedido.provedor_principal), qtexto(pedido.provedor_reserva), qtexto(pedido.modelo_reserva));
  auto resposta = std::make_shared<std::promise<bool>>();
  auto futuro = resposta->get_future();
  entregar_se_vivo(QPointer<QObject>(tela.data()), [tela, resposta, texto] {
    bool sim = false;
    // A dialog that throws counts as a no. Catching everything here means set_value is still
    // reached, and the worker blocked on the future gets its answer.
    try {
      sim = dialogos().sim_nao(tela->window(), QString::fromUtf8("Usar provedor reserva?"), texto);
    } catch (...) {
    }
    resposta->set_value(sim);
  });
  try {
    return futuro.get();
  } catch (const std::future_error&) {
    return false;
  }
}

// "1.440 de entrada, 310 de saída": the provider's counters in words, numbers as Portuguese writes them.
QString tokens_em_texto(const Object& tokens) {
  if (tokens.empty()) return QString::fromUtf8("não informado");
  static const std::map<std::string, const char*> nomes = {
      {"input_tokens", "de entrada"}, {"output_tokens", "de saída"}, {"total_tokens", "no total"}};
  const QLocale portugues(QLocale::Portuguese, QLocale::Brazil);
  QStringList partes;
  for (const auto& [chave, valor] : tokens) {
    const QString numero =
        valor.is_int() ? portugues.toString(static_cast<qlonglong>(valor.as_int())) : qtexto(_texto(valor));
    // A counter without a Portuguese name keeps its key: cached_tokens with 12 reads
    // "cached_tokens: 12". Values that are not integers go through _texto and get no thousands
    // separator.
    auto nome = nomes.find(chave);
    partes << (nome != nomes.end() ? numero + " " + QString::fromUtf8(nome->second)
                                   : QString::fromUtf8("%1: %2").arg(qtexto(chave), numero));
  }
  return partes.join(", ");
}

}  // namespace

// Does nothing while another operation runs. With an empty corpus and an open project, the active
// dataset is loaded first and the analysis continues from the callback; otherwise it goes straight
// on.
void AnaliseIA::executar() {
  if (operacao_ativa()) return;
  if (corpus_->empty() && projeto()) {
    carregar_dataset_ativo([this] { analisar_corpus_carregado(); });
    return;
  }
  analisar_corpus_carregado();
}

// Reached both directly and after a load, so the corpus is checked here, where the two paths meet.
// A false from preparar_execucao ends the attempt without another message, because the refusal or
// question has already been shown there.
void AnaliseIA::analisar_corpus_carregado() {
  if (corpus_->empty()) {
    dialogos().aviso(window(), QString::fromUtf8("Corpus ausente"),
                     QString::fromUtf8("Selecione um corpus antes de analisar."));
    return;
  }
  PedidoAnaliseIA pedido;
  std::unique_ptr<AIProvider> provedor_execucao;
  if (!preparar_execucao(pedido, provedor_execucao)) return;
  iniciar_execucao(std::move(pedido), std::move(provedor_execucao));
}

// Fills pedido from the form and, outside Manual mode, builds the provider. The order matters:
// column first, then the privacy question that depends on it, then the provider, and the sending
// question last, once the provider is known to be usable. Any refusal returns false before
// something is sent for analysis.
bool AnaliseIA::preparar_execucao(PedidoAnaliseIA& pedido, std::unique_ptr<AIProvider>& provedor_execucao) {
  pedido.modo = texto_std(modo->currentText());
  pedido.provedor = texto_std(provedor->currentText());
  const QString texto_modelo = modelo->currentText().trimmed();
  // The "Usar modelo padrão" entry is a label, not a model name, so it becomes an empty string and
  // leaves the choice to the provider setup.
  pedido.modelo = texto_modelo == QString::fromUtf8("Usar modelo padrão") ? "" : texto_std(texto_modelo);
  try {
    pedido.coluna = coluna->coluna_escolhida();
  } catch (const ValueError& e) {
    dialogos().aviso(window(), QString::fromUtf8("Coluna de texto"), qtexto(e.what()));
    return false;
  }
  pedido.categorias = categorias();
  const bool manual = pedido.modo == "Manual";
  // Manual mode skips this question. Otherwise it depends on the exact column name, in either of
  // the two spellings.
  if (!manual && (pedido.coluna == "texto_original" || pedido.coluna == "text_original")) {
    if (!dialogos().sim_nao(
            window(), QString::fromUtf8("Confirmação excepcional de privacidade"),
            QString::fromUtf8("A coluna escolhida contém texto original e será enviada a um serviço externo de IA.\n\n"
                              "Prefira texto_limpo ou outra coluna tratada. Só prossiga se houver justificativa "
                              "metodológica, base legal e autorização para este envio.")))
      return false;
    // Records the consent itself: the provider checks and the sending question that follow can
    // still stop the run. Without an open project there is nowhere to record it.
    if (projeto())
      projeto()->registrar_evento("envio excepcional de texto original à IA",
                                  Object{{"column", pedido.coluna},
                                         {"provider", pedido.provedor},
                                         {"justificativa", "confirmação explícita na interface"}},
                                  dataset_origem_id_);
  }
  // A Manual run leaves provedor_execucao null and needs no sending question.
  if (manual) return true;
  QPointer<QWidget> tela(this);
  RegistroJornal jornal;
  if (auto store = projeto()) {
    // registrar is made from a plain reference to the project, so the lambda also captures store,
    // which keeps the project alive for as long as the journal is held.
    jornal = [store, registrar = jornal_do_projeto(*store)](const std::string& evento, const Object& detalhes) {
      registrar(evento, detalhes);
    };
  }
  try {
    provedor_execucao = montar_provedor_da_execucao(
        pedido, configuracao_ia_, [tela](const PedidoReserva& p) { return perguntar_reserva(tela, p); }, jornal);
  } catch (const Error& e) {
    mostrar_recusa(window(), qtexto(e.what()));
    return false;
  }
  // Shows the model that will really be used. If the field held "Usar modelo padrão" and the setup
  // filled in a model, the field changes to that name; an empty model leaves the field alone, so
  // it is never blanked here.
  if (pedido.modelo != texto_std(texto_modelo) && !pedido.modelo.empty()) modelo->setEditText(qtexto(pedido.modelo));
  return confirmar_envio(pedido);
}

// Builds one question out of the parts that apply to this run and returns the answer. The reserve
// label is updated before the question, so it stays correct even when the answer is no.
bool AnaliseIA::confirmar_envio(const PedidoAnaliseIA& pedido) {
  const QString nome = qtexto(pedido.provedor);
  const std::string reserva = _texto(configuracao_ia_.get("provedor_reserva"));
  // An empty setting and the literal "Nenhum" both mean that there is no reserve.
  const bool com_reserva = !reserva.empty() && reserva != "Nenhum";
  rotulo_reserva->setText(com_reserva ? QString::fromUtf8("Reserva %1: pronta").arg(qtexto(reserva))
                                      : QString::fromUtf8("Reserva: não configurada"));
  QString texto = QString::fromUtf8("Serão enviados aproximadamente %1 textos ao provedor %2.")
                      .arg(static_cast<qsizetype>(corpus_->rows()))
                      .arg(nome);
  if (com_reserva)
    texto += QString::fromUtf8(
                 "\n\nSe o %1 atingir limite temporário, o aplicativo seguirá a política de fallback "
                 "configurada e registrará o provedor de cada texto.")
                 .arg(nome);
  // Strictly more than 20: a corpus of 20 texts gets no extra paragraph, one of 21 does.
  if (eh_provedor_cli(pedido.provedor) && corpus_->rows() > 20)
    texto += QString::fromUtf8(
        "\n\nA análise por aplicativo local será executada uma solicitação por texto. Para lotes grandes, confirme "
        "que esse uso é desejado e que a autenticação do aplicativo está autorizada.");
  texto += QString::fromUtf8(
      "\n\nO provedor pode aplicar limites de uso, cotas ou cobranças conforme o plano associado à chave.\n\nDeseja "
      "continuar?");
  return dialogos().sim_nao(window(), QString::fromUtf8("Confirmação de envio"), texto);
}

void AnaliseIA::iniciar_execucao(PedidoAnaliseIA pedido, std::unique_ptr<AIProvider> provedor_execucao) {
  // The screen keeps its own copy because mostrar_resultados later reads the text column from
  // pedido_, after the form may have changed. The worker gets another copy.
  pedido_ = pedido;
  // Until this run shows its result, no decision may land on the previous one.
  liberar_decisoes(false);
  OpcoesLote opcoes;
  opcoes.contexto = Value(contexto_preenchido());
  caixa->clear();
  caixa->appendPlainText(QString::fromUtf8("Iniciando modo %1. Textos previstos: %2.")
                             .arg(qtexto(pedido.modo))
                             .arg(static_cast<qsizetype>(corpus_->rows())));
  OpcoesEtapa etapa;
  etapa.titulo = QString::fromUtf8("Análise por IA");
  etapa.gatilhos = gatilhos();
  etapa.progresso = ModoProgresso::Fracoes;
  etapa.resumo_falha = QString::fromUtf8("Análise não concluída");
  etapa.ao_progresso = [this](const QString& mensagem, double) {
    mostrar_status(mensagem, nullptr);
    caixa->appendPlainText(mensagem);
    caixa->verticalScrollBar()->setValue(caixa->verticalScrollBar()->maximum());
  };
  // A failed run never reaches concluir_execucao, so the cancel button has to be switched off here
  // as well.
  etapa.ao_falhar = [this](const QString&) {
    botao_cancelar->setEnabled(false);
    falhar_execucao();
  };
  botao_cancelar->setEnabled(true);
  // A captured unique_ptr would make the worker's lambda move-only; a shared_ptr keeps it
  // copyable. In Manual mode the pointer is null and analisar_lote receives null.
  std::shared_ptr<AIProvider> provedor_lote(std::move(provedor_execucao));
  executar_etapa(
      std::move(etapa),
      [corpus = corpus_, provedor_lote, pedido, origem = dataset_origem_id_,
       opcoes = std::move(opcoes)](const ContextoEtapa& contexto) mutable {
        opcoes.cancel_event = contexto.cancelamento;
        if (contexto.projeto) opcoes.jornal = jornal_do_projeto(*contexto.projeto);
        // contexto is captured by reference, so this callback may only be called while the
        // worker's lambda is running. Text 3 of 12 reports "3/12: " plus the status and the
        // fraction 0.25; a total of zero reports 0.0 instead of dividing by it.
        opcoes.callback = [&contexto](size_t atual, size_t total, const std::string& status) {
          contexto.progresso(std::to_string(atual) + "/" + std::to_string(total) + ": " + status,
                             total ? static_cast<double>(atual) / static_cast<double>(total) : 0.0);
        };
        ExecucaoConcluida fim;
        fim.resultado =
            analisar_lote(*corpus, provedor_lote.get(), pedido.modo, pedido.categorias, pedido.coluna, opcoes);
        // A cancelled run may have stopped before any text was analysed, so it skips this
        // requirement and goes on with whatever it has.
        if (!fim.resultado.cancelado) exigir_texto_analisado(fim.resultado);
        // Only an Error becomes a note on the result; an exception of another kind leaves the
        // worker and the result does not reach the screen.
        try {
          fim.dataset_id = armazenar_resultado_ia(contexto.projeto.get(), origem, fim.resultado, pedido);
        } catch (const Error& e) {
          fim.erro_armazenamento = e.what();
        }
        return fim;
      },
      [this](ExecucaoConcluida fim) {
        // A run not stored must not leave the decisions on an earlier version.
        dataset_ia_id_ = fim.dataset_id;
        // No error alone is not enough: with a project open there must also be a stored id.
        // Without a project there is nothing to store, and the session's result counts as kept.
        const bool guardado = fim.erro_armazenamento.empty() && (fim.dataset_id || !projeto());
        // Read before the next line moves the result away.
        const bool cancelado = fim.resultado.cancelado;
        concluir_execucao(std::move(fim.resultado));
        if (!fim.erro_armazenamento.empty())
          caixa->appendPlainText(
              QString::fromUtf8("Resultado mantido apenas na sessão: %1").arg(qtexto(fim.erro_armazenamento)));
        // Decisions open only for a complete run that was kept. This comes last, when the table
        // already shows the rows they apply to.
        liberar_decisoes(guardado && !cancelado);
      });
}

// Only asks for the stop. The worker goes on until it notices, and a run that ends as cancelled
// still passes through concluir_execucao.
void AnaliseIA::cancelar() {
  cancelar_etapa();
  mostrar_status(QString::fromUtf8("Cancelamento solicitado; concluindo a requisição atual..."), nullptr);
}

// Takes over the result first and reports from the stored copy, because mostrar_resultados reads
// resultado_lote_ and not a parameter. Cancelled runs are shown too, with the progress bar back at
// zero.
void AnaliseIA::concluir_execucao(BatchResult resultado) {
  botao_cancelar->setEnabled(false);
  resultado_lote_ = std::move(resultado);
  const BatchResult& r = *resultado_lote_;
  if (r.cancelado) {
    definir_progresso(0);
    mostrar_status(QString::fromUtf8("Análise cancelada"), COR_AVISO);
  } else {
    sucesso(QString::fromUtf8("Análise concluída"));
  }
  caixa->appendPlainText(QString::fromUtf8("Sucessos: %1; falhas: %2; requisições: %3; tokens: %4.")
                             .arg(r.sucessos)
                             .arg(r.falhas)
                             .arg(r.requisicoes)
                             .arg(tokens_em_texto(r.tokens)));
  if (r.falhas > 0)
    caixa->appendPlainText(QString::fromUtf8("Falhas por motivo: %1.").arg(qtexto(descrever_falhas(r))));
  // One line per entry, so a run whose texts were split between providers can show how many went
  // to each. Each entry has to hold an object.
  for (const auto& [nome, contagem] : r.contadores) {
    const Object& c = contagem.as_object();
    caixa->appendPlainText(
        QString::fromUtf8("%1: %2 requisições; %3 textos analisados.")
            .arg(qtexto(nome), qtexto(_texto(c.get("requisicoes"))), qtexto(_texto(c.get("textos")))));
  }
  mostrar_resultados();
}

// Drops the result and its dataset id together, so that no decision can refer to a version whose
// rows are gone. With no result left, mostrar_resultados just empties the table.
void AnaliseIA::falhar_execucao() {
  resultado_lote_.reset();
  dataset_ia_id_.reset();
  mostrar_resultados();
}

// The text column goes in when the list has exactly one entry, which happens once. With
// "texto_limpo" the order starts id_texto, texto_limpo, categoria_principal_ia, and the result has
// nine columns.
QStringList colunas_da_tabela_ia(const std::string& coluna_texto) {
  QStringList colunas;
  for (const char* nome : COLUNAS_VISIVEIS) {
    colunas << QString::fromUtf8(nome);
    if (colunas.size() == 1) colunas << qtexto(coluna_texto);
  }
  return colunas;
}

// Sorting is paused for the whole fill: in a sorting table, each setItem could move the row being
// filled and scatter its remaining cells. The rows are cleared before the early return, so having
// no result means an empty table.
void AnaliseIA::mostrar_resultados() {
  const PausaOrdenacao pausa(tabela_resultados);
  tabela_resultados->setRowCount(0);
  if (!resultado_lote_) return;
  const RecordTable& t = resultado_lote_->dataframe;
  const QStringList colunas = colunas_da_tabela_ia(pedido_.coluna.empty() ? "texto" : pedido_.coluna);
  definir_colunas(tabela_resultados, colunas);
  // The two long-text columns get double width. The second is looked up by name, so it follows a
  // change in the column order.
  for (int larga : {1, static_cast<int>(colunas.indexOf(QString("justificativa_ia")))})
    tabela_resultados->setColumnWidth(larga, 2 * LARGURA_COLUNA);
  const int linhas = static_cast<int>(std::min<size_t>(t.rows(), LINHAS_VISIVEIS));
  tabela_resultados->setRowCount(linhas);
  for (int i = 0; i < linhas; ++i) {
    for (int j = 0; j < colunas.size(); ++j) {
      const std::string nome = texto_std(colunas[j]);
      // A column that the result lacks gives empty cells instead of a failed lookup.
      const QString texto = t.has_column(nome) ? qtexto(_texto(t.at(static_cast<size_t>(i), nome))) : QString();
      QTableWidgetItem* item =
          j == 1 || nome == "justificativa_ia" ? celula_de_texto(texto) : new CelulaOrdenavel(texto);
      // The result row it shows, whatever order the table is in.
      if (j == 0) item->setData(Qt::UserRole, i);
      tabela_resultados->setItem(i, j, item);
    }
  }
  nomear_botoes_decisao();
}

}  // namespace corvela
