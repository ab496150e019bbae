#include "platform/arquivo_saida.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <mutex>
#include <vector>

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
  // By first row, so they are written in order. Each range keeps its buffer
  // from one round to the next: grown once, not again in every round.
  std::map<size_t, std::string> partes;
  std::vector<size_t> da_rodada;
  for (size_t base = 0; base < linhas; base += kRodada) {
    da_rodada.clear();
    em_paralelo(std::min(kRodada, linhas - base), [&](size_t inicio, size_t fim) {
      std::string* parte = nullptr;
      {
        std::lock_guard<std::mutex> t(trava);
        parte = &partes[inicio];
        da_rodada.push_back(inicio);
      }
      parte->clear();
      formatar(base + inicio, base + fim, *parte);
    });
    descarregar();
    std::sort(da_rodada.begin(), da_rodada.end());
    for (size_t inicio : da_rodada) gravar(partes[inicio]);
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
