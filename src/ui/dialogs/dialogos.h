#pragma once
// Every message box and file chooser of the screens goes through this
// interface, so that tests can answer them from a script. Production uses
// the Qt dialogs (DialogosQt).
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "platform/csv_formato.h"

class QWidget;

namespace corvela {

enum class RespostaSimNao { Sim, Nao, Cancelar };

class Dialogos {
 public:
  virtual ~Dialogos() = default;

  virtual void info(QWidget* pai, const QString& titulo, const QString& texto) = 0;
  virtual void aviso(QWidget* pai, const QString& titulo, const QString& texto) = 0;
  virtual void erro(QWidget* pai, const QString& titulo, const QString& texto) = 0;
  virtual bool sim_nao(QWidget* pai, const QString& titulo, const QString& texto) = 0;
  virtual RespostaSimNao sim_nao_cancelar(QWidget* pai, const QString& titulo, const QString& texto) = 0;
  virtual bool ok_cancelar(QWidget* pai, const QString& titulo, const QString& texto) = 0;
  // A question answered by buttons named by what they do: the index of the
  // chosen one in `botoes`. Esc and the close box choose the last one, which
  // should be the choice that does least.
  virtual int escolher(QWidget* pai, const QString& titulo, const QString& texto, const QStringList& botoes) = 0;
  // The chosen path, or empty text when the chooser was cancelled.
  // `filtro` follows Qt's form: "Nome do tipo (*.ext1 *.ext2)".
  virtual QString abrir_arquivo(QWidget* pai, const QString& titulo, const QString& filtro) = 0;
  virtual QString salvar_arquivo(QWidget* pai, const QString& titulo, const QString& sugestao,
                                 const QString& filtro) = 0;
  virtual QString escolher_pasta(QWidget* pai, const QString& titulo, const QString& inicial = {}) = 0;
  // The preview of a CSV or TXT file before it is imported (PreviaCsv): the
  // reading the researcher confirmed, or nullopt when cancelled.
  virtual std::optional<OpcoesLeituraCsv> previa_csv(QWidget* pai, const QString& arquivo) = 0;
};

// The dialogs in use (the Qt ones unless another set was installed).
Dialogos& dialogos();
// Replaces the dialogs in use; an empty pointer brings back the Qt ones.
void instalar_dialogos(std::shared_ptr<Dialogos> novos);

}  // namespace corvela
