// The text the versions panel shows for the selected version.
#include <QLocale>

#include "common/celula.h"
#include "common/tempo.h"
#include "components/estilo.h"
#include "components/nome_versao.h"
#include "modules/versoes.h"

namespace corvela {

namespace {

// Brazilian grouping, so 1234567 becomes "1.234.567".
QString numero(int64_t n) { return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(static_cast<qlonglong>(n)); }

QString quando(const std::string& iso) { return qtexto(data_legivel(iso).value_or(iso)); }

// The researcher's parameters; the store's own bookkeeping (names starting with "_") is left out.
QString parametros(const Object& valores) {
  // Each parameter brings its own leading line break, so the result can follow the "Parâmetros:"
  // label directly. Key and value go through one arg call, which replaces both markers in a single
  // pass; a key containing "%2" therefore stays as it is.
  QString texto;
  for (const auto& [chave, valor] : valores)
    if (!chave.empty() && chave[0] != '_')
      texto += QString::fromUtf8("\n  %1: %2").arg(qtexto(chave), qtexto(_texto(valor)));
  return texto.isEmpty() ? QString::fromUtf8("\n  nenhum") : texto;
}

// Falls back to the bare identifier when the version is not in the list, so a parent that is not
// listed can still be named.
QString nome_de(const std::string& id, const std::vector<VersaoNaArvore>& todas) {
  for (const auto& v : todas)
    if (v.versao.dataset_id == id) return nome_versao(v.versao.nome, v.versao.versao, v.versao.etapa);
  return qtexto(id);
}

}  // namespace

// `todas` serves just to turn the parent's identifier into a name; the remaining text comes from
// the item itself.
QString detalhes_da_versao(const VersaoNaArvore& item, const std::vector<VersaoNaArvore>& todas) {
  const VersaoDataset& v = item.versao;
  QString texto = nome_versao(v.nome, v.versao, v.etapa);
  if (v.ativa) texto += QString::fromUtf8("  (dataset ativo)");
  texto += QString::fromUtf8("\nIdentificador: %1").arg(qtexto(v.dataset_id));
  texto += QString::fromUtf8("\nRegistros: %1 · Criado em: %2").arg(numero(v.registros), quando(v.criado_em));
  texto += v.pai ? QString::fromUtf8("\nDerivado de: %1").arg(nome_de(*v.pai, todas))
                 : QString::fromUtf8("\nOrigem: importação ou coleta (sem versão anterior)");
  texto += QString::fromUtf8("\nParâmetros:") + parametros(v.parametros);
  // The processing record is optional; a version without one gets an explicit line, so its absence
  // is visible.
  if (const auto& p = v.processamento) {
    texto += QString::fromUtf8("\nProcessamento: %1 · %2 · %3 · versão do programa %4")
                 .arg(rotulo_etapa(p->operacao), qtexto(p->status), quando(p->criado_em), qtexto(p->app_version));
  } else {
    texto += QString::fromUtf8("\nProcessamento: nenhum registrado");
  }
  texto += QString::fromUtf8("\nDecisões humanas: %1 · Análises por IA: %2 · Exportações: %3")
               .arg(numero(v.decisoes), numero(v.analises_ia), numero(v.exportacoes));
  return texto;
}

}  // namespace corvela
