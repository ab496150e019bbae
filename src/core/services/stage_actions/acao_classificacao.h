#pragma once
// The classification stage: apply the thematic dictionary, register an outside
// dictionary file once (copied and hashed into the project, saved as a new
// version), and store the classified table with the dictionary's provenance.
#include <filesystem>
#include <optional>
#include <string>

#include "common/acompanhamento.h"
#include "common/record_table.h"
#include "common/value.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/resultado_etapa.h"

namespace corvela {

struct DicionarioDaClassificacao {
  RecordTable tabela;
  // An outside file chosen but not yet registered in the project.
  std::optional<std::filesystem::path> origem_pendente;
  // The registration record (source_id, name, path, hash) of the last outside file registered.
  Object fonte;
  // The dictionary version that file was saved as: the source is recorded only while it is applied.
  std::string dicionario_da_fonte;
};

// The project's active dictionary (empty without a project).
DicionarioDaClassificacao dicionario_inicial(ProjectStore* store);
// Reads an outside dictionary file; it must have `categoria` and `termo`.
RecordTable ler_dicionario_externo(const std::filesystem::path& caminho);

// The stored version with the rows classified and those with a category.
struct ResultadoClassificacao : ResultadoEtapa {
  size_t registros = 0;
  size_t classificados = 0;
};

// With a project and no outside file waiting, the active dictionary is read
// again first, so that the version applied is the version recorded. A stop
// through `acompanhamento` stores nothing.
ResultadoClassificacao classificar_e_registrar(ProjectStore* store, const RecordTable& corpus,
                                               const std::optional<std::string>& origem_id,
                                               DicionarioDaClassificacao& dicionario,
                                               const Acompanhamento& acompanhamento = {});
// The same for a stored version, read and written batch by batch: the
// classified table is never held whole, and the result carries none.
ResultadoClassificacao classificar_dataset_e_registrar(ProjectStore& store, const std::string& dataset_id,
                                                       DicionarioDaClassificacao& dicionario,
                                                       const Acompanhamento& acompanhamento = {},
                                                       size_t linhas_por_lote = LINHAS_POR_LOTE_LIDO);

// Rows whose `categorias_lexicais` is not "não classificado".
size_t contar_classificados(const RecordTable& classificado);

}  // namespace corvela
