/*
 * Asks where to save a file and completes the answer. The dialog starts in the project folder
 * named by the request, or with no suggestion when there is no project.
 */
#include "modules/destino_do_arquivo.h"

#include "components/estilo.h"
#include "dialogs/dialogos.h"
#include "services/project_store/project_store.h"

namespace corvela {

std::optional<std::filesystem::path> escolher_destino(QWidget* pai, const ProjectStore* projeto,
                                                      const PedidoDestino& pedido) {
  QString sugestao;
  if (projeto) {
    std::filesystem::path inicio = projeto->root() / pedido.pasta;
    if (!pedido.nome_sugerido.empty()) inicio /= pedido.nome_sugerido;
    sugestao = qtexto(inicio.string());
  }
  const QString escolhido = dialogos().salvar_arquivo(pai, pedido.titulo, sugestao, pedido.filtro);
  if (escolhido.isEmpty()) return std::nullopt;
  std::filesystem::path destino(texto_std(escolhido));
  // Appended as it stands, so the extension brings its own dot: "tabela" becomes "tabela.csv",
  // while "tabela.xlsx" is kept.
  if (!destino.has_extension()) destino += pedido.extensao;
  return destino;
}

PedidoDestino pedido_de_tabela(std::string nome_sugerido) {
  return {QString::fromUtf8("Exportar tabela"), "exports", std::move(nome_sugerido), ".csv",
          QString::fromUtf8("Planilha CSV (*.csv);;Planilha Excel (*.xlsx)")};
}

}  // namespace corvela
