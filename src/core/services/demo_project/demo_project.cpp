/*
 * Builds, reopens and copies a demonstration project filled with invented data.
 * criar_ou_reiniciar_demonstracao() clears the location, creates a store, runs the stages over the
 * rows of dados_sinteticos() and marks the project as a demonstration last.
 * abrir_ou_criar_demonstracao() reuses the project at DEMO_ROOT() or has it built again, and
 * copiar_demonstracao() copies that folder and removes the mark from the copy. The mark decides
 * what may be deleted: a project without it is not replaced. The three functions return an open
 * store that the caller owns.
 */
#include "services/demo_project/demo_project.h"

#include <array>

#include "common/arquivos.h"
#include "common/celula.h"
#include "common/errors.h"
#include "services/corpus/amostragem.h"
#include "services/corpus/exportacao.h"
#include "services/corpus/lexical.h"
#include "services/corpus/limpeza.h"
#include "services/demo_project/etapas_demonstracao.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/acao_exploratoria.h"

namespace fs = std::filesystem;

namespace corvela {

namespace {

constexpr const char* MSG_PROJETO_DE_PESQUISA =
    "A localização escolhida já contém um projeto que não é a demonstração.";
constexpr const char* MSG_OUTROS_ARQUIVOS = "A localização da demonstração contém arquivos que não serão removidos.";
constexpr const char* MSG_RESERVADA_OCUPADA =
    "A localização reservada da demonstração não contém a demonstração esperada.";
constexpr const char* MSG_COPIA_OCUPADA = "Já existe conteúdo na pasta escolhida para a cópia editável.";
// A copy inside the demonstration would be deleted by its next reset.
constexpr const char* MSG_COPIA_NA_DEMONSTRACAO = "A cópia editável não pode ficar dentro da pasta da demonstração.";

constexpr const char* NOME_DICIONARIO = "Dicionário sintético demonstrativo";
constexpr const char* PESQUISADOR = "Demonstração";
// On opening, a demonstration that counts fewer records than this is built again.
// dados_sinteticos() makes 60 rows, above the floor.
constexpr int64_t REGISTROS_MINIMOS = 50;

// The count of 22 is repeated in dados_sinteticos(), so change both together. A longer array would
// leave new examples unused there, and removing a text without lowering the size would fill the
// end with empty strings.
const std::array<std::string, 22>& exemplos() {
  static const std::array<std::string, 22> textos = {
      "A biblioteca comunitária ampliou o acesso a livros.",
      "O ônibus universitário melhorou a ligação entre campus e bairro.",
      "A ciclovia precisa de iluminação e manutenção frequente.",
      "O parque público ficou mais acessível depois da nova calçada.",
      "A iniciativa conectou escola, bairro e universidade.",
      "Texto repetido para demonstrar a contagem de termos.",
      "Texto repetido para demonstrar a contagem de termos.",
      "Mensagem com #mobilidade e emoji 🌎 para exploração.",
      "Uma menção @pessoa_ficticia aparece somente na demonstração.",
      std::string("Registro sintético com uma URL ") + ENDERECO_FICTICIO + ".",
      "A análise deve preservar o texto original e criar versões derivadas.",
      "Linha sem categoria pronta para a etapa de revisão humana.",
      "Claro, porque esperar três horas é a maneira mais rápida de chegar.",
      "Que ideia brilhante... deixar o mapa sem legenda.",
      "A palavra banco pode indicar assento ou instituição; o contexto é ambíguo.",
      "Ciao, questo è un esempio sintetico sobre transporte.",
      "O rolê foi massa, mas a gíria exige interpretação contextual.",
      "A praça ganhou vida: a frase pode ter duplo sentido.",
      "",
      "Acessibilidade importa.",
      "MOBILIDADE PARA TODOS",
      "transporte publico tem acentuacao variavel"};
  return textos;
}

// Pads on the left and cuts nothing: (7, 4) gives "0007", and a number already wider than
// `largura` stays whole. The comparison comes before the subtraction because an unsigned
// difference would wrap to a huge count.
std::string com_zeros(int n, size_t largura) {
  std::string s = std::to_string(n);
  return std::string(largura > s.size() ? largura - s.size() : 0, '0') + s;
}

// Expands the user's folder, makes the path absolute and resolves links and ".." as far as the
// path exists, so the location itself may still be missing. dentro_de() compares names only and
// relies on both of its paths having been through here.
fs::path resolver(const fs::path& caminho) {
  return fs::weakly_canonical(fs::absolute(expandir_usuario(caminho.string())));
}

// The database file alone is taken as the sign of a project; its content is not looked at.
bool tem_projeto(const fs::path& pasta) { return fs::exists(pasta / "project.sqlite"); }

// Works on path components, not on text prefixes: from /a/demo, /a/demo/x is "x" and inside, while
// /a/demo2 is "../demo2" and outside. The folder itself gives "." and counts as inside. An empty
// result means that no relative path exists.
bool dentro_de(const fs::path& caminho, const fs::path& pasta) {
  const fs::path relativo = caminho.lexically_relative(pasta);
  return !relativo.empty() && *relativo.begin() != "..";
}

// Folder failures reach the user as the project's own file error.
template <class Acao>
auto com_erros_de_arquivo(Acao&& acao) {
  // Only filesystem errors are translated. The ValueError and FileExistsError thrown by the
  // actions pass through with their own messages.
  try {
    return acao();
  } catch (const fs::filesystem_error& e) {
    throw FileError("Não foi possível acessar " + e.path1().string() + ": " + e.code().message());
  }
}

// Only an earlier demonstration or an empty folder may be replaced.
void liberar_local(const fs::path& local) {
  // Each refusal comes before the removal at the end, so a rejected location keeps its content.
  if (!fs::exists(local)) return;
  if (tem_projeto(local)) {
    auto anterior = ProjectStore::open(local);
    const bool demonstracao = anterior->is_demo();
    // Closed before either outcome, so that the folder isn't deleted under an open database and a
    // refusal leaves no store open.
    anterior->close();
    if (!demonstracao) throw ValueError(MSG_PROJETO_DE_PESQUISA);
  } else if (!fs::is_directory(local) || !fs::is_empty(local)) {
    throw ValueError(MSG_OUTROS_ARQUIVOS);
  }
  // Removes the whole tree, including anything else that was put into the demonstration's folder.
  fs::remove_all(local);
}

RecordTable dicionario_demonstrativo() {
  // The cells of each row below follow this column order.
  RecordTable dicionario(std::vector<std::string>{"categoria", "termo", "observação"});
  for (const char* par : {"território", "mobilidade"})
    dicionario.append_row(std::vector<Value>{par, par, "Categoria sintética de demonstração."});
  dicionario.append_row(std::vector<Value>{"educação", "biblioteca", "Categoria sintética de demonstração."});
  return dicionario;
}

// Takes the table by value, so the caller's classified table stays without the new column, which
// amostrar() later uses for its groups. `categorias_lexicais` must be present, so classification
// has to come first.
RecordTable com_categoria_assistida(RecordTable classificada) {
  std::vector<Value> categorias;
  for (const Value& lexical : classificada.column("categorias_lexicais").cells) {
    const std::string texto = _texto(lexical);
    // Rows the dictionary left unclassified are passed to human review; the others keep their
    // lexical category.
    categorias.emplace_back(texto == "não classificado" ? std::string("revisão humana") : texto);
  }
  classificada.set_column("categoria_assistida", std::move(categorias));
  return classificada;
}

RecordTable com_ia_simulada(RecordTable amostra) {
  const size_t n = amostra.rows();
  std::vector<Value> categorias(n, Value("revisar"));
  // The simulated suggestion repeats the lexical category, not the assisted one, so an
  // unclassified row still says "não classificado" here. "revisar" remains only when there is no
  // such column.
  if (amostra.has_column("categorias_lexicais")) categorias = amostra.column("categorias_lexicais").cells;
  amostra.set_column("provedor_ia", std::vector<Value>(n, Value("Simulação sintética")));
  amostra.set_column("modelo_ia", std::vector<Value>(n, Value("modelo-ficticio-demo")));
  amostra.set_column("modo_analise", std::vector<Value>(n, Value("assistido")));
  amostra.set_column("categoria_principal_ia", std::move(categorias));
  amostra.set_column("justificativa_ia",
                     std::vector<Value>(n, Value("Sugestão sintética para demonstrar revisão humana.")));
  return amostra;
}

// Every stage in order, while the project is still editable.
void executar_etapas(ProjectStore& store) {
  // Each derived dataset names its parent by the identifier the previous step returned, which
  // fixes the order: raw, clean, classified, categorised, sampled.
  OpcoesImportacao importacao;
  importacao.stage = demonstracao::ETAPA_COLETA;
  importacao.source_format = "fixture sintético";
  importacao.origin = "fixture_sintetico";
  const RecordTable brutos = dados_sinteticos();
  const std::string bruto = store.importar_dataframe(brutos, "Corpus sintético demonstrativo", importacao);

  const std::string limpo = store.criar_dataset_derivado(
      bruto, limpar_anonimizar(brutos, true, true, SegredoPseudonimo(store.segredo_pseudonimos())), "Limpeza sintética",
      demonstracao::ETAPA_LIMPEZA, Object{{"synthetic", true}, {"revisao_humana", "exemplo pré-preparado"}});

  const RecordTable dicionario = dicionario_demonstrativo();
  // The dictionary is saved under the same name that the classified dataset records in its
  // parameters, so the two can be matched.
  store.salvar_dicionario(dicionario, NOME_DICIONARIO);
  const std::string classificado = store.criar_dataset_derivado(
      limpo, classificar_lexical(store.carregar_dataset(limpo), dicionario), "Classificação sintética",
      demonstracao::ETAPA_CLASSIFICACAO, Object{{"synthetic", true}, {"dicionario", NOME_DICIONARIO}});

  // Later stages read the table back from the store, so they work on what was saved, not on the
  // table in memory.
  const RecordTable classificada = store.carregar_dataset(classificado);
  const std::string categorizado = store.criar_dataset_derivado(
      classificado, com_categoria_assistida(classificada), "Categorização sintética", demonstracao::ETAPA_CATEGORIZACAO,
      Object{{"synthetic", true}, {"origem_sugestao", "regra demonstrativa"}});

  const RecordTable categorizada = store.carregar_dataset(categorizado);
  explorar_e_registrar(&store, categorizada, classificado, ParametrosExploratorio{});

  // The 42 passed here is written again as "semente" below. Change both, or the record no longer
  // tells how the sample was drawn.
  const RecordTable amostra = amostrar(categorizada, "categoria_assistida", 1, 42);
  const std::string amostrado =
      store.criar_dataset_derivado(categorizado, amostra, "Amostra sintética", demonstracao::ETAPA_AMOSTRAGEM,
                                   Object{{"synthetic", true}, {"semente", 42}});
  // The simulated columns go onto a copy of the sample; the human decisions below receive the
  // sample without them. Both are registered under the same dataset.
  store.registrar_analises_ia(amostrado, com_ia_simulada(amostra));
  store.registrar_decisoes_humanas(amostrado, amostra, PESQUISADOR, "exemplo revisado",
                                   "Decisão sintética preparada para o tutorial.");

  // Exported below the project's own root, so copying the folder takes the file along.
  const fs::path csv = exportar_corpus(classificada, store.root() / "exports" / "corpus_sintetico_demo.csv", "csv");
  store.registrar_exportacao(classificado, "CSV", csv);
  // The 5 counts the identifiers made above: bruto, limpo, classificado, categorizado and
  // amostrado. Adjust it when a stage that creates a dataset is added or removed.
  store.registrar_evento("demonstração preparada",
                         Object{{"dataset_id", bruto}, {"synthetic", true}, {"datasets", 5}, {"ia_simulada", true}});
}

// Copies every folder and file, files keeping their modification times.
void copiar_pasta(const fs::path& origem, const fs::path& alvo) {
  // `alvo` must lie outside `origem`, or the walk could meet its own output; copiar_demonstracao()
  // checks that first.
  fs::create_directories(alvo);
  // The iterator gives a folder before its contents, so the parent of each file already exists
  // when the file is copied. Entries that are neither folders nor regular files are skipped.
  for (const fs::directory_entry& entrada : fs::recursive_directory_iterator(origem)) {
    const fs::path destino = alvo / entrada.path().lexically_relative(origem);
    if (entrada.is_directory()) {
      fs::create_directories(destino);
    } else if (entrada.is_regular_file()) {
      fs::copy_file(entrada.path(), destino, fs::copy_options::overwrite_existing);
      // Set after the copy, because writing the new file gives it the current time.
      fs::last_write_time(destino, entrada.last_write_time());
    }
  }
}

}  // namespace

fs::path DEMO_ROOT() { return pasta_pessoal() / ".local" / "share" / "corvela_lab" / "demo"; }

// Uses no clock and no random source, so each call gives the same 60 rows.
RecordTable dados_sinteticos() {
  std::vector<Value> ids, tipos, fontes, urls, textos, autores, idiomas, sinteticos;
  for (int n = 1; n <= 60; ++n) {
    // Cycles through three sources: rows 1, 2 and 3 get 1, 2 and 3, and row 4 gets 1 again.
    const int fonte = (n - 1) % 3 + 1;
    // Row 23 starts the examples over at index 0, so 60 rows are two full rounds and 16 more.
    const std::string& exemplo = exemplos()[(n - 1) % 22];
    // The row number sets repeated examples apart. An empty example stays empty instead of
    // becoming a bare edition note.
    const std::string texto = exemplo.empty() ? "" : exemplo + " Edição sintética " + std::to_string(n) + ".";
    ids.emplace_back("demo_sintetico_" + com_zeros(n, 4));
    tipos.emplace_back("fonte_ficticia_" + std::to_string(fonte));
    fontes.emplace_back("fonte_demo_" + std::to_string(fonte));
    urls.emplace_back(ENDERECO_FICTICIO);
    textos.emplace_back(texto);
    autores.emplace_back("Autor fictício " + com_zeros(n, 2));
    // The language follows the row number, not the text: rows 7, 14 and so on up to 56 say "it",
    // eight in all.
    idiomas.emplace_back(n % 7 == 0 ? "it" : "pt");
    sinteticos.emplace_back(true);
  }
  RecordTable tabela;
  tabela.set_column("record_id", std::move(ids));
  tabela.set_column("source_type", std::move(tipos));
  tabela.set_column("source_id", std::move(fontes));
  tabela.set_column("source_url", std::move(urls));
  // Copied here and moved in the next line. The order matters, since a moved vector could no
  // longer supply `texto`.
  tabela.set_column("texto", textos);
  tabela.set_column("texto_original", std::move(textos));
  tabela.set_column("autor", std::move(autores));
  tabela.set_column("idioma", std::move(idiomas));
  tabela.set_column("synthetic", std::move(sinteticos));
  return tabela;
}

std::unique_ptr<ProjectStore> criar_ou_reiniciar_demonstracao(const std::optional<fs::path>& destino) {
  return com_erros_de_arquivo([&] {
    // Without a destination, the reserved folder is used.
    const fs::path local = resolver(destino.value_or(DEMO_ROOT()));
    liberar_local(local);
    // The store is created from a parent folder and a name, so the parent has to exist first.
    fs::create_directories(local.parent_path());
    auto store = ProjectStore::create(local.parent_path(), local.filename().string(),
                                      "Dados totalmente sintéticos para tutorial e exploração livre.", PESQUISADOR);
    executar_etapas(*store);
    // Marked only after the stages have written everything, since the demonstration is read-only
    // afterwards.
    store->marcar_demonstracao(true);
    return store;
  });
}

std::unique_ptr<ProjectStore> abrir_ou_criar_demonstracao() {
  return com_erros_de_arquivo([]() -> std::unique_ptr<ProjectStore> {
    const fs::path raiz = DEMO_ROOT();
    // A reserved folder without a project still goes through liberar_local(), which refuses it if
    // it holds other files.
    if (!tem_projeto(raiz)) return criar_ou_reiniciar_demonstracao(raiz);
    auto store = ProjectStore::open(raiz);
    if (!store->is_demo()) {
      store->close();
      throw ValueError(MSG_RESERVADA_OCUPADA);
    }
    if (store->contar_registros() < REGISTROS_MINIMOS) {
      // Closed first, because the rebuild opens this project again and then deletes its folder.
      store->close();
      return criar_ou_reiniciar_demonstracao(raiz);
    }
    return store;
  });
}

std::unique_ptr<ProjectStore> copiar_demonstracao(const fs::path& destino, std::string_view nome) {
  return com_erros_de_arquivo([&] {
    const fs::path raiz = resolver(DEMO_ROOT());
    // The store is closed at once, so the folder isn't copied while this call still has its
    // database open.
    if (!tem_projeto(raiz)) criar_ou_reiniciar_demonstracao(raiz)->close();
    // `destino` is the parent folder; the name, turned into a slug, becomes the copy's own folder
    // below it.
    const fs::path alvo = resolver(destino) / slug_do_projeto(nome);
    if (dentro_de(alvo, raiz)) throw ValueError(MSG_COPIA_NA_DEMONSTRACAO);
    // An existing empty folder is accepted. A file, or a folder with content, is refused before
    // anything is copied, so the overwriting in copiar_pasta() has nothing of the user's to
    // replace.
    if (fs::exists(alvo) && !(fs::is_directory(alvo) && fs::is_empty(alvo))) throw FileExistsError(MSG_COPIA_OCUPADA);
    copiar_pasta(raiz, alvo);
    auto copia = ProjectStore::open(alvo);
    // The copy brings the demonstration mark with it, so the mark is cleared before the first new
    // event is written.
    copia->marcar_demonstracao(false);
    copia->registrar_evento("cópia editável da demonstração", Object{{"origem", "demonstração sintética"}});
    return copia;
  });
}

// Names the stages that executar_etapas() runs, so a change to them has to be repeated in the
// text.
std::string texto_tutorial() {
  return "Esta demonstração contém apenas dados sintéticos. A coleta é simulada e o fluxo já possui limpeza, análise "
         "exploratória, classificação, amostragem, IA simulada, revisão humana e exportação. O texto original é "
         "preservado; frequências não são evocações; a IA apenas sugere e a decisão final é humana. A demonstração "
         "original é somente leitura. Para editar termos ou processar dados, crie uma cópia editável.";
}

}  // namespace corvela
