/*
 * Builds a static, scrollable page that introduces the application and lists the research stages.
 * The page text is fixed in the code, and each entry of a constant table becomes one card, in
 * table order. Nothing here reads the project or reacts to input, so the caller can build the page
 * once and keep it.
 */
#include "main_window/visao_geral.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "components/estilo.h"

namespace corvela {

namespace {

// The three texts are UTF-8 literals, which is why they are converted with fromUtf8 where they are
// used.
struct Etapa {
  const char* numero;
  const char* titulo;
  const char* explicacao;
};

// Order here is the order on screen, and the numbers are plain text that is not checked against
// the position. The introduction below speaks of seven stages, so adding or removing an entry
// means changing that sentence too.
const Etapa ETAPAS[] = {
    {"01", "Coleta de comentários",
     "Informe os IDs dos vídeos do YouTube e prepare a coleta de comentários públicos. Registre o período, os "
     "critérios de seleção e os limites utilizados."},
    {"02", "Limpeza e anonimização",
     "Carregue o corpus, remova ruídos como URLs e anonimize identificadores antes de qualquer compartilhamento ou "
     "análise."},
    {"03", "Dicionário temático",
     "Organize termos, categorias e observações analíticas em uma tabela editável. Qualquer tema de pesquisa usado "
     "como exemplo é apenas ilustrativo e pode ser substituído por outros."},
    {"04", "Classificação lexical",
     "Aplique o dicionário ao corpus tratado para localizar padrões lexicais. Use os resultados como apoio "
     "exploratório, sempre com revisão humana."},
    {"05", "Amostragem",
     "Escolha uma coluna de estratificação e o número de casos por grupo. Registre a semente e os critérios para "
     "permitir a reprodução da seleção."},
    {"06", "Exportação",
     "Prepare arquivos para Iramuteq, QDA Miner Lite, CSV ou Excel. Confirme que os dados estão anonimizados antes "
     "de exportar."},
    {"07", "Relatório metodológico",
     "Documente a pergunta de pesquisa, fontes, critérios, decisões, versões, limitações e revisões realizadas ao "
     "longo do estudo."},
};

// Turns on word wrap and hands the same label back, so it can wrap a label inside an addWidget
// call. Without wrapping, a long paragraph would force the page to its full one-line width.
QLabel* paragrafo(QLabel* rotulo) {
  rotulo->setWordWrap(true);
  return rotulo;
}

// Lays out a badge on the left and title above explanation on the right. The card has no parent
// until the caller adds it to a layout.
QFrame* cartao_etapa(const Etapa& etapa) {
  auto* cartao = new QFrame;
  cartao->setObjectName("cartao_etapa");
  cartao->setFrameShape(QFrame::StyledPanel);
  auto* linha = new QHBoxLayout(cartao);
  auto* selo = new QLabel(QString::fromUtf8("ETAPA %1").arg(QString::fromUtf8(etapa.numero)));
  selo->setAlignment(Qt::AlignCenter);
  selo->setFixedWidth(90);
  // Colours come from the palette, so the badge follows the theme's highlight colours.
  selo->setStyleSheet(
      "QLabel { background: palette(highlight); color: palette(highlighted-text);"
      " border-radius: 6px; padding: 6px; font-weight: bold; }");
  // Aligned to the top so the badge stays beside the title when the explanation runs over several
  // lines.
  linha->addWidget(selo, 0, Qt::AlignTop);
  auto* textos = new QVBoxLayout;
  textos->addWidget(rotulo_titulo(QString::fromUtf8(etapa.titulo), 12));
  textos->addWidget(paragrafo(new QLabel(QString::fromUtf8(etapa.explicacao))));
  linha->addLayout(textos, 1);
  return cartao;
}

}  // namespace

QWidget* criar_visao_geral(QWidget* parent) {
  auto* rolagem = new QScrollArea(parent);
  rolagem->setObjectName("visao_geral");
  // Lets the panel follow the width of the view; otherwise it would keep its own size and the
  // paragraphs would not rewrap when the window is resized.
  rolagem->setWidgetResizable(true);
  rolagem->setFrameShape(QFrame::NoFrame);
  auto* painel = new QWidget;
  auto* layout = new QVBoxLayout(painel);
  layout->setContentsMargins(24, 20, 24, 20);
  layout->setSpacing(10);
  layout->addWidget(rotulo_titulo(QString::fromUtf8("Visão geral do Corvela Lab"), 20));
  layout->addWidget(rotulo_titulo(QString::fromUtf8("Para que serve este aplicativo?"), 13));
  layout->addWidget(paragrafo(new QLabel(QString::fromUtf8(
      "O Corvela Lab é uma plataforma de apoio a pesquisas acadêmicas que trabalham com textos digitais de "
      "plataformas online. Ele ajuda a coletar, organizar, tratar e analisar materiais textuais digitais, desde a "
      "definição da coleta até a classificação, a seleção de amostras, a exportação e o registro das decisões "
      "metodológicas. Seu objetivo é tornar o trabalho mais organizado, transparente, reprodutível e cuidadoso com a "
      "anonimização dos dados. O aplicativo não substitui a análise crítica do pesquisador nem as regras éticas e "
      "institucionais da pesquisa."))));
  layout->addWidget(paragrafo(rotulo_discreto(QString::fromUtf8(
      "Além das sete etapas, a análise exploratória e a análise contextual assistida por IA são recursos opcionais. "
      "Frequências apoiam a leitura descritiva; IA exige ação explícita e revisão do pesquisador."))));
  layout->addWidget(paragrafo(new QLabel(
      QString::fromUtf8("Siga as etapas abaixo para organizar sua pesquisa de forma transparente e reprodutível."))));
  for (const Etapa& etapa : ETAPAS) layout->addWidget(cartao_etapa(etapa));
  // Takes up the spare height in a tall window, so the cards stay together at the top.
  layout->addStretch();
  // The scroll area takes ownership of the panel, which was created without a parent.
  rolagem->setWidget(painel);
  return rolagem;
}

}  // namespace corvela
