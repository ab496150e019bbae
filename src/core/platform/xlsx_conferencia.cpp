#include "platform/xlsx_conferencia.h"

#include <string>
#include <string_view>

#include "common/errors.h"
#include "platform/zip_arquivo.h"

namespace corvela {

namespace {

constexpr std::string_view kPlanilha = "xl/worksheets/sheet1.xml";
constexpr std::string_view kFimDaLinha = "</row>";
constexpr std::string_view kFimDaPlanilha = "</worksheet>";

// The marks that end at or after `desde`: those wholly before it were counted with the previous block.
size_t ocorrencias(std::string_view texto, std::string_view trecho, size_t desde) {
  size_t n = 0;
  for (size_t p = texto.find(trecho); p != std::string_view::npos; p = texto.find(trecho, p + trecho.size()))
    if (p + trecho.size() > desde) ++n;
  return n;
}

std::string_view sem_espaco_final(std::string_view s) {
  size_t fim = s.find_last_not_of(" \t\r\n");
  return fim == std::string_view::npos ? std::string_view() : s.substr(0, fim + 1);
}

}  // namespace

bool workbook_completo(const std::filesystem::path& arquivo, size_t linhas) {
  bool completo = true, achou_planilha = false;
  size_t contadas = 0;
  // The last bytes of the member so far: enough for a mark split between two blocks, and for its end.
  std::string cauda;
  try {
    percorrer_zip(arquivo, [&](const std::string& nome, std::string_view dados) {
      const bool planilha = nome == kPlanilha;
      if (dados.empty()) {
        std::string_view fim = sem_espaco_final(cauda);
        completo = completo && (planilha ? fim.ends_with(kFimDaPlanilha) : fim.ends_with('>'));
        achou_planilha = achou_planilha || planilha;
        cauda.clear();
        return;
      }
      std::string juntos = cauda + std::string(dados);
      if (planilha) contadas += ocorrencias(juntos, kFimDaLinha, cauda.size());
      cauda = juntos.substr(juntos.size() - std::min(juntos.size(), kFimDaPlanilha.size() + 4));
    });
  } catch (const Error&) {
    return false;
  }
  return completo && achou_planilha && contadas == linhas;
}

}  // namespace corvela
