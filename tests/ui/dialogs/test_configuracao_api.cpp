// The YouTube key window: masked key, save checks in order, and the test.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "ambiente_ui.h"
#include "config/config.h"
#include "dialogos_roteiro.h"
#include "dialogs/configuracao_api.h"
#include "projetos_teste.h"
#include "servidor_falso.h"

using namespace corvela;
using namespace corvela::teste_ui;

namespace {

// A full-length key with the AIza prefix, so the connection test sends it to the server. The short
// "AIzaCurta" further down never gets that far.
const char* const CHAVE_SALVA = "AIzaSyTeste_0123456789abcdefghijkl";

// Compares the label as the user reads it, through texto_visivel, and needs an exact match.
// Callers click the result directly, so a label changed in the window must be changed here too.
QPushButton* botao(QWidget* janela, const QString& texto) {
  for (auto* b : janela->findChildren<QPushButton*>())
    if (texto_visivel(b) == texto) return b;
  return nullptr;
}

QString resultado(QWidget* janela) { return janela->findChild<QPlainTextEdit*>("caixa_resultado")->toPlainText(); }

}  // namespace

// Each slot builds its own window and drives it by object names and button labels. It then checks
// three places: the result panel, the message boxes recorded by roteiro and the stored key. Cases
// that reach the network first start a local server and point the API base at it.
class TesteConfiguracaoAPI : public QObject {
  Q_OBJECT
  std::shared_ptr<DialogosRoteiro> roteiro;

 private slots:
  // Runs before each slot. The credentials file and the environment variable are both cleared, so
  // a key from an earlier slot or from the machine cannot fill the field.
  void init() {
    roteiro = DialogosRoteiro::instalar();
    std::filesystem::remove(CAMINHO_CREDENCIAIS());
    unsetenv("YOUTUBE_API_KEY");
  }

  void chave_salva_aparece_mascarada_e_o_campo_esvazia_ao_entrar() {
    // The key must be stored before the window is built, because the constructor fills the field.
    salvar_chave_api(CHAVE_SALVA);
    ConfiguracaoAPI janela;
    auto* campo = janela.findChild<QLineEdit*>("campo_chave");
    QCOMPARE(campo->text(), QString::fromStdString(mascarar_chave_api(CHAVE_SALVA)));
    QVERIFY(!campo->text().contains(QString::fromUtf8(CHAVE_SALVA)));
    QCOMPARE(campo->echoMode(), QLineEdit::Normal);
    QVERIFY(janela.mascara_exibida());
    // The field holds the mask, but valor_atual still gives the real key, so the mask is never
    // taken for a key.
    QCOMPARE(janela.valor_atual(), std::string(CHAVE_SALVA));

    janela.show();
    // Focus events need an active window. Opening must not focus the field, since entering it
    // wipes the mask.
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    QVERIFY(!campo->hasFocus());
    campo->setFocus();
    QTRY_VERIFY(campo->text().isEmpty());
    QCOMPARE(campo->echoMode(), QLineEdit::Password);
    QVERIFY(!janela.mascara_exibida());
  }

  void testar_sem_tocar_no_campo_usa_a_chave_salva() {
    ServidorFalso servidor(200, R"({"items": []})");
    qputenv("CORVELALAB_YOUTUBE_API_BASE", servidor.base().toUtf8());
    salvar_chave_api(CHAVE_SALVA);
    ConfiguracaoAPI janela;
    botao(&janela, "Testar chave")->click();
    QTRY_COMPARE(resultado(&janela),
                 QString::fromUtf8("Chave válida. Conexão realizada com sucesso com a YouTube Data API v3."));
    QCOMPARE(servidor.pedidos().size(), 1);
    QVERIFY(servidor.pedidos()[0].contains(QString("key=%1").arg(CHAVE_SALVA)));
    QCOMPARE(roteiro->quantas("aviso"), 0);
    // The server dies with this slot, so the base goes back to a local address.
    qputenv("CORVELALAB_YOUTUBE_API_BASE", "http://127.0.0.1:9");
  }

  // The second value starts like an OAuth code and also ends like a Client ID. It must be reported
  // as a code, which fixes the order of the two checks.
  void salvar_recusa_formatos_errados() {
    const struct {
      const char* valor;
      const char* titulo;
      const char* texto;
    } casos[] = {
        {"   ", "Chave ausente", "Informe uma chave antes de salvar."},
        {"4/0AeanS-codigo.apps.googleusercontent.com", "Formato incorreto",
         "Isso parece ser um código OAuth, não uma chave de API."},
        {"1234-abc.apps.googleusercontent.com", "Formato incorreto",
         "Isso parece ser um Client ID OAuth, não uma chave de API."},
        {"sk-outra-coisa-qualquer-bem-longa", "Formato incorreto", "Verifique o valor informado."},
    };
    for (const auto& caso : casos) {
      ConfiguracaoAPI janela;
      janela.findChild<QLineEdit*>("campo_chave")->setText(QString::fromUtf8(caso.valor));
      botao(&janela, "Salvar chave")->click();
      const Caixa aviso = roteiro->ultima();
      QCOMPARE(aviso.tipo, QString("aviso"));
      QCOMPARE(aviso.titulo, QString::fromUtf8(caso.titulo));
      QVERIFY2(aviso.texto.endsWith(QString::fromUtf8(caso.texto)), qPrintable(aviso.texto));
      // init removed the file, so its presence here would mean a refused value was written.
      QVERIFY(!std::filesystem::exists(CAMINHO_CREDENCIAIS()));
    }
    QVERIFY(roteiro->ultima().texto.contains("AIza"));
  }

  // Saving and testing apply different rules. "  AIzaCurta  " is trimmed to nine characters and
  // saved for its prefix, but the test rejects it as incomplete before sending a request.
  void chave_curta_com_prefixo_e_salva_aparada_e_o_teste_nao_consulta_a_api() {
    ServidorFalso servidor(200, "{}");
    qputenv("CORVELALAB_YOUTUBE_API_BASE", servidor.base().toUtf8());
    ConfiguracaoAPI janela;
    auto* campo = janela.findChild<QLineEdit*>("campo_chave");
    campo->setText("  AIzaCurta  ");
    botao(&janela, "Salvar chave")->click();
    QCOMPARE(roteiro->caixas.size(), size_t(0));
    QCOMPARE(obter_chave_api(), std::string("AIzaCurta"));
    QCOMPARE(campo->text(), QString::fromStdString(mascarar_chave_api("AIzaCurta")));
    QVERIFY(janela.mascara_exibida());
    QCOMPARE(resultado(&janela),
             QString::fromUtf8("Chave salva localmente em:\n%1\nEla não foi incluída no código-fonte.")
                 .arg(QString::fromStdString(CAMINHO_CREDENCIAIS().string())));

    botao(&janela, "Testar chave")->click();
    QTRY_COMPARE(resultado(&janela), QString::fromUtf8("Chave ausente ou incompleta."));
    QCOMPARE(roteiro->ultima().titulo, QString::fromUtf8("Conexão não validada"));
    QCOMPARE(roteiro->ultima().texto, QString::fromUtf8("Chave ausente ou incompleta."));
    QVERIFY(servidor.pedidos().isEmpty());
    qputenv("CORVELALAB_YOUTUBE_API_BASE", "http://127.0.0.1:9");
  }
};

CORVELA_UI_TEST_MAIN(TesteConfiguracaoAPI)
#include "test_configuracao_api.moc"
