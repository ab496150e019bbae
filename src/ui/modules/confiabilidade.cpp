/*
 * Draws a sample of the corpus for double coding and exports coding sheets from it, each as a
 * stage started from a button. A finished sample is kept with its dataset id, and the export
 * prefers it; with none drawn, it falls back to the loaded corpus, so a corpus that is already a
 * sample can be exported directly. Text fields are read on the screen when a stage is launched,
 * while the seed and the sample size are parsed inside the stage.
 */
#include "modules/confiabilidade.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/errors.h"
#include "common/unicode.h"
#include "components/campos_rotulados.h"
#include "components/estilo.h"
#include "dialogs/dialogos.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/codificacao_dupla.h"

namespace corvela {

namespace {

const char* const TITULO_AMOSTRA = "Amostra não gerada";
const char* const TITULO_EXPORTACAO = "Planilhas não exportadas";

}  // namespace

// projeto_aberto is moved into the base class, so the methods called here reach the project
// through projeto(), not through the parameter.
Confiabilidade::Confiabilidade(QWidget* parent, std::shared_ptr<ProjectStore> projeto_aberto)
    : ModuloComCorpus(parent, QString::fromUtf8("Confiabilidade da codificação"),
                      QString::fromUtf8("Sorteie uma amostra para codificação dupla e cega, importe as codificações "
                                        "devolvidas e meça a concordância entre codificadores e com a IA."),
                      std::move(projeto_aberto)) {
  montar_amostra();
  montar_importacao();
  montar_resultados();
  layout_conteudo()->addStretch(1);
  // Filled last because the list copies the button pointers, and montar_amostra has to create
  // botao_amostra and botao_exportar before they can be added.
  gatilhos << botao_amostra << botao_exportar << botao_importar_codificacoes << botao_adjudicar << botao_ia;
}

// Suggested categories are read once, while the screen is built, and only if a project is open.
// They are joined the way the export splits them: A and B become "A; B".
void Confiabilidade::montar_amostra() {
  auto* grupo = new QGroupBox(QString::fromUtf8("1. Amostra para codificação dupla"));
  auto* layout = new QVBoxLayout(grupo);
  auto* linha = new QHBoxLayout;
  coluna_estrato = campo_rotulado(linha, QString::fromUtf8("Coluna dos estratos (opcional):"), {});
  tamanho = campo_rotulado(linha, QString::fromUtf8("N por estrato:"), "30");
  tamanho->setToolTip(QString::fromUtf8("Um número por estrato (30) ou uma porcentagem de cada estrato (10%)."));
  semente = campo_rotulado(linha, QString::fromUtf8("Semente:"), "42");
  botao_amostra = new QPushButton(QString::fromUtf8("&Gerar amostra"));
  linha->addWidget(botao_amostra);
  layout->addLayout(linha);
  auto* linha2 = new QHBoxLayout;
  codificadores = campo_rotulado(linha2, QString::fromUtf8("Codificadores (separados por vírgula):"), {});
  codificadores->setPlaceholderText(QString::fromUtf8("Ana, Bruno"));
  std::string sugeridas;
  if (projeto())
    for (const auto& c : categorias_do_projeto(*projeto())) sugeridas += (sugeridas.empty() ? "" : "; ") + c;
  categorias =
      campo_rotulado(linha2, QString::fromUtf8("Categorias (separadas por ponto e vírgula):"), qtexto(sugeridas));
  botao_exportar = new QPushButton(QString::fromUtf8("&Exportar planilhas de codificação"));
  linha2->addWidget(botao_exportar);
  layout->addLayout(linha2);
  auto* nota = rotulo_discreto(QString::fromUtf8(
      "As planilhas levam só o identificador e o texto de cada unidade: as sugestões da IA nunca vão para os "
      "codificadores."));
  nota->setWordWrap(true);
  layout->addWidget(nota);
  layout_conteudo()->addWidget(grupo);
  connect(botao_amostra, &QPushButton::clicked, this, [this] { executar(); });
  connect(botao_exportar, &QPushButton::clicked, this, [this] { exportar_planilhas(); });
}

// com_corpus receives the action, so gerar_amostra can rely on the corpus when it runs.
void Confiabilidade::executar() {
  com_corpus(QString::fromUtf8(TITULO_AMOSTRA), [this] { gerar_amostra(); });
}

// The closure holds its own shared pointer to the corpus and copies of the field texts, so the
// stage keeps working on the same table and values if the screen changes meanwhile.
void Confiabilidade::gerar_amostra() {
  executar_etapa(
      opcoes_etapa(QString::fromUtf8(TITULO_AMOSTRA)),
      [tabela = corpus, origem = dataset_origem_id, coluna = texto_std(coluna_estrato->text()),
       n = texto_std(tamanho->text()), s = texto_std(semente->text())](const ContextoEtapa& contexto) {
        // Parsing happens inside the stage, so a bad seed or size is reported as a stage failure
        // under the sample's title. The 0 and nullopt stand until ler_tamanho_ou_fracao reads the
        // text, which may be a count such as 30 or a share such as 10%.
        PedidoAmostraDupla pedido{coluna, 0, inteiro_do_campo(s, "Semente"), std::nullopt};
        ler_tamanho_ou_fracao(n, "N por estrato", pedido);
        return amostrar_para_codificacao_dupla(contexto.projeto.get(), *tabela, origem, pedido);
      },
      [this](ResultadoEtapa r) {
        // A new table object replaces the old pointer, so an export still holding the previous
        // sample is not disturbed. The id is set right after it because the two are read as a
        // pair.
        amostra_ = std::make_shared<const RecordTable>(std::move(r.tabela));
        amostra_id_ = r.dataset_id;
        sucesso(QString::fromUtf8("Amostra para codificação dupla gerada com %1 registros").arg(amostra_->rows()));
      });
}

std::shared_ptr<const RecordTable> Confiabilidade::amostra_em_uso() const { return amostra_ ? amostra_ : corpus; }

// Tests amostra_, not amostra_id_, to make the same choice as amostra_em_uso. A sample without an
// id must not be given the id of the corpus it came from.
std::optional<std::string> Confiabilidade::amostra_em_uso_id() const {
  return amostra_ ? amostra_id_ : dataset_origem_id;
}

// With a sample in memory the action runs at once; otherwise it is left to com_corpus, and
// amostra_em_uso then returns the corpus.
void Confiabilidade::com_amostra(const QString& titulo, std::function<void()> acao) {
  if (amostra_)
    acao();
  else
    com_corpus(titulo, std::move(acao));
}

void Confiabilidade::exportar_planilhas() {
  com_amostra(QString::fromUtf8(TITULO_EXPORTACAO), [this] { exportar_da_amostra(); });
}

// Expects to be called through com_amostra, since it dereferences the table in use without a null
// test. An empty table is refused before the folder is asked for, and closing the folder dialog
// ends the export with no message.
void Confiabilidade::exportar_da_amostra() {
  const QString titulo = QString::fromUtf8(TITULO_EXPORTACAO);
  auto amostra = amostra_em_uso();
  if (amostra->empty()) {
    falhar(titulo, QString::fromUtf8("Gere a amostra para codificação dupla antes de exportar."));
    return;
  }
  QString pasta = dialogos().escolher_pasta(window(), QString::fromUtf8("Pasta das planilhas de codificação"));
  if (pasta.isEmpty()) return;
  executar_etapa(
      opcoes_etapa(titulo),
      [amostra, nomes = separar_nomes(texto_std(codificadores->text())),
       lista = separar_nomes(texto_std(categorias->text()), ';'),
       destino = std::filesystem::path(texto_std(pasta))](const ContextoEtapa& contexto) {
        return exportar_planilhas_de_codificacao(contexto.projeto.get(), *amostra, nomes, lista, destino).size();
      },
      [this](size_t n) { sucesso(QString::fromUtf8("%1 planilhas de codificação exportadas").arg(n)); });
}

}  // namespace corvela
