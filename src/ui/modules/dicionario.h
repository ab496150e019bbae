#pragma once
// The thematic dictionary stage screen: an editable table of category, term
// and observation, saved as a new immutable version of the project (or to a
// file without a project) and exported as a copy.
#include <QPointer>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "common/record_table.h"
#include "dialogs/editar_termo.h"
#include "modules/modulo_base.h"
#include "services/stage_actions/acao_dicionario.h"

class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace corvela {

class EditarTermo;
class PainelRegistro;

class Dicionario : public ModuloBase {
  Q_OBJECT

 public:
  Dicionario(QWidget* parent, std::shared_ptr<ProjectStore> projeto);

  // "Salvar dicionário".
  void executar() override;
  void adicionar_termo();
  void editar_selecionado();
  void editar_linha(int linha);
  void excluir_selecionado();
  void carregar_arquivo();
  void exportar_copia();

  // The rows as `categoria`, `termo`, `observação`, in the order they were
  // loaded and added, whatever order the table shows.
  RecordTable tabela_dicionario() const;

  QTableWidget* tabela = nullptr;
  PainelRegistro* painel_registro = nullptr;
  QPushButton* botao_adicionar = nullptr;
  QPushButton* botao_editar = nullptr;
  QPushButton* botao_excluir = nullptr;
  QPushButton* botao_carregar = nullptr;
  QPushButton* botao_salvar = nullptr;
  QPushButton* botao_continuar = nullptr;
  QPushButton* botao_exportar = nullptr;
  QPlainTextEdit* caixa = nullptr;
  QPointer<EditarTermo> editor;

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  void montar_botoes();
  void preencher(const RecordTable& termos);
  // Puts a row's three fields in the table, the first carrying the row's place.
  void gravar_linha(int linha, const QString (&valores)[3], qlonglong ordem);
  void salvar_no_projeto();
  void salvar_em_arquivo();
  // The file chosen in a save dialog, or empty when cancelled.
  QString escolher_destino(const char* titulo) const;
  std::vector<int> linhas_selecionadas() const;
  // The categories already in the table, without repeats, in alphabetical order.
  QStringList categorias_usadas() const;
  // Opens the editor on `atual`; `gravar` puts what was saved into the table.
  void abrir_editor(const TermoDicionario& atual, std::function<void(const TermoDicionario&)> gravar);
  // The first row with a blank term (1-based), or 0.
  int linha_sem_termo() const;
  // The failure in the status line and in an error box titled `titulo`.
  OpcoesEtapa opcoes_etapa(const char* titulo) const;
  void continuar();

  // The file last loaded, recorded as the source of the next version saved.
  std::optional<DicionarioCarregado> carregado_;
  qlonglong proxima_ordem_ = 0;
};

}  // namespace corvela
