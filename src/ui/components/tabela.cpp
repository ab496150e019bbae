/*
 * Turns stored column names into headings and builds the tables that carry them. A title comes
 * from the fixed list, then from the list with a suffix removed, and last from plain reformatting
 * of the name. The table builder sets the behaviour and size first and then applies the columns.
 * Each header item keeps its stored name under Qt::UserRole, which the record panel and the
 * conversation action read back, so a title can change without breaking them.
 */
#include "components/tabela.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QLayout>
#include <QTableWidget>

#include <string_view>

namespace corvela {

namespace {

// One table of titles for every screen: the stored names the corpus, the
// stages and the AI results give their columns.
constexpr std::pair<std::string_view, const char*> TITULOS[] = {
    {"record_id", "Identificador do registro"},
    {"source_record_id", "Registro de origem"},
    {"comment_id", "Identificador do comentário"},
    {"video_id", "Identificador do vídeo"},
    {"texto", "Texto"},
    {"texto_original", "Texto original"},
    {"texto_limpo", "Texto limpo"},
    {"texto_sugerido", "Texto sugerido"},
    {"autor", "Autor"},
    {"autor_channel_id", "Canal do autor"},
    {"data_publicacao", "Data de publicação"},
    {"data_atualizacao", "Data de atualização"},
    {"curtidas", "Curtidas"},
    {"respostas", "Respostas"},
    {"tipo", "Tipo"},
    {"idioma", "Idioma"},
    {"status_revisao", "Status da revisão"},
    {"prioridade_revisao", "Prioridade da revisão"},
    {"limpeza_status", "Status da limpeza"},
    {"motivos_limpeza", "Motivos da limpeza"},
    {"valor_sugerido", "Valor sugerido"},
    {"origem_sugestao", "Origem da sugestão"},
    {"data_sugestao", "Data da sugestão"},
    {"categorias_lexicais", "Categorias lexicais"},
    {"termos_encontrados", "Termos encontrados"},
    {"termos_detectados", "Termos detectados"},
    {"origem_classificacao", "Origem da classificação"},
    {"estrato_teste", "Estrato do teste"},
    {"termo", "Termo"},
    {"categoria", "Categoria"},
    {"categoria_principal", "Categoria principal"},
    {"observacao", "Observação"},
    {"id_texto", "Identificador do texto"},
    {"status_ia", "Status da IA"},
    {"provedor_ia", "Provedor de IA"},
    {"modelo_ia", "Modelo de IA"},
    {"modo_analise", "Modo de análise"},
    {"categoria_principal_ia", "Categoria principal da IA"},
    {"categorias_detectadas", "Categorias detectadas"},
    {"justificativa_ia", "Justificativa da IA"},
    {"grau_confianca_ia", "Grau de confiança da IA"},
    {"confianca_operacional", "Confiança operacional"},
    {"decisao_pesquisador", "Decisão do pesquisador"},
    {"estado_decisao", "Estado da decisão"},
    {"source_id", "Identificador da fonte"},
    {"source_type", "Tipo de fonte"},
    {"source_url", "Endereço da fonte"},
};

// The title of a stored name in the table, or null.
const char* titulo_conhecido(const QString& coluna) {
  // The UTF-8 bytes need a named variable, because the string_view below only points into them.
  const QByteArray nome = coluna.toUtf8();
  // The comparison is exact, case included: "texto" is found and "Texto" is not.
  for (const auto& [armazenado, titulo] : TITULOS)
    if (armazenado == std::string_view(nome.constData(), static_cast<size_t>(nome.size()))) return titulo;
  return nullptr;
}

}  // namespace

// Works word by word on the parts between underscores. An empty part is left alone but still
// joined, so "nota__FINAL" becomes "Nota  Final" with two blanks.
QString formatar_cabecalho(const QString& coluna) {
  QStringList palavras = coluna.split(QChar('_'));
  for (QString& palavra : palavras)
    if (!palavra.isEmpty()) palavra = palavra.left(1).toUpper() + palavra.mid(1).toLower();
  return palavras.join(QChar(' '));
}

QString titulo_coluna(const QString& coluna) {
  // A full match wins over the suffix rule, so "texto_sugerido" takes its own entry in the list.
  if (const char* titulo = titulo_conhecido(coluna)) return QString::fromUtf8(titulo);
  // The cleaning preview puts each author column beside its suggested pseudonym ("autor_sugerido").
  const QString sufixo = QString::fromUtf8("_sugerido");
  // "autor_sugerido" loses its last nine characters, "autor" is found as "Autor", and the result
  // is "Autor sugerido". When the shortened name is unknown, as in "nota_sugerido", the whole name
  // is reformatted to "Nota Sugerido".
  if (coluna.endsWith(sufixo))
    if (const char* titulo = titulo_conhecido(coluna.chopped(sufixo.size())))
      return QString::fromUtf8(titulo) + QString::fromUtf8(" sugerido");
  return formatar_cabecalho(coluna);
}

void definir_colunas(QTableWidget* tabela, const QStringList& colunas) {
  // The column count comes first, since labels are only applied to columns that exist.
  tabela->setColumnCount(static_cast<int>(colunas.size()));
  QStringList titulos;
  for (const QString& coluna : colunas) titulos << titulo_coluna(coluna);
  // This call creates the header items that the loop below decorates, so it has to run before it.
  tabela->setHorizontalHeaderLabels(titulos);
  for (int i = 0; i < colunas.size(); ++i) {
    tabela->setColumnWidth(i, LARGURA_COLUNA);
    if (auto* item = tabela->horizontalHeaderItem(i)) {
      item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      // The tooltip shows the name to a person; the UserRole copy is the one code looks up. Both
      // hold the stored name, not the title.
      item->setToolTip(colunas[i]);
      // The stored name, for whoever needs to tell a column by it.
      item->setData(Qt::UserRole, colunas[i]);
    }
  }
}

// With a parent that already has a layout, the table is added to it at once. Otherwise the caller
// must place it, as mostrar_conversa does, and without a parent the caller also owns it until a
// layout or widget takes it.
QTableWidget* criar_tabela(QWidget* parent, const QStringList& colunas) {
  auto* tabela = new QTableWidget(parent);
  tabela->verticalHeader()->setVisible(false);
  tabela->setWordWrap(false);
  tabela->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tabela->setSelectionBehavior(QAbstractItemView::SelectRows);
  tabela->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  tabela->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  tabela->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // The last column keeps its set width instead of filling the rest, and the horizontal bar
  // appears when the columns do not fit. A caller may turn stretching on afterwards.
  tabela->horizontalHeader()->setStretchLastSection(false);
  // About ten rows tall.
  tabela->setMinimumHeight(tabela->verticalHeader()->defaultSectionSize() * 10 +
                           tabela->horizontalHeader()->sizeHint().height() + 4);
  // Columns are applied after the header defaults. With rows of 30 pixels and a header of 25, the
  // minimum height set above would be 300 + 25 + 4 = 329.
  definir_colunas(tabela, colunas);
  if (parent && parent->layout()) parent->layout()->addWidget(tabela);
  return tabela;
}

}  // namespace corvela
