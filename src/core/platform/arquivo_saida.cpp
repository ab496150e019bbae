#include "platform/arquivo_saida.h"

#include <cerrno>

#include "common/errors.h"
#include "common/mensagem_de_falha.h"

namespace corvela {

ArquivoSaida::ArquivoSaida(std::filesystem::path caminho) : caminho_(std::move(caminho)) {
  arquivo_ = std::fopen(caminho_.c_str(), "wb");
  if (!arquivo_) falhar();
  buffer_.reserve(kLimite + (kLimite >> 2));
}

ArquivoSaida::~ArquivoSaida() {
  if (arquivo_) std::fclose(arquivo_);
}

void ArquivoSaida::descarregar() {
  if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), arquivo_) != buffer_.size()) falhar();
  buffer_.clear();
}

void ArquivoSaida::fechar() {
  descarregar();
  std::FILE* f = arquivo_;
  arquivo_ = nullptr;
  if (std::fclose(f) != 0) falhar();
}

void ArquivoSaida::falhar() {
  throw FileError("Não foi possível gravar " + caminho_.string() + ": " +
                  descrever_erro_do_sistema(std::error_code(errno, std::generic_category())));
}

}  // namespace corvela
