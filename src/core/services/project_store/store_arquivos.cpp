// File chores of the store: copies that keep their times, JSON files for people.
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include "common/arquivos.h"
#include "common/errors.h"
#include "common/escrita_atomica.h"
#include "common/json_text.h"
#include "services/project_store/portao_projeto.h"
#include "services/project_store/store_interno.h"

namespace fs = std::filesystem;

namespace corvela::store_interno {

// The times are set after the content, because writing the copy would change them again. If stat
// fails on the source, the copy keeps its new times and nothing is thrown.
void copiar_com_datas(const fs::path& origem, const fs::path& destino) {
  fs::copy_file(origem, destino, fs::copy_options::overwrite_existing);
  struct stat st {};
  if (::stat(origem.c_str(), &st) == 0) {
    struct timespec tempos[2] = {st.st_atim, st.st_mtim};
    ::utimensat(AT_FDCWD, destino.c_str(), tempos, 0);
  }
}

void escrever_json_legivel(const fs::path& arquivo, const Value& valor) {
  escrever_arquivo_atomico(arquivo, json_legivel(valor));
}

// A missing, unreadable or malformed project.json, or one that holds no object, gives an empty
// object: the caller cannot tell these cases apart.
Object ler_identidade(const fs::path& raiz) {
  try {
    std::optional<ProjectJsonLido> lido = ler_project_json(raiz);
    if (!lido) return {};
    Value v = ler_json(lido->conteudo);
    if (v.is_object()) return v.as_object();
  } catch (const std::exception&) {
  }
  return {};
}

// Stricter than ler_identidade: only empty text reads as an empty object, and any other JSON type
// throws.
Object objeto_armazenado(std::string_view texto) {
  if (texto.empty()) return {};
  Value v = ler_json(texto);
  if (!v.is_object()) throw ValueError("JSON não é um objeto.");
  return v.as_object();
}

std::string extensao_minuscula(const fs::path& arquivo) {
  std::string ext = arquivo.extension().string();
  // tolower takes an unsigned char, since a negative char from a non-ASCII byte would be undefined
  // behaviour.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext;
}

}  // namespace corvela::store_interno

namespace corvela::store_interno {

// The statement must already stand on a row, after a step that returned true.
Object linha_objeto(const Statement& s) {
  Object o;
  for (int i = 0; i < s.column_count(); ++i) o.set(s.column_name(i), s.column_value(i));
  return o;
}

}  // namespace corvela::store_interno
