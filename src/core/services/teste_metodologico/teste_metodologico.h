#pragma once
// The methodological test run: the whole research flow tried end to end on one
// YouTube video, written as fifteen files into a folder of its own. The
// project database is never touched. Blocks for its HTTP requests, so the
// screen runs it on a worker thread.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvela {

// The run's objectives; only the first one reaches the traceability matrix.
extern const std::vector<std::string> OBJETIVOS;

// (step message, fraction from 0 to 1), called on the thread of the run.
using ProgressoTeste = std::function<void(const std::string& mensagem, double fracao)>;
// File name → path, for the fifteen files in the order they are listed.
using ArquivosTeste = std::vector<std::pair<std::string, std::filesystem::path>>;

// `api_key` absent: the configured YouTube key. `output_root` absent: RAIZ/outputs.
// Failures are Errors whose message is meant for the user; the key and the
// request address never appear in a message, a file or the log.
ArquivosTeste executar_teste_metodologico(std::string_view video_id,
                                          const std::optional<std::string>& api_key = std::nullopt,
                                          const ProgressoTeste& callback = {},
                                          const std::optional<std::filesystem::path>& output_root = std::nullopt);

}  // namespace corvela
