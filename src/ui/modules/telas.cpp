#include "modules/telas.h"

#include "modules/dicionario.h"
#include "modules/ensaio_metodologico.h"
#include "modules/modulo_base.h"
#include "modules/tratamento.h"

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

// A stage whose screen is built: its class takes (parent, project).
template <class Tela>
FabricaTela tela() {
  return [](QWidget* parent, std::shared_ptr<ProjectStore> projeto) -> ModuloBase* {
    return new Tela(parent, std::move(projeto));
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
      entrada("02  Limpeza e anonimização", "Tratamento", tela<Tratamento>()),
      entrada("03  Dicionário temático", "Dicionario", tela<Dicionario>()),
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
              tela_base("Análise exploratória",
                        "Consulte frequências, hapax, n-gramas, coocorrências, hashtags, emojis e descritores. Estes "
                        "resultados apoiam a leitura e não substituem a análise qualitativa.")),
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
