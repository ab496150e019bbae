/*
 * Holds the fixed table that ties each sidebar label to a class name and to a function that builds
 * the screen. Listing a screen does not create it: a widget exists only once its factory is called
 * with a parent and a project. The order of the entries is the order of the sidebar.
 */
#include "modules/telas.h"

#include "modules/amostragem.h"
#include "modules/analise_exploratoria.h"
#include "modules/analise_ia.h"
#include "modules/classificacao.h"
#include "modules/coleta.h"
#include "modules/confiabilidade.h"
#include "modules/dicionario.h"
#include "modules/ensaio_metodologico.h"
#include "modules/exportacao.h"
#include "modules/redes.h"
#include "modules/relatorio.h"
#include "modules/tratamento.h"
#include "modules/versoes.h"

namespace corvela {

namespace {

// Every stage screen takes (parent, project).
template <class Tela>
FabricaTela tela() {
  // The lambda captures nothing, so one factory can be called again for another project and
  // returns a new widget each time.
  return [](QWidget* parent, std::shared_ptr<ProjectStore> projeto) -> ModuloBase* {
    return new Tela(parent, std::move(projeto));
  };
}

// Both texts are decoded as UTF-8 because the labels contain accents and symbols.
EntradaBarraLateral entrada(const char* rotulo, const char* classe, FabricaTela fabrica) {
  return {QString::fromUtf8(rotulo), QString::fromUtf8(classe), std::move(fabrica)};
}

}  // namespace

const std::vector<EntradaBarraLateral>& entradas_barra_lateral() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. The first entry has a null factory and an empty class name: callers must test the
  // factory before calling it, since an empty std::function throws.
  static const std::vector<EntradaBarraLateral> entradas = {
      entrada("⌂  Visão geral", "", nullptr),
      entrada("☰  Versões", "Versoes", tela<Versoes>()),
      entrada("01  Coleta de comentários", "Coleta", tela<Coleta>()),
      entrada("02  Limpeza e anonimização", "Tratamento", tela<Tratamento>()),
      entrada("03  Dicionário temático", "Dicionario", tela<Dicionario>()),
      entrada("04  Classificação lexical", "Classificacao", tela<Classificacao>()),
      entrada("05  Amostragem", "Amostragem", tela<Amostragem>()),
      entrada("06  Exportação", "Exportacao", tela<Exportacao>()),
      entrada("07  Relatório metodológico", "Relatorio", tela<Relatorio>()),
      entrada("Análise exploratória (opcional)", "AnaliseExploratoria", tela<AnaliseExploratoria>()),
      entrada("Redes de interação", "Redes", tela<Redes>()),
      entrada("08  Categorização assistida por IA", "AnaliseIA", tela<AnaliseIA>()),
      entrada("Confiabilidade da codificação", "Confiabilidade", tela<Confiabilidade>()),
      entrada("Ensaio metodológico (opcional)", "EnsaioMetodologico", tela<EnsaioMetodologico>()),
  };
  return entradas;
}

}  // namespace corvela
