// The members of a project folder, looked at without following links.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "common/errors.h"
#include "common/mensagem_de_falha.h"
#include "services/project_store/portao_projeto.h"

namespace fs = std::filesystem;

namespace corvela {

namespace {

// One entry of the gate's table: a name directly under the project folder and whether it must be a
// real folder or a regular file.
struct Membro {
  const char* nome;
  bool pasta;
};

// The journal files are SQLite's: a link planted under one of their names
// would send the project's writes elsewhere.
constexpr Membro PROJECT_JSON = {"project.json", false};
constexpr Membro MEMBROS[] = {{"project.sqlite", false},
                              {"project.sqlite-wal", false},
                              {"project.sqlite-shm", false},
                              {"project.sqlite-journal", false},
                              PROJECT_JSON,
                              {"sources", true},
                              {"exports", true},
                              {"reports", true},
                              {"backups", true}};

// The kind of a refused member, in words for the message. A link shows up here only when the mode
// comes from a call that does not follow it, such as lstat. The last line is reached, for
// instance, when sources is a regular file where a folder must be.
std::string tipo(mode_t modo) {
  if (S_ISLNK(modo)) return "um link simbólico";
  if (S_ISFIFO(modo)) return "um FIFO";
  if (S_ISCHR(modo) || S_ISBLK(modo)) return "um dispositivo";
  if (S_ISSOCK(modo)) return "um socket";
  if (S_ISDIR(modo)) return "uma pasta";
  return "um arquivo";
}

[[noreturn]] void recusar(const std::string& nome, const std::string& motivo) {
  throw FileError("O projeto foi recusado: " + nome + " " + motivo);
}

void recusar_tipo(const Membro& m, mode_t modo) {
  recusar(m.nome, "é " + tipo(modo) + ", e não " + (m.pasta ? "uma pasta" : "um arquivo comum") +
                      " dentro da pasta do projeto.");
}

void recusar_tamanho(uintmax_t tamanho) {
  recusar("project.json", "tem " + std::to_string(tamanho) + " bytes, acima do limite de " +
                              std::to_string(LIMITE_PROJECT_JSON) + " bytes da identificação de um projeto.");
}

}  // namespace

// Works through lstat, so a link is judged as a link and never by what it points to. The first
// member that fails ends the check with an exception.
void conferir_membros_do_projeto(const fs::path& raiz) {
  for (const Membro& m : MEMBROS) {
    struct stat st {};
    if (::lstat((raiz / m.nome).c_str(), &st) != 0) {
      // Absence is accepted, as a project need not have every member. Any other error refuses the
      // project, since the member's kind stays unknown.
      if (errno == ENOENT) continue;
      recusar(m.nome, "não pôde ser examinado: " + descrever_erro_do_sistema({errno, std::generic_category()}) + ".");
    }
    if (m.pasta ? !S_ISDIR(st.st_mode) : !S_ISREG(st.st_mode)) recusar_tipo(m, st.st_mode);
    // Runs after the kind check, so the size is that of a regular file. Exactly 1048576 bytes
    // still pass; 1048577 are refused.
    if (std::string_view(m.nome) == "project.json" && static_cast<uintmax_t>(st.st_size) > LIMITE_PROJECT_JSON)
      recusar_tamanho(static_cast<uintmax_t>(st.st_size));
  }
}

// Repeats the kind and size checks on its own opening of the file, so it does not rely on
// conferir_membros_do_projeto having run first.
std::optional<ProjectJsonLido> ler_project_json(const fs::path& raiz) {
  ArquivoDoProjeto arquivo(raiz, "project.json");
  if (arquivo.ausente()) return std::nullopt;
  // A mode of zero carries no file type, so there is no kind to name and the message says only
  // that reading failed.
  if (!arquivo.aberto() && arquivo.estado().st_mode == 0) recusar(PROJECT_JSON.nome, "não pôde ser lido.");
  if (!arquivo.aberto()) recusar_tipo(PROJECT_JSON, arquivo.estado().st_mode);
  if (static_cast<uintmax_t>(arquivo.estado().st_size) > LIMITE_PROJECT_JSON)
    recusar_tamanho(static_cast<uintmax_t>(arquivo.estado().st_size));
  ProjectJsonLido lido;
  // Both times come from the state held since the opening, because reading can itself move the
  // access time.
  lido.acesso = arquivo.estado().st_atim;
  lido.modificacao = arquivo.estado().st_mtim;
  // Read in blocks and stopped past the bound: a file still growing is caught too.
  char bloco[16384];
  for (;;) {
    ssize_t n = ::read(arquivo.fd(), bloco, sizeof bloco);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0)
      recusar("project.json",
              "não pôde ser lido: " + descrever_erro_do_sistema({errno, std::generic_category()}) + ".");
    if (n == 0) break;
    lido.conteudo.append(bloco, static_cast<size_t>(n));
    // Checked after each block, so memory passes the bound by at most one block of 16384 bytes.
    // The size reported is what was read so far.
    if (lido.conteudo.size() > LIMITE_PROJECT_JSON) recusar_tamanho(lido.conteudo.size());
  }
  return lido;
}

}  // namespace corvela
