// Summary, report context and research records.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "apoio_store.h"
#include "common/arquivos.h"
#include "common/errors.h"
#include "common/hashing.h"
#include "common/json_text.h"
#include "mensagem_de_erro.h"

using namespace corvela;
using namespace corvela::teste;
namespace fs = std::filesystem;

TEST(Resumo, ProjetoNovoImportacaoEDerivacao) {
  auto store = novo_projeto("Resumo");
  // The whole text is compared, which fixes the order of the keys as well as the values a project
  // without datasets gives: 0 for the counts and an empty string for the identifiers.
  EXPECT_EQ(json_armazenado(store->resumo()),
            "{\"project\": \"Resumo\", \"dataset\": \"Nenhum dataset ativo\", \"records\": 0, \"stage\": "
            "\"Projeto criado\", \"source\": \"não informada\", \"source_hash\": \"\", \"version\": 0, "
            "\"dataset_stage\": \"\", \"dataset_id\": \"\"}");
  fs::path arquivo = nova_pasta("ext") / "corpus.csv";
  escrever_arquivo(arquivo, "texto\na\nb\n");
  // source_path names a file outside the project, and the summary's source_hash must be the hash
  // of that original file, as checked below.
  std::string pai = store->importar_dataframe(comentarios({"a", "b"}), "Corpus bruto",
                                              {.stage = "coleta", .source_path = arquivo, .source_format = "CSV"});
  Object r = store->resumo();
  EXPECT_EQ(r.get("dataset").as_text(), "Corpus bruto");
  EXPECT_EQ(r.get("dataset_id").as_text(), pai);
  EXPECT_EQ(r.get("records").as_int(), 2);
  EXPECT_EQ(r.get("stage").as_text(), "coleta");
  EXPECT_EQ(r.get("source").as_text(), "Corpus bruto");
  EXPECT_EQ(r.get("source_hash").as_text(), hash_arquivo(arquivo));
  // The derived dataset has the same rows as its parent. Afterwards dataset and stage follow the
  // new one, while source still names the imported corpus it came from.
  store->criar_dataset_derivado(pai, store->carregar_dataset(pai), "Limpo", "limpeza e anonimização");
  r = store->resumo();
  EXPECT_EQ(r.get("dataset").as_text(), "Limpo");
  EXPECT_EQ(r.get("source").as_text(), "Corpus bruto");
  EXPECT_EQ(r.get("stage").as_text(), "limpeza e anonimização");
  EXPECT_EQ(r.get("version").as_int(), 1);
  EXPECT_EQ(r.get("dataset_stage").as_text(), "limpeza e anonimização");
}

TEST(Resumo, RespondeDuranteEscritaLonga) {
  auto store = novo_projeto("Ocupado");
  // This call also leaves behind the summary that the one made during the write falls back on, so
  // it must come before the thread starts.
  Object antes = store->resumo();
  // segurando tells the test that the transaction is open, and liberar tells the thread that it
  // may commit. Without the first, the summary could be read before the store is busy and the test
  // would prove nothing.
  std::atomic<bool> segurando{false}, liberar{false};
  std::thread escritor([&] {
    auto t = store->transaction();
    segurando = true;
    while (!liberar) std::this_thread::yield();
    t.commit();
  });
  while (!segurando) std::this_thread::yield();
  // EXPECT and not ASSERT matters here: returning early would destroy a joinable thread, which
  // ends the whole process, and would leave the writer spinning.
  EXPECT_EQ(store->resumo(), antes);  // answered from the last summary, without waiting
  // Has to be set before join, or the thread would wait for it and the test for the thread.
  liberar = true;
  escritor.join();
}

TEST(ContextoRelatorio, LinhasContagensEGrupos) {
  auto store = novo_projeto("Contexto");
  Object vazio = store->contexto_relatorio();
  EXPECT_EQ(vazio.get("quantidade_analises_ia").as_int(), 0);
  EXPECT_TRUE(vazio.get("intervencao_ia")["provedores"].as_object().empty());
  EXPECT_TRUE(vazio.get("intervencao_ia")["decisoes_por_estado"].as_object().empty());
  // A new project already has one event, its own creation.
  ASSERT_EQ(vazio.get("eventos").as_list().size(), 1u);
  // Searched for as a fragment because what precedes it and the project_id that follows change
  // from run to run.
  EXPECT_NE(vazio.get("eventos").as_list()[0].as_text().find(" | Projeto criado | detalhes: {\"project_id\": "),
            std::string::npos);

  std::string pai = store->importar_dataframe(comentarios({"a", "b", "c"}), "Corpus");
  RecordTable filho = store->carregar_dataset(pai);
  std::string id = store->criar_dataset_derivado(pai, filho, "IA", "análise por IA", Object{{"lote", 1}});
  // Reloaded under its own identifier, so that the analyses and decisions refer to records of the
  // derived dataset.
  RecordTable ia = store->carregar_dataset(id);
  // The empty provider in the second row is there to be counted as "não informado".
  ia.set_column("provedor_ia", {Value("Gemini"), Value(""), Value("Codex")});
  store->registrar_analises_ia(id, ia);
  // Two rows are accepted here and the third gets an empty decision below, which gives the groups
  // aceita: 2 and "não informado": 1, three decisions in all.
  store->registrar_decisoes_humanas(id, ia.take({0, 1}), "Ana", "aceita");
  store->registrar_decisoes_humanas(id, ia.take({2}), "Ana", "");
  Object c = store->contexto_relatorio();
  EXPECT_EQ(c.get("quantidade_analises_ia").as_int(), 3);
  EXPECT_EQ(c.get("quantidade_decisoes_humanas").as_int(), 3);
  // Each group's counts add up to 3. The group without a name comes first in both objects,
  // although its label would sort after the other names.
  EXPECT_EQ(json_armazenado(c.get("intervencao_ia")),
            "{\"analises\": 3, \"decisoes_por_estado\": {\"não informado\": 1, \"aceita\": 2}, \"provedores\": "
            "{\"não informado\": 1, \"Codex\": 1, \"Gemini\": 1}}");
  // Only the derivation makes a lineage line. The imported dataset has no parent and adds none.
  ASSERT_EQ(c.get("linhagem").as_list().size(), 1u);
  EXPECT_EQ(c.get("linhagem").as_list()[0].as_text(),
            pai + " -> " + id + " (análise por IA) | parâmetros: {\"lote\": 1}");
}

TEST(RegistrosPesquisa, AnalisesEDecisoesSoDeRegistrosExistentes) {
  auto store = novo_projeto("Analises");
  std::string id = store->importar_dataframe(comentarios({"a", "b"}), "Corpus");
  RecordTable dados = store->carregar_dataset(id);
  RecordTable ia;
  // The identifier is given in id_texto here and in record_id further down, and both columns are
  // accepted. The first row is valid and the second is not, so the refusal must cover the whole
  // table.
  ia.set_column("id_texto", {dados.at(0, "record_id"), Value("inexistente")});
  ia.set_column("categoria_ia", {Value("crítica"), Value("elogio")});
  // A column whose name contains "token" has its value replaced before it is stored, as the
  // result_json below shows, even though 10 is a harmless number.
  ia.set_column("token_ia", {Value(10), Value(11)});
  ia.set_column("provedor_ia", {Value("Gemini"), Value("Gemini")});
  ia.set_column("modelo_ia", {Value("flash"), Value("flash")});
  ia.set_column("decisao_pesquisador", {Value("aceita"), Value()});
  EXPECT_EQ(mensagem_de_erro<ValueError>([&] { store->registrar_analises_ia(id, ia); }),
            "A análise de IA referencia um registro inexistente no dataset " + id + ".");
  EXPECT_EQ(mensagem_de_erro<ValueError>([&] { store->registrar_decisoes_humanas(id, ia, "Ana", "aceita"); }),
            "A decisão humana referencia um registro inexistente no dataset " + id + ".");
  // A missing record is found wherever it falls among the dataset's identifiers.
  const std::string existente = dados.at(1, "record_id").as_text();
  // Taken in text order, these fall at different places: the empty string before every identifier,
  // the eight-character prefix just before the full one, and the one with an added "x" just after
  // it. A search that stopped at a near match would accept one of them.
  for (const std::string& ausente : {std::string(), std::string("0"), existente.substr(0, 8), existente + "x"}) {
    RecordTable decisoes;
    // The missing identifier sits between two valid ones, so checking just the first or the last
    // row would not find it.
    decisoes.set_column("record_id", {dados.at(0, "record_id"), Value(ausente), dados.at(1, "record_id")});
    EXPECT_EQ(mensagem_de_erro<ValueError>([&] { store->registrar_decisoes_humanas(id, decisoes, "Ana", "aceita"); }),
              "A decisão humana referencia um registro inexistente no dataset " + id + ".")
        << "'" << ausente << "'";
  }
  EXPECT_EQ(mensagem_de_erro<ValueError>([&] { store->registrar_analises_ia("nada", ia); }),
            "O dataset informado não existe neste projeto.");
  Database db = conexao_externa(*store);
  // The valid first row of the refused table was not kept: an analysis table is recorded whole or
  // not at all.
  EXPECT_EQ(contar(db, "SELECT COUNT(*) FROM ai_analyses"), 0);

  // Keeps only the row whose record exists and whose decision is filled in.
  RecordTable um = ia.take({0});
  store->registrar_analises_ia(id, um);
  {
    Statement s = db.prepare(
        "SELECT record_id, provider, model, result_json, human_decision, prompt_version "
        "FROM ai_analyses");
    ASSERT_TRUE(s.step());
    EXPECT_EQ(s.column_text(0), dados.at(0, "record_id").as_text());
    EXPECT_EQ(s.column_text(1), "Gemini");
    EXPECT_EQ(s.column_text(2), "flash");
    // The identifier and the researcher's decision are not repeated in the JSON. They have columns
    // of their own, record_id and human_decision.
    EXPECT_EQ(s.column_text(3),
              "{\"categoria_ia\": \"crítica\", \"token_ia\": \"[REMOVIDA]\", \"provedor_ia\": \"Gemini\", "
              "\"modelo_ia\": \"flash\"}");
    EXPECT_EQ(s.column_text(4), "aceita");
    // No prompt version was among the columns given, and that is stored as an empty string.
    EXPECT_EQ(s.column_text(5), "");
  }
  um.set_column("rationale_decisao", {Value("motivo da linha")});
  // No general rationale is passed, so the one in the row's rationale_decisao is used. The next
  // call passes one, and it wins over the row's.
  store->registrar_decisoes_humanas(id, um, "Ana", "rejeitada");
  store->registrar_decisoes_humanas(id, um, "Ana", "aceita", "motivo geral");
  {
    // In order of decision 'aceita' comes before 'rejeitada', so the first row read is from the
    // second call, the one with the general rationale.
    Statement d =
        db.prepare("SELECT field_name, decision, rationale, researcher FROM human_decisions ORDER BY decision");
    ASSERT_TRUE(d.step());
    EXPECT_EQ(d.column_text(0), "decisao_pesquisador");
    EXPECT_EQ(d.column_text(2), "motivo geral");
    ASSERT_TRUE(d.step());
    EXPECT_EQ(d.column_text(2), "motivo da linha");
    EXPECT_EQ(d.column_text(3), "Ana");
  }

  // Rows out of key order and naming a record twice are all recorded.
  RecordTable fora_de_ordem;
  fora_de_ordem.set_column("record_id", {dados.at(1, "record_id"), dados.at(0, "record_id"), dados.at(1, "record_id")});
  store->registrar_decisoes_humanas(id, fora_de_ordem, "Ana", "revisada");
  // Three rows for two distinct records: the repeated identifier gives a second decision and is
  // not merged with the first.
  EXPECT_EQ(contar(db, "SELECT COUNT(*) FROM human_decisions WHERE decision = 'revisada'"), 3);
}

TEST(RegistrosPesquisa, ExportacoesDentroEForaDoProjeto) {
  auto store = novo_projeto("Exportar");
  std::string id = store->importar_dataframe(comentarios({"a"}), "Corpus");
  fs::path dentro = store->root() / "exports" / "corpus.csv";
  escrever_arquivo(dentro, "a,b\n");
  // nova_pasta gives the folder, but meu.docx itself is not written. The record for it therefore
  // has an empty hash, and its path keeps only the file's name after "[externo]", not where the
  // folder is.
  fs::path fora = nova_pasta("fora") / "meu.docx";
  // One parameter has a sensitive name and the other does not. Just the value of senha may be
  // replaced, and both keys must stay in their order.
  store->registrar_exportacao(id, "CSV", dentro, Object{{"senha", "x"}, {"colunas", 2}});
  store->registrar_exportacao(id, "DOCX", fora);
  Database db = conexao_externa(*store);
  // CSV sorts before DOCX, so the export inside the project is read first.
  Statement s = db.prepare("SELECT path_relative, file_hash, parameters_json FROM exports ORDER BY format");
  ASSERT_TRUE(s.step());
  EXPECT_EQ(s.column_text(0), "exports/corpus.csv");
  EXPECT_EQ(s.column_text(1), sha256_hex("a,b\n"));
  EXPECT_EQ(s.column_text(2), "{\"senha\": \"[REMOVIDA]\", \"colunas\": 2}");
  ASSERT_TRUE(s.step());
  EXPECT_EQ(s.column_text(0), "[externo]/meu.docx");
  EXPECT_EQ(s.column_text(1), "");
  EXPECT_EQ(
      contar(db, "SELECT COUNT(*) FROM methodological_events WHERE event = 'exportação' AND dataset_id = '" + id + "'"),
      2);
}

TEST(RegistrosPesquisa, VersoesDeDicionario) {
  auto store = novo_projeto("Dicionario");
  RecordTable vazio = store->dicionario_ativo();
  // Even with no dictionary saved, the table has its three columns, so callers can read it without
  // a special case.
  EXPECT_EQ(vazio.column_names(), (std::vector<std::string>{"categoria", "termo", "observação"}));
  EXPECT_TRUE(store->dicionario_ativo_info().empty());
  RecordTable d;
  // There is no observação column, and the second row has a null termo. Both gaps must come back
  // as empty strings.
  d.set_column("categoria", {Value("ódio"), Value("ódio")});
  d.set_column("termo", {Value("lixo"), Value()});
  std::string v1 = store->salvar_dicionario(d);
  // Saving the same content again is not recognised as a repeat: it makes version 2 with an
  // identifier of its own, and that one becomes active.
  std::string v2 = store->salvar_dicionario(d);
  Object info = store->dicionario_ativo_info();
  EXPECT_EQ(info.get("dictionary_id").as_text(), v2);
  EXPECT_EQ(info.get("version").as_int(), 2);
  EXPECT_EQ(info.get("name").as_text(), "Dicionário temático");
  // The keys are in alphabetical order, not in the order of the columns. The hash is taken over
  // this exact text, so a change in key order or spacing would change the hash of an unchanged
  // dictionary.
  std::string terms =
      "[{\"categoria\": \"ódio\", \"observação\": \"\", \"termo\": \"lixo\"}, "
      "{\"categoria\": \"ódio\", \"observação\": \"\", \"termo\": \"\"}]";
  EXPECT_EQ(info.get("dictionary_hash").as_text(), sha256_hex(terms));
  Database db = conexao_externa(*store);
  // Both versions hold the same text and the same hash, hence 2.
  EXPECT_EQ(contar(db, "SELECT COUNT(*) FROM dictionary_versions WHERE dictionary_hash = '" + sha256_hex(terms) +
                           "' AND terms_json = '" + terms + "'"),
            2);
  RecordTable ativo = store->dicionario_ativo();
  ASSERT_EQ(ativo.rows(), 2u);
  EXPECT_EQ(ativo.at(0, "termo").as_text(), "lixo");
  EXPECT_EQ(ativo.at(1, "observação").as_text(), "");
  EXPECT_EQ(store->salvar_dicionario(d, "Outro").size(), 36u);
  // Versions are counted by name, so "Outro" starts again at 1. It is also the active dictionary
  // now, although the other name has a higher version.
  EXPECT_EQ(store->dicionario_ativo_info().get("version").as_int(), 1);
  // One event for each of the three saves so far. The refused one comes after this count.
  EXPECT_EQ(contar(db, "SELECT COUNT(*) FROM methodological_events WHERE event = 'dicionário salvo'"), 3);
  RecordTable sem_termo;
  sem_termo.set_column("categoria", {Value("x")});
  EXPECT_EQ(mensagem_de_erro<ValueError>([&] { store->salvar_dicionario(sem_termo); }),
            "O dicionário precisa das colunas categoria e termo.");
  EXPECT_NE(v1, v2);
}

TEST(RegistrosPesquisa, ResultadoExploratorio) {
  auto store = novo_projeto("Exploratoria");
  RecordTable freq;
  freq.set_column("termo", {Value("ódio"), Value("amor")});
  freq.set_column("n", {Value(3), Value(1)});
  TabelasExploratorias resultado;
  resultado.tabelas.emplace_back("frequencias", freq);
  resultado.parametros = Object{{"min", 2}};
  // No dataset exists yet, so this result is saved with a null dataset. The one saved after the
  // import takes the active dataset instead.
  fs::path sem_dataset = store->salvar_analise_exploratoria(resultado);
  EXPECT_EQ(sem_dataset.parent_path(), store->root() / "reports");
  Value conteudo = ler_json(ler_arquivo(sem_dataset));
  EXPECT_EQ(json_armazenado(conteudo["frequencias"]),
            "[{\"termo\": \"ódio\", \"n\": 3}, {\"termo\": \"amor\", \"n\": 1}]");
  // The parameters are stored under "parametros" in the same object as the tables, which are keyed
  // by their names.
  EXPECT_EQ(conteudo["parametros"]["min"].as_int(), 2);

  std::string id = store->importar_dataframe(comentarios({"a"}), "Corpus");
  fs::path com_ativo = store->salvar_analise_exploratoria(resultado);
  Database db = conexao_externa(*store);
  {
    // In order of creation the first row is the run made before any dataset existed, and the
    // second the one made after the import.
    Statement s = db.prepare(
        "SELECT input_dataset_id, parameters_json FROM processing_runs WHERE operation = "
        "'análise exploratória' ORDER BY created_at");
    ASSERT_TRUE(s.step());
    EXPECT_TRUE(s.is_null(0));
    ASSERT_TRUE(s.step());
    EXPECT_EQ(s.column_text(0), id);
    Value p = ler_json(s.column_view(1));
    EXPECT_EQ(p["algoritmo"].as_text(), "exploratory-v1");
    // The path is recorded relative to the project's folder, and the hash beside it is that of the
    // file as it lies on disk.
    EXPECT_EQ(p["artefato"].as_text(), "reports/" + com_ativo.filename().string());
    EXPECT_EQ(p["artefato_hash"].as_text(), hash_arquivo(com_ativo));
    EXPECT_EQ(p["parametros_analise"]["min"].as_int(), 2);
    Statement e = db.prepare(
        "SELECT dataset_id, details_json FROM methodological_events WHERE event = "
        "'análise exploratória' ORDER BY created_at");
    ASSERT_TRUE(e.step());
    EXPECT_TRUE(e.is_null(0));
    ASSERT_TRUE(e.step());
    EXPECT_EQ(e.column_text(0), id);
    EXPECT_NE(e.column_text(1).find("\"tabelas\": [\"frequencias\"]"), std::string::npos);
  }
  // Makes the insert of the run fail. The trigger is created on the external connection but lives
  // in the database file, so the store's own connection meets it as well.
  db.exec("CREATE TRIGGER barrar BEFORE INSERT ON processing_runs BEGIN SELECT RAISE(ABORT, 'barrado'); END");
  size_t antes =
      static_cast<size_t>(std::distance(fs::directory_iterator(store->root() / "reports"), fs::directory_iterator()));
  EXPECT_THROW(store->salvar_analise_exploratoria(resultado), SqliteError);
  // A result whose run could not be recorded must not leave its file in reports, so the number of
  // entries is the same as before the call.
  EXPECT_EQ(
      static_cast<size_t>(std::distance(fs::directory_iterator(store->root() / "reports"), fs::directory_iterator())),
      antes);
}

TEST(RegistrosPesquisa, DemonstracaoSomenteLeituraRecusa) {
  auto store = novo_projeto("DemoRegistros");
  // Imported before the project is marked, because writes are refused from then on.
  std::string id = store->importar_dataframe(comentarios({"a"}), "Corpus");
  store->marcar_demonstracao();
  RecordTable d;
  // A complete dictionary, so that missing columns cannot be the reason for the refusal.
  d.set_column("categoria", {Value("x")});
  d.set_column("termo", {Value("y")});
  // Several of these pass empty tables or a file that was not created. What is expected is
  // PermissionError all the same, not a complaint about the arguments.
  std::vector<std::function<void()>> escritas = {
      [&] { store->registrar_analises_ia(id, RecordTable()); },
      [&] { store->registrar_decisoes_humanas(id, RecordTable(), "Ana", "aceita"); },
      [&] { store->registrar_exportacao(id, "CSV", store->root() / "x.csv"); },
      [&] { store->salvar_dicionario(d); },
      [&] { store->salvar_analise_exploratoria({}); },
      [&] { store->registrar_fonte_auxiliar(store->database_path()); },
  };
  for (auto& f : escritas) EXPECT_THROW(f(), PermissionError);
}
