/*
 * Finds the program's folders, reads config.yaml and moves API keys between the key files and the
 * process environment. Loading copies the key files into the environment; saving rewrites the
 * credentials file and reloads it. Both hold one mutex, so a saved key serves at once, without a
 * restart. The root folder is worked out at first use and kept, while config.yaml and the key
 * files are read again at each load.
 */
#include "config/config.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <set>

#include "common/arquivos.h"
#include "common/errors.h"
#include "common/mensagem_de_falha.h"
#include "common/unicode.h"
#include "config/arquivo_chaves.h"
#include "config/arquivo_pessoal.h"
#include "config/avisos.h"
#include "config/yaml_dados.h"

namespace fs = std::filesystem;

namespace corvela {

namespace {

// The link names the running executable whatever the working directory; the working directory is
// the fallback when it cannot be read.
fs::path pasta_do_executavel() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return fs::current_path();
  return exe.parent_path();
}

// Keys are loaded into the process environment, which every thread shares.
std::mutex& trava_ambiente() {
  static std::mutex m;
  return m;
}

ArquivoPessoal arquivo_de_credenciais(const fs::path& caminho) {
  return {caminho, "o arquivo de credenciais", kLimiteCredenciais};
}

// Keys in a file that others can read are no longer the user's alone.
void proteger_credenciais(const fs::path& arquivo) {
  struct stat info {};
  // Only a regular file: a device's permissions are the system's, not ours.
  if (::stat(arquivo.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || (info.st_mode & (S_IRWXG | S_IRWXO)) == 0)
    return;
  if (restringir_ao_dono(arquivo))
    emitir_aviso("O arquivo de credenciais " + arquivo.string() +
                 " podia ser lido por outros usuários; suas permissões foram corrigidas para 0600 (leitura e "
                 "gravação só pelo dono).");
  else
    emitir_aviso("O arquivo de credenciais " + arquivo.string() +
                 " pode ser lido por outros usuários e suas permissões não puderam ser corrigidas; use chmod 600.");
}

// Each refusal of a key file is said once: keys are looked up at every use.
void avisar_uma_vez(const std::string& texto) {
  static std::set<std::string> ditos;
  // The whole message is the key, so a different failure of the same file is still reported. The
  // set has no lock of its own: callers hold trava_ambiente().
  if (ditos.insert(texto).second) emitir_aviso(texto);
}

// A key file that cannot be read is skipped with a warning rather than refused:
// every screen looks keys up, and the keys of the environment still serve.
void carregar_arquivo_de_chaves(const ArquivoPessoal& arquivo, bool substituir) {
  std::optional<std::string> conteudo;
  try {
    conteudo = ler_arquivo_pessoal(arquivo);
  } catch (const FileError& e) {
    avisar_uma_vez(std::string(e.what()) + " Suas chaves não foram carregadas dele.");
  }
  // Empty both for an absent file, which is silent, and for one refused above.
  if (!conteudo) return;
  for (const auto& [nome, valor] : ler_arquivo_chaves(*conteudo))
    setenv(nome.c_str(), valor.c_str(), substituir ? 1 : 0);
}

// Case and outer spaces do not matter: " Gemini " gives GEMINI_API_KEY. An empty result means an
// unknown provider, which salvar_chave_ia_arquivo refuses.
std::string variavel_do_provedor(std::string_view provedor) {
  std::string nome = casefold(aparar(provedor));
  if (nome == "google gemini" || nome == "gemini") return "GEMINI_API_KEY";
  if (nome == "openrouter") return "OPENROUTER_API_KEY";
  return "";
}

fs::path salvar_e_recarregar(std::string_view nome, std::string_view chave) {
  fs::path arquivo = CAMINHO_CREDENCIAIS();
  std::lock_guard<std::mutex> trava(trava_ambiente());
  // Written before it is loaded: if writing throws, the environment keeps its old key.
  gravar_variavel_credenciais(arquivo, nome, chave);
  carregar_arquivo_de_chaves(arquivo_de_credenciais(arquivo), true);
  return arquivo;
}

const Value& secao(const Object& config, std::string_view nome) {
  const Value& s = config.get(nome);
  return s;
}

}  // namespace

namespace {

// Where an installed program keeps its resources, relative to the folder of its executable
// (bin/ → share/corvela-lab/); the build passes its own layout.
#ifndef CORVELA_RECURSOS_INSTALADOS
#define CORVELA_RECURSOS_INSTALADOS "../share/corvela-lab"
#endif

// The resource folder: resources/ beside the program (a copied tree), else the installed one, else the root
// itself (the build folder, where the resources sit beside the executable).
struct Raizes {
  // The order matters: recursos is initialised from raiz, so raiz must be declared first.
  fs::path raiz, recursos;
  explicit Raizes(fs::path r) : raiz(std::move(r)), recursos(raiz) {
    std::error_code ec;
    // The first existing folder wins. With the default layout, a root of /opt/x/bin tries
    // /opt/x/bin/resources, then /opt/x/share/corvela-lab; the ".." is removed from the text of
    // the path, without asking the disk.
    for (const fs::path& pasta : {raiz / "resources", (raiz / CORVELA_RECURSOS_INSTALADOS).lexically_normal()}) {
      if (fs::is_directory(pasta, ec)) {
        recursos = pasta;
        break;
      }
    }
  }
};

Raizes& raizes() {
  static Raizes r(pasta_do_executavel());
  return r;
}

}  // namespace

const fs::path& RAIZ() { return raizes().raiz; }
const fs::path& RECURSOS() { return raizes().recursos; }
// Assigns to the same object, so references already obtained from RAIZ() and RECURSOS() see the
// new folders.
void _fixar_raiz(const fs::path& raiz) { raizes() = Raizes(raiz); }

fs::path CAMINHO_CREDENCIAIS() {
  // A variable set to an empty text counts as unset.
  if (const char* v = std::getenv("CORVELALAB_CREDENTIALS_FILE"); v && *v) return fs::path(v);
  return pasta_pessoal() / ".pmr/.env_chaves";
}

// The order gives the precedence: a key present in the environment, .env and the credentials file
// ends with the value of the last. Keys are set and never unset here, so a line deleted from a
// file leaves its key in the environment until the process ends.
void carregar_credenciais() {
  std::lock_guard<std::mutex> trava(trava_ambiente());
  carregar_arquivo_de_chaves({RAIZ() / ".env", "o arquivo .env do programa", kLimiteCredenciais}, false);
  const fs::path credenciais = CAMINHO_CREDENCIAIS();
  carregar_arquivo_de_chaves(arquivo_de_credenciais(credenciais), true);
  proteger_credenciais(credenciais);
}

Object ler_config_yaml() {
  std::error_code ec;
  fs::path arquivo = RAIZ() / "config.yaml";
  // One file is chosen whole: a config.yaml in the root hides the shipped one, and their sections
  // are not merged.
  if (!fs::is_regular_file(arquivo, ec)) arquivo = RECURSOS() / "config.yaml";
  if (!fs::is_regular_file(arquivo, ec)) return {};
  Value dados = ler_yaml_dados(ler_arquivo(arquivo));
  if (dados.is_null()) return {};
  if (!dados.is_object()) throw ValueError("O arquivo config.yaml deve conter um mapeamento de seções.");
  return dados.as_object();
}

Object carregar_configuracao() {
  carregar_credenciais();
  return ler_config_yaml();
}

// A real number loses its fraction, so 2.9 gives 2 and -2.9 gives -2; a number written as text
// gives the default.
int64_t config_inteiro(const Object& config, std::string_view s, std::string_view chave, int64_t padrao) {
  const Value& v = secao(config, s)[chave];
  if (v.is_int()) return v.as_int();
  if (v.is_real()) return static_cast<int64_t>(v.as_real());
  return padrao;
}

// No conversion: the number 1 or the text "true" gives the default.
bool config_booleano(const Object& config, std::string_view s, std::string_view chave, bool padrao) {
  const Value& v = secao(config, s)[chave];
  return v.is_bool() ? v.as_bool() : padrao;
}

// An empty text is a value and is kept; a number or boolean gives the default rather than its
// written form.
std::string config_texto(const Object& config, std::string_view s, std::string_view chave, std::string_view padrao) {
  const Value& v = secao(config, s)[chave];
  if (v.is_null()) return std::string(padrao);
  return v.is_text() ? v.as_text() : std::string(padrao);
}

// With CORVELALAB_DATA_DIR set, `nome` plays no part: every name leads to that same folder.
fs::path caminho_dados(std::string_view nome) {
  fs::path pasta;
  if (const char* v = std::getenv("CORVELALAB_DATA_DIR"); v && *v)
    pasta = expandir_usuario(v);
  else
    pasta = pasta_pessoal() / ".local/state/corvela_lab" / fs::path(nome);
  std::error_code ec;
  fs::create_directories(pasta, ec);
  if (ec)
    throw FileError("Não foi possível criar a pasta de dados " + pasta.string() + ": " + descrever_erro_do_sistema(ec) +
                    ".");
  return pasta;
}

// Reloads the files first, so a key edited on disk is seen at the next call. Empty when there is
// no key.
std::string obter_chave_api() {
  carregar_credenciais();
  const char* v = std::getenv("YOUTUBE_API_KEY");
  return v ? aparar(v) : std::string();
}

fs::path salvar_chave_api(std::string_view chave) {
  std::string limpa = aparar(chave);
  // Checked after trimming, so a key of spaces alone is refused before the file is touched.
  if (limpa.empty()) throw ValueError("Informe uma chave antes de salvar.");
  return salvar_e_recarregar("YOUTUBE_API_KEY", limpa);
}

fs::path salvar_chave_ia_arquivo(std::string_view provedor, std::string_view chave) {
  std::string variavel = variavel_do_provedor(provedor);
  std::string limpa = aparar(chave);
  if (variavel.empty() || limpa.empty()) throw ValueError("Provedor ou chave de IA inválidos.");
  return salvar_e_recarregar(variavel, limpa);
}

std::string mascarar_chave_api(std::string_view chave) {
  std::string limpa = aparar(chave);
  size_t n = comprimento(limpa);
  // Six leading and four trailing characters are shown below, which would reveal all of a key of
  // ten or fewer.
  if (n <= 10) {
    std::string pontos;
    for (size_t i = 0; i < n; ++i) pontos += "•";
    return pontos;
  }
  // The byte offset of the last four characters, as substr counts bytes: "abcdefghijkl" has n =
  // 12, the cut falls at 8 and the result is "abcdef...ijkl".
  size_t corte = prefixo(limpa, n - 4).size();
  return prefixo(limpa, 6) + "..." + limpa.substr(corte);
}

void gravar_variavel_credenciais(const fs::path& arquivo, std::string_view nome, std::string_view valor) {
  const ArquivoPessoal credenciais = arquivo_de_credenciais(arquivo);
  // An absent file starts as empty text. One that is refused or too large throws here, before the
  // replacement, so its contents stay as they were.
  std::string atual = ler_arquivo_pessoal(credenciais).value_or("");
  substituir_arquivo_pessoal(credenciais, substituir_variavel(atual, nome, valor));
}

}  // namespace corvela
