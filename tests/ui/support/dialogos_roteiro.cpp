/*
 * Answers the application's dialogs without showing a window. Each call first records a box and
 * then takes the next answer from the queue of its kind, or a default when that queue is empty.
 * Tests fill the queues before the action and read the record afterwards. The file and folder
 * choosers share one queue, so their paths must be queued in the order the choosers will open.
 */
#include "dialogos_roteiro.h"

namespace corvela::teste_ui {

namespace {
// Both arguments must give the same T, so callers pass a default of the queue's exact type. With
// one true queued, the first call returns true and the next returns the default.
template <class T>
T retirar(std::deque<T>& fila, T padrao) {
  if (fila.empty()) return padrao;
  T valor = fila.front();
  fila.pop_front();
  return valor;
}
}  // namespace

std::shared_ptr<DialogosRoteiro> DialogosRoteiro::instalar() {
  auto roteiro = std::make_shared<DialogosRoteiro>();
  // The application and the test share the same object, so answers added later still reach dialogs
  // opened afterwards.
  instalar_dialogos(roteiro);
  return roteiro;
}

Caixa DialogosRoteiro::ultima(const QString& tipo) const {
  // Searches from the newest box back; an empty kind matches whichever box came last.
  for (auto it = caixas.rbegin(); it != caixas.rend(); ++it)
    if (tipo.isEmpty() || it->tipo == tipo) return *it;
  return {};
}

int DialogosRoteiro::quantas(const QString& tipo) const {
  int n = 0;
  for (const Caixa& caixa : caixas) n += caixa.tipo == tipo;
  return n;
}

QString DialogosRoteiro::proximo_caminho() { return retirar(caminhos, QString()); }

void DialogosRoteiro::info(QWidget*, const QString& titulo, const QString& texto) {
  caixas.push_back({"info", titulo, texto});
}
void DialogosRoteiro::aviso(QWidget*, const QString& titulo, const QString& texto) {
  caixas.push_back({"aviso", titulo, texto});
}
void DialogosRoteiro::erro(QWidget*, const QString& titulo, const QString& texto) {
  caixas.push_back({"erro", titulo, texto});
}
bool DialogosRoteiro::sim_nao(QWidget*, const QString& titulo, const QString& texto) {
  caixas.push_back({"sim_nao", titulo, texto});
  return retirar(respostas_sim_nao, false);
}
RespostaSimNao DialogosRoteiro::sim_nao_cancelar(QWidget*, const QString& titulo, const QString& texto) {
  caixas.push_back({"sim_nao_cancelar", titulo, texto});
  return retirar(respostas_sim_nao_cancelar, RespostaSimNao::Cancelar);
}
bool DialogosRoteiro::ok_cancelar(QWidget*, const QString& titulo, const QString& texto) {
  caixas.push_back({"ok_cancelar", titulo, texto});
  return retirar(respostas_ok_cancelar, false);
}
int DialogosRoteiro::escolher(QWidget*, const QString& titulo, const QString& texto, const QStringList& botoes) {
  caixas.push_back({"escolher", titulo, texto});
  ultimos_botoes = botoes;
  // With three buttons the default is index 2, the last one.
  return retirar(respostas_escolher, static_cast<int>(botoes.size()) - 1);
}
QString DialogosRoteiro::abrir_arquivo(QWidget*, const QString& titulo, const QString& filtro) {
  // A chooser has no message, so the record's text field holds the filter here, and the suggested
  // name or starting folder in the others.
  caixas.push_back({"abrir_arquivo", titulo, filtro});
  return proximo_caminho();
}
QString DialogosRoteiro::salvar_arquivo(QWidget*, const QString& titulo, const QString& sugestao,
                                        const QString& filtro) {
  caixas.push_back({"salvar_arquivo", titulo, sugestao});
  ultimo_filtro_salvar = filtro;
  return proximo_caminho();
}
QString DialogosRoteiro::escolher_pasta(QWidget*, const QString& titulo, const QString& inicial) {
  caixas.push_back({"escolher_pasta", titulo, inicial});
  return proximo_caminho();
}

std::optional<OpcoesLeituraCsv> DialogosRoteiro::previa_csv(QWidget*, const QString& arquivo) {
  caixas.push_back({"previa_csv", QString::fromUtf8("Prévia da importação"), arquivo});
  // A queued empty optional is returned as it is, which is how a test cancels the preview.
  return retirar(respostas_previa_csv, std::optional<OpcoesLeituraCsv>(OpcoesLeituraCsv{}));
}

}  // namespace corvela::teste_ui
