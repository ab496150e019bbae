/*
 * Applies the thematic dictionary to a table or to a stored dataset and records the result with
 * the dictionary's provenance. `RegistroDaClassificacao` first settles which dictionary applies,
 * then the classifier is built from it, and `gravar` wraps the writing of the new version. The
 * table version classifies before `gravar`; the batch version classifies inside it, as the records
 * are read. The caller's `DicionarioDaClassificacao` is updated along the way, so it carries state
 * from one run to the next.
 */
#include "services/stage_actions/acao_classificacao.h"

#include <functional>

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
  // Dictionaries in another known format are converted to a table of terms and returned without
  // the column check; everything else is read like a corpus and has to bring both columns.
  if (e_dicionario_de_outro_formato(caminho)) return ler_dicionario_de_outro_formato(caminho).termos;
  RecordTable t = ler_corpus(caminho);
  if (!t.has_column("categoria") || !t.has_column("termo"))
    throw ValueError("O arquivo precisa conter as colunas categoria e termo.");
  return t;
}

namespace {

constexpr const char* NOME = "Classificação lexical";
constexpr const char* ETAPA = "classificação lexical";

// A null member becomes empty text, so a run without a project or an outside source records "" in
// those parameters.
Value membro_ou_vazio(const Object& o, std::string_view chave) {
  const Value& v = o.get(chave);
  return v.is_null() ? Value("") : v;
}

// Stores the version that `derivar` writes, with the provenance of the
// dictionary applied, in one transaction with the outside dictionary's
// registration. With a project and no outside file waiting, the active
// dictionary is read again first: another screen may have saved a newer
// version since this one was read.
class RegistroDaClassificacao {
 public:
  // Has to run before the classifier is built, because it may replace `dicionario.tabela`. The
  // version data and the table are refreshed together so that the recorded id and hash belong to
  // the terms applied.
  RegistroDaClassificacao(ProjectStore* store, DicionarioDaClassificacao& dicionario)
      : store_(store), dicionario_(dicionario), registra_(store && dicionario.origem_pendente) {
    if (store_ && !registra_) {
      info_ = store_->dicionario_ativo_info();
      dicionario_.tabela = store_->dicionario_ativo();
    }
  }

  using Derivar = std::function<std::optional<std::string>(const Object& parametros)>;
  std::optional<std::string> gravar(const Acompanhamento& acompanhamento, const Derivar& derivar) {
    GravacaoDaEtapa gravacao(store_);
    Object fonte;
    // The file is registered as a source, its table is saved as a new dictionary version, and the
    // version data is read back so the parameters can name that version.
    if (registra_) {
      fonte = store_->registrar_fonte_auxiliar(*dicionario_.origem_pendente, "dicionário temático");
      store_->salvar_dicionario(dicionario_.tabela,
                                "Dicionário importado — " + dicionario_.origem_pendente->filename().string());
      // The outside source is named only while the version saved from it is still the active one.
      // If the file became version A and the project has since moved to B, the ids differ and the
      // source fields stay empty. Without a project the caller's record is used as it is.
      info_ = store_->dicionario_ativo_info();
    } else if (!store_ || _texto(info_.get("dictionary_id")) == dicionario_.dicionario_da_fonte) {
      fonte = dicionario_.fonte;
    }
    Object parametros{{"dicionario_linhas", static_cast<int64_t>(dicionario_.tabela.rows())},
                      {"dicionario_id", membro_ou_vazio(info_, "dictionary_id")},
                      {"dicionario_versao", membro_ou_vazio(info_, "version")},
                      {"dicionario_hash", membro_ou_vazio(info_, "dictionary_hash")},
                      {"dicionario_origem", membro_ou_vazio(fonte, "name")},
                      {"dicionario_fonte_id", membro_ou_vazio(fonte, "source_id")},
                      {"dicionario_fonte_hash", membro_ou_vazio(fonte, "hash")}};
    std::optional<std::string> id = derivar(parametros);
    // Checked once more after the version is written, so that a stop asked for during the writing
    // still comes before the conclusion.
    acompanhamento.verificar();
    gravacao.concluir();
    // Only a committed registration ends the outside dictionary's wait: a
    // failed run registers it again next time.
    if (registra_) {
      dicionario_.fonte = std::move(fonte);
      dicionario_.dicionario_da_fonte = _texto(info_.get("dictionary_id"));
      dicionario_.origem_pendente.reset();
    }
    return id;
  }

 private:
  ProjectStore* store_;
  // A reference to the caller's object, which must outlive this one: a successful run changes its
  // source and clears its pending file.
  DicionarioDaClassificacao& dicionario_;
  // Decided once at construction, so it still holds after the pending path is cleared.
  bool registra_;
  Object info_;
};

// Classifies one batch and counts what it gave.
RecordTable classificar_contando(ClassificadorLexical& classificador, const RecordTable& corpus,
                                 const Acompanhamento& acompanhamento, ResultadoClassificacao& r) {
  // The counts are added to `r`, not set, so batches add up: 400 of 1000 rows and then 100 of 500
  // give 500 of 1500.
  RecordTable t = classificador.classificar(corpus, "texto", acompanhamento);
  r.registros += t.rows();
  r.classificados += contar_classificados(t);
  return t;
}

}  // namespace

ResultadoClassificacao classificar_e_registrar(ProjectStore* store, const RecordTable& corpus,
                                               const std::optional<std::string>& origem_id,
                                               DicionarioDaClassificacao& dicionario,
                                               const Acompanhamento& acompanhamento) {
  RegistroDaClassificacao registro(store, dicionario);
  ClassificadorLexical classificador(dicionario.tabela);
  ResultadoClassificacao r;
  r.tabela = classificar_contando(classificador, corpus, acompanhamento.no_passo("Classificando"), r);
  // Called once every row has gone through the classifier. In the batch version that point comes
  // only after `gravar`, which is where the rows are classified.
  classificador.registrar();
  r.dataset_id = registro.gravar(acompanhamento, [&](const Object& parametros) {
    return criar_derivado(store, r.tabela, NOME, ETAPA, parametros, "", origem_id, acompanhamento.no_passo("Gravando"));
  });
  return r;
}

ResultadoClassificacao classificar_dataset_e_registrar(ProjectStore& store, const std::string& dataset_id,
                                                       DicionarioDaClassificacao& dicionario,
                                                       const Acompanhamento& acompanhamento, size_t linhas_por_lote) {
  RegistroDaClassificacao registro(&store, dicionario);
  ClassificadorLexical classificador(dicionario.tabela);
  ResultadoClassificacao r;
  const Acompanhamento classificando = acompanhamento.no_passo("Classificando");
  r.dataset_id = registro.gravar(acompanhamento, [&](const Object& parametros) {
    return store.criar_dataset_derivado_em_lotes(
        dataset_id,
        [&](const RecordTable& lote, size_t antes, size_t total) {
          // `na_parte` places this batch's progress within the whole dataset, from the rows
          // already read and the total. The returned table goes straight to the store, so
          // `r.tabela` stays empty.
          return classificar_contando(classificador, lote, classificando.na_parte(antes, total), r);
        },
        NOME, ETAPA, parametros, "", acompanhamento.no_passo("Gravando"), linhas_por_lote);
  });
  classificador.registrar();
  return r;
}

size_t contar_classificados(const RecordTable& classificado) {
  // A table without the column has not been classified, so it counts 0 instead of failing.
  if (!classificado.has_column("categorias_lexicais")) return 0;
  size_t n = 0;
  for (const Value& v : classificado.column("categorias_lexicais").cells)
    if (_texto(v) != "não classificado") ++n;
  return n;
}

}  // namespace corvela
