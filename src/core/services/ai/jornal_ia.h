#pragma once
// Where the AI services journal their events: the open project's journal or,
// with no project, the legacy diary.
#include <functional>
#include <string>

#include "common/value.h"

namespace corvela {

class ProjectStore;

using RegistroJornal = std::function<void(const std::string& evento, const Object& detalhes)>;

// The legacy diary; "análise por IA" goes through its registrar_analise_ia.
RegistroJornal jornal_diario_legado();
// The open project's journal; the store must outlive the returned function.
RegistroJornal jornal_do_projeto(ProjectStore& store);

}  // namespace corvela
