#include "services/stage_actions/acao_limpeza.h"

#include "common/celula.h"
#include "common/errors.h"
#include "services/corpus/limpeza.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/gravacao_etapa.h"
#include "services/stage_actions/importacao.h"

namespace corvela {

size_t contar_pendentes_limpeza(const RecordTable& sugestoes) {
  if (!sugestoes.has_column("status_revisao")) return sugestoes.rows();
  size_t n = 0;
  for (const Value& v : sugestoes.column("status_revisao").cells) {
    std::string s = _texto(v);
    if (s == "Sugerido" || s == "Em revisão") ++n;
  }
  return n;
}

RecordTable aceitar_pendentes_limpeza(const RecordTable& sugestoes) {
  RecordTable t = sugestoes;
  std::vector<Value> limpeza_status =
      t.has_column("limpeza_status") ? t.column("limpeza_status").cells : std::vector<Value>(t.rows());
  if (!t.has_column("status_revisao")) {
    t.set_column("limpeza_status", std::vector<Value>(t.rows(), Value("aceita")), "object");
    return t;
  }
  std::vector<Value> status = t.column("status_revisao").cells;
  for (size_t i = 0; i < t.rows(); ++i) {
    std::string s = _texto(status[i]);
    if (s == "Sugerido" || s == "Em revisão" || s == "pendente") {
      status[i] = Value("Aceito");
      limpeza_status[i] = Value("aceita");
    }
  }
  t.set_column("status_revisao", std::move(status), "object");
  t.set_column("limpeza_status", std::move(limpeza_status), "object");
  return t;
}

ResultadoEtapa processar_limpeza(ProjectStore* store, const RecordTable& corpus,
                                 const std::optional<std::string>& origem_id, bool remover_urls, bool anonimizar,
                                 const RecordTable* sugestoes) {
  if (corpus.empty()) throw ValueError("Selecione um corpus antes de processar.");
  ResultadoEtapa r;
  r.tabela = sugestoes ? aplicar_sugestoes_limpeza(*sugestoes) : limpar_anonimizar(corpus, remover_urls, anonimizar);
  Object parametros{{"remover_urls", remover_urls},
                    {"remover_emails", true},
                    {"anonimizar", anonimizar},
                    {"revisao_sugestoes", sugestoes != nullptr}};
  GravacaoDaEtapa gravacao(store);
  r.dataset_id =
      criar_derivado(store, r.tabela, "Limpeza e anonimização", "limpeza e anonimização", parametros, "", origem_id);
  if (!store) return r;
  std::string pesquisador = store->info().researcher;
  if (sugestoes && r.dataset_id) {
    store->registrar_decisoes_humanas(*r.dataset_id, *sugestoes, pesquisador, "aceita",
                                      "Aceitação explícita das sugestões de limpeza na interface.");
  } else if (origem_id) {
    store->registrar_decisoes_humanas(
        *origem_id, r.tabela, pesquisador.empty() ? "não informado" : pesquisador, "confirmada",
        "Confirmação explícita do processamento determinístico pelo botão Processar corpus.");
  }
  gravacao.concluir();
  return r;
}

}  // namespace corvela
