#pragma once
// A modal browser over the OpenRouter models of its opener's last listing:
// search, filters, favourites first, each model's prices, context, modalities
// and structured-output support; it hands exactly one identifier back.
#include <QDialog>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/value.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace corvela {

class TabelaModelosOpenRouter;

class SeletorModelosOpenRouter : public QDialog {
  Q_OBJECT

 public:
  // Called on the UI thread with (model records, listing time).
  using Resposta = std::function<void(std::vector<Object>, QString)>;
  using Atualizar = std::function<void(Resposta)>;
  using Selecionar = std::function<void(const std::string& id)>;

  SeletorModelosOpenRouter(QWidget* parent, std::vector<Object> modelos, std::string modelo_atual,
                           std::shared_ptr<std::set<std::string>> favoritos, Atualizar atualizar,
                           Selecionar selecionar);

  // Refills the table from the held records, the search text and the filter.
  void _atualizar_tabela();
  // The identifier of the selected row, or empty.
  std::string selecionado() const;

  QLineEdit* busca = nullptr;
  QComboBox* filtro = nullptr;
  QLabel* informacao = nullptr;
  QTableView* tabela = nullptr;
  QPlainTextEdit* detalhes = nullptr;

 protected:
  void done(int resultado) override;

 private:
  QWidget* montar_controles();
  QWidget* montar_detalhes();
  void _mostrar_detalhes();
  void alternar_favorito();
  void usar_selecionado();
  void atualizar_modelos();

  std::vector<Object> modelos;
  std::string modelo_atual;
  std::shared_ptr<std::set<std::string>> favoritos;
  QString hora_listagem;
  Atualizar atualizar;
  Selecionar selecionar;
  TabelaModelosOpenRouter* modelo_tabela_ = nullptr;
  bool fechado_ = false;
};

}  // namespace corvela
