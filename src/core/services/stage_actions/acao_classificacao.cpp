#include "services/stage_actions/acao_classificacao.h"

#include "common/celula.h"
#include "common/errors.h"
#include "services/corpus/corpus.h"
#include "services/corpus/dicionarios.h"
#include "services/corpus/lexical.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/gravacao_etapa.h"
#include "services/stage_actions/importacao.h"

namespace corvela {

DicionarioDaClassificacao dicionario_inicial(ProjectStore* store) {
  DicionarioDaClassificacao d;
  if (store) d.tabela = store->dicionario_ativo();
  return d;
}

RecordTable ler_dicionario_externo(const std::filesystem::path& caminho) {
  if (e_dicionario_de_outro_formato(caminho)) return ler_dicionario_de_outro_formato(caminho).termos;
  RecordTable t = ler_corpus(caminho);
  if (!t.has_column("categoria") || !t.has_column("termo"))
    throw ValueError("O arquivo precisa conter as colunas categoria e termo.");
  return t;
}

namespace {

Value membro_ou_vazio(const Object& o, std::string_view chave) {
  const Value& v = o.get(chave);
  return v.is_null() ? Value("") : v;
}

}  // namespace

ResultadoEtapa classificar_e_registrar(ProjectStore* store, const RecordTable& corpus,
                                       const std::optional<std::string>& origem_id,
                                       DicionarioDaClassificacao& dicionario, const Acompanhamento& acompanhamento) {
  bool registra_dicionario = store && dicionario.origem_pendente;
  Object info;
  if (store && !registra_dicionario) {
    // Another screen may have saved a newer version since this one was read.
    info = store->dicionario_ativo_info();
    dicionario.tabela = store->dicionario_ativo();
  }
  ResultadoEtapa r;
  r.tabela = classificar_lexical(corpus, dicionario.tabela, "texto", acompanhamento.no_passo("Classificando"));
  GravacaoDaEtapa gravacao(store);
  Object fonte;
  if (registra_dicionario) {
    fonte = store->registrar_fonte_auxiliar(*dicionario.origem_pendente, "dicionário temático");
    store->salvar_dicionario(dicionario.tabela,
                             "Dicionário importado — " + dicionario.origem_pendente->filename().string());
    info = store->dicionario_ativo_info();
  } else if (!store || _texto(info.get("dictionary_id")) == dicionario.dicionario_da_fonte) {
    fonte = dicionario.fonte;
  }
  Object parametros{{"dicionario_linhas", static_cast<int64_t>(dicionario.tabela.rows())},
                    {"dicionario_id", membro_ou_vazio(info, "dictionary_id")},
                    {"dicionario_versao", membro_ou_vazio(info, "version")},
                    {"dicionario_hash", membro_ou_vazio(info, "dictionary_hash")},
                    {"dicionario_origem", membro_ou_vazio(fonte, "name")},
                    {"dicionario_fonte_id", membro_ou_vazio(fonte, "source_id")},
                    {"dicionario_fonte_hash", membro_ou_vazio(fonte, "hash")}};
  r.dataset_id = criar_derivado(store, r.tabela, "Classificação lexical", "classificação lexical", parametros, "",
                                origem_id, acompanhamento.no_passo("Gravando"));
  acompanhamento.verificar();
  gravacao.concluir();
  // Only a committed registration ends the outside dictionary's wait: a failed
  // run registers it again next time.
  if (registra_dicionario) {
    dicionario.fonte = std::move(fonte);
    dicionario.dicionario_da_fonte = _texto(info.get("dictionary_id"));
    dicionario.origem_pendente.reset();
  }
  return r;
}

size_t contar_classificados(const RecordTable& classificado) {
  if (!classificado.has_column("categorias_lexicais")) return 0;
  size_t n = 0;
  for (const Value& v : classificado.column("categorias_lexicais").cells)
    if (_texto(v) != "não classificado") ++n;
  return n;
}

}  // namespace corvela
