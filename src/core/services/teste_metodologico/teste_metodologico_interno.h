#pragma once
// The pieces of the methodological test run, shared by its source files.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/record_table.h"
#include "common/value.h"
#include "platform/http_client.h"

namespace corvela::ensaio {

inline constexpr const char* ETAPA_CHAVE = "a validação da chave";
inline constexpr const char* ETAPA_METADADOS = "a coleta de metadados";
inline constexpr const char* ETAPA_COMENTARIOS = "a coleta de comentários";
inline constexpr const char* NAO_CLASSIFICADO = "não classificado";

// One GET on the Data API with the key as `key`; every refusal becomes a user message.
Value _chamada_api(std::string_view recurso, Parametros parametros, std::string_view api_key, std::string_view etapa);

// The one-row table of metadados_video.csv from the `videos` answer.
RecordTable metadados_video(const Value& resposta, const std::string& video_id);

struct ColetaSeparada {
  RecordTable brutos;
  int64_t principais = 0;
  int64_t respostas = 0;
};
// Top-level comments and replies with limits of their own (replies counted over the video).
ColetaSeparada _coletar_separado(const std::string& video_id, std::string_view api_key, int64_t max_comentarios,
                                 int64_t max_respostas, bool coletar_respostas);

struct CategoriaDicionario {
  std::string nome;
  std::string descricao;
};
struct DicionarioTematico {
  RecordTable tabela;  // categoria, termo, observação
  std::vector<CategoriaDicionario> categorias;
};
DicionarioTematico ler_dicionario_tematico(const std::string& caminho);

RecordTable tabela_limpa(const RecordTable& brutos);
RecordTable tabela_anonimizada(const RecordTable& limpos);
RecordTable sem_dicionario(const RecordTable& anonimizados);
// Adds categorias_detectadas, termos_detectados and exige_leitura_qualitativa.
void marcar_deteccoes(RecordTable& classificados);
// Counts of the "; "-separated values of a column, most frequent first.
RecordTable frequencias(const RecordTable& classificados, const std::string& coluna, const std::string& nome,
                        bool ignorar_nao_classificado);
RecordTable matriz_rastreabilidade(const RecordTable& classificados);
// A two-column table as aligned plain text.
std::string tabela_em_texto(const RecordTable& tabela);

}  // namespace corvela::ensaio
