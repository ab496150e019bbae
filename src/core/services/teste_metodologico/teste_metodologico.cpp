// The methodological test run, step by step: checks, collection, the derived
// tables and exports, the report, the step log and the manifest.
#include "services/teste_metodologico/teste_metodologico.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "common/arquivos.h"
#include "common/celula.h"
#include "common/errors.h"
#include "common/escrita_atomica.h"
#include "common/json_text.h"
#include "common/tempo.h"
#include "common/unicode.h"
#include "common/uuid.h"
#include "config/config.h"
#include "platform/csv.h"
#include "platform/xlsx_writer.h"
#include "services/auditoria/auditoria.h"
#include "services/corpus/amostragem.h"
#include "services/corpus/exportacao.h"
#include "services/corpus/lexical.h"
#include "services/teste_metodologico/teste_metodologico_interno.h"

namespace fs = std::filesystem;

namespace corvela {

// Takes one video through the research flow in a fixed order, each step writing its files into a
// folder named after the run. The tables form a chain: raw comments are cleaned, the cleaned ones
// anonymised, and the anonymised ones classified; the frequencies, sample, corpus exports and
// matrix are all drawn from the classified table. One lambda hands out file paths and records
// them, so the returned list follows the order of writing. An exception at any step ends the run
// and leaves the files written so far in the folder, without a manifest.
const std::vector<std::string> OBJETIVOS = {
    "Descrever padrões lexicais observados no corpus selecionado.",
    "Verificar a adequação do fluxo de coleta, tratamento e documentação.",
    "Registrar limites e decisões para eventual ampliação do levantamento.",
};

using namespace ensaio;

namespace {

const char* const SECAO = "ensaio_metodologico";

struct ConfiguracaoEnsaio {
  int64_t max_comentarios;
  int64_t max_respostas;
  bool coletar_respostas;
  std::string dicionario;
};

// The result is filled by position, so the four values must stay in the order of the struct's
// fields: the two limits share a type, and swapping them would still compile.
ConfiguracaoEnsaio ler_configuracao() {
  Object config = ler_config_yaml();
  return {config_inteiro(config, SECAO, "max_comentarios", 300), config_inteiro(config, SECAO, "max_respostas", 300),
          config_booleano(config, SECAO, "coletar_respostas", true),
          config_texto(config, SECAO, "dicionario_tematico", "")};
}

// A key that was passed in wins even when it is blank: an empty text is refused here and does not
// fall back to the configured key. Trimming comes first, so spaces around a placeholder text do
// not let it through as a key.
std::string chave_obrigatoria(const std::optional<std::string>& api_key) {
  std::string chave = aparar(api_key ? *api_key : obter_chave_api());
  if (chave.empty() || chave == "insira_sua_chave_aqui" || chave == "coloque_sua_chave_aqui")
    throw ValueError("Chave da YouTube Data API v3 ausente. Configure-a em Configurações da API.");
  return chave;
}

// The run's clock reading in the three forms it is written in.
struct Inicio {
  // Names the run's folder and is repeated in the report, the step log, the operation record and
  // the manifest, which ties them together.
  std::string run_id;
  std::string utc_iso;
  std::string local_legivel;
};

// The clock is read once and all three forms derive from that reading, so they cannot disagree.
// For micros = 5000042 the whole seconds are 5 and the remainder 42, so the id has T000005
// followed by 000042Z_ and the first eight characters of a uuid. The uuid part keeps two runs
// apart even if they start in the same microsecond.
Inicio marcar_inicio() {
  const auto agora = std::chrono::system_clock::now();
  const int64_t micros = std::chrono::duration_cast<std::chrono::microseconds>(agora.time_since_epoch()).count();
  const std::time_t segundos = static_cast<std::time_t>(micros / 1000000);
  std::tm utc{}, local{};
  // The _r variants fill the caller's own struct instead of a static buffer shared between
  // threads, which matters because the run may be on a worker thread.
  gmtime_r(&segundos, &utc);
  localtime_r(&segundos, &local);
  char base[32], fracao[16], legivel[64];
  std::strftime(base, sizeof base, "%Y%m%dT%H%M%S", &utc);
  std::snprintf(fracao, sizeof fracao, "%06lldZ_", static_cast<long long>(micros % 1000000));
  std::strftime(legivel, sizeof legivel, "%d/%m/%Y %H:%M:%S %Z", &local);
  return {std::string(base) + fracao + uuid4().substr(0, 8), texto_iso(DateTime{micros, 0}), legivel};
}

// Announces each step to the step log and the caller.
class Passos {
 public:
  explicit Passos(const ProgressoTeste& callback) : callback_(callback) {}
  void operator()(const std::string& mensagem, double fracao) {
    // The message is kept before the callback is tried, so the step log is complete even when the
    // caller passed no callback.
    registro_.push_back(mensagem);
    if (callback_) callback_(mensagem, fracao);
  }
  const std::vector<std::string>& registro() const { return registro_; }

 private:
  // A reference, not a copy: the function passed to the constructor must outlive this object.
  const ProgressoTeste& callback_;
  std::vector<std::string> registro_;
};

// A relative path is resolved against RAIZ(), not the process's working directory, so the same
// setting finds the same file wherever the program is started from. The user expansion runs first
// because it can change whether the path is relative.
fs::path caminho_dicionario(const std::string& configurado) {
  fs::path caminho = expandir_usuario(configurado);
  return caminho.is_relative() ? RAIZ() / caminho : caminho;
}

// The line break goes before each entry but the first, so the text has no trailing one: categories
// A and B described as x and y give the two lines "- A: x" and "- B: y". No categories give an
// empty text.
std::string secao_categorias(const std::vector<CategoriaDicionario>& categorias) {
  std::string texto;
  for (const auto& c : categorias) texto += (texto.empty() ? "" : "\n") + ("- " + c.nome + ": " + c.descricao);
  return texto;
}

// The whole list is built in memory and handed over in a single write. A table without rows, as
// when the comment limit is 0, gives an empty list.
void escrever_json_brutos(const RecordTable& brutos, const fs::path& caminho) {
  List registros;
  for (const Object& linha : brutos.records()) {
    Object r;
    for (const auto& [nome, valor] : linha) r.set(nome, _valor_json(valor));
    registros.emplace_back(std::move(r));
  }
  escrever_arquivo_atomico(caminho, json_legivel(Value(std::move(registros))));
}

}  // namespace

ArquivosTeste executar_teste_metodologico(std::string_view video_id, const std::optional<std::string>& api_key,
                                          const ProgressoTeste& callback, const std::optional<fs::path>& output_root) {
  const std::string video = aparar(video_id);
  if (video.empty()) throw ValueError("Informe o ID do vídeo antes de iniciar o ensaio metodológico.");
  // The id, the key and the settings are read before the folder is created, so a refusal at this
  // point leaves nothing on disk.
  const std::string chave = chave_obrigatoria(api_key);
  const ConfiguracaoEnsaio cfg = ler_configuracao();

  const Inicio inicio = marcar_inicio();
  const fs::path pasta = output_root.value_or(RAIZ() / "outputs") / ("ensaio_metodologico_" + inicio.run_id);
  fs::create_directories(pasta);
  ArquivosTeste arquivos;
  // The name is recorded when the path is asked for, before the file exists. That is enough
  // because a failed write throws, and the caller then gets no list at all.
  auto arquivo = [&](const std::string& nome) {
    arquivos.emplace_back(nome, pasta / nome);
    return pasta / nome;
  };
  auto csv = [&](const RecordTable& t, const std::string& nome) { escrever_csv(t, arquivo(nome)); };
  Passos passo(callback);

  passo("Validando chave da API", 0.05);
  // The answer is dropped; the call matters because it throws when the API refuses the key, before
  // any collection starts.
  _chamada_api("i18nLanguages", {{"part", "snippet"}, {"hl", "pt-BR"}}, chave, ETAPA_CHAVE);

  passo("Coletando metadados", 0.12);
  csv(metadados_video(_chamada_api("videos", {{"part", "snippet,statistics,contentDetails,status"}, {"id", video}},
                                   chave, ETAPA_METADADOS),
                      video),
      "metadados_video.csv");

  passo("Coletando comentários", 0.25);
  const ColetaSeparada coleta =
      _coletar_separado(video, chave, cfg.max_comentarios, cfg.max_respostas, cfg.coletar_respostas);
  csv(coleta.brutos, "comentarios_brutos.csv");
  escrever_json_brutos(coleta.brutos, arquivo("comentarios_brutos.json"));

  passo("Limpando textos", 0.35);
  const RecordTable limpos = tabela_limpa(coleta.brutos);
  csv(limpos, "comentarios_limpos.csv");

  passo("Anonimizando autores", 0.45);
  // Later tables are built from this one, which has just a record id, the cleaned text and the
  // author code, so the author and YouTube id columns are not there for them to pick up.
  const RecordTable anonimizados = tabela_anonimizada(limpos);
  csv(anonimizados, "comentarios_anonimizados.csv");

  RecordTable classificados;
  std::vector<CategoriaDicionario> categorias;
  if (!cfg.dicionario.empty()) {
    const fs::path caminho = caminho_dicionario(cfg.dicionario);
    std::error_code ec;
    // With the error_code overload, a path that cannot be examined counts as not found and gets
    // the message below instead of a filesystem exception.
    if (!fs::is_regular_file(caminho, ec))
      throw FileNotFoundError("O dicionário informado para o ensaio não foi encontrado.");
    passo("Aplicando dicionário temático informado", 0.55);
    DicionarioTematico dicionario = ler_dicionario_tematico(caminho.string());
    classificados = classificar_lexical(anonimizados, dicionario.tabela, "texto_limpo");
    categorias = std::move(dicionario.categorias);
  } else {
    passo("Registrando corpus sem dicionário pré-carregado", 0.55);
    // Adds the same two columns that marcar_deteccoes reads, so the steps after the branch need
    // not know whether a dictionary was used. `categorias` stays empty and so does its section in
    // the report.
    classificados = sem_dicionario(anonimizados);
  }
  // Must come before the frequencies, the sample and the matrix, which read the columns it adds.
  marcar_deteccoes(classificados);
  csv(classificados, "comentarios_classificados.csv");
  csv(frequencias(classificados, "termos_detectados", "termo", false), "frequencia_termos.csv");
  // Unclassified comments are left out of this count, so a run without a dictionary gets a table
  // with no rows here.
  const RecordTable freq_categorias = frequencias(classificados, "categorias_detectadas", "categoria", true);
  csv(freq_categorias, "frequencia_categorias.csv");

  passo("Gerando amostra", 0.68);
  // The stratum is a copy of the detected categories, so a comment with two categories belongs to
  // the stratum of that combination. It is added after comentarios_classificados.csv was written,
  // and that file therefore does not have it.
  classificados.set_column("estrato_teste", classificados.column("categorias_detectadas").cells, dtype::OBJECT);
  // Keeps the size between 1 and 30: 12 comments give 12, 500 give 30, and an empty table still
  // gives 1.
  const int64_t por_estrato = std::max<int64_t>(1, std::min<int64_t>(30, static_cast<int64_t>(classificados.rows())));
  csv(amostrar(classificados, "estrato_teste", por_estrato, 42), "amostra_teste.csv");

  passo("Exportando arquivos", 0.78);
  exportar_corpus(classificados, arquivo("corpus_iramuteq.txt"), "iramuteq", "texto_limpo");
  exportar_corpus(classificados, arquivo("corpus_qda_miner.csv"), "qda miner lite", "texto_limpo");
  escrever_xlsx(matriz_rastreabilidade(classificados), arquivo("matriz_rastreabilidade.xlsx"));

  passo("Gerando relatório", 0.92);
  // The collected counts come from the collection's counters, while the count after cleaning is
  // read from the cleaned table itself, so the report would show rows lost in between.
  gerar_relatorio_docx(
      arquivo("relatorio_metodologico_teste.docx"),
      {{"Identificação do teste", "Teste metodológico de um único vídeo"},
       {"Identificador da execução", inicio.run_id},
       {"ID do vídeo analisado", video},
       {"Data e hora da coleta", inicio.local_legivel},
       {"Quantidade de comentários coletados", std::to_string(coleta.principais)},
       {"Quantidade de respostas coletadas", std::to_string(coleta.respostas)},
       {"Quantidade após limpeza", std::to_string(limpos.rows())},
       {"Critérios de anonimização",
        "A saída compartilhável usa ID interno da execução, texto limpo e autor substituído por código. Não inclui "
        "texto_original, IDs do YouTube, canal ou autor bruto."},
       {"Categorias analíticas provisórias", secao_categorias(categorias)},
       {"Frequência de termos por categoria", tabela_em_texto(freq_categorias)},
       {"Limites do teste",
        "Ensaio de um único vídeo; não representa a totalidade da pesquisa. A coleta depende da disponibilidade "
        "pública e das cotas da API."},
       {"Aviso metodológico", "Este ensaio valida o fluxo metodológico e não representa a totalidade da pesquisa."},
       {"Leitura qualitativa",
        "A classificação lexical automatizada deve ser confrontada posteriormente com leitura qualitativa manual."}});

  const std::string contagens =
      "principais=" + std::to_string(coleta.principais) + ", respostas=" + std::to_string(coleta.respostas);
  std::string registro;
  // Holds the steps announced up to the report. The closing message comes after this file is
  // written and reaches just the callback.
  for (const std::string& m : passo.registro()) registro += m + "\n";
  registro += "run_id=" + inicio.run_id + "\nprincipais=" + std::to_string(coleta.principais) +
              "\nrespostas=" + std::to_string(coleta.respostas) + "\n";
  escrever_arquivo_atomico(arquivo("log_teste.txt"), registro);
  registrar_operacao("teste metodológico", "vídeo=" + video + ", run_id=" + inicio.run_id + ", " + contagens);

  passo("Teste metodológico concluído", 1.0);
  // A fixed list of nine of the outputs, kept apart from `arquivos`: renaming one of these files
  // above means renaming it here too.
  List gerados;
  for (const char* nome : {"comentarios_brutos.csv", "comentarios_limpos.csv", "comentarios_anonimizados.csv",
                           "comentarios_classificados.csv", "amostra_teste.csv", "corpus_iramuteq.txt",
                           "corpus_qda_miner.csv", "matriz_rastreabilidade.xlsx", "relatorio_metodologico_teste.docx"})
    gerados.emplace_back(nome);
  Object manifesto{{"run_id", inicio.run_id},
                   {"video_id", video},
                   {"inicio_utc", inicio.utc_iso},
                   {"principais", coleta.principais},
                   {"respostas", coleta.respostas},
                   {"arquivos", std::move(gerados)},
                   {"observacao_privacidade",
                    "comentarios_anonimizados.csv usa lista permitida e não inclui texto_original, IDs do YouTube, "
                    "autor bruto ou canal."}};
  // The last file written, so a folder that has it also holds the other fourteen.
  escrever_arquivo_atomico(arquivo("manifesto_execucao.json"), json_legivel(Value(std::move(manifesto))));
  return arquivos;
}

}  // namespace corvela
