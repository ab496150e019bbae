#pragma once
// Where the program and its resources are, the settings of config.yaml, and
// the user's API keys (environment, the legacy .env beside the program, and
// the per-user credentials file, the only place the program writes a key).
#include <filesystem>
#include <string>
#include <string_view>

#include "common/value.h"

namespace corvela {

// The folder that holds the executable.
const std::filesystem::path& RAIZ();
// The shipped resource folder: RAIZ()/resources when present, else the
// installed one (share/corvela-lab beside the bin folder), else RAIZ().
const std::filesystem::path& RECURSOS();
// Moves the program root (and its resource folder) elsewhere; test programs
// use it so that files they place "beside the program" stay private to them.
void _fixar_raiz(const std::filesystem::path& raiz);
// $CORVELALAB_CREDENTIALS_FILE as written, else ~/.pmr/.env_chaves.
std::filesystem::path CAMINHO_CREDENCIAIS();

// Loads .env from RAIZ (not overriding the environment), then the credentials
// file (overriding everything). A key file that is not a regular file, or is
// too large, is skipped with a warning; one that others can read is made 0600.
void carregar_credenciais();
// carregar_credenciais(), then config.yaml from RAIZ, else RECURSOS, as plain data.
// An empty file gives an empty object. Throws ValueError on unreadable YAML.
Object carregar_configuracao();
// The same look-up without loading the key files.
Object ler_config_yaml();
// An integer, boolean or text setting of a section, with its default.
int64_t config_inteiro(const Object& config, std::string_view secao, std::string_view chave, int64_t padrao);
bool config_booleano(const Object& config, std::string_view secao, std::string_view chave, bool padrao);
std::string config_texto(const Object& config, std::string_view secao, std::string_view chave, std::string_view padrao);

// Per-user data folder, created when missing.
std::filesystem::path caminho_dados(std::string_view nome = "data");

std::string obter_chave_api();
std::filesystem::path salvar_chave_api(std::string_view chave);
std::filesystem::path salvar_chave_ia_arquivo(std::string_view provedor, std::string_view chave);
std::string mascarar_chave_api(std::string_view chave);

// Writes NAME=value into a key file by the credentials file's rules
// (line replaced in place or appended; 0600 afterwards).
void gravar_variavel_credenciais(const std::filesystem::path& arquivo, std::string_view nome, std::string_view valor);

}  // namespace corvela
