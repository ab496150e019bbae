// The versions of a project's datasets as a lineage tree, as the versions panel shows them.
#include "comando.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/versoes.h"

namespace corvela::cli {

namespace {

// Prints the lineage of a project's dataset versions as JSON. The tree comes from the versions
// stage already flattened into a sequence, and the handler turns each item into one object, using
// this helper for the processing run behind a version. Absent runs and absent parents become null,
// so the keys are the same in every row.
Value processamento(const std::optional<ProcessamentoVersao>& p) {
  if (!p) return Value();
  return Object{{"operacao", p->operacao},       {"status", p->status},         {"criado_em", p->criado_em},
                {"app_version", p->app_version}, {"entrada_id", p->entrada_id}, {"parametros", p->parametros}};
}

int versoes(const Argumentos& a, Saida& s) {
  auto store = ProjectStore::open(a.posicional(0));
  List linhas;
  for (const VersaoNaArvore& item : listar_versoes(*store)) {
    const VersaoDataset& v = item.versao;
    // The row order is the one received, and nivel and pai carry the tree: a reader can indent by
    // the first or rebuild the links by matching the second to a dataset_id.
    linhas.emplace_back(Object{{"nivel", item.nivel},
                               {"dataset_id", v.dataset_id},
                               {"pai", v.pai ? Value(*v.pai) : Value()},
                               {"etapa", v.etapa},
                               {"versao", v.versao},
                               {"nome", v.nome},
                               {"registros", v.registros},
                               {"criado_em", v.criado_em},
                               {"ativo", v.ativa},
                               {"parametros", v.parametros},
                               {"processamento", processamento(v.processamento)},
                               {"decisoes", v.decisoes},
                               {"analises_ia", v.analises_ia},
                               {"exportacoes", v.exportacoes}});
  }
  imprimir_json(s, Value(std::move(linhas)));
  return 0;
}

}  // namespace

// There is no text form to choose, as the handler prints JSON unconditionally.
void registrar_comandos_versoes(std::vector<DefinicaoComando>& l) {
  l.push_back({{"versoes",
                "PROJETO",
                "Lista as versões dos datasets em árvore de linhagem, com execução, decisões e exportações, em JSON.",
                {"PROJETO"},
                1,
                {}},
               versoes});
}

}  // namespace corvela::cli
