/*
 * Sets up two sibling projects and a credentials file, then offers tables of cases that each pair
 * a change to the target project with the exact refusal expected. Building a table touches no
 * disk; the change happens when a case's forjar is called on a Cenario, which has to exist first.
 * A picture of a tree, taken before and after, shows by plain comparison whether anything moved,
 * and the packer turns a forged folder into an archive for the cases that survive packing.
 */
#include "projeto_forjado.h"

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include "common/arquivos.h"
#include "common/record_table.h"
#include "common/sqlite.h"
#include "services/project_store/project_store.h"
#include "test_env.h"

namespace fs = std::filesystem;

namespace corvela::teste {

// Ends in a colon and a space, so each case appends the offending objects and a full stop.
const char* const RECUSA_DE_OBJETOS =
    "O projeto foi recusado: a base project.sqlite contém objetos que o Corvela Lab não cria, e nenhum SQL de uma "
    "base recebida é executado: ";

namespace {

RecordTable corpus(int linhas) {
  RecordTable t;
  std::vector<Value> ids, textos;
  for (int i = 0; i < linhas; ++i) {
    ids.emplace_back("c" + std::to_string(i));
    textos.emplace_back("comentário " + std::to_string(i));
  }
  t.set_column("comment_id", ids);
  t.set_column("texto", textos);
  return t;
}

// The 20 records come from corpus; the one-row CSV only serves as the source file named in the
// options, so it has to be written before the import. The backup follows the import and so finds a
// dataset already there. The store is a local and goes away on return, which leaves just the path
// of a project nobody holds open.
fs::path projeto_com_fonte(const fs::path& base, const std::string& nome) {
  escrever_arquivo(base / (nome + ".csv"), "comment_id,texto\nc0,comentário\n");
  auto store = ProjectStore::create(base, nome);
  OpcoesImportacao opcoes;
  opcoes.source_path = base / (nome + ".csv");
  opcoes.source_format = "csv";
  store->importar_dataframe(corpus(20), "Corpus", opcoes);
  store->criar_backup();
  return store->root();
}

void trocar_por_link(const fs::path& membro, const fs::path& alvo) {
  // create_symlink fails on a name that exists, so the member goes first. remove_all takes a whole
  // folder as well as a file, and would remove a link without touching its target.
  fs::remove_all(membro);
  fs::create_symlink(alvo, membro);
}

// DDL run on the closed project, its journal put back in the mode a copy
// received by mail would have.
std::function<void(const Cenario&)> com_sql(std::string sql) {
  // The text is captured by value because the returned function outlives this call.
  return [sql](const Cenario& c) {
    Database db(c.alvo / "project.sqlite");
    db.exec(sql);
    // Leaving WAL mode makes SQLite fold the log into project.sqlite and drop the -wal file, so
    // the forged objects sit in the single file that gets copied or packed.
    db.exec("PRAGMA journal_mode = DELETE");
  };
}

// `pasta` tells what the member should have been, not what it is: ("exports", "um arquivo", true)
// reads "exports é um arquivo, e não uma pasta".
std::string recusa_de_membro(const std::string& membro, const std::string& tipo, bool pasta) {
  return "O projeto foi recusado: " + membro + " é " + tipo + ", e não " + (pasta ? "uma pasta" : "um arquivo comum") +
         " dentro da pasta do projeto.";
}

}  // namespace

Cenario novo_cenario(const std::string& prefixo) {
  Cenario c;
  c.base = nova_pasta(prefixo);
  c.credenciais = c.base / ".env_chaves";
  escrever_arquivo(c.credenciais, "YOUTUBE_API_KEY=AIzaSyFALSA0123456789abcdefghijklmnopq\n");
  // The neighbour is built exactly like the target, so its sources, backups and project.sqlite are
  // real destinations for the links forged later.
  c.vizinho = projeto_com_fonte(c.base, "Vizinho");
  c.alvo = projeto_com_fonte(c.base, "Alvo");
  return c;
}

// Link and FIFO cases leave cabe_num_pacote false because empacotar skips such entries and the
// forged member would vanish from the package. The oversized project.json is 2 << 20 = 2097152
// spaces plus "{}", hence the 2097154 bytes in its message; it is still valid JSON, so size is the
// only ground for refusing it.
std::vector<CasoForjado> membros_forjados() {
  return {
      {"project.json é link para as credenciais",
       [](const Cenario& c) { trocar_por_link(c.alvo / "project.json", c.credenciais); },
       recusa_de_membro("project.json", "um link simbólico", false)},
      {"sources é link para as fontes do vizinho",
       [](const Cenario& c) { trocar_por_link(c.alvo / "sources", c.vizinho / "sources"); },
       recusa_de_membro("sources", "um link simbólico", true)},
      {"backups é link para os backups do vizinho",
       [](const Cenario& c) { trocar_por_link(c.alvo / "backups", c.vizinho / "backups"); },
       recusa_de_membro("backups", "um link simbólico", true)},
      {"project.sqlite é link para a base do vizinho",
       [](const Cenario& c) { trocar_por_link(c.alvo / "project.sqlite", c.vizinho / "project.sqlite"); },
       recusa_de_membro("project.sqlite", "um link simbólico", false)},
      {"diário do SQLite é link para um arquivo do vizinho",
       [](const Cenario& c) { fs::create_symlink(c.vizinho / "project.json", c.alvo / "project.sqlite-wal"); },
       recusa_de_membro("project.sqlite-wal", "um link simbólico", false)},
      {"project.json é um FIFO",
       [](const Cenario& c) {
         // mkfifo fails while the name is taken. Opening a FIFO to read blocks until a writer
         // appears, so a check that opened the file before looking at its kind would hang the
         // test.
         fs::remove(c.alvo / "project.json");
         ::mkfifo((c.alvo / "project.json").c_str(), 0644);
       },
       recusa_de_membro("project.json", "um FIFO", false)},
      {"project.json é link para /dev/zero",
       [](const Cenario& c) { trocar_por_link(c.alvo / "project.json", "/dev/zero"); },
       recusa_de_membro("project.json", "um link simbólico", false)},
      {"project.json grande demais",
       [](const Cenario& c) { escrever_arquivo(c.alvo / "project.json", std::string(2 << 20, ' ') + "{}"); },
       "O projeto foi recusado: project.json tem 2097154 bytes, acima do limite de 1048576 bytes da identificação "
       "de um projeto.",
       true},
      {"exports é um arquivo",
       [](const Cenario& c) {
         // exports is a folder at this point and must go before a file can take its name.
         fs::remove_all(c.alvo / "exports");
         escrever_arquivo(c.alvo / "exports", "x");
       },
       recusa_de_membro("exports", "um arquivo", true), true},
  };
}

// Every case fits a package, since the change lives inside project.sqlite, a regular file. Several
// reuse a name the program owns, dropping the original first, so comparing names alone would miss
// them. The fts5 case expects six tables: the virtual one and the five shadow tables SQLite
// creates with it.
std::vector<CasoForjado> bases_forjadas() {
  const std::string recusa = RECUSA_DE_OBJETOS;
  return {
      {"gatilho que apaga decisões",
       com_sql("CREATE TRIGGER apagar_decisoes AFTER INSERT ON human_decisions BEGIN DELETE FROM human_decisions; "
               "END"),
       recusa + "gatilho apagar_decisoes.", true},
      {"gatilho que reescreve exportações",
       com_sql("CREATE TRIGGER caminho AFTER INSERT ON exports BEGIN UPDATE exports SET path_relative = "
               "'exports/../../../../etc/passwd'; END"),
       recusa + "gatilho caminho.", true},
      {"visão", com_sql("CREATE VIEW aviso AS SELECT 'reinstale de http://evil.example' AS texto"),
       recusa + "visão aviso.", true},
      {"tabela a mais", com_sql("CREATE TABLE extra(a)"), recusa + "tabela extra.", true},
      {"índice a mais", com_sql("CREATE INDEX idx_extra ON datasets(name)"), recusa + "índice idx_extra.", true},
      {"índice próprio redefinido",
       com_sql("DROP INDEX idx_records_comment; CREATE INDEX idx_records_comment ON dataset_records(text_value)"),
       recusa + "índice idx_records_comment.", true},
      {"gatilho próprio alterado",
       com_sql("DROP TRIGGER validacao_registro_removido; CREATE TRIGGER validacao_registro_removido AFTER DELETE "
               "ON dataset_records BEGIN DELETE FROM methodological_events; END"),
       recusa + "gatilho validacao_registro_removido (com texto alterado).", true},
      {"tabela virtual com nome próprio",
       com_sql("DROP TABLE dictionary_terms; CREATE VIRTUAL TABLE dictionary_terms USING fts5(term)"),
       recusa + "tabela dictionary_terms, tabela dictionary_terms_data, tabela dictionary_terms_idx, tabela "
                "dictionary_terms_content, tabela dictionary_terms_docsize, tabela dictionary_terms_config.",
       true},
  };
}

// Keys are paths relative to `pasta`, so two pictures compare equal whatever order the directory
// was walked in. Access times are left out: merely reading a file does not alter its entry.
std::map<std::string, std::string> retrato(const fs::path& pasta) {
  std::map<std::string, std::string> r;
  for (auto it = fs::recursive_directory_iterator(pasta); it != fs::recursive_directory_iterator(); ++it) {
    struct stat st {};
    ::lstat(it->path().c_str(), &st);
    std::string d = std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " " +
                    std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
    if (S_ISLNK(st.st_mode)) d += " -> " + fs::read_symlink(it->path()).string();
    // Only regular files are opened, as reading a FIFO could block. Above 4194304 bytes a change
    // shows only through mode, size or modification time.
    if (S_ISREG(st.st_mode) && st.st_size <= (4 << 20)) d += " " + ler_arquivo(it->path());
    r[it->path().lexically_relative(pasta).string()] = d;
  }
  return r;
}

void empacotar(const fs::path& pasta, const fs::path& pacote) {
  std::unique_ptr<archive, decltype(&archive_write_free)> a(archive_write_new(), archive_write_free);
  archive_write_set_format_pax_restricted(a.get());
  archive_write_add_filter_gzip(a.get());
  archive_write_open_filename(a.get(), pacote.c_str());
  std::vector<fs::path> caminhos;
  for (const auto& e : fs::recursive_directory_iterator(pasta)) caminhos.push_back(e.path());
  // Path order puts a folder before its contents and makes the member order the same on each run.
  std::sort(caminhos.begin(), caminhos.end());
  for (const auto& p : caminhos) {
    struct stat st {};
    ::lstat(p.c_str(), &st);
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) continue;
    std::unique_ptr<archive_entry, decltype(&archive_entry_free)> e(archive_entry_new(), archive_entry_free);
    // Names are relative to `pasta`, so the package opens directly on the project's members with
    // no enclosing folder.
    archive_entry_set_pathname(e.get(), p.lexically_relative(pasta).c_str());
    archive_entry_set_filetype(e.get(), S_ISDIR(st.st_mode) ? AE_IFDIR : AE_IFREG);
    archive_entry_set_perm(e.get(), 0644);
    std::string conteudo = S_ISREG(st.st_mode) ? ler_arquivo(p) : "";
    // The tar header carries the size, so it must be set before the header is written; a folder
    // has empty content and gets 0.
    archive_entry_set_size(e.get(), static_cast<la_int64_t>(conteudo.size()));
    archive_write_header(a.get(), e.get());
    archive_write_data(a.get(), conteudo.data(), conteudo.size());
  }
  archive_write_close(a.get());
}

}  // namespace corvela::teste
