/*
 * Builds small SQLite-backed projects for UI tests and reads results back from them. Row content
 * depends only on the row number, so a test can state exact texts and counts.
 * projeto_com_registros imports such a table into a new store, while consultar and
 * adulterar_registro open their own connection to a database file.
 */
#include "projetos_teste.h"

#include <QLabel>
#include <QPushButton>

#include "ambiente_ui.h"
#include "common/celula.h"
#include "common/sqlite.h"
#include "services/project_store/project_store.h"

namespace corvela::teste_ui {

std::shared_ptr<ProjectStore> criar_projeto(const std::string& nome) {
  return ProjectStore::create(nova_pasta("projetos"), nome, "", "Equipe de teste");
}

RecordTable corpus_de_teste(int n) {
  RecordTable tabela;
  std::vector<Value> ids, videos, textos, datas;
  for (int i = 0; i < n; ++i) {
    ids.emplace_back("c" + std::to_string(i));
    // With n = 250 each video gets 50 rows; below n = 5 some videos have none.
    videos.emplace_back("v" + std::to_string(i % 5));
    std::string texto = "comentário número " + std::to_string(i);
    if (i == 0) {
      texto.clear();
      for (int k = 0; k < 600; ++k) texto += "á";
    }
    textos.emplace_back(texto);
    datas.emplace_back("2024-01-01T00:00:00Z");
  }
  tabela.set_column("comment_id", ids);
  tabela.set_column("video_id", videos);
  tabela.set_column("texto", textos);
  tabela.set_column("data_publicacao", datas);
  return tabela;
}

std::shared_ptr<ProjectStore> projeto_com_registros(const std::string& nome, int n) {
  auto projeto = criar_projeto(nome);
  OpcoesImportacao opcoes;
  opcoes.stage = "coleta";
  projeto->importar_dataframe(corpus_de_teste(n), "comentarios", opcoes);
  return projeto;
}

void adulterar_registro(const std::filesystem::path& banco) {
  Database db(banco);
  // Sets payload_json alone; no hash is recomputed here.
  db.exec(
      "UPDATE dataset_records SET payload_json = replace(payload_json, 'número 7', 'número 8') "
      "WHERE row_order = 7");
}

// "&Salvar && sair" becomes "Salvar & sair": after a removal the next character slides into
// position i, and ++i steps over it.
QString texto_visivel(const QAbstractButton* botao) {
  QString texto = botao->text();
  for (qsizetype i = 0; i < texto.size(); ++i)
    if (texto[i] == QChar('&')) texto.remove(i, 1);  // "&&" leaves one "&", skipped by the next step
  return texto;
}

QPushButton* botao_com_texto(QWidget* raiz, const QString& texto) {
  for (auto* botao : raiz->findChildren<QPushButton*>())
    if (texto_visivel(botao) == texto) return botao;
  return nullptr;
}

// The screen must have a descendant QLabel whose object name is "status".
QString status_de(const QWidget& tela) { return tela.findChild<QLabel*>("status")->text(); }

std::string consultar(const ProjectStore& projeto, const std::string& sql) {
  return _texto(Database(projeto.database_path()).scalar(sql));
}

QString q(const std::filesystem::path& caminho) { return QString::fromStdString(caminho.string()); }

}  // namespace corvela::teste_ui
