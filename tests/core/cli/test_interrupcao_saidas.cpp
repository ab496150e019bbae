// An export or a report killed at any moment leaves at its destination either
// the file that was there before or the whole new one; anything else it leaves
// is a temporary that the program recognises as its own.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <functional>
#include <thread>

#include "cli_filho.h"
#include "common/arquivos.h"
#include "common/errors.h"
#include "common/escrita_atomica.h"
#include "platform/zip_arquivo.h"
#include "services/corpus/corpus.h"
#include "test_env.h"

using namespace corvela;
using namespace corvela::teste;
namespace fs = std::filesystem;

namespace {

constexpr size_t kLinhasNovas = 40000;

std::string corpus_csv(size_t linhas, const std::string& marca) {
  std::string csv = "comment_id,texto,autor\n";
  for (size_t i = 0; i < linhas; ++i)
    csv += "c" + std::to_string(i) + ",\"" + marca + " comentário " + std::to_string(i) +
           " sobre a ciclovia, o ônibus e a iluminação da praça\",Autor " + std::to_string(i % 50) + "\n";
  return csv;
}

std::string primeira_linha(const std::string& s) { return s.substr(0, s.find('\n')); }

// The first line a command prints (a project's folder, a dataset's id).
std::string saida_de(const std::vector<std::string>& args, const fs::path& pasta) {
  fs::path out = pasta / "saida_do_comando.txt";
  std::string cmd = CORVELA_CLI_PATH;
  for (const auto& a : args) cmd += " '" + a + "'";
  cmd += " > '" + out.string() + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::string linha = primeira_linha(ler_arquivo(out));
  fs::remove(out);
  return linha;
}

struct Saida {
  std::string nome;
  std::vector<std::string> anterior, nova;  // the commands that write the previous and the new file
  fs::path destino;
  // Whether a file at the destination is the complete new one.
  std::function<bool(const fs::path&)> completa;
};

// Kill points spread over a whole run, most in its second half, where the file is written.
int matar_em_varios_pontos(const Saida& s, std::chrono::steady_clock::duration duracao, const std::string& anterior) {
  constexpr int kPontos = 12;
  int parciais = 0;
  for (int k = 1; k <= kPontos; ++k) {
    pid_t pid = iniciar_cli(s.nova);
    std::this_thread::sleep_for(duracao * (k + kPontos / 3) / kPontos);
    kill(pid, SIGKILL);
    esperar_cli(pid);
    SCOPED_TRACE(s.nome + ", ponto " + std::to_string(k));
    const std::string atual = ler_arquivo(s.destino);
    const bool nova = atual != anterior && s.completa(s.destino);
    EXPECT_TRUE(atual == anterior || nova) << "nem o arquivo anterior nem o novo inteiro";
    for (const auto& e : fs::directory_iterator(s.destino.parent_path())) {
      if (e.path() == s.destino) continue;
      EXPECT_TRUE(e_arquivo_parcial(e.path())) << e.path();
      fs::remove(e.path());
      ++parciais;
    }
    // The next kill has a previous file to keep again.
    if (nova) escrever_arquivo(s.destino, anterior);
  }
  return parciais;
}

}  // namespace

TEST(InterrupcaoDasSaidas, MortaEmQualquerPontoDeixaOAnteriorOuONovoInteiro) {
  fs::path base = nova_pasta("interrupcao_saidas");
  escrever_arquivo(base / "anterior.csv", corpus_csv(30, "antigo"));
  escrever_arquivo(base / "novo.csv", corpus_csv(kLinhasNovas, "novo"));
  const std::string projeto = saida_de({"criar-projeto", base.string(), "Saidas"}, base);
  const std::string antigo = saida_de({"importar", projeto, (base / "anterior.csv").string()}, base);
  saida_de({"importar", projeto, (base / "novo.csv").string()}, base);

  struct Formato {
    const char* nome;
    const char* extensao;
  } formatos[] = {{"csv", ".csv"}, {"qda", ".csv"}, {"json", ".json"}, {"iramuteq", ".txt"}, {"excel", ".xlsx"}};
  std::vector<Saida> saidas;
  for (const auto& f : formatos) {
    fs::path destino = base / (std::string("saida_") + f.nome) / (std::string("corpus") + f.extensao);
    fs::path referencia = base / (std::string("referencia_") + f.nome + f.extensao);
    auto exportar = [&](const fs::path& arquivo, std::vector<std::string> mais) {
      std::vector<std::string> args = {"exportar", projeto, "--formato", f.nome, "--saida", arquivo.string()};
      args.insert(args.end(), mais.begin(), mais.end());
      return args;
    };
    const bool planilha = std::string(f.nome) == "excel";
    saidas.push_back({f.nome, exportar(destino, {"--dataset", antigo}), exportar(destino, {}), destino,
                      [planilha, referencia](const fs::path& p) {
                        // A workbook carries its creation time: it is read, not compared byte for byte.
                        if (!planilha) return ler_arquivo(p) == ler_arquivo(referencia);
                        try {
                          return ler_corpus(p).rows() == kLinhasNovas;
                        } catch (const Error&) {
                          return false;
                        }
                      }});
    EXPECT_EQ(esperar_cli(iniciar_cli(exportar(referencia, {}))), 0) << f.nome;
  }
  fs::path relatorio = base / "saida_relatorio" / "relatorio.docx";
  const std::string criterios(100000, 'c');
  saidas.push_back({"relatório",
                    {"relatorio", projeto, "--saida", relatorio.string(), "--titulo", "Anterior"},
                    {"relatorio", projeto, "--saida", relatorio.string(), "--titulo", "Novo", "--criterios", criterios},
                    relatorio,
                    [&criterios](const fs::path& p) {
                      try {
                        auto partes = ler_zip(p, [](std::string_view) { return true; });
                        return partes["word/document.xml"].find(criterios + "</w:t>") != std::string::npos &&
                               partes.contains("docProps/core.xml");
                      } catch (const Error&) {
                        return false;
                      }
                    }});

  int parciais = 0;
  for (const Saida& s : saidas) {
    ASSERT_EQ(esperar_cli(iniciar_cli(s.anterior)), 0) << s.nome;
    const std::string anterior = ler_arquivo(s.destino);
    auto inicio = std::chrono::steady_clock::now();
    ASSERT_EQ(esperar_cli(iniciar_cli(s.nova)), 0) << s.nome;
    auto duracao = std::chrono::steady_clock::now() - inicio;
    ASSERT_TRUE(s.completa(s.destino)) << s.nome;
    escrever_arquivo(s.destino, anterior);
    parciais += matar_em_varios_pontos(s, duracao, anterior);
  }
  // Some kills fell while a file was being written, or the test proved nothing.
  EXPECT_GT(parciais, 0);
}
