#pragma once
// AI preferences (kept by the project, or in memory without one) and provider
// keys (in memory, the environment, the credentials file and the desktop's
// secret store; never in a project).
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/value.h"

namespace corvela {

class ProjectStore;

inline constexpr const char* SERVICO_KEYRING = "Corvela Lab - provedores de IA";

extern const std::vector<std::string> PROVEDORES;
extern const std::vector<std::string> MODOS;

// How the preferences reach an open project (its carregar_configuracao_ia and
// salvar_configuracao_ia).
class PreferenciasIA {
 public:
  virtual ~PreferenciasIA() = default;
  virtual Object carregar_configuracao_ia() = 0;
  virtual void salvar_configuracao_ia(const Object& configuracao) = 0;
};

// The preferences of an open project; the store must outlive the adapter.
class PreferenciasDoProjeto : public PreferenciasIA {
 public:
  explicit PreferenciasDoProjeto(ProjectStore& store) : store_(store) {}
  Object carregar_configuracao_ia() override;
  void salvar_configuracao_ia(const Object& configuracao) override;

 private:
  ProjectStore& store_;
};

// The eleven preference keys with their defaults, every value text.
Object configuracao_ia_padrao();
std::vector<std::string> provedores_disponiveis();

std::string obter_chave_ia(std::string_view provedor);
std::pair<bool, std::string> definir_chave_ia(std::string_view provedor, std::string_view chave,
                                              bool persistir = false);
void remover_chave_ia(std::string_view provedor);

Object obter_configuracao_ia(PreferenciasIA* projeto = nullptr);

struct ParametrosConfiguracaoIA {
  std::string modelo_gemini;
  std::string modelo_openrouter;
  std::string politica_fallback = "Perguntar antes de usar o provedor reserva";
  std::string provedor_principal;
  std::string provedor_reserva = "Nenhum";
  std::string modelo_codex;
  std::string modelo_claude;
  std::string timeout_cli = "120";
  std::string modo_analise = "Manual";
};
// Validates, saves in the project when one is given, and keeps a copy in memory.
Object definir_configuracao_ia(const ParametrosConfiguracaoIA& parametros, PreferenciasIA* projeto = nullptr);

}  // namespace corvela
