/*
 * Checks the operation log and the methodological journal against the files they really write. An
 * event goes through masking of sensitive values, then into a JSONL file, a text file and the
 * shared log; reading goes back through the JSONL. Journal tests first point the data directory at
 * a new folder, so each starts with an empty journal.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "common/arquivos.h"
#include "common/regex.h"
#include "config/config.h"
#include "services/auditoria/auditoria.h"
#include "services/diario_metodologico/diario_metodologico.h"
#include "test_env.h"

using namespace corvela;
namespace fs = std::filesystem;

namespace {

class Diario : public ::testing::Test {
 protected:
  // The environment variable is process-wide and must be set before the first journal call of a
  // test, or the events would land in another folder.
  void SetUp() override {
    pasta = teste::nova_pasta("dados");
    setenv("CORVELALAB_DATA_DIR", pasta.c_str(), 1);
  }
  fs::path pasta;
};

// Returns the whole log, which may hold lines from earlier tests, so callers search it and do not
// compare it.
std::string log_atual() { return ler_arquivo(obter_logger().arquivo()); }

}  // namespace

TEST(Auditoria, FormatoDaLinhaELinhasInteirasEntreThreads) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < 50; ++i)
        registrar_operacao("coleta", "thread=" + std::to_string(t) + " item=" + std::to_string(i));
    });
  for (auto& th : threads) th.join();
  std::string log = log_atual();
  // Multiline mode anchors the pattern to each line. Two threads mixing their output would break a
  // line's shape and lower the count below 4 × 50 = 200.
  Regex linha(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2},\d{3} \| INFO \| coleta \| thread=\d item=\d+$)",
              Regex::MULTILINHA);
  EXPECT_EQ(linha.find_all(log).size(), 200u);
}

TEST_F(Diario, EventoGravadoNasDuasFormasELimpo) {
  Object r = diario::registrar_evento("análise por IA",
                                      Object{{"Authorization", "Bearer abc"},
                                             {"api_key", "x"},
                                             {"modelo", "m"},
                                             {"lista", List{"AIzaXYZ", "sk-123", "ok", Object{{"Senha", 1}}}},
                                             {"n", 3}});
  EXPECT_TRUE(fs::exists(pasta / "diario_metodologico.jsonl"));
  std::string jsonl = ler_arquivo(pasta / "diario_metodologico.jsonl");
  // Masking works by key, as with "Senha" even though its value is a number, and by value, as with
  // the "AIza" and "sk-" texts. It also reaches into lists and the objects inside them.
  EXPECT_NE(
      jsonl.find(
          R"("evento": "análise por IA", "dados": {"Authorization": "[REMOVIDA]", "api_key": "[REMOVIDA]", "modelo": "m", "lista": ["[REMOVIDA]", "[REMOVIDA]", "ok", {"Senha": "[REMOVIDA]"}], "n": 3}})"),
      std::string::npos)
      << jsonl;
  EXPECT_TRUE(Regex(R"(^\{"data_hora": "\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{6})?[+-]\d\d:\d\d")").search(jsonl));
  std::string txt = ler_arquivo(pasta / "diario_metodologico.txt");
  EXPECT_NE(txt.find(" | análise por IA | Authorization=[REMOVIDA]; api_key=[REMOVIDA]; modelo=m; lista="),
            std::string::npos);
  diario::registrar_evento("sem detalhes");
  txt = ler_arquivo(pasta / "diario_metodologico.txt");
  // An event without details keeps its last separator, so the number of columns stays the same.
  EXPECT_TRUE(txt.ends_with(" | sem detalhes | \n"));
  EXPECT_NE(log_atual().find("| INFO | diário metodológico | sem detalhes"), std::string::npos);
  EXPECT_EQ(r.get("dados")["modelo"], Value("m"));
}

TEST_F(Diario, LinhaDanificadaOmitidaComAviso) {
  // The middle line is cut off. The warning must name it by its position in the file, 2, and the
  // event after it must still be read.
  escrever_arquivo(pasta / "diario_metodologico.jsonl",
                   "{\"evento\": \"a\", \"dados\": {}}\n{quebrada\n{\"evento\": \"b\", \"dados\": {}}\n");
  testing::internal::CaptureStderr();
  auto eventos = diario::ler_eventos();
  std::string err = testing::internal::GetCapturedStderr();
  ASSERT_EQ(eventos.size(), 2u);
  EXPECT_EQ(eventos[1].get("evento"), Value("b"));
  EXPECT_NE(err.find("Linha 2 inválida no diário metodológico; o evento foi omitido da leitura."), std::string::npos);
  EXPECT_NE(log_atual().find("diário metodológico | Linha 2 inválida"), std::string::npos);
}

TEST_F(Diario, Resumo) {
  EXPECT_EQ(diario::resumo_metodologico(), "Ainda não há eventos registrados no diário metodológico.");
  for (const char* e : {"b", "a", "b"}) diario::registrar_evento(e);
  // Names are listed alphabetically, not in order of recording: "b" came first but follows "a",
  // and its two events are added up.
  EXPECT_EQ(diario::resumo_metodologico(),
            "Resumo metodológico do Corvela Lab\nEventos registrados: 3.\nAções observadas:\n- a: 1\n- b: 2\n"
            "Este resumo descreve somente ações registradas no diário; não infere etapas que não foram executadas.");
}
