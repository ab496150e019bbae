// Commands for the research stages, each the same stage action a screen runs.
#include <ostream>
#include <utility>

#include "comando.h"
#include "common/celula.h"
#include "common/errors.h"
#include "common/texto_de_terminal.h"
#include "services/corpus/corpus.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/acao_amostragem.h"
#include "services/stage_actions/acao_classificacao.h"
#include "services/stage_actions/acao_dicionario.h"
#include "services/stage_actions/acao_exploratoria.h"
#include "services/stage_actions/acao_exportacao.h"
#include "services/stage_actions/acao_exportacao_qdpx.h"
#include "services/stage_actions/acao_limpeza.h"
#include "services/stage_actions/acao_relatorio.h"
#include "services/stage_actions/importacao.h"

namespace corvela::cli {

namespace {

// Keeps a column together with the id of the dataset it was read from, so that a result can be
// registered against its source.
struct CorpusAtivo {
  RecordTable tabela;
  std::string dataset_id;
};

// The active dataset, refused when it has no records (its stored count
// checked against them), for a stage that reads it batch by batch.
std::string dataset_com_registros(ProjectStore& store) {
  std::string id = store.active_dataset_id();
  // The empty id is tested first, so the count is never asked for a dataset that does not exist.
  if (id.empty() || store.contar_registros_filtrados(id) == 0)
    throw ValueError("Ainda não há dataset ativo com registros.");
  return id;
}

// Only one column of the active dataset, for a stage that reads no other.
CorpusAtivo coluna_do_projeto(ProjectStore& store, const std::string& coluna) {
  DatasetConferido ativo = conferir_dataset_ativo(&store);
  if (ativo.registros == 0) throw ValueError("Ainda não há dataset ativo com registros.");
  // The column is read by the id that was just checked, and the same id is returned, so the table
  // and the id belong to the same dataset.
  return {ler_coluna(&store, ativo.dataset_id, coluna), ativo.dataset_id};
}

// "Separador: ponto e vírgula (detectado) · codificação: Windows-1252 (detectada) · 3 colunas".
std::string relato_da_leitura(const Object& leitura) {
  const Value& detectado = leitura.get("detectado");
  // The suffix carries the Portuguese gender: "o" agrees with "separador" and "a" with
  // "codificação", so (true, "a") gives " (detectada)" and (false, "o") gives " (informado)".
  auto como = [](bool d, const char* sufixo) { return std::string(d ? " (detectad" : " (informad") + sufixo + ")"; };
  return "Separador: " + _texto(leitura.get("separador_nome")) + como(detectado["separador"].truthy(), "o") +
         " · codificação: " + _texto(leitura.get("codificacao")) + como(detectado["codificacao"].truthy(), "a") +
         " · " + _texto(leitura.get("colunas")) + " colunas";
}

// Reads the file, registers it as a dataset and prints the new id. The separator and the encoding
// are set only when the user gives them; otherwise they stay unset, which the help describes as
// detection.
int importar(const Argumentos& a, Saida& s) {
  auto store = ProjectStore::open(a.posicional(0));
  OpcoesLeituraCsv leitura;
  if (auto sep = a.valor("separador")) leitura.separador = separador_por_nome(*sep);
  if (auto cod = a.valor("codificacao")) leitura.codificacao = codificacao_por_nome(*cod);
  CorpusLido lido = ler_corpus_com_leitura(a.posicional(1), leitura);
  // A reference into lido, so the imported table is not copied.
  RecordTable& frame = lido.tabela;
  auto id =
      importar_externo(store.get(), frame, a.posicional(1), a.valor_ou("etapa", "importação externa"), lido.leitura);
  // The reading report is printed only when the reader filled it in, and goes to stderr so that
  // stdout holds only the id or the JSON.
  if (!lido.leitura.empty()) s.err << relato_da_leitura(lido.leitura) << "\n";
  imprimir_dataset(a, s, *id, Object{{"registros", static_cast<int64_t>(frame.rows())}});
  return 0;
}

int limpar(const Argumentos& a, Saida& s) {
  auto store = ProjectStore::open(a.posicional(0));
  // The options are worded as refusals while the action takes permissions, hence the negations:
  // with no options both arguments are true, and --manter-urls turns only the first one false.
  auto r = limpar_dataset_e_registrar(*store, dataset_com_registros(*store), !a.tem("manter-urls"),
                                      !a.tem("sem-anonimizar"));
  imprimir_dataset(a, s, *r.dataset_id, Object{{"registros", static_cast<int64_t>(r.registros)}});
  return 0;
}

// Saves a dictionary file as a new version in the project. The loaded object is handed over along
// with its terms, so that the save has the details of the source and not just the table.
int dicionario(const Argumentos& a, Saida& s) {
  auto store = ProjectStore::open(a.posicional(0));
  DicionarioCarregado carregado = carregar_dicionario_descrito(a.posicional(1));
  std::string id =
      salvar_dicionario_com_fonte(*store, carregado.termos, a.valor_ou("nome", "Dicionário temático"), &carregado);
  if (a.json()) {
    Object saida{{"dictionary_id", id}, {"termos", static_cast<int64_t>(carregado.termos.rows())}};
    // The reading details exist only for some files, so the key is left out rather than written as
    // null.
    if (carregado.leitura) saida.set("leitura", *carregado.leitura);
    imprimir_json(s, Value(std::move(saida)));
    return 0;
  }
  s.out << para_terminal(id) << "\n";
  // The description follows on a line of its own, so the id is still the first line of plain
  // output.
  if (!carregado.descricao.empty()) s.out << mensagem_para_terminal(carregado.descricao) << "\n";
  return 0;
}

int classificar(const Argumentos& a, Saida& s) {
  auto store = ProjectStore::open(a.posicional(0));
  // The dataset is checked before any dictionary is loaded, so a project without records is
  // refused early.
  const std::string ativo = dataset_com_registros(*store);
  // Starts from the project's own dictionary; --dicionario then replaces the table and notes the
  // path of the file as a source still to be registered. Both assignments belong together: a new
  // table without its path would be classified with no trace of where it came from.
  DicionarioDaClassificacao d = dicionario_inicial(store.get());
  if (auto arquivo = a.valor("dicionario")) {
    d.tabela = ler_dicionario_externo(*arquivo);
    d.origem_pendente = std::filesystem::path(*arquivo);
  }
  auto r = classificar_dataset_e_registrar(*store, ativo, d);
  imprimir_dataset(a, s, *r.dataset_id,
                   Object{{"registros", static_cast<int64_t>(r.registros)},
                          {"classificados", static_cast<int64_t>(r.classificados)}});
  return 0;
}

int amostrar_cmd(const Argumentos& a, Saida& s) {
  auto store = ProjectStore::open(a.posicional(0));
  // The column, the size and the seed have no defaults. The seed is demanded so that the draw can
  // be repeated from the command line that made it.
  auto r = amostrar_dataset_e_registrar(*store, dataset_com_registros(*store), a.obrigatorio("coluna"),
                                        a.inteiro_obrigatorio("tamanho"), a.inteiro_obrigatorio("semente"));
  imprimir_dataset(a, s, *r.dataset_id, Object{{"registros", static_cast<int64_t>(r.tabela.rows())}});
  return 0;
}

// Runs the exploratory analysis on one text column. The column name has to be settled before the
// load, since only that column is read, and the load also supplies the dataset id under which the
// result is registered.
int explorar(const Argumentos& a, Saida& s) {
  auto store = ProjectStore::open(a.posicional(0));
  ParametrosExploratorio p;
  p.coluna_texto = a.obrigatorio("coluna");
  CorpusAtivo c = coluna_do_projeto(*store, p.coluna_texto);
  p.ngram_n = a.inteiro("ngram").value_or(2);
  p.frequencia_minima = a.inteiro("frequencia-minima").value_or(1);
  // The two options contradict each other, so giving both is refused rather than letting one win.
  // That leaves three cases: the user's list, no list, or the default one.
  if (a.tem("stopwords") && a.tem("sem-stopwords"))
    throw ValueError("Use --stopwords ou --sem-stopwords, não os dois.");
  EscolhaStopwords stopwords = escolher_stopwords(a.valor("stopwords"), a.tem("sem-stopwords"));
  p.stopwords = stopwords.palavras;
  // The origin of the stopwords is passed with the parameters, because the words alone do not say
  // whether they came from the user or from the default list.
  auto r = explorar_e_registrar(store.get(), c.tabela, c.dataset_id, p, stopwords.origem);
  if (a.json())
    imprimir_json(s, Value(Object{{"arquivo", r.arquivo->string()}}));
  else
    s.out << para_terminal(r.arquivo->string()) << "\n";
  return 0;
}

// On by default where it applies; turned off only by asking for it.
OpcoesExportacao opcoes_de_exportacao(const Argumentos& a, const std::string& formato) {
  // Two switches give three states: neither means on, --proteger-formulas means on explicitly, and
  // --sem-proteger-formulas means off.
  const bool ligar = a.tem("proteger-formulas"), desligar = a.tem("sem-proteger-formulas");
  if (ligar && desligar) throw ValueError("Use --proteger-formulas ou --sem-proteger-formulas, não os dois.");
  // The format matters only when a switch was typed. Exporting to excel with neither switch
  // passes, although the returned option is still on; the same export with --proteger-formulas is
  // refused.
  if ((ligar || desligar) && !admite_protecao_de_formulas(formato))
    throw ValueError("A proteção contra fórmulas de planilha vale só para os formatos csv e qda.");
  return {.proteger_formulas = !desligar};
}

// Reports an export that came with counts of its own, as separate JSON fields or as the path
// followed by a summary line.
int imprimir_exportacao_qda(const Argumentos& a, Saida& s, const std::filesystem::path& arquivo, const QdaEscrito& q) {
  if (a.json()) {
    // Value takes a signed 64-bit integer here, so each size_t count is converted explicitly.
    auto n = [](size_t v) { return Value(static_cast<int64_t>(v)); };
    imprimir_json(s, Value(Object{{"arquivo", arquivo.string()},
                                  {"fontes", n(q.fontes)},
                                  {"codigos", n(q.codigos)},
                                  {"selecoes", n(q.selecoes)},
                                  {"codificacoes", n(q.codificacoes)},
                                  {"usuarios", n(q.usuarios)},
                                  {"caracteres_descartados", n(q.caracteres_descartados)}}));
    return 0;
  }
  s.out << para_terminal(arquivo.string()) << "\n" << resumo_qda(q) << "\n";
  return 0;
}

int exportar(const Argumentos& a, Saida& s) {
  auto store = ProjectStore::open(a.posicional(0));
  // From here on the code uses the name that this call returns, not the short one typed by the
  // user; the protection test below expects that same form.
  std::string formato = formato_por_nome_curto(a.obrigatorio("formato"));
  OpcoesExportacao opcoes = opcoes_de_exportacao(a, formato);
  // Read by the export itself batch by batch, never held whole.
  const std::string dataset = a.valor_ou("dataset", store->active_dataset_id());
  // An unknown id counts as 0 records, so a mistyped --dataset ends in the same message as an
  // empty dataset instead of reaching the count.
  const int64_t registros = store->dataset_exists(dataset) ? store->contar_registros_filtrados(dataset) : 0;
  if (registros == 0) throw ValueError("Ainda não há dataset ativo com registros.");
  auto r = exportar_e_registrar(*store, dataset, formato, a.obrigatorio("saida"), opcoes);
  auto vazios = static_cast<int64_t>(r.textos_vazios_omitidos);
  auto sem_letras = static_cast<int64_t>(r.textos_sem_letras_omitidos);
  // Only some exports fill in this part. They leave here with their own report, so the Iramuteq
  // notices below are not reached for them.
  if (r.qda) return imprimir_exportacao_qda(a, s, r.arquivo, *r.qda);
  if (a.json()) {
    Object saida{{"arquivo", r.arquivo.string()},
                 {"registros", registros},
                 {"textos_vazios_omitidos", vazios},
                 {"textos_sem_letras_omitidos", sem_letras}};
    // Reported only for the formats it applies to; in the others the option is on by default but
    // would say nothing about the file.
    if (admite_protecao_de_formulas(formato)) saida.set("proteger_formulas", opcoes.proteger_formulas);
    imprimir_json(s, Value(std::move(saida)));
    return 0;
  }
  s.out << para_terminal(r.arquivo.string()) << "\n";
  // Omitted comments are announced only when there are some, after the path, which stays the first
  // line. The JSON carries both counts even when they are zero.
  if (vazios > 0) s.out << vazios << " comentário(s) sem texto ficaram fora do corpus Iramuteq.\n";
  if (sem_letras > 0)
    s.out << sem_letras
          << " comentário(s) sem letras nem números (só pontuação, símbolos ou emoji) ficaram fora do corpus "
             "Iramuteq.\n";
  return 0;
}

int relatorio(const Argumentos& a, Saida& s) {
  // A wrong format is refused before the project is read.
  formato_do_relatorio(a.valor_ou("formato", "docx"));
  auto store = ProjectStore::open(a.posicional(0));
  // Texts that were not given go in as empty strings. The sections are gathered from the project
  // first and then written out in one call that also registers the report.
  auto secoes =
      secoes_relatorio(store.get(), a.valor_ou("titulo", ""), a.valor_ou("pergunta", ""), a.valor_ou("criterios", ""));
  auto caminho = gerar_relatorio_e_registrar(store.get(), a.obrigatorio("saida"), secoes,
                                             formato_do_relatorio(a.valor_ou("formato", "docx")));
  if (a.json())
    imprimir_json(s, Value(Object{{"arquivo", caminho.string()}}));
  else
    s.out << para_terminal(caminho.string()) << "\n";
  return 0;
}

}  // namespace

// Registers the stage commands. Each entry fills Comando by position: name, usage, summary,
// positional names, minimum, options. The usage text is only shown to the user, while the names
// and the minimum are what Argumentos enforces, so a change to one must be repeated in the others.
void registrar_comandos_etapas(std::vector<DefinicaoComando>& l) {
  l.push_back(
      {{"importar",
        "PROJETO ARQUIVO",
        "Importa um corpus CSV, XLSX, XLS, JSON ou JSONL como novo dataset ativo.",
        {"PROJETO", "ARQUIVO"},
        2,
        {{"etapa", "TEXTO", "etapa registrada (padrão: importação externa)"},
         {"separador", "SEP", "separador de um CSV: , ; tab ou | (padrão: detectado)"},
         {"codificacao", "COD", "codificação de um CSV: utf-8, utf-8-bom ou windows-1252 (padrão: detectada)"}}},
       importar});
  // Both switches turn off something that limpar does by default, so their names must keep the
  // negative sense that the function negates.
  l.push_back({{"limpar",
                "PROJETO",
                "Limpa e anonimiza o dataset ativo numa nova versão, registrando a decisão.",
                {"PROJETO"},
                1,
                {{"manter-urls", "", "não remove links"}, {"sem-anonimizar", "", "não anonimiza identificadores"}}},
               limpar});
  l.push_back({{"dicionario",
                "PROJETO ARQUIVO",
                "Salva uma nova versão do dicionário temático: tabela com as colunas categoria e termo, ou "
                "dicionário .dic, YAML ou livro de códigos .qdc.",
                {"PROJETO", "ARQUIVO"},
                2,
                {{"nome", "TEXTO", "nome da versão (padrão: Dicionário temático)"}}},
               dicionario});
  // The file is an option and not a positional because the command also works without it, using
  // the project's active dictionary.
  l.push_back({{"classificar",
                "PROJETO",
                "Classifica o dataset ativo com o dicionário ativo ou com um arquivo externo.",
                {"PROJETO"},
                1,
                {{"dicionario", "ARQUIVO", "dicionário externo, copiado e registrado no projeto"}}},
               classificar});
  // All three options are required, but the parser does not know that: amostrar_cmd refuses the
  // command when one is missing.
  l.push_back({{"amostrar",
                "PROJETO",
                "Cria uma amostra estratificada reprodutível do dataset ativo.",
                {"PROJETO"},
                1,
                {{"coluna", "C", "coluna dos estratos"},
                 {"tamanho", "N", "registros por estrato"},
                 {"semente", "S", "semente do sorteio"}}},
               amostrar_cmd});
  // The defaults quoted in these help texts are set in explorar, so the two have to change
  // together.
  l.push_back({{"explorar",
                "PROJETO",
                "Executa a análise exploratória e registra o arquivo de resultado.",
                {"PROJETO"},
                1,
                {{"coluna", "C", "coluna de texto"},
                 {"ngram", "N", "tamanho do n-grama (padrão 2)"},
                 {"frequencia-minima", "N", "frequência mínima (padrão 1)"},
                 {"stopwords", "a,b", "stopwords separadas por vírgula (padrão: a lista do português do Brasil)"},
                 {"sem-stopwords", "", "não retira stopwords"}}},
               explorar});
  // The two formula switches are declared apart, so the parser accepts both at once;
  // opcoes_de_exportacao is what refuses the pair.
  l.push_back({{"exportar",
                "PROJETO",
                "Exporta o dataset ativo e registra a exportação.",
                {"PROJETO"},
                1,
                {{"formato", "F", "iramuteq, qda, csv, excel, json, qdpx ou qdc"},
                 {"saida", "ARQUIVO", "arquivo a escrever"},
                 {"dataset", "ID", "dataset a exportar (padrão: o ativo)"},
                 {"proteger-formulas", "",
                  "csv e qda: apóstrofo antes dos textos que começam com =, +, -, @, tabulação ou retorno, que uma "
                  "planilha executaria como fórmulas (padrão)"},
                 {"sem-proteger-formulas", "", "csv e qda: grava esses textos como estão, sem a proteção"}}},
               exportar});
  // Only --saida is required. The format is not deduced from its extension, so a Markdown report
  // needs --formato md as well as a name ending in .md.
  l.push_back({{"relatorio",
                "PROJETO",
                "Gera o relatório metodológico (DOCX ou Markdown) e o registra.",
                {"PROJETO"},
                1,
                {{"saida", "ARQUIVO", "arquivo a escrever (.docx, ou .md com --formato md)"},
                 {"formato", "F", "docx (padrão) ou md"},
                 {"titulo", "TEXTO", "título do estudo"},
                 {"pergunta", "TEXTO", "pergunta de pesquisa"},
                 {"criterios", "TEXTO", "critérios e limitações"}}},
               relatorio});
}

}  // namespace corvela::cli
