#pragma once
// The demonstration's short tutorial: for each stage screen, what the stage
// does, what to click first and what the demonstration already holds there,
// the last read from the project itself.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/value.h"
#include "services/project_store/registros_relatorio.h"
#include "services/project_store/versao_dataset.h"

namespace corvela {

class ProjectStore;

// What the tutorial counts in the demonstration.
struct ConteudoDemonstracao {
  std::vector<VersaoDataset> versoes;
  Object dicionario;  // `name`, `version` of the active dictionary
  int64_t termos = 0;
  int64_t categorias_dicionario = 0;
  // Records of the classified version by `categorias_lexicais`, and of the sample by `categoria_assistida`.
  std::vector<std::pair<std::string, int64_t>> por_categoria_lexical;
  std::vector<std::pair<std::string, int64_t>> por_estrato;
  int64_t fontes_do_ativo = 0;
  bool ativo_tem_respostas = false;  // the active version has `comentario_pai`
  std::vector<ExportacaoRegistrada> exportacoes;
  int64_t resultados_exploratorios = 0;
  int64_t eventos = 0;
};

// Reads only: the read-only demonstration allows nothing else.
ConteudoDemonstracao ler_conteudo_demonstracao(const ProjectStore& store);

struct OrientacaoEtapa {
  std::string faz;
  std::string primeiro_passo;
  std::string contem;
};

// The stage screens with an entry, by class name ("Coleta", "AnaliseIA", …), in the sidebar's order.
const std::vector<std::string>& telas_do_tutorial();
// The entry of a stage screen; none for a name without one.
std::optional<OrientacaoEtapa> orientacao_da_etapa(std::string_view tela, const ConteudoDemonstracao& conteudo);

}  // namespace corvela
