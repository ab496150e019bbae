// The dialog's model listings (Gemini, OpenRouter and the browser's refresh)
// and the opening of the OpenRouter model browser.
#include <QComboBox>
#include <QDateTime>
#include <QPlainTextEdit>
#include <QPointer>
#include <algorithm>

#include "components/estilo.h"
#include "dialogs/configuracao_ia.h"
#include "dialogs/dialogos.h"
#include "dialogs/janela_modal.h"
#include "dialogs/seletor_modelos_openrouter.h"
#include "services/ai/openrouter_models.h"
#include "services/ai/provider_manager.h"
#include "tarefas/em_segundo_plano.h"

namespace corvela {

namespace {

QString u(const char* texto) { return QString::fromUtf8(texto); }

struct Listagem {
  std::vector<Object> modelos;
  QString hora;
};

// Meant for the worker: it gets plain copies and touches no widget. The time is stamped after
// list_models returns, so it marks the end of the fetch, and a failing provider leaves here as an
// exception with no listing.
Listagem listar(const std::string& provedor, const std::string& chave) {
  Listagem listagem{criar_provedor(provedor, chave, "", 60)->list_models(), {}};
  listagem.hora = QDateTime::currentDateTime().toString("dd/MM/yyyy HH:mm");
  return listagem;
}

// An id that is not text becomes an empty string, so the record still takes a place in the
// drop-down.
std::string texto_do_id(const Object& modelo) {
  const Value& id = modelo.get("id");
  return id.is_text() ? id.as_text() : std::string();
}

}  // namespace

// Key and current model are read here, before the task starts, and captured by value, so the task
// never reads the form. `resposta` is called only after a successful listing with the dialog still
// open.
void ConfiguracaoIAModal::_atualizar_modelos(const std::string& provedor, RespostaListagem resposta) {
  const std::string chave = _valor_chave(provedor);
  if (chave.empty()) {
    dialogos().aviso(this, u("Chave ausente"),
                     qtexto("Configure a chave " + provedor + " antes de listar os modelos."));
    return;
  }
  QComboBox* campo = provedor == "OpenRouter" ? modelo_openrouter : modelo_gemini;
  const std::string anterior = texto_std(campo->currentText().trimmed());
  executar_em_segundo_plano(
      this, [provedor, chave] { return listar(provedor, chave); },
      [this, provedor, anterior, resposta](Listagem listagem) {
        // The answer may come after the dialog was closed; it is then dropped before any widget is
        // touched.
        if (fechado_) return;
        // The models are copied into the form first and moved to the browser last; the other way
        // round the form would receive an emptied list.
        _aplicar_listagem(provedor, anterior, listagem.modelos, listagem.hora);
        if (resposta) resposta(std::move(listagem.modelos), listagem.hora);
      },
      [this](const QString& mensagem) {
        if (fechado_) return;
        dialogos().aviso(this, u("Modelos não carregados"),
                         u("Não foi possível listar os modelos. Você ainda pode digitar um identificador "
                           "manualmente.\n\n") +
                             mensagem);
      });
}

void ConfiguracaoIAModal::_aplicar_listagem(const std::string& provedor, const std::string& anterior,
                                            std::vector<Object> modelos, const QString& hora) {
  const bool openrouter = provedor == "OpenRouter";
  QStringList ids;
  for (const Object& modelo : modelos) ids << qtexto(texto_do_id(modelo));
  // A choice the service no longer lists goes to the top instead of being lost: with "a/x" chosen
  // and "b/y", "c/z" returned, the list reads a/x, b/y, c/z and the text stays "a/x".
  const bool preservada = !anterior.empty() && !ids.contains(qtexto(anterior));
  if (preservada) ids.prepend(qtexto(anterior));
  if (ids.isEmpty()) ids << u("Nenhum modelo retornado; digite manualmente");

  std::string escolhido = anterior;
  // Only an empty choice gets a suggestion: escolher_modelo_inicial picks it for OpenRouter, the
  // first listed model serves for Gemini.
  if (escolhido.empty() && openrouter) escolhido = escolher_modelo_inicial(modelos, "", provedor);
  if (escolhido.empty() && !openrouter && !modelos.empty()) escolhido = texto_do_id(modelos.front());

  QComboBox* campo = openrouter ? modelo_openrouter : modelo_gemini;
  campo->clear();
  campo->addItems(ids);
  // Adding items to a cleared combo box makes the first one current, so the text is set last. An
  // empty choice thus keeps the "Nenhum modelo retornado" entry out of the edit field.
  campo->setEditText(qtexto(escolhido));
  // Counted before the move below empties `modelos`, and from the models rather than `ids`, so a
  // preserved choice or the placeholder entry is not reported as available.
  const size_t quantidade = modelos.size();
  if (openrouter) {
    modelos_openrouter_ = std::move(modelos);
    hora_listagem_openrouter_ = hora;
  }
  marcar_alterado();
  QString linha =
      QString::fromUtf8("%1 modelos %2 disponíveis. Atualizado em %3.").arg(quantidade).arg(qtexto(provedor), hora);
  if (preservada)
    linha += u(" A escolha anterior não apareceu na listagem atual; ela foi preservada para decisão do pesquisador.");
  resultado->appendPlainText(linha);
}

SeletorModelosOpenRouter* ConfiguracaoIAModal::explorar_modelos() {
  // The browser receives the last listing held here and shares the favourites set through its
  // pointer. Its refresh runs through _atualizar_modelos, so the combo box behind it is updated as
  // well.
  auto* seletor = new SeletorModelosOpenRouter(
      this, modelos_openrouter_, texto_std(modelo_openrouter->currentText().trimmed()), favoritos_,
      [this](SeletorModelosOpenRouter::Resposta resposta) { _atualizar_modelos("OpenRouter", std::move(resposta)); },
      [this](const std::string& id) { _modelo_escolhido_no_seletor(id); });
  abrir_como_modal(seletor);
  return seletor;
}

// Changes the form only; the model reaches the configuration when salvar reads the combo box.
void ConfiguracaoIAModal::_modelo_escolhido_no_seletor(const std::string& id) {
  modelo_openrouter->setEditText(qtexto(id));
  marcar_alterado();
  resultado->appendPlainText(qtexto("Modelo reserva selecionado: " + id + "."));
}

}  // namespace corvela
