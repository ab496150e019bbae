/*
 * Runs small tables of texts through `analisar_lote` and checks the table it returns, its counters
 * and the journal entries it leaves. Scripted providers play the AI: each call takes the next step
 * from a queue, and an empty queue gives the standard answer. A test passes its journal, progress
 * callback, cancel event and waiting function in `OpcoesLote`, then reads the result by column.
 * Further tests put a provider manager between batch and provider, write the result to files and
 * read it back, and start a shell script found through PATH in the role of a command-line
 * assistant.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "common/arquivos.h"
#include "common/celula.h"
#include "common/json_text.h"
#include "fake_ai.h"
#include "mensagem_de_erro.h"
#include "platform/csv.h"
#include "platform/xlsx_reader.h"
#include "provedor_roteirizado.h"
#include "services/ai/ai_batch.h"
#include "services/ai/cli_providers.h"
#include "services/ai/provider_manager.h"
#include "services/diario_metodologico/diario_metodologico.h"
#include "test_env.h"

namespace fs = std::filesystem;

namespace corvela {
namespace {

using teste::Passo;
using teste::ProvedorRoteirizado;

// Rows read "texto 0", "texto 1" and so on. A non-empty `coluna_id` adds a column of that name
// whose cells are built from the name: `corpus(2, "comment_id")` holds "comment_id-0" and
// "comment_id-1", so an expected id also tells which column it came from.
RecordTable corpus(size_t linhas, const std::string& coluna_id = "") {
  RecordTable t(std::vector<std::string>{"texto"});
  for (size_t i = 0; i < linhas; ++i) t.append_row(std::vector<Value>{Value("texto " + std::to_string(i))});
  if (!coluna_id.empty()) {
    std::vector<Value> ids;
    for (size_t i = 0; i < linhas; ++i) ids.emplace_back(coluna_id + "-" + std::to_string(i));
    t.set_column(coluna_id, ids);
  }
  return t;
}

// Keeps journal entries in order of arrival. The function from `registro()` captures `this`, so
// the object must stay where it is and outlive every call made through that function. Reusing it
// for a second batch appends to the entries of the first.
struct Jornal {
  std::vector<std::pair<std::string, Object>> eventos;
  RegistroJornal registro() {
    return [this](const std::string& e, const Object& d) { eventos.emplace_back(e, d); };
  }
  std::vector<std::string> nomes() const {
    std::vector<std::string> n;
    for (const auto& e : eventos) n.push_back(e.first);
    return n;
  }
};

// Gives a column as strings, so that one comparison covers all rows. Cells that are not text come
// out as JSON, which makes a number 0 and a text "0" look alike; where the type matters, the tests
// compare `at` with a `Value`.
std::vector<std::string> coluna(const RecordTable& t, const std::string& nome) {
  std::vector<std::string> out;
  for (const Value& v : t.column(nome).cells) out.push_back(v.is_text() ? v.as_text() : json_armazenado(v));
  return out;
}

// Manual mode accepts a null provider. Blank ids are replaced by the row position counted from
// zero: the empty cell of row 0 becomes "0", the two spaces of row 2 become "2", and "fixo" stays.
TEST(LoteDeIA, ColunasIdentificadoresEModoManual) {
  RecordTable entrada = corpus(3);
  entrada.set_column("id_texto", {Value(""), Value("fixo"), Value("  ")});
  Jornal jornal;
  OpcoesLote opcoes;
  opcoes.jornal = jornal.registro();
  BatchResult r = analisar_lote(entrada, nullptr, "Manual", {}, "texto", opcoes);
  std::vector<std::string> nomes = r.dataframe.column_names();
  // Two columns come from the input and 24 from the batch. ASSERT stops here on a wrong count,
  // before index 25 could read past the end.
  ASSERT_EQ(nomes.size(), 26u);
  EXPECT_EQ(nomes[0], "texto");
  EXPECT_EQ(nomes[1], "id_texto");
  EXPECT_EQ(nomes[2], "status_ia");
  EXPECT_EQ(nomes[25], "decisao_pesquisador");
  EXPECT_EQ(coluna(r.dataframe, "id_texto"), (std::vector<std::string>{"0", "fixo", "2"}));
  EXPECT_EQ(coluna(r.dataframe, "status_ia"), std::vector<std::string>(3, "manual — não enviado"));
  EXPECT_EQ(coluna(r.dataframe, "modo_analise"), std::vector<std::string>(3, "manual"));
  EXPECT_EQ(r.sucessos + r.falhas + r.requisicoes, 0);
  EXPECT_TRUE(r.tokens.empty());
  EXPECT_TRUE(r.contadores.empty());
  // Must be checked before the calls below, which reuse `opcoes` and append to the same journal.
  ASSERT_EQ(jornal.eventos.size(), 1u);
  EXPECT_EQ(jornal.eventos[0].first, "classificação manual");
  EXPECT_EQ(jornal.eventos[0].second, (Object{{"quantidade_textos", 3}, {"modo", "Manual"}}));
  EXPECT_EQ(
      coluna(analisar_lote(corpus(2, "comment_id"), nullptr, "modo manual", {}, "texto", opcoes).dataframe, "id_texto"),
      (std::vector<std::string>{"comment_id-0", "comment_id-1"}));
  // With both id columns present `record_id` wins; otherwise the id would read "comment_id-0".
  RecordTable com_ambos = corpus(1, "comment_id");
  com_ambos.set_column("record_id", {Value("r-0")});
  EXPECT_EQ(coluna(analisar_lote(com_ambos, nullptr, "Manual", {}, "texto", opcoes).dataframe, "id_texto")[0], "r-0");

  struct Recusa {
    const char* modo;
    const char* coluna;
    const char* mensagem;
  } recusas[] = {{"Manual", "comentario", "A coluna de texto 'comentario' não foi encontrada."},
                 {"Assistido", "texto", "Selecione um provedor de IA ou use o modo Manual."}};
  // Each refusal has one possible cause: manual mode needs no provider, so the first can only fail
  // on the column, and "texto" exists, so the second can only fail on the null provider.
  for (const Recusa& recusa : recusas)
    EXPECT_EQ(teste::mensagem_de_erro<ValueError>(
                  [&] { analisar_lote(entrada, nullptr, recusa.modo, {}, recusa.coluna, opcoes); }),
              recusa.mensagem);
}

// Three texts with three outcomes: an answer, a provider failure, and an answer that is valid JSON
// but has numbers where texts belong. The scripted `generate` validates before it fills in the
// usage, so the third throws and brings no tokens.
TEST(LoteDeIA, RespostasFalhasRegistrosETokens) {
  std::string com_listas = teste::resposta_analise_json();
  std::string nao_textual = R"({"categoria_principal": 5, "categorias_secundarias": ["a", 2], "justificativa": "",
      "evidencias_textuais": [], "grau_confianca": 1, "observacoes_interpretativas": "", "ironia_provavel": true,
      "sarcasmo_provavel": false, "girias_expressoes_idiomaticas": [], "possiveis_referencias_culturais": [],
      "problemas_de_traducao": "", "requer_validacao_humana": false})";
  ProvedorRoteirizado p("Roteiro", "modelo-r", {{}, {"esquema_invalido"}, {"", false, nao_textual}});
  Jornal jornal;
  OpcoesLote opcoes;
  opcoes.jornal = jornal.registro();
  std::vector<std::string> chamadas;
  // Positions reported to the callback count from 1, and a failed text is reported like an
  // answered one.
  opcoes.callback = [&](size_t pos, size_t total, const std::string& status) {
    chamadas.push_back(std::to_string(pos) + "/" + std::to_string(total) + " " + status);
  };
  const List categorias = teste::categorias_da_resposta();
  BatchResult r = analisar_lote(corpus(3, "record_id"), &p, "Assistido", categorias, "texto", opcoes);

  EXPECT_EQ(chamadas, (std::vector<std::string>{"1/3 sugestão gerada", "2/3 falha: esquema_invalido",
                                                "3/3 falha: esquema_invalido"}));
  const RecordTable& t = r.dataframe;
  EXPECT_EQ(t.at(0, "provedor_ia"), Value("Roteiro"));
  EXPECT_EQ(t.at(0, "tipo_acesso_ia"), Value("API"));
  // An API call has no process return code. The table shows that as an empty text, while the
  // journal entry checked below holds null.
  EXPECT_EQ(t.at(0, "codigo_retorno_ia"), Value(""));
  EXPECT_EQ(t.at(0, "modelo_ia"), Value("modelo-r"));
  EXPECT_EQ(t.at(0, "versao_prompt"), Value("contextual_analysis_v1"));
  // The hash belongs to the prompt of this one text, so it is rebuilt here from the row's text and
  // the same categories.
  EXPECT_EQ(t.at(0, "hash_prompt"), Value(hash_prompt(construir_prompt_contextual("texto 0", categorias))));
  // A list becomes a single cell, its items joined with "; ".
  EXPECT_EQ(t.at(0, "categorias_secundarias_ia"), Value("Humor; Crítica"));
  EXPECT_EQ(t.at(0, "girias_expressoes_idiomaticas_ia"), Value(""));
  EXPECT_EQ(t.at(0, "grau_confianca_ia"), Value(0.8));
  EXPECT_EQ(t.at(0, "requer_validacao_humana_ia"), Value(true));
  EXPECT_EQ(t.at(0, "modo_analise"), Value("assistido"));
  EXPECT_EQ(r.sucessos, 1);
  EXPECT_EQ(r.falhas, 2);
  EXPECT_EQ(r.requisicoes, 3);
  EXPECT_FALSE(r.cancelado);
  // Only the first call returned usage, so the totals equal one answer: 3 + 2 = 5. Requests count
  // failed calls as well, which is why the provider shows 3 requests but 1 text.
  EXPECT_EQ(json_armazenado(r.tokens), R"({"input_tokens": 3, "output_tokens": 2, "total_tokens": 5})");
  EXPECT_EQ(r.contadores, (Object{{"Roteiro", Object{{"requisicoes", 3}, {"textos", 1}}}}));

  EXPECT_EQ(jornal.nomes(),
            (std::vector<std::string>{"análise por IA", "análise por IA", "análise por IA", "lote de IA concluído"}));
  const Object& registro = jornal.eventos[0].second;
  std::vector<std::string> membros;
  for (const auto& m : registro) membros.push_back(m.first);
  // The names are gathered by walking the entry, so this fixes the order of the members as well as
  // their presence.
  EXPECT_EQ(membros, (std::vector<std::string>{"provedor", "tipo_acesso", "executavel", "versao_cli", "codigo_retorno",
                                               "openrouter_backend_provider", "modelo", "versao_prompt", "hash_prompt",
                                               "modo_analise", "identificador_texto", "categorias_utilizadas",
                                               "parametros_modelo", "resultado_retornado",
                                               "decisao_posterior_pesquisador", "tokens"}));
  EXPECT_EQ(registro.get("identificador_texto"), Value("record_id-0"));
  EXPECT_TRUE(registro.get("codigo_retorno").is_null());
  EXPECT_EQ(registro.get("categorias_utilizadas"), Value(categorias));
  EXPECT_EQ(registro.get("parametros_modelo"), Value(Object{{"timeout", 60}}));
  EXPECT_EQ(registro.get("resultado_retornado"), ler_json(teste::resposta_analise_json()));
  EXPECT_EQ(registro.get("decisao_posterior_pesquisador"), Value("pendente"));
  // A failed text leaves a shorter entry, without prompt hash or result; the text's id and the
  // error code say what failed and where.
  EXPECT_EQ(jornal.eventos[1].second, (Object{{"provedor", "Roteiro"},
                                              {"modelo", "modelo-r"},
                                              {"modo_analise", "assistido"},
                                              {"identificador_texto", "record_id-1"},
                                              {"status", "falha"},
                                              {"codigo_erro", "esquema_invalido"},
                                              {"decisao_posterior_pesquisador", "pendente"}}));
  // The closing entry comes after the three text entries and repeats the totals of the result: 1
  // success and 2 failures for 3 texts.
  EXPECT_EQ(jornal.eventos[3].second, (Object{{"modo", "assistido"},
                                              {"quantidade_textos", 3},
                                              {"sucessos", 1},
                                              {"falhas", 2},
                                              {"cancelado", false},
                                              {"requisicoes", 3},
                                              {"tokens", r.tokens},
                                              {"contadores_provedores", r.contadores}}));
}

// Answers two and three satisfy the schema and are refused for a category outside the list, one as
// main category and one among the secondary ones. Answers four and five, with a NUL and with a
// text for a boolean, already fail inside the provider's `generate`.
TEST(LoteDeIA, RespostaForaDoEsquemaOuDasCategoriasEFalhaDoTexto) {
  // Spoils the standard answer by replacing the first occurrence of `de`. That text must occur in
  // it: otherwise `find` gives `npos` and `replace` throws, so a changed standard answer cannot
  // slip through unspoiled.
  auto com = [](const std::string& de, const std::string& para) {
    std::string r = teste::resposta_analise_json();
    return r.replace(r.find(de), de.size(), para);
  };
  ProvedorRoteirizado p("Roteiro", "m",
                        {{},
                         {"", false, teste::resposta_analise_json("Inventada")},
                         {"", false, com(R"(["Humor", "Crítica"])", R"(["Humor", "Outra"])")},
                         {"", false, com(R"("Tom positivo.")", R"("Tom\u0000positivo.")")},
                         {"", false, com(R"("ironia_provavel": false)", R"("ironia_provavel": "talvez")")}});
  Jornal jornal;
  OpcoesLote opcoes;
  opcoes.jornal = jornal.registro();
  BatchResult r = analisar_lote(corpus(5), &p, "Automático", teste::categorias_da_resposta(), "texto", opcoes);
  EXPECT_EQ(
      coluna(r.dataframe, "status_ia"),
      (std::vector<std::string>{"classificado automaticamente", "falha: categoria_invalida",
                                "falha: categoria_invalida", "falha: esquema_invalido", "falha: esquema_invalido"}));
  // Nothing of a rejected answer reaches the result columns.
  EXPECT_EQ(coluna(r.dataframe, "categoria_principal_ia"), (std::vector<std::string>{"Elogio", "", "", "", ""}));
  EXPECT_EQ(r.sucessos, 1);
  EXPECT_EQ(r.falhas, 4);
  EXPECT_EQ(r.falhas_por_codigo, (Object{{"categoria_invalida", 2}, {"esquema_invalido", 2}}));
  // Five text entries and the closing one. Index 0 is the accepted answer, so the failures sit at
  // 1 to 4.
  ASSERT_EQ(jornal.eventos.size(), 6u);
  for (size_t i = 1; i < 5; ++i) EXPECT_EQ(jornal.eventos[i].second.get("status"), Value("falha")) << i;

  // Through the manager, a refused answer is no text analysed in the providers' counts.
  AIProviderManager gerente(
      std::make_unique<ProvedorRoteirizado>("Roteiro", "m",
                                            std::deque<Passo>{{"", false, teste::resposta_analise_json("Inventada")}}),
      std::make_unique<ProvedorRoteirizado>("Reserva", "m2"), "Perguntar antes de usar o provedor reserva",
      [](const PedidoReserva&) { return true; });
  // The reserve is ready and its use would be approved, yet only "Roteiro" appears in the counts:
  // an answer refused for its category does not bring in the reserve.
  BatchResult g = analisar_lote(corpus(1), &gerente, "Automático", teste::categorias_da_resposta(), "texto", opcoes);
  EXPECT_EQ(g.falhas_por_codigo, (Object{{"categoria_invalida", 1}}));
  EXPECT_EQ(g.contadores, (Object{{"Roteiro", Object{{"requisicoes", 1}, {"textos", 0}}}}));

  // Without a category list only the schema is checked.
  ProvedorRoteirizado livre("Roteiro", "m", {{"", false, teste::resposta_analise_json("Inventada")}});
  EXPECT_EQ(analisar_lote(corpus(1), &livre, "Automático", {}, "texto", opcoes).sucessos, 1);
}

// The injected wait records the seconds instead of sleeping. The first text uses up three
// timeouts, waiting 1 and then 2 seconds, and the third failure is final. The second text meets
// the request limit, waits 1 second and is answered. The waits start again at 1 for each text, and
// the calls add up to 3 + 2 = 5.
TEST(LoteDeIA, RetentativasComEsperasInjetadas) {
  ProvedorRoteirizado p("R", "m",
                        {{"timeout", true}, {"timeout", true}, {"timeout", true}, {"limite_requisicoes", true}, {}});
  Jornal jornal;
  std::vector<double> esperas;
  OpcoesLote opcoes;
  opcoes.jornal = jornal.registro();
  opcoes.esperar = [&](double s) { esperas.push_back(s); };
  BatchResult r = analisar_lote(corpus(2), &p, "Automático", {}, "texto", opcoes);
  EXPECT_EQ(coluna(r.dataframe, "status_ia"),
            (std::vector<std::string>{"falha: timeout", "classificado automaticamente"}));
  EXPECT_EQ(esperas, (std::vector<double>{1, 2, 1}));
  EXPECT_EQ(r.requisicoes, 5);
  // In automatic mode an accepted answer is logged as "requer revisão", where assisted mode logs
  // "pendente".
  EXPECT_EQ(jornal.eventos[1].second.get("decisao_posterior_pesquisador"), Value("requer revisão"));
  // Zero retries still means one attempt, even for an error marked as retryable.
  opcoes.max_retentativas = 0;
  esperas.clear();
  ProvedorRoteirizado sem_retentar("R", "m", {{"timeout", true}});
  EXPECT_EQ(analisar_lote(corpus(1), &sem_retentar, "Automático", {}, "texto", opcoes).requisicoes, 1);
  EXPECT_TRUE(esperas.empty());
}

TEST(LoteDeIA, CancelamentoEntreTextos) {
  ProvedorRoteirizado p("R", "m");
  OpcoesLote opcoes;
  Jornal jornal;
  opcoes.jornal = jornal.registro();
  opcoes.cancel_event = novo_cancel_event();
  // The report for position 4 comes once the fourth text is done, so setting the event here lets
  // four rows finish. The fifth is marked "cancelado" and the other five stay blank: 4 + 1 + 5 =
  // 10.
  opcoes.callback = [&](size_t pos, size_t, const std::string&) {
    if (pos == 4) opcoes.cancel_event->set();
  };
  BatchResult r = analisar_lote(corpus(10), &p, "Assistido", {}, "texto", opcoes);
  std::vector<std::string> status = coluna(r.dataframe, "status_ia");
  EXPECT_EQ(status[3], "sugestão gerada");
  EXPECT_EQ(status[4], "cancelado");
  EXPECT_EQ(std::vector<std::string>(status.begin() + 5, status.end()), std::vector<std::string>(5, ""));
  EXPECT_TRUE(r.cancelado);
  EXPECT_EQ(r.sucessos, 4);
  // The batch passes its own event on to the provider, so a call already under way can notice the
  // cancellation too.
  EXPECT_EQ(p.cancel_event, opcoes.cancel_event);
  EXPECT_EQ(jornal.nomes().back(), "lote de IA concluído");
}

// The main provider answers three times and then runs out of quota, and the approval function
// turns the reserve down. That ends the batch: the fourth row carries the failure, the last two
// stay blank, and the three earlier answers are kept.
TEST(LoteDeIA, ParadaPeloGerenteGuardaResultadosAnteriores) {
  auto principal = std::make_unique<ProvedorRoteirizado>("P", "m1", std::deque<Passo>{{}, {}, {}, {"cota_excedida"}});
  AIProviderManager g(std::move(principal), std::make_unique<ProvedorRoteirizado>("Reserva", "m2"),
                      "Perguntar antes de usar o provedor reserva", [](const PedidoReserva&) { return false; });
  Jornal jornal;
  OpcoesLote opcoes;
  opcoes.jornal = jornal.registro();
  // Manager and batch write to the same journal, so the final count of five entries covers events
  // from either of them.
  g.event_callback = jornal.registro();
  BatchResult r = analisar_lote(corpus(6), &g, "Assistido", {}, "texto", opcoes);
  EXPECT_EQ(coluna(r.dataframe, "status_ia"),
            (std::vector<std::string>{"sugestão gerada", "sugestão gerada", "sugestão gerada",
                                      "falha: fallback_cancelado", "", ""}));
  // Three answers and one failure. The quota error is not marked as retryable, so it is not tried
  // again.
  EXPECT_EQ(r.requisicoes, 4);
  EXPECT_EQ(r.contadores, (Object{{"P", Object{{"requisicoes", 4}, {"textos", 3}}}}));
  EXPECT_EQ(jornal.eventos[3].second.get("provedor"), Value("P"));
  EXPECT_EQ(jornal.nomes().back(), "lote de IA concluído");
  EXPECT_EQ(jornal.eventos.size(), 5u);
}

TEST(LoteDeIA, ExportacaoNosTresFormatos) {
  ProvedorRoteirizado p("R", "m");
  OpcoesLote opcoes;
  Jornal jornal;
  opcoes.jornal = jornal.registro();
  RecordTable resultado = analisar_lote(corpus(2), &p, "Assistido", {}, "texto", opcoes).dataframe;
  // The test does not create "nova" itself; the first export has to.
  fs::path pasta = teste::nova_pasta("exportacao") / "nova";
  // Exports write to the shared diary and not to `jornal`. It may already hold entries, so the
  // checks below compare against this count.
  size_t antes = diario::ler_eventos().size();

  exportar_resultado_ia(resultado, pasta / "ia.csv", "csv");
  // The file opens with the UTF-8 byte order mark. A hex escape in C++ runs on over hex digits; it
  // ends here because "t" is not one, and a column name starting with a to f would need a split
  // literal.
  EXPECT_TRUE(ler_arquivo(pasta / "ia.csv").starts_with("\xEF\xBB\xBFtexto,id_texto,status_ia,"));
  RecordTable csv = ler_csv(pasta / "ia.csv");
  EXPECT_EQ(csv.column_names(), resultado.column_names());
  EXPECT_EQ(_texto(csv.at(1, "categorias_secundarias_ia")), "Humor; Crítica");

  exportar_resultado_ia(resultado, pasta / "ia.json", "json");
  Value json = ler_json(ler_arquivo(pasta / "ia.json"));
  ASSERT_EQ(json.as_list().size(), 2u);
  EXPECT_EQ(json.as_list()[0]["status_ia"], Value("sugestão gerada"));
  EXPECT_NE(ler_arquivo(pasta / "ia.json").find("\n  {\n    \"texto\": \"texto 0\","), std::string::npos);

  exportar_resultado_ia(resultado, pasta / "ia.xlsx", "excel");
  RecordTable xlsx = ler_xlsx(pasta / "ia.xlsx");
  EXPECT_EQ(xlsx.column_names(), resultado.column_names());
  EXPECT_EQ(xlsx.rows(), 2u);

  std::vector<Object> eventos = diario::ler_eventos();
  ASSERT_EQ(eventos.size(), antes + 3);
  EXPECT_EQ(eventos.back().get("evento"), Value("exportação de análise por IA"));
  // The entry records the file's name without its folder.
  EXPECT_EQ(eventos.back().get("dados"),
            Value(Object{{"formato", "excel"}, {"arquivo", "ia.xlsx"}, {"quantidade_textos", 2}}));

  fs::path outra = teste::nova_pasta("exportacao") / "nao_criada";
  // An unknown format is refused before anything is written: the folder is not created and the
  // diary gains no entry.
  EXPECT_EQ(teste::mensagem_de_erro<ValueError>([&] { exportar_resultado_ia(resultado, outra / "ia.txt", "txt"); }),
            "Formato de exportação de IA não suportado.");
  EXPECT_FALSE(fs::exists(outra));
  EXPECT_EQ(diario::ler_eventos().size(), antes + 3);
}

TEST(LoteDeIA, AssistenteLocalCodigoDeRetornoECancelamentoDuranteOTexto) {
  fs::path bin = teste::nova_pasta("bin");
  // Copied into a string because `setenv` may invalidate the pointer from `getenv`. PATH is put
  // back near the end, so the checks in between use EXPECT: a failed ASSERT would return early and
  // leave later tests with the changed PATH.
  std::string path = std::getenv("PATH");
  setenv("PATH", (bin.string() + ":" + path).c_str(), 1);
  // The script answers the version query first; on a normal call it reads the whole prompt from
  // standard input before printing the answer. The answer stands in single quotes in the shell, so
  // it must not contain one.
  teste::escrever_executavel(bin, "codex",
                             "if [ \"$1\" = \"--version\" ]; then echo 'codex 1'; exit 0; fi\n"
                             "cat > /dev/null; printf '%s' '" +
                                 teste::resposta_analise_json() + "'");
  CodexCLIProvider codex;
  OpcoesLote opcoes;
  Jornal jornal;
  opcoes.jornal = jornal.registro();
  BatchResult r = analisar_lote(corpus(1), &codex, "Assistido", {}, "texto", opcoes);
  // A process that ended normally gives the number 0, distinct from the empty text of an API call.
  EXPECT_EQ(r.dataframe.at(0, "codigo_retorno_ia"), Value(0));
  EXPECT_EQ(r.dataframe.at(0, "tipo_acesso_ia"), Value("CLI"));
  EXPECT_EQ(r.dataframe.at(0, "versao_cli_ia"), Value("codex 1"));
  EXPECT_EQ(r.dataframe.at(0, "executavel_ia"), Value((bin / "codex").string()));
  EXPECT_EQ(r.dataframe.at(0, "modelo_ia"), Value("não informado pelo provider"));
  EXPECT_EQ(jornal.eventos[0].second.get("codigo_retorno"), Value(0));

  // Replaces the script behind the same provider object: it still reports its version, but a
  // normal call now hangs for 30 seconds.
  teste::escrever_executavel(
      bin, "codex", "if [ \"$1\" = \"--version\" ]; then echo 'codex 1'; exit 0; fi\ncat > /dev/null; sleep 30");
  // Set before the thread starts, since the thread reads `opcoes` by reference.
  opcoes.cancel_event = novo_cancel_event();
  std::thread cancelar([&] {
    // Half a second lets the script get going, so the cancellation lands in the middle of the
    // first text and not before it.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    opcoes.cancel_event->set();
  });
  r = analisar_lote(corpus(3), &codex, "Assistido", {}, "texto", opcoes);
  cancelar.join();
  setenv("PATH", path.c_str(), 1);
  // The interrupted text counts as a failure with the code "cancelado", the next row is marked as
  // cancelled without being sent, and the last stays blank.
  EXPECT_EQ(coluna(r.dataframe, "status_ia"), (std::vector<std::string>{"falha: cancelado", "cancelado", ""}));
  EXPECT_TRUE(r.cancelado);
}

}  // namespace
}  // namespace corvela
