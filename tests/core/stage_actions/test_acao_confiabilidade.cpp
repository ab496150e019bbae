// Reliability as a stage: codings from a file recorded with its hash, the
// double-coding sheets written blind and read back with their refusals,
// adjudications as human decisions, and the AI measured against the
// researcher through the chain of decision versions.
#include <gtest/gtest.h>

#include <cmath>

#include "common/arquivos.h"
#include "common/celula.h"
#include "common/errors.h"
#include "common/hashing.h"
#include "common/sqlite.h"
#include "platform/xlsx_planilhas.h"
#include "platform/xlsx_reader.h"
#include "platform/zip_arquivo.h"
#include "services/ai/ai_batch.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/acao_confiabilidade.h"
#include "services/stage_actions/acao_ia.h"
#include "services/stage_actions/acao_relatorio.h"
#include "services/stage_actions/codificacao_dupla.h"
#include "services/stage_actions/confiabilidade_ia.h"
#include "services/stage_actions/decisoes_ia.h"
#include "test_env.h"

using namespace corvela;
namespace fs = std::filesystem;

namespace {

// Runs the reliability stage from end to end in temporary projects: codings are read from a file
// or from returned sheets, agreement is computed, and results and decisions are checked where they
// are stored, in the database, the event journal and the methods report. The double-coding tests
// follow a sample through drawing, exporting, filling in, importing and adjudicating. The AI test
// builds a chain of versions in which each decision rests on the one before, so the order of those
// calls matters. Helpers read the project back and play the part of a coder filling in a sheet.
int64_t contar(const ProjectStore& store, const std::string& sql) {
  return Database(store.database_path()).scalar(sql).as_int();
}

// Later matches overwrite earlier ones, so the last event of that name in the store's order is
// returned, or nothing if there is none.
std::optional<Object> ultimo_evento(const ProjectStore& store, const std::string& nome) {
  std::optional<Object> achado;
  for (const Object& e : store.eventos())
    if (_texto(e.get("event")) == nome) achado = e;
  return achado;
}

// The AI column holds a text that must not reach the coders; the export test relies on it to show
// that the sheets are blind.
RecordTable amostra_de(const std::vector<std::string>& ids) {
  RecordTable t({"record_id", "texto", "categoria_principal_ia"});
  for (const auto& id : ids) t.append_row({Value(id), Value("texto " + id), Value("sugestão secreta")});
  return t;
}

// A coder's returned workbook: the exported sheet with `codigos` typed in, a
// unit the sheet lacks added as a row of its own.
void preencher(const fs::path& planilha, std::map<std::string, std::string> codigos) {
  RecordTable t = ler_xlsx(planilha);
  // The coder's name is taken from the first row, so the sheet needs at least one unit.
  const std::string codificador = _texto(t.at(0, "codificador"));
  for (size_t i = 0; i < t.rows(); ++i) {
    auto it = codigos.find(_texto(t.at(i, "unidade")));
    // Units without a code are set to null, so filling the same sheet again wipes the answers of
    // the previous round.
    t.set(i, "categoria", it == codigos.end() ? Value(nullptr) : Value(it->second));
    // Used codes are erased from the map, which is why it is taken by value; what remains are
    // units the sheet does not have.
    if (it != codigos.end()) codigos.erase(it);
  }
  for (const auto& [unidade, codigo] : codigos)
    t.append_row({Value(unidade), Value(""), Value(codigo), Value(codificador)});
  escrever_xlsx_planilhas({{"Codificação", t, std::nullopt}}, planilha);
}

}  // namespace

TEST(AcaoConfiabilidade, ArquivoDeCodificacoesRegistraFonteComHashEDiarioComResultados) {
  auto store = ProjectStore::create(teste::nova_pasta("proj"), "Estudo", "", "Ana");
  fs::path arquivo = teste::nova_pasta("cod") / "codificacoes.csv";
  // u4 has no code from bia: it still counts among the 4 units but cannot be a disagreement, which
  // leaves u2 as the only one.
  escrever_arquivo(arquivo, "unidade,ana,bia\nu1,a,a\nu2,a,b\nu3,b,b\nu4,b,\n");
  // Answers only for semente; the other parameters come back as absent and take their defaults,
  // such as the nominal level checked below.
  auto p = parametros_confiabilidade(
      [](const std::string& nome) { return nome == "semente" ? std::optional<std::string>("7") : std::nullopt; });
  auto r = avaliar_arquivo_e_registrar(store.get(), arquivo, "unidade", {"ana", "bia"}, p);
  EXPECT_EQ(r.resultado.unidades, 4);
  ASSERT_EQ(r.resultado.discordancias.size(), 1u);
  EXPECT_EQ(r.resultado.discordancias[0].unidade, "u2");
  auto evento = ultimo_evento(*store, EVENTO_CONFIABILIDADE);
  ASSERT_TRUE(evento);
  const Value& detalhes = evento->get("details");
  // The journal must carry the hash of the file as it was read, so a result can be traced to the
  // exact codings behind it.
  EXPECT_EQ(_texto(detalhes["arquivos"].as_list().at(0)["hash"]), hash_arquivo(arquivo));
  EXPECT_EQ(detalhes["resultados"]["bootstrap"]["semente"].as_int(), 7);
  EXPECT_EQ(detalhes["resultados"]["nivel"].as_text(), "nominal");
  // On the three units coded by both, observed agreement is 2/3 and chance agreement 2/9 + 2/9 =
  // 4/9, so kappa is (2/3 - 4/9) / (5/9) = 0.4.
  EXPECT_DOUBLE_EQ(detalhes["resultados"]["kappa_cohen"].as_number(), *r.resultado.kappa_cohen->kappa.valor);
  EXPECT_EQ(contar(*store,
                   "SELECT COUNT(*) FROM sources WHERE kind = 'codificações de confiabilidade' AND "
                   "source_hash = '" +
                       hash_arquivo(arquivo) + "'"),
            1);
  // The methods report carries it right after the human decisions.
  SecoesRelatorio secoes = secoes_relatorio(store.get(), "t", "p", "c");
  auto depois = std::find_if(secoes.begin(), secoes.end(),
                             [](const auto& s) { return s.titulo == "Decisões humanas registradas"; });
  ASSERT_NE(depois, secoes.end());
  // Without this check, reading the next section would run past the end if the decisions came
  // last.
  ASSERT_NE(depois + 1, secoes.end());
  EXPECT_EQ((depois + 1)->titulo, "Confiabilidade da codificação");
  const std::string texto = relatorio_em_markdown({*(depois + 1)});
  EXPECT_NE(texto.find("Codificação dupla"), std::string::npos);
  // The report writes decimals with a comma, so the search stops right after it and does not
  // depend on the digits.
  EXPECT_NE(texto.find("kappa de Cohen 0,"), std::string::npos) << texto;
}

TEST(AcaoConfiabilidade, ParametrosEColunasRecusados) {
  auto com = [](std::string nome, std::string valor) {
    // Captures by copy: nome and valor are parameters of the outer lambda and are gone by the time
    // the returned one is called.
    return [=](const std::string& n) { return n == nome ? std::optional<std::string>(valor) : std::nullopt; };
  };
  EXPECT_THROW(parametros_confiabilidade(com("nivel", "razão")), ValueError);
  EXPECT_THROW(parametros_confiabilidade(com("reamostragens", "-1")), ValueError);
  EXPECT_THROW(parametros_confiabilidade(com("semente", "x")), ValueError);
  EXPECT_EQ(parametros_confiabilidade(com("nivel", "intervalo")).nivel, NivelMedida::intervalo);
  RecordTable t({"unidade", "ana", "bia"});
  t.append_row({Value("u1"), Value("a"), Value("a")});
  t.append_row({Value("u1"), Value("a"), Value("b")});
  // One requested coder, carla, has no column in the table; the next call does the same with the
  // unit column.
  EXPECT_THROW(codificacoes_da_tabela(t, "unidade", {"ana", "carla"}), ValueError);
  EXPECT_THROW(codificacoes_da_tabela(t, "id", {"ana", "bia"}), ValueError);
  EXPECT_THROW(codificacoes_da_tabela(t, "unidade", {"ana", "bia"}), ValueError);  // u1 twice

  // Bia's column holds a fraction, so it is read as reals: her 2.0 is Ana's 2.
  RecordTable numeros({"unidade", "ana", "bia"});
  numeros.append_row({Value("u1"), Value(int64_t{2}), Value(2.0)});
  numeros.append_row({Value("u2"), Value(int64_t{3}), Value(2.5)});
  // An empty cell and a NaN both mean that the coder gave no code; neither may turn into a
  // category of its own.
  numeros.append_row({Value("u3"), Value(nullptr), Value(std::nan(""))});
  Codificacoes d = codificacoes_da_tabela(numeros, "unidade", {"ana", "bia"});
  // Codes are compared as text, so 2 and 2.0 must be written alike or the coders would seem to
  // disagree on u1.
  EXPECT_EQ(d.codigos[0][0], d.codigos[0][1]);
  EXPECT_EQ(d.codigos[1][1], std::optional<std::string>("2.5"));
  EXPECT_FALSE(d.codigos[2][0] || d.codigos[2][1]);
}

TEST(CodificacaoDupla, PlanilhasCegasVoltamPreenchidasERecusamOQueNaoConfere) {
  RecordTable amostra = amostra_de({"r1", "r2", "r3"});
  const std::vector<std::string> categorias =
      categorias_de_codificacao({"saúde", "transporte"}, {"transporte", "lazer"});
  // The lists are joined in order of first appearance, and transporte, present in both, is kept
  // once.
  EXPECT_EQ(categorias, (std::vector<std::string>{"saúde", "transporte", "lazer"}));
  fs::path pasta = teste::nova_pasta("planilhas");
  auto arquivos = exportar_planilhas_de_codificacao(nullptr, amostra, {"Ana", "Bia"}, categorias, pasta);
  ASSERT_EQ(arquivos.size(), 2u);
  // Two names that would share a file name would overwrite one coder's sheet.
  EXPECT_THROW(exportar_planilhas_de_codificacao(nullptr, amostra, {"Ana B", "Ana/B"}, categorias, pasta), ValueError);
  RecordTable exportada = ler_xlsx(arquivos[0]);
  // Blind coding: the sample's AI column is not among them.
  EXPECT_EQ(exportada.column_names(), (std::vector<std::string>{"unidade", "texto", "categoria", "codificador"}));
  EXPECT_EQ(_texto(exportada.at(0, "codificador")), "Ana");
  // The categoria cells offer the list kept on a sheet of its own.
  auto membros = ler_zip(arquivos[0], [](std::string_view nome) { return nome == "xl/worksheets/sheet1.xml"; });
  const std::string& folha = membros.at("xl/worksheets/sheet1.xml");
  EXPECT_NE(folha.find("<dataValidation type=\"list\""), std::string::npos) << folha;
  // Column C is categoria and row 1 the header, so three units take rows 2 to 4.
  EXPECT_NE(folha.find("sqref=\"C2:C4\""), std::string::npos) << folha;
  // Three categories fill A1 to A3 with no header row; the dollar signs keep the range fixed for
  // every validated cell.
  EXPECT_NE(folha.find("'Categorias'!$A$1:$A$3"), std::string::npos) << folha;

  preencher(arquivos[0], {{"r1", "saúde"}, {"r2", "lazer"}, {"r3", "transporte"}});
  // Bia leaves r3 without a code, and the import must accept that as a missing coding.
  preencher(arquivos[1], {{"r1", "saúde"}, {"r2", "transporte"}});
  Codificacoes d = importar_codificacoes(arquivos, amostra, {"Ana", "Bia"}, categorias);
  EXPECT_EQ(d.unidades, (std::vector<std::string>{"r1", "r2", "r3"}));
  EXPECT_EQ(d.codigos[1][1], std::optional<std::string>("transporte"));
  // The unit stays in the list with an empty code, so the coders' columns remain aligned.
  EXPECT_FALSE(d.codigos[2][1]);

  struct Caso {
    const char* nome;
    std::map<std::string, std::string> codigos;
    std::vector<std::string> codificadores;
    const char* mensagem;
  };
  // Only the second sheet is rewritten for each case while Ana's stays valid. r9 is not on the
  // sheet, so preencher adds it as a new row; in the last case the sheets are fine but no sheet
  // belongs to Caio.
  for (const Caso& caso : {Caso{"unidade desconhecida", {{"r9", "saúde"}}, {"Ana", "Bia"}, "r9 não pertence"},
                           Caso{"categoria fora da lista", {{"r1", "esporte"}}, {"Ana", "Bia"}, "\"esporte\""},
                           Caso{"planilha ausente", {{"r1", "saúde"}}, {"Ana", "Bia", "Caio"}, "codificador Caio"}}) {
    preencher(arquivos[1], caso.codigos);
    try {
      importar_codificacoes(arquivos, amostra, caso.codificadores, categorias);
      // Reached only if the import accepted the bad input; the try block is there because the
      // message has to be checked as well as the type.
      ADD_FAILURE() << caso.nome;
    } catch (const ValueError& e) {
      EXPECT_NE(std::string(e.what()).find(caso.mensagem), std::string::npos) << caso.nome << ": " << e.what();
    }
  }
  // One CSV with a column per coder serves as well.
  fs::path csv = pasta / "todos.csv";
  // r3 is missing and Bia's r2 is blank, so an incomplete file is accepted too.
  escrever_arquivo(csv, "unidade,Ana,Bia\nr1,saúde,saúde\nr2,lazer,\n");
  EXPECT_EQ(importar_codificacoes({csv}, amostra, {"Ana", "Bia"}, categorias).codigos[1][0],
            std::optional<std::string>("lazer"));
}

TEST(CodificacaoDupla, FracaoPorEstratoSorteiaComoOTamanhoEquivalente) {
  RecordTable corpus({"record_id", "g"});
  // The two groups alternate, giving strata of 4 records each.
  for (int i = 0; i < 8; ++i) corpus.append_row({Value("r" + std::to_string(i)), Value(i % 2 ? "par" : "ímpar")});
  PedidoAmostraDupla metade{"g", 0, 9, std::nullopt};
  // Spaces around the number and before the percent sign are tolerated.
  ler_tamanho_ou_fracao(" 50 % ", "N", metade);
  ASSERT_TRUE(metade.fracao);
  auto por_fracao = amostrar_para_codificacao_dupla(nullptr, corpus, std::nullopt, metade).tabela;
  // 50 % of 4 is 2 per stratum, so with the same seed, 9, both requests must draw the same records
  // in the same order.
  auto por_tamanho = amostrar_para_codificacao_dupla(nullptr, corpus, std::nullopt, {"g", 2, 9, std::nullopt}).tabela;
  EXPECT_EQ(por_fracao.column("record_id").cells.size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(por_fracao.at(i, "record_id"), por_tamanho.at(i, "record_id"));
  // 30 % of 4 rounds up to 2 per stratum.
  ler_tamanho_ou_fracao("30%", "N", metade);
  EXPECT_EQ(amostrar_para_codificacao_dupla(nullptr, corpus, std::nullopt, metade).tabela.rows(), 4u);
  // A share must lie above 0 and not exceed 100 %, and a value without the sign must be a whole
  // number.
  for (const char* ruim : {"0%", "101%", "2.5", "dez", ""}) {
    PedidoAmostraDupla p;
    EXPECT_THROW(ler_tamanho_ou_fracao(ruim, "N", p), ValueError) << ruim;
  }
}

TEST(CodificacaoDupla, AdjudicacaoEDecisaoHumanaComOsCodigosDosCodificadores) {
  auto store = ProjectStore::create(teste::nova_pasta("proj"), "Estudo", "", "Ana");
  std::string fonte = store->importar_dataframe(amostra_de({"r1", "r2", "r3", "r4"}), "corpus");
  auto amostra =
      amostrar_para_codificacao_dupla(store.get(), store->carregar_dataset(fonte), fonte, {"", 2, 5, std::nullopt});
  ASSERT_TRUE(amostra.dataset_id);
  EXPECT_EQ(amostra.tabela.rows(), 2u);
  EXPECT_FALSE(amostra.tabela.has_column("__estrato_unico"));
  const std::string unidade = _texto(amostra.tabela.at(0, "record_id"));
  Adjudicacao a{unidade, {"Ana", "Bia"}, {std::string("saúde"), std::string("lazer")}, "lazer", "  "};
  // A name made only of spaces is refused: a human decision needs someone who answers for it.
  EXPECT_THROW(adjudicar_discordancia(store.get(), *amostra.dataset_id, a), ValueError);
  a.pesquisador = "ACS";
  adjudicar_discordancia(store.get(), *amostra.dataset_id, a);
  Database db(store->database_path());
  Statement s = db.prepare("SELECT record_id, decision, researcher, rationale FROM human_decisions");
  ASSERT_TRUE(s.step());
  EXPECT_EQ(s.column_text(0), unidade);
  EXPECT_EQ(s.column_text(1), "lazer");
  EXPECT_EQ(s.column_text(2), "ACS");
  // The rationale keeps what each coder had said, so the final category does not hide the
  // disagreement it settled.
  EXPECT_EQ(s.column_text(3), "{\"codificacoes\": {\"Ana\": \"saúde\", \"Bia\": \"lazer\"}}");
  EXPECT_NE(secao_confiabilidade(*store).find("categoria final lazer, por ACS"), std::string::npos);
}

TEST(ConfiabilidadeIA, SugestaoOriginalDaIAContraACategoriaFinalAoLongoDasVersoes) {
  auto store = ProjectStore::create(teste::nova_pasta("proj"), "Estudo", "", "Ana");
  RecordTable corpus({"record_id", "texto"});
  for (const char* id : {"t1", "t2", "t3", "t4", "t5", "t6"}) corpus.append_row({Value(id), Value("texto")});
  std::string fonte = store->importar_dataframe(corpus, "corpus");
  BatchResult lote = analisar_lote(corpus, nullptr, "Manual", {}, "texto");
  const std::vector<std::string> da_ia{"a", "a", "a", "b", "b", "b"};
  // The AI's categories are set by hand, with no model called, so that kappa can be worked out on
  // paper. This must happen before the result is stored, because the stored version is the
  // suggestion that decisions are measured against.
  for (size_t i = 0; i < da_ia.size(); ++i) lote.dataframe.set(i, "categoria_principal_ia", da_ia[i]);
  std::string ia = *armazenar_resultado_ia(store.get(), fonte, lote, PedidoAnaliseIA{});
  RecordTable resultado = lote.dataframe;
  AutoriaDecisaoIA autoria{"ACS", "manual", ia};
  // Accepts every suggestion and returns the id of the new version, which becomes the base of the
  // next decision; skipping that step would leave the edit resting on an older version.
  autoria.base_id = registrar_decisao_ia(store.get(), resultado, DECISAO_ACEITA, autoria);
  // Row 2 is t3: the researcher changes the AI's a to b, the only difference between the two
  // codings.
  autoria.base_id = editar_sugestao_ia(store.get(), resultado, 2, {"b", "", ""}, autoria);

  // AI a,a,a,b,b,b against the researcher's a,a,b,b,b,b:
  //   p_o = 5/6; marginals AI 1/2, 1/2 and researcher 1/3, 2/3; p_e = 1/6 + 1/3 = 1/2;
  //   kappa = (5/6 - 1/2) / (1/2) = 2/3.
  //   a: precision 2/3, recall 1, F1 = 4/5; b: precision 1, recall 3/4, F1 = 6/7.
  auto r = avaliar_acordo_ia_e_registrar(*store, "", {100, 3});
  // The comparison goes back to the AI's stored result, not to one of the decision versions built
  // on top of it.
  EXPECT_EQ(r.sugestao_id, ia);
  EXPECT_EQ(r.acordo.decididos, 6);
  EXPECT_DOUBLE_EQ(*r.acordo.fracao_decidida.valor, 1.0);
  EXPECT_NEAR(*r.acordo.kappa.kappa.valor, 2.0 / 3.0, 1e-12);
  ASSERT_EQ(r.acordo.por_categoria.size(), 2u);
  EXPECT_NEAR(*r.acordo.por_categoria[0].precisao.valor, 2.0 / 3.0, 1e-12);
  EXPECT_NEAR(*r.acordo.por_categoria[0].revocacao.valor, 1.0, 1e-12);
  // The macro average gives both categories equal weight, although the researcher put 2 texts in a
  // and 4 in b: (0.8 + 0.857) / 2, about 0.829.
  EXPECT_NEAR(*r.acordo.macro_f1.valor, (0.8 + 6.0 / 7.0) / 2, 1e-12);
  EXPECT_TRUE(ultimo_evento(*store, EVENTO_CONCORDANCIA_IA));

  // A rejection makes every text "rejeitada": the AI never proposed it, so its
  // precision for it is undefined, not zero.
  registrar_decisao_ia(store.get(), resultado, DECISAO_REJEITADA, autoria);
  auto rejeitado = avaliar_acordo_ia_e_registrar(*store, "", {0, 1});
  const auto& ultima = rejeitado.acordo.por_categoria.back();
  EXPECT_EQ(ultima.categoria, CATEGORIA_REJEITADA);
  EXPECT_FALSE(ultima.precisao.definida());
  // Recall is defined, because 6 texts ended up rejected and the AI named none of them: 0/6.
  EXPECT_DOUBLE_EQ(*ultima.revocacao.valor, 0.0);
  EXPECT_THROW(avaliar_acordo_ia_e_registrar(*store, fonte), ValueError);  // not an AI result
}

TEST(AcaoConfiabilidade, DemonstracaoSomenteLeituraRecusaAntesDeEscreverQualquerCoisa) {
  auto store = ProjectStore::create(teste::nova_pasta("proj"), "Demonstração", "", "Ana");
  store->importar_dataframe(amostra_de({"r1"}), "corpus");
  // The import has to come first, since the project refuses writes once it is marked.
  store->marcar_demonstracao(true);
  const fs::path pasta = teste::nova_pasta("cod");
  escrever_arquivo(pasta / "codificacoes.csv", "unidade,ana,bia\nu1,a,a\nu2,a,b\n");
  // Counted after the marking, so any event that marking may add is not blamed on the refused
  // calls.
  const auto eventos = store->eventos().size();
  // The report path lies outside the project, so its absence afterwards shows that the refusal
  // came before any output was written.
  EXPECT_THROW(avaliar_arquivo_e_registrar(store.get(), pasta / "codificacoes.csv", "unidade", {"ana", "bia"}, {},
                                           pasta / "relatorio.xlsx"),
               PermissionError);
  EXPECT_THROW(avaliar_acordo_ia_e_registrar(*store, ""), PermissionError);
  EXPECT_FALSE(fs::exists(pasta / "relatorio.xlsx"));
  EXPECT_EQ(store->eventos().size(), eventos);
}
