/*
 * Lets the user choose a column, a number of cases per stratum and a seed, and has a sample drawn
 * from the loaded corpus. A click runs executar, which passes amostrar to com_corpus; amostrar
 * then copies the fields and hands the work to executar_etapa. The number fields are checked
 * inside that work, and the row count comes back to fill the result box.
 */
#include "modules/amostragem.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <charconv>

#include "common/errors.h"
#include "common/unicode.h"
#include "components/caixa_resultado.h"
#include "components/estilo.h"
#include "services/stage_actions/acao_amostragem.h"

namespace corvela {

namespace {

const char* const TITULO_FALHA = "Amostragem não realizada";

// The field's text as a whole number (blanks around it and a leading sign allowed).
int64_t inteiro_do_campo(const std::string& texto, const std::string& campo) {
  // from_chars accepts a minus but not a plus, so a leading plus is removed first. "+30" gives 30
  // and "-5" gives -5, while "30a" stops before its end and is refused, as are empty text and
  // values beyond 64 bits.
  std::string limpo = aparar(texto);
  if (!limpo.empty() && limpo.front() == '+') limpo.erase(0, 1);
  int64_t valor = 0;
  const char* fim = limpo.data() + limpo.size();
  auto [ptr, erro] = std::from_chars(limpo.data(), fim, valor);
  if (limpo.empty() || erro != std::errc() || ptr != fim)
    throw ValueError("O campo " + campo + " deve conter um número inteiro.");
  return valor;
}

// The buddy and the accessible name tie the label to its field for keyboard and screen reader
// users.
QLineEdit* campo_rotulado(QHBoxLayout* linha, const QString& rotulo, const QString& valor) {
  auto* nome = new QLabel(rotulo);
  auto* campo = new QLineEdit(valor);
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
  coluna = campo_rotulado(linha, QString::fromUtf8("Coluna:"), {});
  coluna->setPlaceholderText(QString::fromUtf8("Digite o nome da coluna"));
  tamanho = campo_rotulado(linha, QString::fromUtf8("N por estrato:"), "30");
  semente = campo_rotulado(linha, QString::fromUtf8("Semente:"), "42");
  // The column name gets twice the stretch, as it is usually longer than the two numbers.
  linha->setStretchFactor(coluna, 2);
  layout->addLayout(linha);
  botao_amostrar = new QPushButton(QString::fromUtf8("Gerar amostra"));
  botao_amostrar->setMinimumHeight(40);
  connect(botao_amostrar, &QPushButton::clicked, this, [this] { executar(); });
  layout->addWidget(botao_amostrar);
  layout->addWidget(botao_proxima_etapa(QString::fromUtf8("Continuar para Exportação"), "Exportacao"));
  caixa = caixa_resultado(nullptr);
  caixa->setAccessibleName(QString::fromUtf8("Resultado da amostragem"));
  layout->addWidget(caixa);
  layout->addStretch(1);
  gatilhos << botao_amostrar;
}

void Amostragem::executar() {
  // The sampling is passed as a continuation because amostrar dereferences corpus and needs it to
  // be loaded.
  com_corpus(QString::fromUtf8(TITULO_FALHA), [this] { amostrar(); });
}

void Amostragem::amostrar() {
  // The field texts are captured as copies, so the work does not touch the widgets and later edits
  // do not affect it. Only the number of rows is returned, as that is all the result box shows.
  executar_etapa(
      opcoes_etapa(QString::fromUtf8(TITULO_FALHA)),
      [tabela = corpus, origem = dataset_origem_id, nome = texto_std(coluna->text()), n = texto_std(tamanho->text()),
       s = texto_std(semente->text())](const ContextoEtapa& contexto) {
        // Parsed inside the stage, so a bad number raises its ValueError there, before anything is
        // sampled or recorded.
        const int64_t por_estrato = inteiro_do_campo(n, "N por estrato");
        const int64_t semente_ = inteiro_do_campo(s, "Semente");
        return amostrar_e_registrar(contexto.projeto.get(), *tabela, origem, nome, por_estrato, semente_).tabela.rows();
      },
      [this](size_t registros) {
        caixa->setPlainText(QString::fromUtf8("Amostra gerada com %1 registros.").arg(registros));
        sucesso(QString::fromUtf8("Amostragem concluída"));
      });
}

}  // namespace corvela
