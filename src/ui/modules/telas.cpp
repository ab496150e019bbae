#include "modules/telas.h"

#include "modules/amostragem.h"
#include "modules/analise_exploratoria.h"
#include "modules/classificacao.h"
#include "modules/coleta.h"
#include "modules/ensaio_metodologico.h"
#include "modules/exportacao.h"
#include "modules/modulo_base.h"
#include "modules/relatorio.h"

namespace corvela {

namespace {

// A stage whose own screen is not built yet: the common layout, nothing to run.
class TelaEmPreparo : public ModuloBase {
 public:
  using ModuloBase::ModuloBase;
  void executar() override {}
};

FabricaTela tela_base(const char* titulo, const char* descricao) {
  return [titulo, descricao](QWidget* parent, std::shared_ptr<ProjectStore> projeto) -> ModuloBase* {
    return new TelaEmPreparo(parent, QString::fromUtf8(titulo), QString::fromUtf8(descricao), std::move(projeto));
  };
}

EntradaBarraLateral entrada(const char* rotulo, const char* classe, FabricaTela fabrica) {
  return {QString::fromUtf8(rotulo), QString::fromUtf8(classe), std::move(fabrica)};
}

}  // namespace

const std::vector<EntradaBarraLateral>& entradas_barra_lateral() {
  static const std::vector<EntradaBarraLateral> entradas = {
      entrada("⌂  Visão geral", "", nullptr),
      entrada("01  Coleta de comentários", "Coleta",
              [](QWidget* parent, std::shared_ptr<ProjectStore> projeto) -> ModuloBase* {
                return new Coleta(parent, std::move(projeto));
              }),
      entrada(
          "02  Limpeza e anonimização", "Tratamento",
          tela_base("Limpeza e anonimização",
                    "Continue com o dataset ativo ou importe um CSV/Excel. Cada processamento cria uma nova versão.")),
      entrada("03  Dicionário temático", "Dicionario",
              tela_base("Dicionário temático",
                        "Cadastre categorias e termos em uma tabela editável. Um projeto novo começa sem conteúdo "
                        "temático.")),
      entrada("04  Classificação lexical", "Classificacao",
              [](QWidget* parent, std::shared_ptr<ProjectStore> projeto) -> ModuloBase* {
                return new Classificacao(parent, std::move(projeto));
              }),
      entrada("05  Amostragem", "Amostragem",
              [](QWidget* parent, std::shared_ptr<ProjectStore> projeto) -> ModuloBase* {
                return new Amostragem(parent, std::move(projeto));
              }),
      entrada("06  Exportação", "Exportacao",
              [](QWidget* parent, std::shared_ptr<ProjectStore> projeto) -> ModuloBase* {
                return new Exportacao(parent, std::move(projeto));
              }),
      entrada("07  Relatório metodológico", "Relatorio",
              [](QWidget* parent, std::shared_ptr<ProjectStore> projeto) -> ModuloBase* {
                return new Relatorio(parent, std::move(projeto));
              }),
      entrada("Análise exploratória (opcional)", "AnaliseExploratoria",
              [](QWidget* parent, std::shared_ptr<ProjectStore> projeto) -> ModuloBase* {
                return new AnaliseExploratoria(parent, std::move(projeto));
              }),
      entrada("08  Categorização assistida por IA", "AnaliseIA",
              tela_base("Categorização e análise contextual assistida por IA",
                        "Use a IA como apoio interpretativo para gírias, expressões idiomáticas, metáforas, duplo "
                        "sentido e referências culturais. A validação do pesquisador permanece necessária.")),
      entrada("Ensaio metodológico (opcional)", "EnsaioMetodologico",
              [](QWidget* parent, std::shared_ptr<ProjectStore> projeto) -> ModuloBase* {
                return new EnsaioMetodologico(parent, std::move(projeto));
              }),
  };
  return entradas;
}

}  // namespace corvela
