#pragma once
// Project folders crafted as a careless or hostile sender could make them,
// beside a neighbour project and a credentials file that nothing may reach,
// and a picture of a folder tree to show that nothing in it changed.
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace corvela::teste {

// base/alvo: the project under test (closed); base/vizinho: another project
// with a source copy and a backup; base/.env_chaves: a credentials file.
struct Cenario {
  std::filesystem::path base, alvo, vizinho, credenciais;
};
Cenario novo_cenario(const std::string& prefixo);

struct CasoForjado {
  std::string nome;
  std::function<void(const Cenario&)> forjar;
  std::string mensagem;          // the whole refusal
  bool cabe_num_pacote = false;  // made of plain files and folders only
};
// Members of the folder that are links, FIFOs, devices or too large.
std::vector<CasoForjado> membros_forjados();
// Databases holding objects the program does not create.
std::vector<CasoForjado> bases_forjadas();
// The start of the refusal of a database with foreign objects.
extern const char* const RECUSA_DE_OBJETOS;

// Every entry under `pasta`, links not followed: kind, size, times and (for
// files up to 4 MiB) content.
std::map<std::string, std::string> retrato(const std::filesystem::path& pasta);

// A .tar.gz of the folder's files and folders, as a backup package holds them.
void empacotar(const std::filesystem::path& pasta, const std::filesystem::path& pacote);

}  // namespace corvela::teste
