#include "modules/telas.h"

#include "modules/analise_exploratoria.h"
#include "modules/analise_ia.h"
#include "modules/ensaio_metodologico.h"
#include "modules/modulo_base.h"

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
              tela_base("Coleta de comentários",
                        "Informe um link, IDs de vídeos ou uma playlist do YouTube e colete comentários públicos. "
                        "Cada coleta cria uma nova versão do dataset.")),
      entrada(
          "02  Limpeza e anonimização", "Tratamento",
          tela_base("Limpeza e anonimização",
                    "Continue com o dataset ativo ou importe um CSV/Excel. Cada processamento cria uma nova versão.")),
      entrada("03  Dicionário temático", "Dicionario",
              tela_base("Dicionário temático",
                        "Cadastre categorias e termos em uma tabela editável. Um projeto novo começa sem conteúdo "
                        "temático.")),
      entrada("04  Classificação lexical", "Classificacao",
              tela_base("Classificação lexical",
                        "Continue com o dataset ativo ou importe um corpus e um dicionário. O resultado será salvo "
                        "como nova versão.")),
      entrada("05  Amostragem", "Amostragem",
              tela_base("Amostragem",
                        "Selecione uma coluna do dataset ativo e crie uma amostra derivada, sem apagar a versão "
                        "anterior.")),
      entrada("06  Exportação", "Exportacao",
              tela_base("Exportação",
                        "Exporte opcionalmente o dataset ativo para Iramuteq, QDA Miner Lite, CSV, Excel ou DOCX.")),
      entrada("07  Relatório metodológico", "Relatorio",
              tela_base("Relatório metodológico",
                        "Documente pergunta, critérios, decisões, versões, linhagem e limitações do estudo.")),
      entrada("Análise exploratória (opcional)", "AnaliseExploratoria",
              [](QWidget* parent, std::shared_ptr<ProjectStore> projeto) -> ModuloBase* {
                return new AnaliseExploratoria(parent, std::move(projeto));
              }),
      entrada("08  Categorização assistida por IA", "AnaliseIA",
              [](QWidget* parent, std::shared_ptr<ProjectStore> projeto) -> ModuloBase* {
                return new AnaliseIA(parent, std::move(projeto));
              }),
      entrada("Ensaio metodológico (opcional)", "EnsaioMetodologico",
              [](QWidget* parent, std::shared_ptr<ProjectStore> projeto) -> ModuloBase* {
                return new EnsaioMetodologico(parent, std::move(projeto));
              }),
  };
  return entradas;
}

}  // namespace corvela
