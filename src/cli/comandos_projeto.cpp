// Commands about a project as a whole: creation, identity, datasets, pages,
// integrity, journal, backups.
#include <exception>
#include <filesystem>
#include <future>
#include <ostream>
#include <vector>

#include "comando.h"
#include "common/errors.h"
#include "common/texto_de_terminal.h"
#include "services/project_store/project_registry.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/versoes.h"

namespace corvela::cli {

namespace {

// Implements the commands that act on a project as a whole, from creating it to checking, backing
// up and restoring it. A handler typically opens the store from its first argument, calls the
// store or a stage action, and writes results to the output stream, with warnings kept on the
// error stream so that JSON stays parseable. The verification command is the involved one: it runs
// three checks at once, ranks their errors, and cleans up leftovers only when none of them threw.
// The registration function at the end ties command names, help and options to the handlers.
Object identidade(const ProjetoInfo& i) {
  return Object{{"project_id", i.project_id},         {"name", i.name},
                {"description", i.description},       {"researcher", i.researcher},
                {"created_at", i.created_at},         {"app_version", i.app_version},
                {"schema_version", i.schema_version}, {"root", i.root.string()}};
}

// Creation and listing are separate steps with separate outcomes. An error from create leaves the
// command at once, while an Error from the registry is kept as text until the folder has been
// printed.
int criar_projeto(const Argumentos& a, Saida& s) {
  auto store = ProjectStore::create(a.posicional(0), a.posicional(1), a.valor_ou("descricao", ""),
                                    a.valor_ou("pesquisador", ""));
  // The project exists whatever happens to the list: its folder is printed either way.
  std::string falha_da_lista;
  try {
    ProjectRegistry().registrar(store->info(), std::nullopt, store->resumo());
  } catch (const Error& e) {
    falha_da_lista = e.what();
  }
  if (a.json())
    imprimir_json(s, Value(Object{{"pasta", store->root().string()}}));
  else
    s.out << para_terminal(store->root().string()) << "\n";
  if (falha_da_lista.empty()) return 0;
  s.err << "O projeto foi criado, mas não entrou na lista de projetos: " << mensagem_para_terminal(falha_da_lista)
        << "\n";
  // A distinct code lets a script tell "created but not listed" from full success; the folder is
  // already on the output stream.
  return 3;
}

// Prints JSON whether or not the JSON option was given, adding the summary to the identity fields.
int info(const Argumentos& a, Saida& s) {
  auto store = ProjectStore::open(a.posicional(0));
  Object doc = identidade(store->info());
  doc.set("resumo", Value(store->resumo()));
  imprimir_json(s, Value(doc));
  return 0;
}

int datasets(const Argumentos& a, Saida& s) {
  auto store = ProjectStore::open(a.posicional(0));
  List linhas;
  for (auto& d : store->datasets()) linhas.emplace_back(std::move(d));
  imprimir_json(s, Value(std::move(linhas)));
  return 0;
}

// The dataset is printed only if the activation returns without throwing.
int ativar(const Argumentos& a, Saida& s) {
  auto store = ProjectStore::open(a.posicional(0));
  ativar_versao(*store, a.posicional(1));
  imprimir_dataset(a, s, a.posicional(1));
  return 0;
}

// Gathers the repeatable filter option into one object, keeping the values as text.
Object filtros_da_linha(const Argumentos& a) {
  Object filtros;
  for (const std::string& f : a.valores("filtro")) {
    size_t igual = f.find('=');
    // The split is at the first equals sign, so categoria=a=b gives key categoria and value a=b. A
    // text with no sign, or with nothing before it, is refused; idioma= is accepted with an empty
    // value.
    if (igual == std::string::npos || igual == 0) throw ValueError("Use --filtro CHAVE=VALOR (recebido: " + f + ").");
    filtros.set(f.substr(0, igual), f.substr(igual + 1));
  }
  return filtros;
}

// Reads one page and reports it together with the size of the full selection, so a caller can work
// out how many pages remain.
int pagina(const Argumentos& a, Saida& s) {
  auto store = ProjectStore::open(a.posicional(0));
  ConsultaPagina c;
  c.dataset_id = a.valor_ou("dataset", "");
  c.limite = a.inteiro("limite").value_or(100);
  c.deslocamento = a.inteiro("deslocamento").value_or(0);
  c.busca = a.valor_ou("busca", "");
  c.filtros = filtros_da_linha(a);
  c.ordenacao = a.valor_ou("ordenacao", "row_order");
  c.direcao = a.tem("desc") ? "DESC" : "ASC";
  // The count uses the same dataset, search and filters as the page but ignores limit and offset.
  // With 250 matches, limit 100 and offset 200, total is 250 while registros holds the last 50.
  int64_t total = store->contar_registros_filtrados(c.dataset_id, c.busca, c.filtros);
  RecordTable pagina = store->carregar_dataset_pagina(c);
  List registros;
  for (auto& r : pagina.records()) registros.emplace_back(std::move(r));
  imprimir_json(s, Value(Object{{"total", total}, {"registros", std::move(registros)}}));
  return 0;
}

// The outcome for one dataset: situacao is the text shown to the user, and falhou alone decides
// whether it counts against the exit code.
struct SituacaoDataset {
  std::string id, nome, situacao;
  bool falhou = false;
};

// Turns a ValueError into a result for that dataset, so one mismatch does not stop the others from
// being checked. Any other exception type leaves the loop and discards the results so far.
std::vector<SituacaoDataset> verificar_datasets(ProjectStore& store) {
  std::vector<SituacaoDataset> situacoes;
  for (const Object& d : store.datasets()) {
    SituacaoDataset r{d.get("dataset_id").as_text(), d.get("name").as_text(), "íntegro"};
    try {
      // A false return is not a failure: the dataset stays íntegro with a note added, and falhou
      // remains false.
      if (!store.verificar_dataset(r.id))
        r.situacao += " (record_id e source_record_id não conferidos: versão gravada antes de o programa registrá-los)";
    } catch (const ValueError& e) {
      r.situacao = e.what();
      r.falhou = true;
    }
    situacoes.push_back(std::move(r));
  }
  return situacoes;
}

// Errors have a fixed rank: file integrity first, then the dataset check, then the stored files.
// Exit code 2 means mismatches were found and listed, whereas an exception from any of the three
// checks leaves the function before anything is printed.
int verificar(const Argumentos& a, Saida& s) {
  auto store = ProjectStore::open(a.posicional(0));
  // The whole file is checked on a connection of its own, and the files kept
  // beside the database on another thread, while the datasets are checked; a
  // damaged file is reported as such, and before anything else.
  auto integridade = std::async(std::launch::async, [&] { store->verificar_integridade(); });
  auto arquivos = std::async(std::launch::async, [&] { return store->conferir_arquivos(); });
  std::vector<SituacaoDataset> situacoes;
  std::exception_ptr falha;
  // The exception is held rather than let out, because leaving now would destroy the integrity
  // future unread and lose its error, which must take precedence.
  try {
    situacoes = verificar_datasets(*store);
  } catch (...) {
    falha = std::current_exception();
  }
  std::vector<ArquivoDivergente> divergentes;
  try {
    divergentes = arquivos.get();
  } catch (...) {
    // An earlier dataset error is kept; the file error is recorded only when there is none.
    if (!falha) falha = std::current_exception();
  }
  // Rethrows an integrity error here, ahead of whatever falha holds.
  integridade.get();
  if (falha) std::rethrow_exception(falha);
  std::vector<std::filesystem::path> parciais;
  // Removal starts only after both background checks have ended and no exception is pending. If
  // the first call throws, the second is skipped and parciais stays empty.
  try {
    store->remover_copias_orfas();
    parciais = store->remover_arquivos_parciais();
  } catch (const Error&) {
    // A project that cannot be written (a read-only folder) is still verified.
  }
  bool falhou = false;
  List resultado;
  for (const auto& r : situacoes) {
    falhou = falhou || r.falhou;
    if (a.json())
      resultado.emplace_back(Object{{"dataset_id", r.id}, {"name", r.nome}, {"situacao", r.situacao}});
    else
      s.out << para_terminal(r.id) << " | " << para_terminal(r.nome) << " | " << para_terminal(r.situacao) << "\n";
  }
  // File entries share the result list with the datasets but carry the key arquivo instead of
  // dataset_id, which is how a JSON reader tells them apart.
  auto arquivo = [&](const std::string& caminho, const std::string& situacao) {
    if (a.json())
      resultado.emplace_back(Object{{"arquivo", caminho}, {"situacao", situacao}});
    else
      s.out << "arquivo | " << caminho << " | " << situacao << "\n";
  };
  for (const auto& d : divergentes) arquivo(d.caminho, d.situacao);
  for (const auto& p : parciais) arquivo(p.string(), "arquivo parcial de uma gravação interrompida, removido");
  if (a.json()) imprimir_json(s, Value(std::move(resultado)));
  if (falhou) s.err << "Há datasets cujo conteúdo armazenado não confere com o registrado.\n";
  if (!divergentes.empty()) s.err << "Há arquivos do projeto que não conferem com o registrado.\n";
  // Removed partial files are listed but do not count: a project with only those still returns 0.
  return falhou || !divergentes.empty() ? 2 : 0;
}

int diario_do_projeto(const Argumentos& a, Saida& s) {
  auto store = ProjectStore::open(a.posicional(0));
  List eventos;
  for (auto& e : store->eventos()) eventos.emplace_back(std::move(e));
  imprimir_json(s, Value(std::move(eventos)));
  return 0;
}

int backup(const Argumentos& a, Saida& s) {
  auto store = ProjectStore::open(a.posicional(0));
  auto copia = store->criar_backup(a.valor_ou("motivo", "manual"));
  // The package sits beside the database copy, under the same stamp.
  auto pacote = copia;
  // Only the last extension is replaced, so a copy named x.db gives x.tar.gz. The package path is
  // derived from the copy's name, not returned by the store, so both names must keep the same
  // stem.
  pacote.replace_extension(".tar.gz");
  if (a.json())
    imprimir_json(s, Value(Object{{"pacote", pacote.string()}, {"copia", copia.string()}}));
  else
    s.out << para_terminal(pacote.string()) << "\n";
  return 0;
}

// Works without opening a store, since the project folder does not exist until the package is
// unpacked. The folder printed is the one the restore returned, not the DESTINO argument.
int restaurar(const Argumentos& a, Saida& s) {
  auto pasta = ProjectStore::restaurar_backup(a.posicional(0), a.posicional(1));
  if (a.json())
    imprimir_json(s, Value(Object{{"pasta", pasta.string()}}));
  else
    s.out << para_terminal(pasta.string()) << "\n";
  return 0;
}

}  // namespace

// Handlers fetch positional arguments by index, so the order of names in each entry must match the
// order in which its handler reads them.
void registrar_comandos_projeto(std::vector<DefinicaoComando>& l) {
  l.push_back({{"criar-projeto",
                "LOCAL NOME",
                "Cria um projeto na pasta LOCAL e o registra na lista de projetos.",
                {"LOCAL", "NOME"},
                2,
                {{"descricao", "TEXTO", "descrição do projeto"}, {"pesquisador", "TEXTO", "nome de quem pesquisa"}}},
               criar_projeto});
  l.push_back({{"info", "PROJETO", "Mostra a identidade e o resumo do projeto em JSON.", {"PROJETO"}, 1, {}}, info});
  l.push_back({{"datasets", "PROJETO", "Lista os datasets do projeto em JSON.", {"PROJETO"}, 1, {}}, datasets});
  l.push_back({{"ativar", "PROJETO DATASET_ID", "Torna um dataset o dataset ativo.", {"PROJETO", "DATASET_ID"}, 2, {}},
               ativar});
  l.push_back({{"pagina",
                "PROJETO",
                "Lê uma página de registros com busca, filtros e ordenação feitos no SQLite.",
                {"PROJETO"},
                1,
                {{"dataset", "ID", "dataset a ler (padrão: o ativo)"},
                 {"limite", "N", "registros por página (padrão 100)"},
                 {"deslocamento", "N", "registros a pular (padrão 0)"},
                 {"busca", "TEXTO", "texto procurado no registro"},
                 {"filtro", "CHAVE=VALOR", "filtro (video_id, status_revisao, categoria, idioma, …)", true},
                 {"ordenacao", "CAMPO", "row_order, texto ou qualquer coluna do dataset"},
                 {"desc", "", "ordem decrescente"}}},
               pagina});
  l.push_back({{"verificar",
                "PROJETO",
                "Abre o projeto e confere cada dataset (hash de conteúdo, número de registros, colunas de busca) e "
                "cada cópia de fonte e exportação pelo hash registrado; remove arquivos parciais de gravações "
                "interrompidas.",
                {"PROJETO"},
                1,
                {}},
               verificar});
  l.push_back({{"diario",
                "PROJETO",
                "Mostra os eventos do diário metodológico, do mais antigo ao mais recente.",
                {"PROJETO"},
                1,
                {}},
               diario_do_projeto});
  l.push_back({{"backup",
                "PROJETO",
                "Cria um backup do projeto (cópia do banco e pacote .tar.gz).",
                {"PROJETO"},
                1,
                {{"motivo", "TEXTO", "motivo registrado no diário (padrão: manual)"}}},
               backup});
  l.push_back({{"restaurar",
                "PACOTE DESTINO",
                "Restaura um pacote de backup numa nova pasta dentro de DESTINO.",
                {"PACOTE", "DESTINO"},
                2,
                {}},
               restaurar});
}

}  // namespace corvela::cli
