#pragma once
// The synthetic demonstration project: 60 invented records run through every
// stage, stored at a reserved per-user folder and then locked read-only.
// Editable copies live wherever the user puts them.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/record_table.h"

namespace corvela {

class ProjectStore;

// A secure address that can never resolve (reserved ".invalid" top-level domain).
inline constexpr const char* ENDERECO_FICTICIO = "https://exemplo.invalid/fonte";

// ~/.local/share/corvela_lab/demo under $HOME.
std::filesystem::path DEMO_ROOT();

// The 60 synthetic records.
RecordTable dados_sinteticos();

// Builds the demonstration afresh at `destino` (default DEMO_ROOT), replacing an
// earlier demonstration there; refuses a research project or other files.
std::unique_ptr<ProjectStore> criar_ou_reiniciar_demonstracao(
    const std::optional<std::filesystem::path>& destino = std::nullopt);

// The demonstration at DEMO_ROOT, built when missing or when its active
// dataset holds fewer than 50 records.
std::unique_ptr<ProjectStore> abrir_ou_criar_demonstracao();

// An editable copy inside `destino`, in the folder named after `nome`.
std::unique_ptr<ProjectStore> copiar_demonstracao(const std::filesystem::path& destino,
                                                  std::string_view nome = "Demonstração editável");

std::string texto_tutorial();

}  // namespace corvela
