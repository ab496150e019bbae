/*
 * Calculates an interaction network of the open project, shows its metrics, most central nodes and
 * drawing, and writes it to a file or saves the drawing as PNG. `executar` takes the choices from
 * the controls, runs calculation and layout in one stage and hands the pair to `mostrar`, which
 * keeps it in `rede_`. Export and image both work from `rede_`, so they need a finished
 * calculation and follow that result, not the current state of the controls. Calculation and
 * export run as stages, while the image is drawn and written directly in the click handler.
 */
#include "modules/redes.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/celula.h"
#include "common/errors.h"
#include "common/escrita_atomica.h"
#include "components/estilo.h"
#include "components/tabela.h"
#include "dialogs/dialogos.h"
#include "modules/destino_do_arquivo.h"
#include "modules/redes_desenho.h"

namespace corvela {

namespace {

const char* const TITULO_CALCULO = "Rede não calculada";
const char* const TITULO_EXPORTACAO = "Rede não exportada";
const char* const TITULO_IMAGEM = "Imagem não salva";

struct OpcaoTipo {
  const char* rotulo;
  TipoRede tipo;
};
// The order matters: the combo box is filled from this array and `executar` uses the selected
// index to look the type up again. Index 1, for example, is `TipoRede::Mencoes` in both places.
constexpr OpcaoTipo TIPOS[] = {{"Respostas (quem responde a quem)", TipoRede::Respostas},
                               {"Menções (@nome)", TipoRede::Mencoes},
                               {"Autor–vídeo (quem comenta em qual vídeo)", TipoRede::AutorVideo}};

struct LinhaMetrica {
  const char* chave;
  const char* rotulo;
};
// Each `chave` is looked up in the object made by `metricas_em_json`, so it has to match a key
// there. The rows of the metrics table follow this order, and a new metric needs only a new entry
// here.
constexpr LinhaMetrica METRICAS[] = {{"nos", "Nós"},
                                     {"arestas", "Arestas"},
                                     {"peso_total", "Peso total"},
                                     {"lacos", "Laços (a si mesmo)"},
                                     {"densidade", "Densidade"},
                                     {"reciprocidade", "Reciprocidade"},
                                     {"componentes", "Componentes (fracamente conectados)"},
                                     {"maior_componente", "Maior componente (fração dos nós)"},
                                     {"comunidades", "Comunidades (Louvain)"},
                                     {"modularidade", "Modularidade"}};

// Turns a metric into cell text by its stored type. A null reads "indefinido", so that a metric
// without a value is not taken for zero. A real gets four fixed decimals, so 0.25 shows as
// "0.2500", while other values, such as whole counts, go through `_texto` unchanged.
QString numero(const Value& v) {
  if (v.is_null()) return QString::fromUtf8("indefinido");
  if (v.is_real()) return QString::number(v.as_real(), 'f', 4);
  return qtexto(_texto(v));
}

QTableWidgetItem* celula(const QString& texto) { return new QTableWidgetItem(texto); }

}  // namespace

Redes::Redes(QWidget* parent, std::shared_ptr<ProjectStore> projeto_aberto)
    : ModuloBase(parent, QString::fromUtf8("Redes de interação"),
                 QString::fromUtf8("Veja quem responde a quem, quem menciona quem e quem comenta em quais vídeos: "
                                   "a rede do dataset ativo, suas métricas e um desenho, com exportação para "
                                   "ferramentas de análise de redes. Os nomes saem pseudonimizados."),
                 std::move(projeto_aberto)) {
  // The two groups are added to the content in call order, and both must exist before a stage
  // starts, because `opcoes` lists controls from each of them.
  montar_controles();
  montar_resultados();
  layout_conteudo()->addStretch(1);
}

void Redes::montar_controles() {
  auto* grupo = new QGroupBox(QString::fromUtf8("1. Rede"));
  auto* linha = new QHBoxLayout(grupo);
  auto* rotulo = new QLabel(QString::fromUtf8("Tipo de rede:"));
  tipo = new QComboBox;
  for (const auto& t : TIPOS) tipo->addItem(QString::fromUtf8(t.rotulo));
  rotulo->setBuddy(tipo);
  tipo->setAccessibleName(QString::fromUtf8("Tipo de rede"));
  identificar = new QCheckBox(QString::fromUtf8("Rótulos com os nomes guardados (identifica pessoas)"));
  botao_calcular = new QPushButton(QString::fromUtf8("&Calcular rede"));
  botao_cancelar = new QPushButton(QString::fromUtf8("C&ancelar"));
  // There is nothing to cancel yet; `executar` enables the button for the time a calculation runs.
  botao_cancelar->setEnabled(false);
  linha->addWidget(rotulo);
  linha->addWidget(tipo);
  linha->addWidget(identificar);
  linha->addStretch(1);
  linha->addWidget(botao_calcular);
  linha->addWidget(botao_cancelar);
  layout_conteudo()->addWidget(grupo);
  connect(botao_calcular, &QPushButton::clicked, this, [this] { executar(); });
  connect(botao_cancelar, &QPushButton::clicked, this, [this] { cancelar_etapa(); });
}

void Redes::montar_resultados() {
  auto* grupo = new QGroupBox(QString::fromUtf8("2. Métricas e desenho"));
  auto* layout = new QVBoxLayout(grupo);
  auto* tabelas = new QHBoxLayout;
  tabela_metricas = criar_tabela(grupo, {QString::fromUtf8("Métrica"), QString::fromUtf8("Valor")});
  tabela_metricas->setAccessibleName(QString::fromUtf8("Métricas da rede"));
  tabela_metricas->horizontalHeader()->setStretchLastSection(true);
  // Three independent rankings share this table, one per column, so the cells of one row do not
  // describe the same node.
  tabela_principais =
      criar_tabela(grupo, {QString::fromUtf8("Maior grau de entrada"), QString::fromUtf8("Maior grau de saída"),
                           QString::fromUtf8("Maior grau ponderado")});
  tabela_principais->setAccessibleName(QString::fromUtf8("Nós mais centrais"));
  tabela_principais->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  tabelas->addWidget(tabela_metricas, 1);
  tabelas->addWidget(tabela_principais, 1);
  layout->addLayout(tabelas);
  aviso_desenho = rotulo_discreto(QString::fromUtf8("Calcule uma rede para vê-la aqui."));
  aviso_desenho->setWordWrap(true);
  layout->addWidget(aviso_desenho);
  desenho = new DesenhoRede(grupo);
  layout->addWidget(desenho);
  auto* botoes = new QHBoxLayout;
  botao_png = new QPushButton(QString::fromUtf8("&Salvar imagem (PNG)"));
  botao_exportar = new QPushButton(QString::fromUtf8("&Exportar rede (GEXF/GraphML/CSV)"));
  botoes->addStretch(1);
  botoes->addWidget(botao_png);
  botoes->addWidget(botao_exportar);
  layout->addLayout(botoes);
  layout_conteudo()->addWidget(grupo);
  connect(botao_png, &QPushButton::clicked, this, [this] { salvar_imagem(); });
  connect(botao_exportar, &QPushButton::clicked, this, [this] { exportar(); });
}

OpcoesEtapa Redes::opcoes(const QString& titulo) const {
  OpcoesEtapa o;
  o.titulo = titulo;
  // These controls wait while a stage runs. `botao_cancelar` is left out on purpose, since it has
  // to stay usable during the calculation.
  o.gatilhos = {botao_calcular, botao_png, botao_exportar, tipo, identificar};
  return o;
}

void Redes::executar() {
  const QString titulo = QString::fromUtf8(TITULO_CALCULO);
  if (!projeto()) {
    dialogos().erro(window(), titulo, QString::fromUtf8("Abra um projeto para calcular a rede."));
    return;
  }
  // The choices are read here, before the stage starts, and captured by value below, so the
  // calculation does not read the widgets.
  PedidoRede pedido{
      .dataset_id = "", .tipo = TIPOS[tipo->currentIndex()].tipo, .identificar = identificar->isChecked()};
  // Stored names are used only after a yes. A refusal returns before the stage starts, so a
  // network calculated earlier stays on screen and in `rede_`.
  if (pedido.identificar &&
      !dialogos().sim_nao(window(), QString::fromUtf8("Identificar autores"),
                          QString::fromUtf8("Os rótulos da rede terão os nomes guardados dos autores, que "
                                            "identificam pessoas, e a exportação ficará registrada no diário do "
                                            "projeto. Deseja continuar?")))
    return;
  // Enabled only once the refusals above are past. From here both endings must disable it again:
  // `ao_falhar` on failure and the result lambda on success.
  botao_cancelar->setEnabled(true);
  OpcoesEtapa o = opcoes(titulo);
  o.ao_falhar = [this](const QString&) { botao_cancelar->setEnabled(false); };
  executar_etapa(
      std::move(o),
      [pedido](const ContextoEtapa& contexto) mutable {
        contexto.progresso("Lendo o dataset e montando a rede…", 0);
        pedido.cancelamento = contexto.cancelamento;
        auto r = std::make_shared<RedeDesenhada>();
        r->calculada = calcular_rede(*contexto.projeto, pedido);
        // A cancelled calculation leaves as an error, so a result that may be partial is neither
        // laid out nor shown. The check is repeated after the layout, since a cancel can also
        // arrive during that step.
        if (contexto.cancelada()) throw ValueError("Cálculo da rede cancelado.");
        contexto.progresso("Posicionando os nós do desenho…", 0.7);
        r->disposicao = dispor_rede(r->calculada.rede);
        if (contexto.cancelada()) throw ValueError("Cálculo da rede cancelado.");
        // Shared and const from here on: the screen and a running export can hold the same network
        // without copying it, and neither changes it.
        return std::shared_ptr<const RedeDesenhada>(std::move(r));
      },
      [this](std::shared_ptr<const RedeDesenhada> r) {
        botao_cancelar->setEnabled(false);
        mostrar(std::move(r));
      });
}

void Redes::mostrar(std::shared_ptr<const RedeDesenhada> r) {
  // The only place where `rede_` is set. A failed or cancelled calculation does not get here, so
  // the previous result stays available for export.
  rede_ = std::move(r);
  const Object m = metricas_em_json(rede_->calculada.metricas);
  // Dropping all rows first lets a second calculation rebuild the table instead of adding to the
  // old rows.
  tabela_metricas->setRowCount(0);
  for (const auto& linha : METRICAS) {
    int i = tabela_metricas->rowCount();
    tabela_metricas->insertRow(i);
    tabela_metricas->setItem(i, 0, celula(QString::fromUtf8(linha.rotulo)));
    tabela_metricas->setItem(i, 1, celula(numero(m.get(linha.chave))));
  }
  tabela_metricas->resizeColumnToContents(0);
  const char* colunas[] = {"grau_entrada", "grau_saida", "grau_ponderado"};
  tabela_principais->setRowCount(0);
  for (int c = 0; c < 3; ++c) {
    const List& lista = rede_->calculada.metricas.principais.get(colunas[c]).as_list();
    // The row count only grows, up to the longest of the three lists. With lists of 10, 8 and 10
    // nodes there are 10 rows, and the last two cells of the middle column stay empty.
    if (tabela_principais->rowCount() < static_cast<int>(lista.size()))
      tabela_principais->setRowCount(static_cast<int>(lista.size()));
    for (size_t i = 0; i < lista.size(); ++i)
      tabela_principais->setItem(
          static_cast<int>(i), c,
          celula(qtexto(_texto(lista[i]["rotulo"])) + " (" + qtexto(_texto(lista[i]["valor"])) + ")"));
  }
  const DisposicaoRede& d = rede_->disposicao;
  desenho->mostrar(rede_->calculada.rede, d);
  // A reduced layout holds fewer nodes than the network, so both counts are given, the drawn one
  // from the layout and the total from the network.
  aviso_desenho->setText(d.reduzida
                             ? QString::fromUtf8("O desenho mostra os %1 nós de maior grau ponderado, de %2 na rede.")
                                   .arg(d.nos.size())
                                   .arg(rede_->calculada.rede.nos.size())
                             : QString::fromUtf8("O desenho mostra todos os %1 nós da rede.").arg(d.nos.size()));
  sucesso(QString::fromUtf8("Rede calculada: %1 nós e %2 arestas")
              .arg(rede_->calculada.metricas.nos)
              .arg(rede_->calculada.metricas.arestas));
}

bool Redes::exigir_rede(const QString& titulo) {
  if (rede_) return true;
  dialogos().erro(window(), titulo, QString::fromUtf8("Calcule a rede antes."));
  return false;
}

void Redes::exportar() {
  const QString titulo = QString::fromUtf8(TITULO_EXPORTACAO);
  if (!exigir_rede(titulo)) return;
  // The name comes from the request stored with the result, not from the combo box, which may have
  // been changed since. After a calculation of replies, choosing mentions without recalculating
  // still suggests the name for replies.
  const std::string nome = "rede_" + nome_do_tipo_rede(rede_->calculada.pedido.tipo);
  const auto destino = escolher_destino(window(), projeto().get(),
                                        {QString::fromUtf8("Exportar rede"), "exports", nome + ".gexf", ".gexf",
                                         QString::fromUtf8("GEXF (*.gexf);;GraphML (*.graphml);;CSV (*.csv)")});
  if (!destino) return;
  executar_etapa(
      opcoes(titulo),
      [rede = rede_, arquivo = *destino](const ContextoEtapa& contexto) {
        // The file's extension decides the format: ".graphml" loses its dot and is looked up as
        // "graphml". The path must have an extension, because `substr(1)` throws on an empty
        // string.
        FormatoRede formato = formato_rede_por_nome(arquivo.extension().string().substr(1));
        return exportar_rede_e_registrar(*contexto.projeto, rede->calculada, formato, arquivo);
      },
      [this](ArquivosRede a) { sucesso(QString::fromUtf8("Rede exportada: %1").arg(qtexto(a.arquivo.string()))); });
}

void Redes::salvar_imagem() {
  const QString titulo = QString::fromUtf8(TITULO_IMAGEM);
  if (!exigir_rede(titulo)) return;
  const std::string nome = "rede_" + nome_do_tipo_rede(rede_->calculada.pedido.tipo) + ".png";
  const auto destino = escolher_destino(
      window(), projeto().get(),
      {QString::fromUtf8("Salvar imagem da rede"), "exports", nome, ".png", QString::fromUtf8("Imagem PNG (*.png)")});
  if (!destino) return;
  // The PNG is encoded in memory first, so the destination is touched only by one atomic write of
  // the complete bytes.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // The picture is rendered from the view's own scene and palette, so this has to stay on the UI
  // thread and is not handed to a stage.
  desenho->imagem().save(&buffer, "PNG");
  try {
    escrever_arquivo_atomico(*destino, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
  } catch (const Error& e) {
    dialogos().erro(window(), titulo, qtexto(e.what()));
    return;
  }
  sucesso(QString::fromUtf8("Imagem salva: %1").arg(qtexto(destino->string())));
}

}  // namespace corvela
