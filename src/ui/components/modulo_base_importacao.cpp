// Importing an outside corpus file as a dataset of the project.
#include "components/modulo_base.h"
#include "services/corpus/corpus.h"
#include "services/project_store/project_store.h"

namespace corvela {

std::optional<std::string> ModuloBase::importar_externo(RecordTable& frame, const std::filesystem::path& caminho,
                                                        const std::string& etapa) {
  if (!projeto) return std::nullopt;
  garantir_record_id(frame);
  OpcoesImportacao opcoes;
  opcoes.stage = etapa;
  opcoes.source_path = caminho;
  opcoes.source_format = formato_da_fonte(caminho);
  opcoes.mapping = Value(inferir_mapeamento_colunas(frame));
  return projeto->importar_dataframe(frame, caminho.stem().string(), opcoes);
}

}  // namespace corvela
