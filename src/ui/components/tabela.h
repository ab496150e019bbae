#pragma once
// The headings-only tables of the screens.
#include <QString>
#include <QStringList>

class QTableWidget;
class QWidget;

namespace corvela {

inline constexpr int LARGURA_COLUNA = 150;

// "data_publicacao" → "Data Publicacao": underscores become blanks and each
// word starts with a capital letter and goes on in lower case.
QString formatar_cabecalho(const QString& coluna);
// The Portuguese title people read for a known stored column
// ("data_publicacao" → "Data de publicação"); `formatar_cabecalho` for any other.
QString titulo_coluna(const QString& coluna);
// Gives the table these columns: readable titles with the stored name in the
// tooltip, 150 px, left-aligned.
void definir_colunas(QTableWidget* tabela, const QStringList& colunas);
// A read-only table about ten rows tall with one column per name.
QTableWidget* criar_tabela(QWidget* parent, const QStringList& colunas);

}  // namespace corvela
