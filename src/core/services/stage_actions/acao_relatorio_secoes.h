#pragma once
// The sections of the methods report that a project fills, each built from
// one reading of the project (its versions, sources and records).
#include <map>
#include <string>
#include <vector>

#include "services/corpus/exportacao_relatorio.h"
#include "services/project_store/project_store.h"

namespace corvela {

struct LeituraDoProjeto {
  explicit LeituraDoProjeto(ProjectStore& s);
  ProjectStore& store;
  std::vector<VersaoDataset> versoes;
  std::map<std::string, const VersaoDataset*, std::less<>> por_id;
  // From the import or collection to the active dataset.
  std::vector<const VersaoDataset*> cadeia;
  std::vector<GrupoDecisoes> decisoes;
  std::vector<GrupoAnalisesIA> analises;

  const VersaoDataset* versao(std::string_view dataset_id) const;
  // The dataset's name, with its version when the name has more than one.
  std::string nome_da_versao(std::string_view dataset_id) const;
};

// A collection's or import's parameters in words: videos, playlist, limit, replies.
std::string parametros_da_coleta(const Object& parametros);

std::vector<BlocoRelatorio> blocos_projeto(const LeituraDoProjeto& l);
std::vector<BlocoRelatorio> blocos_dataset_ativo(const LeituraDoProjeto& l);
std::vector<BlocoRelatorio> blocos_cobertura(const LeituraDoProjeto& l);
std::vector<BlocoRelatorio> blocos_fontes(const LeituraDoProjeto& l);
std::vector<BlocoRelatorio> blocos_cadeia(const LeituraDoProjeto& l);
std::vector<BlocoRelatorio> blocos_analises_ia(const LeituraDoProjeto& l);
std::vector<BlocoRelatorio> blocos_decisoes(const LeituraDoProjeto& l);
std::vector<BlocoRelatorio> blocos_confiabilidade(const LeituraDoProjeto& l);
std::vector<BlocoRelatorio> blocos_intervencao_ia(const LeituraDoProjeto& l);
std::vector<BlocoRelatorio> blocos_exportacoes(const LeituraDoProjeto& l);
std::vector<BlocoRelatorio> blocos_limitacoes(const LeituraDoProjeto& l);
std::vector<BlocoRelatorio> blocos_diario(const LeituraDoProjeto& l);

}  // namespace corvela
