#pragma once
// The per-user operations log: one line per notable operation, file only.
// Messages hold counts, flags, names and status codes, never a key or a corpus text.
// It is a diagnostic: a log that cannot be written (a folder, a device, a FIFO,
// a full disk) is reported once and never stops or delays the research.
#include <filesystem>
#include <mutex>
#include <string_view>

namespace corvela {

class Logger {
 public:
  explicit Logger(std::filesystem::path arquivo);
  // Writes "YYYY-MM-DD HH:MM:SS,mmm | INFO | operacao | mensagem"; lines from
  // several threads never interleave. Never throws.
  void info(std::string_view operacao, std::string_view mensagem) noexcept;
  const std::filesystem::path& arquivo() const { return arquivo_; }

 private:
  std::filesystem::path arquivo_;
  std::mutex trava_;
  bool falha_relatada_ = false;
};

// The program's logger "corvelalab"; the first call fixes the log file.
Logger& obter_logger();
void registrar_operacao(std::string_view operacao, std::string_view mensagem) noexcept;

}  // namespace corvela
