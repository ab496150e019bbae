#include "platform/arquivo_saida.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <mutex>

#include "common/errors.h"
#include "common/mensagem_de_falha.h"
#include "common/paralelo.h"

namespace corvela {

ArquivoSaida::ArquivoSaida(std::filesystem::path caminho) : caminho_(std::move(caminho)) {
  arquivo_ = std::fopen(caminho_.c_str(), "wb");
  if (!arquivo_) falhar();
}

ArquivoSaida::~ArquivoSaida() {
  if (arquivo_) std::fclose(arquivo_);
}

void ArquivoSaida::gravar(std::string_view dados) {
  if (!dados.empty() && std::fwrite(dados.data(), 1, dados.size(), arquivo_) != dados.size()) falhar();
}

void ArquivoSaida::descarregar() {
  gravar(buffer_);
  buffer_.clear();
}

void ArquivoSaida::escrever_linhas(size_t linhas, const FormatarLinhas& formatar) {
  constexpr size_t kRodada = 1 << 16;
  std::mutex trava;
  std::map<size_t, std::string> partes;  // by first row, so they are written in order
  for (size_t base = 0; base < linhas; base += kRodada) {
    partes.clear();
    em_paralelo(std::min(kRodada, linhas - base), [&](size_t inicio, size_t fim) {
      std::string parte;
      formatar(base + inicio, base + fim, parte);
      std::lock_guard<std::mutex> t(trava);
      partes.emplace(inicio, std::move(parte));
    });
    descarregar();
    for (const auto& [inicio, parte] : partes) gravar(parte);
  }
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
