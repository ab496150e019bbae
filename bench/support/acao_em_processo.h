#pragma once
// A benchmark whose actions each run in a child process of its own: the child
// marks when its action returned (before the process ends and closes the
// project), and the parent reads that mark to time the action alone.
#include <filesystem>
#include <string>

#include "processo_medido.h"

namespace corvela {

// In the child, once the action returned.
void marcar_fim_da_acao(const std::filesystem::path& pasta);
// In the parent: seconds from the child's start until its action returned
// (the whole run when it did not say).
double parede_da_acao(const MedidaProcesso& m, const std::filesystem::path& pasta);

// Without arguments, `conduzir` runs every action in children of this very
// program; with an action and a folder, this is such a child and runs it.
int principal_com_acoes(int argc, char** argv, int (*conduzir)(const char* programa),
                        void (*executar_acao)(const std::string& acao, const std::filesystem::path& pasta));

}  // namespace corvela
