#pragma once
// The per-user operations log: one line per notable operation, file only.
// Messages hold counts, flags, names and status codes, never a key or a corpus text.
#include <filesystem>
#include <string_view>

namespace corvela {

class Logger {
 public:
  // Writes "YYYY-MM-DD HH:MM:SS,mmm | INFO | operacao | mensagem"; lines from
  // several threads never interleave.
  void info(std::string_view operacao, std::string_view mensagem);
  const std::filesystem::path& arquivo() const { return arquivo_; }

 private:
  friend Logger& obter_logger();
  explicit Logger(std::filesystem::path arquivo);
  std::filesystem::path arquivo_;
};

// The program's logger "corvelalab"; the first call fixes the log file.
Logger& obter_logger();
void registrar_operacao(std::string_view operacao, std::string_view mensagem);

}  // namespace corvela
