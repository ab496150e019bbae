#include "platform/arquivo_saida.h"

#include <algorithm>
#include <cerrno>
#include <future>
#include <map>
#include <mutex>
#include <vector>

#include "common/errors.h"
#include "common/mensagem_de_falha.h"
#include "common/paralelo.h"

namespace corvela {

ArquivoSaida::ArquivoSaida(std::filesystem::path caminho) : caminho_(std::move(caminho)), atomica_(caminho_) {
  arquivo_ = std::fopen(atomica_.temporario().c_str(), "wb");
  if (!arquivo_) falhar();
}

ArquivoSaida::~ArquivoSaida() {
  if (arquivo_) std::fclose(arquivo_);
}

void ArquivoSaida::gravar(std::string_view dados) {
  if (dados.empty()) return;
  hash_.update(dados);
  if (std::fwrite(dados.data(), 1, dados.size(), arquivo_) != dados.size()) falhar();
}

void ArquivoSaida::descarregar() {
  gravar(buffer_);
  buffer_.clear();
}

namespace {

// The buffers of one round, by the first row of each range so that they are
// written in order. Each range keeps its buffer from one round to the next:
// grown once, not again in every round.
struct Rodada {
  std::mutex trava;
  std::map<size_t, std::string> partes;
  std::vector<size_t> da_rodada;

  void formatar(size_t base, size_t linhas, const ArquivoSaida::FormatarLinhas& formatar_linhas) {
    da_rodada.clear();
    em_paralelo(linhas, [&](size_t inicio, size_t fim) {
      std::string* parte = nullptr;
      {
        std::lock_guard<std::mutex> t(trava);
        parte = &partes[inicio];
        da_rodada.push_back(inicio);
      }
      parte->clear();
      formatar_linhas(base + inicio, base + fim, *parte);
    });
    std::sort(da_rodada.begin(), da_rodada.end());
  }
};

}  // namespace

void ArquivoSaida::escrever_linhas(size_t linhas, const FormatarLinhas& formatar, const Acompanhamento& acompanhamento,
                                   size_t primeira, size_t total) {
  constexpr size_t kRodada = 1 << 15;
  descarregar();
  // Two rounds' buffers: the disk and the hash take one round on a thread of
  // their own while every core formats the next. Two rounds of this size hold
  // what one round of twice the size did before the writing overlapped.
  Rodada rodadas[2];
  std::future<void> gravando;
  for (size_t base = 0, n = 0; base < linhas; base += kRodada, ++n) {
    Rodada& rodada = rodadas[n % 2];
    rodada.formatar(base, std::min(kRodada, linhas - base), formatar);
    if (gravando.valid()) gravando.get();
    acompanhamento.avancar(primeira + std::min(base + kRodada, linhas), std::max(total, primeira + linhas));
    gravando = std::async(std::launch::async, [this, &rodada] {
      for (size_t inicio : rodada.da_rodada) gravar(rodada.partes[inicio]);
    });
  }
  if (gravando.valid()) gravando.get();
}

void ArquivoSaida::fechar() {
  descarregar();
  std::FILE* f = arquivo_;
  arquivo_ = nullptr;
  if (std::fclose(f) != 0) falhar();
  atomica_.confirmar();
  hash_hex_ = hash_.hex_digest();
}

void ArquivoSaida::falhar() {
  throw FileError("Não foi possível gravar " + caminho_.string() + ": " +
                  descrever_erro_do_sistema(std::error_code(errno, std::generic_category())) + ".");
}

}  // namespace corvela
