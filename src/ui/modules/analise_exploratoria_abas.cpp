// The exploratory screen's reading tools: concordance, collocations and
// keyness, each a tab that runs its stage action on the screen's source.
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/celula.h"
#include "common/errors.h"
#include "components/estilo.h"
#include "components/navegador_dataset.h"
#include "dialogs/dialogos.h"
#include "modules/analise_exploratoria.h"
#include "modules/analise_exploratoria_concordancia.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/acao_concordancia.h"
#include "services/stage_actions/importacao.h"

namespace corvela {

namespace {

// The source's rows with the named columns: from the project's dataset, or the outside file's table.
RecordTable ler_fonte(ProjectStore* store, const FonteLeitura& fonte, std::vector<std::string> colunas) {
  // With a stored dataset just the named columns are requested. Otherwise the list is ignored and
  // the outside file's table is returned as a full copy, with every column it has.
  if (fonte.dataset_id && store) return ler_para_leitura(store, *fonte.dataset_id, std::move(colunas));
  return *fonte.corpus;
}

// Lines shown while a concordance in dataset order goes on through a large
// dataset, if the first rows hold them: a rare word is not worth a preview
// that would read the dataset twice.
constexpr int64_t LINHAS_DA_PREVIA = 1000;
// Bounds how much of the dataset the preview may go through looking for its 1000 lines.
constexpr int64_t REGISTROS_DA_PREVIA = 100000;

void adiantar_primeiras_linhas(ProjectStore* store, const FonteLeitura& fonte, const ParametrosConcordancia& p,
                               const AbaLeitura::Adiantar& adiantar) {
  // Other orders are left out because their first lines are not known until every line has been
  // found. An outside file's table is already in memory and gets no preview either.
  if (!store || !fonte.dataset_id || p.ordenar != OrdemConcordancia::Ordem) return;
  // A limit from 1 to 1000 asks for no more than the preview would show. A limit of 5000 goes on
  // to a preview of 1000, and so does 0, which is not taken as a small limit.
  if (p.limite > 0 && p.limite <= LINHAS_DA_PREVIA) return;
  ParametrosConcordancia primeiras = p;
  primeiras.limite = LINHAS_DA_PREVIA;
  LinhasDoDataset previa = primeiras_linhas_kwic(*store, *fonte.dataset_id, primeiras, false, REGISTROS_DA_PREVIA);
  if (previa.posicoes.size() < static_cast<size_t>(LINHAS_DA_PREVIA)) return;  // the whole result comes as soon
  // The parameters recorded with the preview are those the user asked for, not the copy whose
  // limit was lowered to 1000.
  ResultadoLeitura r{std::move(previa.tabela), {}, parametros_registrados(p), std::move(previa.posicoes)};
  r.resumo = "Concordância de \"" + p.termo + "\": primeiras " + std::to_string(LINHAS_DA_PREVIA) +
             " linhas; buscando as demais…";
  adiantar(std::move(r));
}

ResultadoLeitura buscar_concordancia(ProjectStore* store, const FonteLeitura& fonte, const ValoresOpcoes& valores,
                                     const AbaLeitura::Adiantar& adiantar) {
  const ParametrosConcordancia p = parametros_kwic(valores);
  // Runs before the full search so that its lines can be shown while the rest is still being read.
  // The search below starts from the beginning and does not build on them.
  adiantar_primeiras_linhas(store, fonte, p, adiantar);
  std::vector<std::string> colunas = COLUNAS_DO_COMENTARIO;
  colunas.push_back(p.coluna_texto);
  const RecordTable corpus = ler_fonte(store, fonte, std::move(colunas));
  const auto linhas = kwic_e_registrar(store, corpus, fonte.dataset_id, p);
  ResultadoLeitura r{tabela_concordancia(corpus, linhas, true), {}, parametros_registrados(p), {}};
  // Entry i holds the corpus row of line i in the table. concordancia_completa pairs the two by
  // index, so neither may be reordered or filtered alone.
  for (const auto& l : linhas) r.posicoes.push_back(l.linha);
  r.resumo = "Concordância de \"" + p.termo + "\": " + std::to_string(linhas.size()) + " linha(s)";
  return r;
}

// A dataset's lines are written with every stored column of their rows, read
// again as a whole for the export; an outside file's table has them already.
RecordTable concordancia_completa(ProjectStore* store, const FonteLeitura& fonte, const ResultadoLeitura& r) {
  if (!fonte.dataset_id || !store) return r.tabela;
  const RecordTable inteiro = store->carregar_dataset(*fonte.dataset_id);
  std::vector<LinhaConcordancia> linhas;
  // The lines are rebuilt from the result already found, so the export does not repeat the search.
  // Each stored position then picks its row in the full dataset, which supplies the remaining
  // columns.
  for (size_t i = 0; i < r.posicoes.size(); ++i)
    linhas.push_back({r.posicoes[i], _texto(r.tabela.at(i, "esquerda")), _texto(r.tabela.at(i, "termo")),
                      _texto(r.tabela.at(i, "direita"))});
  return tabela_concordancia(inteiro, linhas, true);
}

ResultadoLeitura buscar_colocacoes(ProjectStore* store, const FonteLeitura& fonte, const ValoresOpcoes& valores,
                                   const AbaLeitura::Adiantar&) {
  const ParametrosColocacoes p = parametros_colocacoes(valores);
  // One column is enough, because collocates are counted inside the text alone. The unused last
  // parameter keeps the signature shared by the three searches; this one sends no preview.
  const auto c = colocacoes_e_registrar(store, ler_fonte(store, fonte, {p.coluna_texto}), fonte.dataset_id, p);
  ResultadoLeitura r{tabela_colocacoes(c), {}, parametros_registrados(p), {}};
  r.resumo = "Colocações de \"" + p.termo + "\": " + std::to_string(c.colocados.size()) + " palavra(s) em " +
             std::to_string(c.ocorrencias) + " ocorrência(s)";
  return r;
}

ResultadoLeitura buscar_palavras_chave(ProjectStore* store, const FonteLeitura& fonte, const ValoresOpcoes& valores,
                                       const AbaLeitura::Adiantar&) {
  const ParametrosPalavrasChave p = parametros_palavras_chave(valores);
  // The grouping column is read along with the text, since it decides which comments form the
  // target and which the reference.
  const auto k =
      palavras_chave_e_registrar(store, ler_fonte(store, fonte, {p.coluna_texto, p.grupo}), fonte.dataset_id, p);
  ResultadoLeitura r{tabela_palavras_chave(k), {}, parametros_registrados(p), {}};
  r.resumo = "Palavras-chave de " + p.grupo + " = " + p.alvo + ": " + std::to_string(k.palavras.size()) +
             " palavra(s); alvo com " + std::to_string(k.comentarios_alvo) + " comentário(s), referência com " +
             std::to_string(k.comentarios_referencia);
  return r;
}

}  // namespace

void AnaliseExploratoria::montar_leitura() {
  auto* titulo = rotulo_titulo(QString::fromUtf8("Leitura em contexto"), 12);
  layout_conteudo()->addWidget(titulo);
  abas_leitura = new QTabWidget;
  abas_leitura->setAccessibleName(titulo->text());
  // Each tab receives its search as a function, so the tab classes need not know which analysis
  // they run. The concordance tab also takes the function that widens its lines for export.
  aba_concordancia = new AbaConcordancia(this, buscar_concordancia, concordancia_completa);
  aba_colocacoes =
      new AbaLeitura(this, "colocações", OPCOES_COLOCACOES(), "C&alcular colocações", 7, buscar_colocacoes);
  aba_palavras_chave = new AbaLeitura(this, "palavras-chave", OPCOES_PALAVRAS_CHAVE(), "C&alcular palavras-chave", 8,
                                      buscar_palavras_chave);
  abas_leitura->addTab(aba_concordancia, QString::fromUtf8("Concordância"));
  abas_leitura->addTab(aba_colocacoes, QString::fromUtf8("Colocações"));
  abas_leitura->addTab(aba_palavras_chave, QString::fromUtf8("Palavras-chave"));
  abas_leitura->setMinimumHeight(640);
  layout_conteudo()->addWidget(abas_leitura);
}

void AnaliseExploratoria::com_fonte_de_leitura(std::function<void(FonteLeitura)> seguir) {
  // The choice of source is wrapped in a lambda because it may have to wait: when the active
  // dataset is loaded first, the fields tested here change before the lambda runs.
  auto entregar = [this, seguir = std::move(seguir)] {
    // With a project, a known dataset id wins over the table in memory, even for an imported file.
    // The table passed along is empty, and ler_fonte reads the columns from the store.
    if (projeto() && dataset_origem_id_) return seguir({std::make_shared<const RecordTable>(), dataset_origem_id_});
    if (!corpus_->empty()) return seguir({corpus_, std::nullopt});
    // Without a project there is nothing to fall back on; with one, the empty
    // active dataset was already reported.
    if (!projeto())
      dialogos().info(window(), QString::fromUtf8("Leitura em contexto"),
                      QString::fromUtf8("Selecione um corpus antes de executar a análise."));
  };
  if (!fonte_e_o_dataset_ativo_ && corpus_->empty() && projeto()) {
    carregar_dataset_ativo(std::move(entregar));
    return;
  }
  entregar();
}

void AnaliseExploratoria::ir_para_registro(int64_t posicao, const QString& record_id) {
  navegador_dataset()->mostrar_registro(posicao, record_id);
  // Scrolls the screen so that the browser's top edge meets the top of the visible area. mapTo
  // turns that edge into a height within the scrolled content, which is the unit the scroll bar
  // uses.
  conteudo()->verticalScrollBar()->setValue(navegador_dataset()->mapTo(conteudo()->widget(), QPoint(0, 0)).y());
}

}  // namespace corvela
