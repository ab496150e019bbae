/*
 * Appends operation lines to one per-user log file and turns the first failed write into a
 * warning. `registrar_operacao` goes through the shared logger, whose mutex guards both the append
 * and the flag that remembers the warning.
 */
#include "services/auditoria/auditoria.h"

#include <cstdlib>
#include <optional>
#include <string>

#include "common/arquivos.h"
#include "common/tempo.h"
#include "config/arquivo_pessoal.h"
#include "config/avisos.h"

namespace fs = std::filesystem;

namespace corvela {

namespace {

fs::path arquivo_de_log() {
  // A variable set to the empty string counts as unset.
  if (const char* v = std::getenv("CORVELALAB_LOG_FILE"); v && *v) return fs::path(v);
  return pasta_pessoal() / ".local/state/corvela_lab/logs/operacoes.log";
}

}  // namespace

Logger::Logger(fs::path arquivo) : arquivo_(std::move(arquivo)) {}

Logger& obter_logger() {
  // Built once, even when threads race to the first call; later changes to the environment
  // variable have no effect.
  static Logger logger(arquivo_de_log());
  return logger;
}

void Logger::info(std::string_view operacao, std::string_view mensagem) noexcept {
  std::optional<std::string> falha;
  try {
    std::string linha = agora_log();
    linha += " | INFO | ";
    linha += operacao;
    linha += " | ";
    linha += mensagem;
    linha += '\n';
    std::lock_guard<std::mutex> trava(trava_);
    try {
      anexar_arquivo_pessoal({arquivo_, "o registro de operações", 0}, linha);
    } catch (const std::exception& e) {
      // The flag is never cleared, so later failures stay silent even if a write succeeds in
      // between. The text is copied to `falha` to outlive the lock.
      if (!falha_relatada_) falha = e.what();
      falha_relatada_ = true;
    }
  } catch (const std::exception&) {
    // Not even the line could be built (memory): the operation itself goes on.
    return;
  }
  if (!falha) return;
  try {
    // Outside the lock: whoever shows the warning may log in turn.
    emitir_aviso(*falha + " As operações seguem normalmente, mas não ficam registradas nesse arquivo.");
  } catch (const std::exception&) {
  }
}

void registrar_operacao(std::string_view operacao, std::string_view mensagem) noexcept {
  obter_logger().info(operacao, mensagem);
}

}  // namespace corvela
