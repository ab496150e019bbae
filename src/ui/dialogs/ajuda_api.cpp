/*
 * Builds the help window that explains how to get a YouTube Data API key. The instructions are one
 * text whose key formats come from shared constants, shown in a scrollable label above a row of
 * buttons. Two buttons open console pages in the system's browser and the third closes the window.
 * The window is handed to abrir_como_modal once it is complete, and its pointer goes back to the
 * caller.
 */
#include "dialogs/ajuda_api.h"

#include <QDesktopServices>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

#include "components/estilo.h"
#include "dialogs/formato_chave.h"
#include "dialogs/janela_modal.h"

namespace corvela {

namespace {

const char* const TITULO = "Como criar sua chave da YouTube Data API v3";

// The click handler keeps only the address pointer, not a copy of the text, so endereco must
// outlive the button. The calls here pass constants, which last for the whole run.
QPushButton* botao_pagina(const char* texto, const char* endereco) {
  auto* botao = new QPushButton(QString::fromUtf8(texto));
  QObject::connect(botao, &QPushButton::clicked,
                   [endereco] { QDesktopServices::openUrl(QUrl(QString::fromUtf8(endereco))); });
  return botao;
}

}  // namespace

// Fills the key prefix and the two OAuth formats from the constants that the configuration dialog
// checks against, so the help and the check cannot drift apart.
QString texto_ajuda_api() {
  const QString prefixo = QString::fromUtf8(PREFIXO_CHAVE_API);
  const QString sufixo = QString::fromUtf8(SUFIXO_CLIENT_ID_OAUTH);
  const QString codigo = QString::fromUtf8(PREFIXO_CODIGO_OAUTH);
  // The arguments follow the placeholder numbers, not the order of the variables above: %1 is the
  // key prefix, %2 the start of an OAuth code and %3 the end of a client id. Swapping two of them
  // would still compile and give wrong advice.
  return QString::fromUtf8(
             "1. Acesse o Google Cloud Console.\n"
             "2. Crie um projeto ou selecione um projeto existente.\n"
             "3. Abra APIs e serviços > Biblioteca.\n"
             "4. Pesquise por YouTube Data API v3.\n"
             "5. Abra a página da API e clique em Ativar.\n"
             "6. Acesse APIs e serviços > Credenciais.\n"
             "7. Clique em Criar credenciais.\n"
             "8. Selecione Chave de API.\n"
             "9. Copie a chave gerada; chaves desse tipo normalmente começam com %1.\n"
             "10. Restrinja a chave ao necessário, quando essa opção estiver disponível.\n"
             "11. No Corvela Lab, clique em Configurar chave API.\n"
             "12. Cole a chave e clique em Salvar chave.\n"
             "13. Clique em Testar chave para verificar a conexão.\n"
             "14. Guarde a chave apenas no arquivo externo de credenciais configurado e nunca a publique.\n"
             "15. Cada pesquisador deve usar sua própria chave, pois há limite diário de cota.\n"
             "\n"
             "Atenção: um código de autorização OAuth (que começa com %2) e um Client ID OAuth (que termina "
             "com %3) não são chaves de API e não funcionam na coleta. "
             "O aplicativo não inclui nenhuma chave embutida.")
      .arg(prefixo, codigo, sufixo);
}

QDialog* abrir_ajuda_api(QWidget* parent) {
  auto* janela = new QDialog(parent);
  janela->setWindowTitle(QString::fromUtf8(TITULO));
  janela->resize(820, 680);
  janela->setMinimumSize(650, 480);

  auto* layout = new QVBoxLayout(janela);
  layout->addWidget(rotulo_titulo(QString::fromUtf8(TITULO), 16));

  auto* instrucoes = new QLabel(texto_ajuda_api());
  instrucoes->setObjectName("instrucoes");
  instrucoes->setWordWrap(true);
  instrucoes->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Lets people select and copy parts of the steps, which a label does not allow by default.
  instrucoes->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* rolagem = new QScrollArea;
  // Without this the label would keep its own size; with it the label follows the width of the
  // area, so the lines wrap and only long text needs scrolling.
  rolagem->setWidgetResizable(true);
  rolagem->setWidget(instrucoes);
  layout->addWidget(rolagem, 1);

  // The ampersands give each button its own Alt key: B, R and F. A new button here needs a letter
  // not yet used.
  auto* rodape = new QHBoxLayout;
  rodape->addWidget(botao_pagina("Abrir &Biblioteca de APIs", URL_BIBLIOTECA_APIS));
  rodape->addWidget(botao_pagina("Abrir C&redenciais", URL_CREDENCIAIS));
  rodape->addStretch();
  auto* fechar = new QPushButton(QString::fromUtf8("&Fechar"));
  QObject::connect(fechar, &QPushButton::clicked, janela, &QDialog::close);
  rodape->addWidget(fechar);
  layout->addLayout(rodape);

  abrir_como_modal(janela);
  return janela;
}

}  // namespace corvela
