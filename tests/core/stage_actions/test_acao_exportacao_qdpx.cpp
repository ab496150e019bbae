// The study exported for qualitative analysis programs, from a project that
// went through classification, an AI run and the researchers' decisions: the
// document is valid against the exchange schema, holds what the project holds,
// and its selections cut the matched words out of the texts.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <regex>
#include <set>

#include "common/sqlite.h"
#include "leitura_qda.h"
#include "services/ai/ai_batch.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/acao_classificacao.h"
#include "services/stage_actions/acao_exportacao.h"
#include "services/stage_actions/acao_exportacao_qdpx.h"
#include "services/stage_actions/acao_ia.h"
#include "services/stage_actions/decisoes_ia.h"
#include "test_env.h"

using namespace corvela;
namespace fs = std::filesystem;

namespace {

// Emoji; right-to-left text; a control character and a CRLF; markup to escape.
const std::vector<std::string> kTextos = {
    "Que ódio do trânsito 😡 na ciclovia",
    "مرحبا ciclovia שלום",
    "linha um\r\nciclovias e ciclovia\x01 fim",
    "ÓDIO & <b>tags</b> \"aspas\" 'x'",
};

// The store is shared so that it stays open after estudo() returns; a test loads the exported
// version through it by the id in dataset.
struct Estudo {
  std::shared_ptr<ProjectStore> store;
  std::string dataset;  // the newest version: the one exported
};

// Four comments of two videos, classified; the AI suggests a category for each;
// Ana accepts r1, Caio rejects r3, then Bia edits r2; r4 stays undecided.
Estudo estudo() {
  // Each stage works on the version the previous one returned: import, classification, AI batch,
  // human decisions, edit. The ids have to be passed on in that order, because an export of an
  // earlier version would lack the later decisions.
  Estudo e;
  e.store = ProjectStore::create(teste::nova_pasta("proj"), "Estudo QDA", "", "Ana");
  RecordTable corpus;
  corpus.set_column("record_id", {Value("r1"), Value("r2"), Value("r3"), Value("r4")});
  corpus.set_column("comment_id", {Value("c1"), Value("c2"), Value("c3"), Value("c4")});
  corpus.set_column("video_id", {Value("v1"), Value("v1"), Value("v2"), Value("v2")});
  corpus.set_column("texto", {Value(kTextos[0]), Value(kTextos[1]), Value(kTextos[2]), Value(kTextos[3])});
  // Whole numbers throughout, which is what makes the export declare this variable as Integer.
  corpus.set_column("curtidas", {Value(3), Value(0), Value(12), Value(1)});
  const std::string importado = e.store->importar_dataframe(corpus, "corpus");

  // Four terms under three categories. "ódio" sits in two of them, so one matched word must yield
  // one selection with two codings. "trânsit*" is a prefix and takes in "trânsito", while
  // "ciclovia" has no asterisk and must not match "ciclovias". The filled third column becomes the
  // description of a code.
  RecordTable dic(std::vector<std::string>{"categoria", "termo", "observação"});
  dic.append_row(std::vector<Value>{"emoção", "ódio", "raiva explícita"});
  dic.append_row(std::vector<Value>{"mobilidade", "ciclovia", ""});
  dic.append_row(std::vector<Value>{"mobilidade", "trânsit*", "prefixo"});
  dic.append_row(std::vector<Value>{"conflito", "ódio", ""});
  e.store->salvar_dicionario(dic, "Temas");
  // Reads the dictionary back from the store, so it has to be saved first; the export later names
  // the parent code after it, "Dicionário: Temas v1".
  DicionarioDaClassificacao d = dicionario_inicial(e.store.get());
  ResultadoEtapa classificado =
      classificar_e_registrar(e.store.get(), e.store->carregar_dataset(importado), importado, d);

  // The batch supplies the result table and the categories are then written in by hand, one per
  // record, so the expected codes do not depend on any model's answer. "Crítica" is given twice,
  // to r1 and r3, and must still become a single code.
  BatchResult ia = analisar_lote(classificado.tabela, nullptr, "Manual", {}, "texto");
  const char* categorias[] = {"Crítica", "Elogio", "Crítica", "Dúvida"};
  for (size_t i = 0; i < 4; ++i) ia.dataframe.set(i, "categoria_principal_ia", categorias[i]);
  std::string versao = *armazenar_resultado_ia(e.store.get(), classificado.dataset_id, ia, PedidoAnaliseIA{});

  RecordTable decidido = e.store->carregar_dataset(versao);
  // Rows are addressed by position: 0 is r1 and 2 is r3. A decision is recorded twice, as a mark
  // in the table and as an entry with the name of the person who took it; the export needs that
  // name for creatingUser.
  decidido.set(0, "decisao_pesquisador", DECISAO_ACEITA);
  decidido.set(2, "decisao_pesquisador", DECISAO_REJEITADA);
  // The derived version comes before the two registrations below, which are filed under its id.
  versao = e.store->criar_dataset_derivado(versao, decidido, "Revisão humana", "revisão humana", {});
  RecordTable so_r1, so_r3;
  so_r1.set_column("record_id", {Value("r1")});
  so_r3.set_column("record_id", {Value("r3")});
  e.store->registrar_decisoes_humanas(versao, so_r1, "Ana", DECISAO_ACEITA);
  e.store->registrar_decisoes_humanas(versao, so_r3, "Caio", DECISAO_REJEITADA);

  // Row 1 is r2. The edit starts from the table that already holds the two decisions and from the
  // version made of it, so the id it returns covers all three decisions.
  e.dataset = *editar_sugestao_ia(e.store.get(), decidido, 1, {"Ironia", "tom", ""}, {"Bia", "Manual", versao});
  return e;
}

// Returns the first match in document order, or an empty node when there is none. Comparing with
// pugi::xml_node() therefore tests presence or absence, and reading an attribute or text of the
// empty node gives an empty string instead of failing.
pugi::xml_node no(const pugi::xml_document& doc, const std::string& xpath) {
  return doc.select_node(xpath.c_str()).node();
}

size_t contar(const pugi::xml_document& doc, const char* xpath) { return doc.select_nodes(xpath).size(); }

}  // namespace

TEST(ExportacaoQdpx, ProjetoValidoComOQueOEstudoTem) {
  Estudo e = estudo();
  const fs::path destino = e.store->root() / "exports" / "estudo.qdpx";
  ResultadoExportacao r =
      exportar_e_registrar(e.store.get(), e.store->carregar_dataset(e.dataset), e.dataset, FORMATO_QDPX, destino);
  ASSERT_TRUE(r.qda);
  EXPECT_EQ(teste::membros_do_pacote(destino), "project.qde Sources/");
  // Without a file in the folder the loop below would have nothing to check and would pass for the
  // wrong reason.
  EXPECT_TRUE(fs::is_empty(destino.parent_path()) == false);
  for (const auto& entrada : fs::directory_iterator(destino.parent_path()))
    EXPECT_EQ(entrada.path(), destino) << "temporário deixado para trás";

  const std::string documento = teste::documento_do_pacote(destino);
  EXPECT_EQ(teste::erros_do_esquema(documento), "");
  pugi::xml_document doc;
  // The remaining checks query this document, so the test stops here if it does not parse.
  ASSERT_TRUE(doc.load_string(documento.c_str()));

  // Program + Ana, Bia, Caio; 2 parents, 3 dictionary and 3 AI categories
  // (r2's suggestion was edited to Ironia); ódio twice with two categories.
  EXPECT_EQ(contar(doc, "//User"), 4u);
  EXPECT_EQ(contar(doc, "//Code"), 8u);
  EXPECT_EQ(contar(doc, "//TextSource"), 4u);
  EXPECT_EQ(contar(doc, "//Case"), 2u);
  // r1 gives three selections (ódio, trânsito, ciclovia) and r2, r3 and r4 one each, which makes
  // 6. The two "ódio" matches carry a second coding for their second category, hence 8 codings on
  // the next line.
  EXPECT_EQ(contar(doc, "//PlainTextSelection"), 6u);
  EXPECT_EQ(contar(doc, "//PlainTextSelection/Coding"), 8u);
  // Codings of a whole text come from the decisions: r1 accepted and r2 edited. Together with the
  // 8 on selections they make the 10 codificações in the summary.
  EXPECT_EQ(contar(doc, "//TextSource/Coding"), 2u);
  EXPECT_EQ(r.qda->fontes, 4u);
  EXPECT_EQ(r.qda->selecoes, 6u);
  EXPECT_EQ(r.qda->codificacoes, 10u);
  // This is the \x01 of the third text; the carriage return and line feed beside it are kept and
  // not counted.
  EXPECT_EQ(r.qda->caracteres_descartados, 1u);
  EXPECT_EQ(
      resumo_qda(*r.qda),
      "4 fontes, 8 códigos, 6 trechos, 10 codificações, 4 usuários; 1 caractere de controle removido dos textos.");
  EXPECT_NE(no(doc, "//Code[@name='Dicionário: Temas v1']/Code[@name='emoção']/Description"), pugi::xml_node());
  EXPECT_STREQ(no(doc, "//Code[@name='emoção']/Description").text().get(), "raiva explícita");
  EXPECT_NE(no(doc, "//Code[@name='IA']/Code[@name='Ironia']"), pugi::xml_node());
  // The category that Bia replaced must not linger as an unused code.
  EXPECT_EQ(no(doc, "//Code[@name='IA']/Code[@name='Elogio']"), pugi::xml_node());
  EXPECT_STREQ(no(doc, "//Variable[@name='curtidas']").attribute("typeOfVariable").value(), "Integer");
  EXPECT_STREQ(no(doc, "//TextSource[@name='c3']/VariableValue/IntegerValue").text().get(), "12");

  // The export must also be registered in the project database, under the same format name that
  // was asked for.
  Database db(e.store->database_path());
  EXPECT_EQ(db.scalar("SELECT format FROM exports").as_text(), FORMATO_QDPX);
}

TEST(ExportacaoQdpx, TextosSelecoesEDecisoes) {
  Estudo e = estudo();
  // This destination lies outside the project folder, unlike the one in the previous test.
  const fs::path destino = teste::nova_pasta("fora") / "estudo.qdpx";
  exportar_e_registrar(e.store.get(), e.store->carregar_dataset(e.dataset), e.dataset, FORMATO_QDPX, destino);
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(teste::documento_do_pacote(destino).c_str()));

  // The texts come back as they were, less the control character.
  std::vector<std::string> esperados = kTextos;
  // The carriage return has to survive as well. An XML parser turns a raw CRLF into a single line
  // feed, so the document must write it as a character reference for this comparison to hold.
  esperados[2] = "linha um\r\nciclovias e ciclovia fim";
  for (size_t i = 0; i < 4; ++i)
    EXPECT_EQ(no(doc, "//TextSource[@name='c" + std::to_string(i + 1) + "']/PlainTextContent").text().get(),
              esperados[i]);

  std::vector<std::string> cortes;
  for (const auto& s : doc.select_nodes("//PlainTextSelection")) {
    const pugi::xml_node sel = s.node();
    // Each selection is cut from the text of its own source as exported, not from kTextos, so the
    // positions have to agree with the text a reading program receives, after the removal of
    // control characters and around the emoji and right-to-left words.
    const std::string texto = sel.parent().child("PlainTextContent").text().get();
    cortes.push_back(
        teste::trecho(texto, sel.attribute("startPosition").as_ullong(), sel.attribute("endPosition").as_ullong()));
  }
  // The prefix term covers the whole word "trânsito", "ciclovias" is left out, and "ÓDIO" keeps
  // its capitals though the dictionary has it in lower case. "ódio" appears once for r1, since its
  // two categories share a selection.
  EXPECT_EQ(cortes, (std::vector<std::string>{"ódio", "trânsito", "ciclovia", "ciclovia", "ciclovia", "ÓDIO"}));

  auto usuario = [&](const char* nome) {
    return std::string(no(doc, std::string("//User[@name='") + nome + "']").attribute("guid").value());
  };
  // The search stays under the "IA" parent, so a dictionary category cannot answer for an AI one.
  auto codigo = [&](const char* nome) {
    return std::string(no(doc, std::string("//Code[@name='IA']/Code[@name='") + nome + "']").attribute("guid").value());
  };
  const pugi::xml_node aceita = no(doc, "//TextSource[@name='c1']/Coding");
  EXPECT_EQ(aceita.attribute("creatingUser").value(), usuario("Ana"));
  EXPECT_EQ(aceita.child("CodeRef").attribute("targetGUID").value(), codigo("Crítica"));
  // The moment of the decision changes with each run, so the check goes no further than a year
  // starting with 20.
  EXPECT_EQ(std::string(aceita.attribute("creationDateTime").value()).substr(0, 2), "20");
  // The coding belongs to the person who edited and points to the edited category, not to the
  // "Elogio" first suggested.
  const pugi::xml_node editada = no(doc, "//TextSource[@name='c2']/Coding");
  EXPECT_EQ(editada.attribute("creatingUser").value(), usuario("Bia"));
  EXPECT_EQ(editada.child("CodeRef").attribute("targetGUID").value(), codigo("Ironia"));
  // A rejected suggestion leaves no trace on the text, neither as a coding nor as a note.
  EXPECT_EQ(no(doc, "//TextSource[@name='c3']/Coding"), pugi::xml_node());
  EXPECT_EQ(no(doc, "//TextSource[@name='c3']/NoteRef"), pugi::xml_node());

  // The undecided suggestion is a note, not a coding.
  EXPECT_EQ(no(doc, "//TextSource[@name='c4']/Coding"), pugi::xml_node());
  // Notes are stored apart from the sources and tied to them by guid, so the text is reached in
  // two steps: the reference first, then the note with that guid.
  const std::string nota = no(doc, "//TextSource[@name='c4']/NoteRef").attribute("targetGUID").value();
  const std::string texto_nota = no(doc, "//Notes/Note[@guid='" + nota + "']/PlainTextContent").text().get();
  EXPECT_NE(texto_nota.find("Dúvida"), std::string::npos) << texto_nota;
  const std::string resumo = no(doc, "/Project/NoteRef").attribute("targetGUID").value();
  EXPECT_NE(std::string(no(doc, "//Note[@guid='" + resumo + "']/PlainTextContent").text().get()).find("Estudo QDA"),
            std::string::npos);

  const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
  // Shared by all kinds of element, because a reference names its target by guid alone; insert
  // reports false on a repeated one.
  std::set<std::string> guids;
  for (const auto& n : doc.select_nodes("//*[@guid]")) {
    const std::string g = n.node().attribute("guid").value();
    EXPECT_TRUE(std::regex_match(g, uuid)) << g;
    EXPECT_TRUE(guids.insert(g).second) << "repetido: " << g;
  }
}

TEST(ExportacaoQdpx, LivroDeCodigosSozinhoEExportacaoSemProjeto) {
  Estudo e = estudo();
  const fs::path qdc = teste::nova_pasta("qdc") / "codigos.qdc";
  exportar_e_registrar(e.store.get(), e.store->carregar_dataset(e.dataset), e.dataset, FORMATO_QDC, qdc);
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_file(qdc.c_str()));
  EXPECT_STREQ(doc.document_element().name(), "CodeBook");
  EXPECT_STREQ(doc.document_element().attribute("xmlns").value(), "urn:QDA-XML:codebook:1.0");
  EXPECT_EQ(contar(doc, "//Code"), 8u);
  // Its codes are the project document's: valid inside one.
  std::ostringstream codigos;
  // Printed without indentation and placed in a minimal project. The elements carry no prefix, so
  // inside the wrapper they take the project's namespace and can be checked against the same
  // schema.
  doc.document_element().child("Codes").print(codigos, "", pugi::format_raw);
  EXPECT_EQ(teste::erros_do_esquema("<Project xmlns=\"urn:QDA-XML:project:1.0\" name=\"x\"><CodeBook>" + codigos.str() +
                                    "</CodeBook></Project>"),
            "");

  // A corpus without a project: sources only, still valid; a codebook has nothing to hold.
  RecordTable solto;
  // The second text is null and there is no comment_id column; both rows must still become
  // sources.
  solto.set_column("texto", {Value("sem projeto"), Value()});
  const fs::path pasta = teste::nova_pasta("solto");
  ResultadoExportacao r = exportar_e_registrar(nullptr, solto, std::nullopt, FORMATO_QDPX, pasta / "s.qdpx");
  EXPECT_EQ(r.qda->fontes, 2u);
  EXPECT_EQ(teste::erros_do_esquema(teste::documento_do_pacote(pasta / "s.qdpx")), "");
  // With no project there are no codes to write. The refusal must come before a file is left at
  // the destination.
  EXPECT_THROW(exportar_e_registrar(nullptr, solto, std::nullopt, FORMATO_QDC, pasta / "s.qdc"), ValueError);
  EXPECT_FALSE(fs::exists(pasta / "s.qdc"));
}
