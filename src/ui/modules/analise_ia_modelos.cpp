// "Atualizar modelos" on a worker: the remote provider's model listing or the
// local assistant's availability, applied only while the same provider is shown.
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QPointer>
#include <algorithm>

#include "common/celula.h"
#include "components/estilo.h"
#include "dialogs/dialogos.h"
#include "dialogs/janela_modal.h"
#include "dialogs/seletor_modelos_openrouter.h"
#include "modules/analise_ia.h"
#include "services/ai/ai_security.h"
#include "services/ai/cli_providers.h"
#include "services/ai/provider_manager.h"
#include "tarefas/em_segundo_plano.h"

namespace corvela {

namespace {

// flash-lite first, then flash, then the rest; image, speech and embedding
// models after the others of their group.
std::vector<std::string> ordenar_modelos(std::vector<std::string> ids) {
  // Tuples compare field by field, so the group decides first, then the special flag, then the id
  // itself. "flash-lite" is tested before "flash" because it contains it. For example
  // "x-flash-lite" (0), "x-flash" (1), "x-flash-image" (1, special) and "x-pro" (2) come out in
  // that order.
  auto chave = [](const std::string& id) {
    const QString minusculo = qtexto(id).toLower();
    const int grupo = minusculo.contains("flash-lite") ? 0 : minusculo.contains("flash") ? 1 : 2;
    const bool especial = minusculo.contains("image") || minusculo.contains("tts") || minusculo.contains("embedding");
    return std::make_tuple(grupo, especial, id);
  };
  std::sort(ids.begin(), ids.end(), [&](const std::string& a, const std::string& b) { return chave(a) < chave(b); });
  return ids;
}

}  // namespace

// Checks provider and key on the UI thread, does the slow call on the worker and returns to the UI
// thread to touch widgets. resposta may be empty; it is called only after a successful remote
// listing whose provider is still selected.
void AnaliseIA::atualizar_modelos(std::function<void(std::vector<Object>, QString)> resposta) {
  const QString nome = provedor->currentText();
  const std::string nome_std = texto_std(nome);
  if (nome == QString::fromUtf8("Sem inteligência artificial")) {
    dialogos().info(window(), QString::fromUtf8("Modelos"),
                    QString::fromUtf8("Selecione um provedor antes de listar modelos."));
    return;
  }
  const std::string configurado = modelo_da_rota(configuracao_ia_, nome_std);
  // The closures capture this as well, but use it only inside entregar_se_vivo, which is given
  // this guarded pointer.
  QPointer<QObject> tela(this);
  if (eh_provedor_cli(nome_std)) {
    mostrar_status(QString::fromUtf8("Verificando %1 instalado...").arg(nome), nullptr);
    // The time limit is worked out in the capture list, on the UI thread, so the worker does not
    // read configuracao_ia_ while the screen may be replacing it.
    iniciar_no_trabalhador([tela, this, nome, configurado, segundos = limite_de_tempo(configuracao_ia_, nome_std)] {
      try {
        auto local = criar_provedor(texto_std(nome), "", configurado, segundos);
        // Only local assistants can report availability; if the cast fails, a default value is
        // used and its empty message becomes "Verificação concluída."
        auto* cli = dynamic_cast<LocalCLIProvider*>(local.get());
        DisponibilidadeCLI d = cli ? cli->consultar_disponibilidade() : DisponibilidadeCLI{};
        entregar_se_vivo(tela, [this, nome, configurado, d] {
          // The selection may have changed during the check; a late answer must not overwrite the
          // new provider's model field.
          if (provedor->currentText() != nome) return;
          const QString texto = qtexto(configurado);
          modelo->clear();
          modelo->addItem(texto.isEmpty() ? QString::fromUtf8("Usar modelo padrão") : texto);
          // Adding the first item also writes it into the edit field. This call restores the
          // configured name, or a blank field when there is none and the item is only an offer.
          modelo->setEditText(texto);
          mostrar_status(d.mensagem.empty() ? QString::fromUtf8("Verificação concluída.") : qtexto(d.mensagem),
                         d.disponivel ? COR_SUCESSO : COR_AVISO);
        });
      } catch (...) {
        const QString erro = mensagem_da_falha(std::current_exception());
        entregar_se_vivo(tela, [this, erro] {
          mostrar_status(QString::fromUtf8("Não foi possível verificar o aplicativo: %1").arg(erro), COR_AVISO);
        });
      }
    });
    return;
  }
  const std::string chave = obter_chave_ia(nome_std);
  if (chave.empty()) {
    dialogos().aviso(window(), QString::fromUtf8("Chave ausente"),
                     QString::fromUtf8("Configure a chave de IA antes de listar modelos."));
    return;
  }
  mostrar_status(QString::fromUtf8("Consultando modelos disponíveis..."), nullptr);
  iniciar_no_trabalhador([tela, this, nome, chave, configurado, resposta] {
    try {
      std::vector<Object> registros = criar_provedor(texto_std(nome), chave, "", 60)->list_models();
      std::vector<std::string> ids;
      for (const Object& m : registros) ids.push_back(_texto(m.get("id")));
      ids = ordenar_modelos(std::move(ids));
      const QString quando = QDateTime::currentDateTime().toString("dd/MM/yyyy HH:mm");
      entregar_se_vivo(tela, [this, nome, configurado, ids, quando, registros, resposta] {
        if (provedor->currentText() != nome) return;
        // The complete records are kept so that explorar_openrouter can open its selector without
        // another request.
        if (nome == "OpenRouter") modelos_openrouter_ = registros;
        // Read on delivery, so a name typed while the request was running counts. It must also
        // come before clear(), which empties the field.
        const std::string atual = texto_std(modelo->currentText().trimmed());
        auto contem = [&](const std::string& id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
        // A listed name in the field wins, then the configured model, then the first of the sorted
        // ids. With "a" and "b" listed, "z" typed and "b" configured, the result is "b". An empty
        // listing leaves the field blank, and the item added below only explains why.
        const std::string escolhido = contem(atual)         ? atual
                                      : contem(configurado) ? configurado
                                      : ids.empty()         ? std::string()
                                                            : ids.front();
        modelo->clear();
        for (const std::string& id : ids) modelo->addItem(qtexto(id));
        if (ids.empty()) modelo->addItem(QString::fromUtf8("Nenhum modelo retornado; digite manualmente"));
        modelo->setEditText(qtexto(escolhido));
        mostrar_status(QString::fromUtf8("%1 modelos disponíveis. Atualizado em %2.").arg(ids.size()).arg(quando),
                       nullptr);
        // The callback receives the records in the provider's order, not the sorted ids used for
        // the combo box.
        if (resposta) resposta(registros, quando);
      });
    } catch (...) {
      const QString erro = mensagem_da_falha(std::current_exception());
      // Errors come back as a status message and leave the model list and the field untouched.
      entregar_se_vivo(tela, [this, erro] {
        mostrar_status(QString::fromUtf8("Não foi possível listar modelos: %1").arg(erro), COR_AVISO);
      });
    }
  });
}

// Requires OpenRouter to be the selected provider, because the chosen id goes into the shared
// model field and a refresh lists whichever provider is selected there.
void AnaliseIA::explorar_openrouter() {
  if (provedor->currentText() != "OpenRouter") {
    dialogos().info(window(), QString::fromUtf8("Seleção OpenRouter"),
                    QString::fromUtf8("Selecione OpenRouter como provedor antes de explorar seus modelos."));
    return;
  }
  if (obter_chave_ia("OpenRouter").empty()) {
    dialogos().aviso(window(), QString::fromUtf8("Chave ausente"),
                     QString::fromUtf8("Configure a chave OpenRouter antes de listar modelos."));
    return;
  }
  // The selector opens with the records of the last listing, which may be empty. Its refresh goes
  // through atualizar_modelos, so the combo box behind it is updated too; its choice only fills
  // the model field.
  auto* seletor = new SeletorModelosOpenRouter(
      this, modelos_openrouter_, texto_std(modelo->currentText().trimmed()), favoritos_,
      [this](SeletorModelosOpenRouter::Resposta resposta) { atualizar_modelos(std::move(resposta)); },
      [this](const std::string& id) {
        modelo->setEditText(qtexto(id));
        mostrar_status(qtexto("Modelo OpenRouter selecionado: " + id), nullptr);
      });
  abrir_como_modal(seletor);
}

}  // namespace corvela
