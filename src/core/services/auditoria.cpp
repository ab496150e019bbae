/*
 * Appends timestamped lines to one log file through a single Logger, which obter_logger creates on
 * first use.
 */
#include "services/auditoria.h"

#include <cstdlib>
#include <mutex>
#include <string>

#include "common/arquivos.h"
#include "common/tempo.h"

namespace fs = std::filesystem;

namespace corvela {

namespace {

std::mutex& trava_log() {
  static std::mutex m;
  return m;
}

// A non-empty CORVELALAB_LOG_FILE wins over the default path.
fs::path arquivo_de_log() {
  if (const char* v = std::getenv("CORVELALAB_LOG_FILE"); v && *v) return fs::path(v);
  return pasta_pessoal() / ".local/state/corvela_lab/logs/operacoes.log";
}

}  // namespace

Logger::Logger(fs::path arquivo) : arquivo_(std::move(arquivo)) {
  // A failure to create the folder is ignored; ec keeps it from throwing.
  std::error_code ec;
  if (arquivo_.has_parent_path()) fs::create_directories(arquivo_.parent_path(), ec);
}

Logger& obter_logger() {
  static Logger logger(arquivo_de_log());
  return logger;
}

void Logger::info(std::string_view operacao, std::string_view mensagem) {
  std::string linha = agora_log();
  linha += " | INFO | ";
  linha += operacao;
  linha += " | ";
  linha += mensagem;
  linha += '\n';
  // The line is complete before the lock is taken, so the lock covers just the write.
  std::lock_guard<std::mutex> trava(trava_log());
  anexar_arquivo(arquivo_, linha);
}

void registrar_operacao(std::string_view operacao, std::string_view mensagem) {
  obter_logger().info(operacao, mensagem);
}

}  // namespace corvela
