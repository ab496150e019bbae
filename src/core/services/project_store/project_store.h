#pragma once
// One open project: its folder, its single SQLite connection (usable from any
// thread), a re-entrant lock and the cache of validated dataset hashes.
// The operations live in several files of this folder, one concern each.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/acompanhamento.h"
#include "common/cancel_event.h"
#include "common/checkpoint_wal.h"
#include "common/record_table.h"
#include "common/sqlite.h"
#include "common/value.h"
#include "services/project_store/projeto_info.h"
#include "services/project_store/registros_relatorio.h"
#include "services/project_store/versao_dataset.h"

namespace corvela {

inline constexpr const char* APP_NAME = "Corvela Lab";
inline constexpr const char* APP_VERSION = "0.3";
inline constexpr int64_t SCHEMA_VERSION = 2;
inline constexpr const char* REGISTRY_ENV = "CORVELALAB_PROJECTS_FILE";
// The source format of a table handed over in memory.
inline constexpr const char* FORMATO_MEMORIA = "dataframe";
inline constexpr const char* SEM_DATASET = "Nenhum dataset ativo";
// The steps a backup and a restore report, in bytes.
inline constexpr const char* PASSO_COPIA_DO_BANCO = "Cópia do banco";
inline constexpr const char* PASSO_COMPACTACAO = "Compactação do pacote";
inline constexpr const char* PASSO_EXTRACAO = "Extração do pacote";
// The AI preference keys a project may store; no other key is kept.
inline const std::vector<std::string> CONFIG_IA_CHAVES = {"provedor_principal", "modelo_principal",  "provedor_reserva",
                                                          "modelo_reserva",     "politica_fallback", "modo_analise",
                                                          "modelo_gemini",      "modelo_openrouter", "modelo_codex",
                                                          "modelo_claude",      "timeout_cli"};

// The folder name for a project name.
std::string slug_do_projeto(std::string_view nome);
// Replaces credentials by "[REMOVIDA]": values under sensitive names and text
// with the form of a key, at any depth.
Value _sanitizar_evento(const Value& valor, std::string_view chave = "");

class ProjectStore;
class DescargaAntecipada;

// One stored human decision, as read back for an export.
struct DecisaoHumanaLida {
  std::string dataset_id;
  std::string record_id;
  std::string decision;
  std::string researcher;
  std::string created_at;
};

// One stored AI analysis, as read back for the AI screen.
struct AnaliseIALida {
  std::string record_id;
  std::string provider;
  std::string model;
  std::string prompt_version;
  std::string prompt_hash;
  std::string mode;
  Object resultado;  // the row's AI result columns
  std::string human_decision;
};

// A scoped write transaction: holds the store's lock for its whole length.
// Rolls back unless committed; nested use becomes a savepoint. While the
// outermost one lasts, the log it fills is sent to the disk as it grows.
class TransacaoProjeto {
 public:
  TransacaoProjeto(TransacaoProjeto&& o) noexcept;
  TransacaoProjeto(const TransacaoProjeto&) = delete;
  TransacaoProjeto& operator=(const TransacaoProjeto&) = delete;
  ~TransacaoProjeto();

  Database& conexao() { return *db_; }
  void commit();

 private:
  friend class ProjectStore;
  TransacaoProjeto(std::recursive_mutex& trava, Database& db, const std::filesystem::path& banco);
  std::unique_lock<std::recursive_mutex> trava_;
  Database* db_;
  std::string savepoint_;
  bool ativa_ = true;
  std::unique_ptr<DescargaAntecipada> descarga_;
};

struct OpcoesImportacao {
  std::string stage = "importação externa";
  std::optional<std::filesystem::path> source_path{};
  std::string source_format = FORMATO_MEMORIA;
  Object parameters{};
  std::string origin{};
  std::optional<Value> mapping{};
  // How the file was read (a CSV's separator and encoding), kept in the source's mapping.
  Object leitura{};
  // Follows the writing of the records and stops it between batches.
  Acompanhamento acompanhamento{};
};

struct ConsultaPagina {
  std::string dataset_id{};  // "" = the active dataset
  int64_t limite = 100;
  int64_t deslocamento = 0;
  std::string busca{};
  Object filtros{};
  std::string ordenacao = "row_order";
  std::string direcao = "ASC";
};

// The condition and order of the paged query with their bound values.
struct ClausulaPaginada {
  std::string condicao;
  std::vector<Value> valores;
  std::string ordem;
  std::vector<Value> valores_ordem;
};

// A file of the project that is not what the project recorded of it.
struct ArquivoDivergente {
  std::string caminho;  // as recorded, relative to the project folder
  std::string situacao;
};

// An exploratory result as the store keeps it: its tables in their order, then its parameters.
struct TabelasExploratorias {
  std::vector<std::pair<std::string, RecordTable>> tabelas;
  Object parametros;
};

// Records per batch of `ler_em_lotes`: about a second of a core's work at
// most, and tens of megabytes of long comments.
inline constexpr size_t LINHAS_POR_LOTE_LIDO = 16 * LINHAS_POR_LOTE;

class ProjectStore {
 public:
  static std::unique_ptr<ProjectStore> create(const std::filesystem::path& local, std::string_view name,
                                              std::string_view description = "", std::string_view researcher = "");
  static std::unique_ptr<ProjectStore> open(const std::filesystem::path& caminho);
  ~ProjectStore();
  ProjectStore(const ProjectStore&) = delete;
  ProjectStore& operator=(const ProjectStore&) = delete;

  const std::filesystem::path& root() const { return root_; }
  const std::filesystem::path& database_path() const { return database_path_; }
  ProjetoInfo info() const;
  std::string _meta(std::string_view chave, std::string_view padrao = "") const;
  // Inside the caller's transaction: text is stored as is, anything else as stored JSON.
  void _definir_meta(std::string_view chave, const Value& valor);
  bool is_demo() const;
  bool demo_read_only() const;
  void marcar_demonstracao(bool somente_leitura = true);
  void _garantir_editavel() const;
  // A folder that cannot be written (the demonstration's own backups are still made).
  void _garantir_pasta_gravavel() const;
  void close();
  bool is_open() const { return db_.is_open(); }
  // The database and its journal files, project.json, and anything under
  // sources/ or backups/: files an export or a report must never overwrite.
  bool arquivo_do_projeto(const std::filesystem::path& caminho) const;
  // Removes from sources/ the copies that no source record refers to (left by
  // imports that were stopped) and journals them; returns how many.
  size_t remover_copias_orfas();

  // Journal.
  TransacaoProjeto transaction();
  // Every journal event, oldest first, with its details parsed.
  std::vector<Object> eventos() const;
  std::string registrar_evento(std::string_view evento, const Object& detalhes = {},
                               const std::optional<std::string>& dataset_id = std::nullopt);

  // Datasets.
  std::string importar_dataframe(const RecordTable& frame, std::string_view name, const OpcoesImportacao& opcoes = {});
  // `metadados` joins the source's metadata (what was read from it, for instance).
  Object registrar_fonte_auxiliar(const std::filesystem::path& caminho, std::string_view kind = "arquivo auxiliar",
                                  const Object& metadados = {});
  std::string _criar_dataset(const RecordTable& frame, std::string_view name, std::string_view stage,
                             const std::optional<std::string>& source_id, const Object& parameters,
                             std::string_view origin, bool commit = true, const Acompanhamento& acompanhamento = {});
  bool dataset_exists(std::string_view dataset_id) const;
  std::vector<Object> datasets() const;
  std::string active_dataset_id() const;
  std::optional<Object> active_dataset() const;
  void set_active_dataset(std::string_view dataset_id, const std::optional<std::string>& stage = std::nullopt,
                          bool registrar = true);
  // Every dataset, oldest first, with its parent, its processing run and its
  // decision, AI analysis and export counts.
  std::vector<VersaoDataset> versoes() const;

  // Reading.
  RecordTable carregar_dataset(std::string_view dataset_id = "");
  // Only the named columns that the dataset has, read and validated as a whole
  // load is: for a stage that reads one column of a large corpus.
  RecordTable carregar_colunas(std::string_view dataset_id, const std::vector<std::string>& colunas);
  // The column names a whole load of the dataset gives, from its type
  // contract alone: what a screen offers before it reads any record.
  std::vector<std::string> colunas_dataset(std::string_view dataset_id = "") const;
  // The dataset in row order, `linhas_por_lote` records at a time, each
  // batch a table with the columns and types a whole load gives (only the
  // named columns when `colunas` is given): for a stage that goes through a
  // large corpus once and need not hold it whole. The hash and the record
  // count are confirmed after the last batch, so a caller keeps what it made
  // of the batches uncommitted until this returns; the errors are a whole
  // load's.
  using ReceberLote = std::function<void(RecordTable&& lote)>;
  void ler_em_lotes(std::string_view dataset_id, const ReceberLote& receber,
                    const std::vector<std::string>* colunas = nullptr, size_t linhas_por_lote = LINHAS_POR_LOTE_LIDO);
  // The whole dataset as the screens hold it: while one caller still holds
  // it, another asking for the same dataset, unchanged since, gets that same
  // table instead of a second gigabyte-sized copy.
  std::shared_ptr<const RecordTable> carregar_dataset_compartilhado(std::string_view dataset_id);
  int64_t contar_registros(std::string_view dataset_id = "") const;
  int64_t contar_registros_filtrados(std::string_view dataset_id = "", std::string_view busca = "",
                                     const Object& filtros = {});
  RecordTable carregar_dataset_pagina(const ConsultaPagina& consulta = {});
  ClausulaPaginada _consulta_paginada(std::string_view dataset_id, std::string_view busca, const Object& filtros,
                                      std::string_view ordenacao, std::string_view direcao) const;
  void _validar_hash_dataset(std::string_view dataset_id);
  // The content hash recomputed, the record count and every column that pages
  // and searches read checked against the payloads, and the record identifiers
  // against their fingerprint; ValueError on any difference. False when the
  // dataset was stored before identifiers had a fingerprint (not checked).
  bool verificar_dataset(std::string_view dataset_id);
  // The whole database page by page and every reference between tables: the
  // full check that opening leaves out to stay quick on large projects. It
  // reads through a connection of its own, without the store's lock, so it
  // may run on another thread while the datasets are checked.
  void verificar_integridade() const;
  // Every source copy against its source_hash, and every recorded export
  // still in the project against the hash of its latest record.
  std::vector<ArquivoDivergente> conferir_arquivos() const;
  // Removes the temporaries of stopped writes from the project's folders; returns their paths.
  std::vector<std::filesystem::path> remover_arquivos_parciais();
  static RecordTable _restaurar_tipos(RecordTable resultado, const List& contrato);
  int64_t anexar_dataframe_dataset(std::string_view dataset_id, const RecordTable& frame);

  // Derivation.
  std::string criar_dataset_derivado(std::string_view parent_dataset_id, const RecordTable& frame,
                                     std::string_view name, std::string_view stage, const Object& parameters = {},
                                     std::string_view origin = "", const Acompanhamento& acompanhamento = {});
  RecordTable _preservar_texto_original(std::string_view parent_dataset_id, const RecordTable& frame);
  // A derived dataset written batch by batch as the parent is read: each batch
  // of `linhas_por_lote` records goes through `derivar` (told where the batch
  // starts and how many records the parent has), which gives back the same
  // rows in the same order with their record_id, and is written at once. The
  // dataset, its content hash, its lineage and its journal are what
  // criar_dataset_derivado writes for the whole result; nothing is committed
  // before the parent's hash and count are confirmed.
  using DerivarLote = std::function<RecordTable(const RecordTable& lote, size_t primeira_linha, size_t total)>;
  std::string criar_dataset_derivado_em_lotes(std::string_view parent_dataset_id, const DerivarLote& derivar,
                                              std::string_view name, std::string_view stage,
                                              const Object& parameters = {}, std::string_view origin = "",
                                              const Acompanhamento& acompanhamento = {},
                                              size_t linhas_por_lote = LINHAS_POR_LOTE_LIDO);

  // Project state.
  std::string current_stage() const;
  std::string last_screen() const;
  void salvar_estado(const std::optional<std::string>& last_screen = std::nullopt,
                     const std::optional<Object>& filters = std::nullopt);
  // The screen shown, stored unless a long write holds the store (false
  // then): the window asks as the researcher moves and must not wait.
  bool salvar_tela_sem_esperar(const std::string& last_screen);
  Object carregar_configuracao_ia() const;
  void salvar_configuracao_ia(const Object& configuracao);
  std::string salvar_checkpoint_coleta(const Object& checkpoint);
  // Most recent first; only those in `estados` when it is not empty.
  std::vector<Object> listar_checkpoints_coleta(const std::set<std::string>& estados = {}) const;
  std::optional<Object> obter_checkpoint_coleta(std::string_view checkpoint_id) const;
  // The key of the authors' pseudonyms, created on first use and kept in the database.
  std::string segredo_pseudonimos();

  // Backups.
  // A stop through `acompanhamento` (bytes of `PASSO_COPIA_DO_BANCO`, then of
  // `PASSO_COMPACTACAO`) leaves nothing in backups/ and journals nothing.
  std::filesystem::path criar_backup(std::string_view motivo = "manual", int retencao = 10,
                                     const Acompanhamento& acompanhamento = {});
  // Removes a backup this project just made (its copy, project.json and
  // package), as a backup the researcher cancelled; journalled.
  void descartar_backup(const std::filesystem::path& copia);
  // Unpacks a backup package into a new folder inside `destino` and validates it
  // by opening it; returns the restored project's folder. When `cancelamento`
  // is set before the folder gets its final name, nothing is left and the
  // result is an empty path. `progresso` hears of the package's bytes
  // extracted (`PASSO_EXTRACAO`), the stop is checked between its blocks too.
  static std::filesystem::path restaurar_backup(const std::filesystem::path& pacote,
                                                const std::filesystem::path& destino,
                                                const Acompanhamento& acompanhamento = {});
  // Removes a restored copy the researcher cancelled once it was already made:
  // the folder `restaurar_backup` created in `destino`, and only that.
  static void descartar_restauracao(const std::filesystem::path& restaurada, const std::filesystem::path& destino);

  // Summary (cheap: read every second by the main window) and report context.
  Object resumo() const;
  Object contexto_relatorio() const;
  // What the methods report reads besides (store_relatorio.cpp).
  std::vector<FonteRegistrada> fontes() const;
  std::vector<ExportacaoRegistrada> exportacoes() const;
  // Grouped by dataset and decision text, in the order of their first decision.
  std::vector<GrupoDecisoes> decisoes_agrupadas() const;
  std::vector<GrupoAnalisesIA> analises_ia_agrupadas() const;
  // Records of `filho` whose text differs from the same record's in `pai`.
  int64_t contar_textos_alterados(std::string_view pai, std::string_view filho) const;
  // The dataset's records counted by the text of one column, in text order.
  std::vector<std::pair<std::string, int64_t>> contar_por_valor(std::string_view dataset_id,
                                                                std::string_view coluna) const;

  // Research records.
  void registrar_analises_ia(std::string_view dataset_id, const RecordTable& frame);
  void registrar_decisoes_humanas(std::string_view dataset_id, const RecordTable& frame, std::string_view researcher,
                                  std::string_view decision, std::string_view rationale = "",
                                  const Acompanhamento& acompanhamento = {});
  // Records the file with its SHA-256: `hash_do_arquivo` when the caller took
  // it while writing the file, else read from the file.
  void registrar_exportacao(std::string_view dataset_id, std::string_view formato, const std::filesystem::path& caminho,
                            const Object& parametros = {}, const std::optional<std::string>& hash_do_arquivo = {});
  std::string salvar_dicionario(const RecordTable& frame, std::string_view name = "Dicionário temático");
  RecordTable dicionario_ativo() const;
  Object dicionario_ativo_info() const;
  // A collection's coverage (services/collection/cobertura.h): the newest recorded for the
  // dataset, or else for the nearest dataset it derives from.
  void registrar_cobertura(std::string_view dataset_id, const Object& cobertura);
  std::optional<Object> cobertura_da_coleta(std::string_view dataset_id) const;
  // Research records read back for exports.
  // Every human decision, oldest first, one at a time (a project may hold millions).
  void percorrer_decisoes_humanas(const std::function<void(const DecisaoHumanaLida&)>& decisao) const;
  // The AI analyses recorded against a dataset, in the order they were recorded.
  std::vector<AnaliseIALida> analises_ia_do_dataset(std::string_view dataset_id) const;
  // The human decisions recorded against a dataset, oldest first.
  std::vector<DecisaoHumanaLida> decisoes_humanas_do_dataset(std::string_view dataset_id) const;
  // The dataset, then its parent, its parent's parent, … up to an import.
  std::vector<std::string> ascendencia(std::string_view dataset_id) const;
  // `dictionary_id`, `name`, `version`, `dictionary_hash` of a saved version, or {}.
  Object dicionario_info(std::string_view dictionary_id) const;
  // The terms of a saved version in term order (`categoria`, `termo`, `observação`).
  RecordTable dicionario_termos(std::string_view dictionary_id) const;
  std::filesystem::path salvar_analise_exploratoria(const TabelasExploratorias& resultado,
                                                    const std::optional<std::string>& dataset_id = std::nullopt);

 private:
  using Marcador = std::pair<int64_t, int64_t>;

  explicit ProjectStore(const std::filesystem::path& root);
  std::unique_lock<std::recursive_mutex> travar() const { return std::unique_lock(trava_); }
  std::string dataset_escolhido(std::string_view dataset_id) const;

  void _abrir_sqlite();
  void _configurar_journal();
  // A new dataset's row, before its records; closed with their count, contract and hash.
  std::string _abrir_dataset(std::string_view name, std::string_view stage, const std::optional<std::string>& source_id,
                             std::string_view origin);
  void _fechar_dataset(const std::string& dataset_id, const Object& parameters, const std::string& content_hash,
                       size_t registros, const List& contrato);
  // The parent's source, ValueError when there is no such dataset.
  std::optional<std::string> _fonte_do_pai(const std::string& pai);
  // Lineage, processing run, active dataset and the journal's event of a derived dataset.
  void _registrar_derivacao(const std::string& pai, const std::string& filho, std::string_view stage,
                            const Object& parameters, size_t registros);
  void _inicializar_schema(const Object& metadata);
  void _garantir_schema_compativel();
  void _migrar_schema(int64_t versao);
  void _atualizar_metadata_schema();
  void _validar_integridade();
  void _instalar_gatilhos_validacao();

  std::string _inserir_evento(std::string_view evento, const Object& detalhes,
                              const std::optional<std::string>& dataset_id);
  Marcador marcador_mudancas() const;
  bool hash_em_cache(const std::string& dataset_id) const;
  // Whether the project remembers this dataset validated at the hash it must have.
  bool hash_lembrado(const std::string& dataset_id, const std::optional<std::string>& esperado) const;
  void lembrar_hash(const std::string& dataset_id, const std::optional<std::string>& esperado);
  void esquecer_hash(const std::string& dataset_id);
  // Every column, or only `colunas` when given.
  // Whether a read of the dataset must hash its payloads: none when this
  // connection or the remembered hash already vouches for them.
  bool precisa_validar(const std::string& dataset_id, bool revalidar, std::optional<std::string>& esperado);
  RecordTable carregar_inteiro(const std::string& dataset_id, bool revalidar,
                               const std::vector<std::string>* colunas = nullptr);
  RecordTable texto_original_proprio(const std::string& pai, const RecordTable& frame);
  // The hash the dataset must have (none for a dataset stored without one).
  std::optional<std::string> hash_esperado(std::string_view dataset_id) const;
  void confirmar_hash(const std::string& dataset_id, const std::optional<std::string>& esperado,
                      const std::string& calculado);
  // The dataset's stored record count once it agrees with its records (counted
  // once, then remembered while the stored count stays the same); a count that
  // disagrees, or is no count at all, refuses the dataset as altered.
  int64_t registros_conferidos(const std::string& dataset_id);
  // The same check against the records a pass over them has just counted.
  void conferir_contagem(const std::string& dataset_id, int64_t contados);
  List contrato_dataset(std::string_view dataset_id) const;
  // A connection of its own to the project's file, for a read on another
  // thread: read-only when the project is, never creating the file.
  Database outra_conexao() const;

  std::filesystem::path root_;
  std::filesystem::path database_path_;
  mutable Database db_;
  CheckpointEmSegundoPlano checkpoint_;
  mutable std::recursive_mutex trava_;
  std::map<std::string, Marcador, std::less<>> hashes_validados_;
  std::map<std::string, int64_t, std::less<>> registros_conferidos_;
  // The shared whole loads, with the content hash and type contract they were built from.
  struct TabelaCompartilhada {
    std::weak_ptr<const RecordTable> tabela;
    std::string hash;
    std::string contrato;
  };
  std::map<std::string, TabelaCompartilhada, std::less<>> tabelas_compartilhadas_;
  // Whether the database's triggers keep remembered validations honest.
  bool validacao_lembrada_ = false;
  // Opened from a folder this user cannot write: read as it stands.
  bool somente_leitura_ = false;
  // The last summary, answered while a long write holds the lock.
  mutable std::mutex trava_resumo_;
  mutable std::optional<Object> ultimo_resumo_;
};

}  // namespace corvela
