// A stored version exported batch by batch from the store gives the file the
// whole table gives, in every format; it follows and stops as the table path
// does, and a version whose records do not match their hash leaves the
// previous file as it was.
#include <gtest/gtest.h>

#include <regex>

#include "common/arquivos.h"
#include "common/errors.h"
#include "common/escrita_atomica.h"
#include "common/sqlite.h"
#include "common/tempo.h"
#include "leitura_qda.h"
#include "platform/zip_arquivo.h"
#include "services/corpus/corpus_em_lotes.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/acao_classificacao.h"
#include "services/stage_actions/acao_exportacao.h"
#include "services/stage_actions/acao_exportacao_qdpx.h"
#include "test_env.h"

using namespace corvela;
namespace fs = std::filesystem;

namespace {

constexpr size_t kLinhas = 40;
// Several batches, the last one short.
constexpr size_t kPorLote = 7;

// Texts with words, empty and without letters (left out of an Iramuteq
// corpus); no identifier on some rows; AI suggestions decided on some rows and
// pending on others; videos spread over the rows, so that cases span batches.
RecordTable corpus() {
  std::vector<Value> comentarios, videos, textos, curtidas, datas, autores, categorias, justificativas, decisoes;
  for (size_t i = 0; i < kLinhas; ++i) {
    comentarios.push_back(i % 9 == 4 ? Value() : Value("c" + std::to_string(i)));
    videos.emplace_back("v" + std::to_string(i % 3));
    textos.push_back(i % 11 == 5   ? Value("")
                     : i % 13 == 6 ? Value("!!! ...")
                                   : Value("A ciclovia " + std::to_string(i) + ", um ônibus =lotado"));
    curtidas.push_back(i % 5 ? Value(static_cast<int64_t>(i)) : Value());
    datas.emplace_back(*ler_iso("2024-03-0" + std::to_string(1 + i % 9) + "T10:20:30+00:00"));
    autores.emplace_back("autor" + std::to_string(i % 4));
    categorias.push_back(i % 4 == 3 ? Value() : Value(i % 2 ? "Crítica" : "Elogio"));
    justificativas.emplace_back("porque " + std::to_string(i));
    decisoes.push_back(i % 6 == 0 ? Value("aceita pelo pesquisador") : Value());
  }
  RecordTable t;
  t.set_column("comment_id", comentarios);
  t.set_column("video_id", videos);
  t.set_column("texto", textos);
  t.set_column("curtidas", curtidas);
  t.set_column("data_publicacao", datas);
  t.set_column("autor", autores);
  t.set_column("categoria_principal_ia", categorias);
  t.set_column("justificativa_ia", justificativas);
  t.set_column("decisao_pesquisador", decisoes);
  return t;
}

struct Projeto {
  std::unique_ptr<ProjectStore> store = ProjectStore::create(teste::nova_pasta("proj"), "Lotes", "", "Ana");
  std::string versao = classificada();
  fs::path pasta = teste::nova_pasta("saidas");

  // Classified by a dictionary, so that the study has codes and selections.
  std::string classificada() {
    const std::string importado = store->importar_dataframe(corpus(), "corpus");
    RecordTable dic(std::vector<std::string>{"categoria", "termo", "observação"});
    dic.append_row(std::vector<Value>{"mobilidade", "ciclovia", ""});
    dic.append_row(std::vector<Value>{"mobilidade", "ônibus", "transporte"});
    store->salvar_dicionario(dic, "Temas");
    DicionarioDaClassificacao d = dicionario_inicial(store.get());
    return classificar_e_registrar(store.get(), store->carregar_dataset(importado), importado, d).dataset_id.value();
  }

  ResultadoExportacao pela_tabela(const std::string& formato, const fs::path& destino) {
    return exportar_e_registrar(store.get(), store->carregar_dataset(versao), versao, formato, destino);
  }
  ResultadoExportacao em_lotes(const std::string& formato, const fs::path& destino, const Acompanhamento& a = {}) {
    return exportar_e_registrar(store.get(), CorpusEmLotes::do_projeto(*store, versao, kPorLote), versao, formato,
                                destino, {}, a);
  }
};

// What two exports of the same corpus share: the bytes, but for the moments
// the package and the workbook carry of when they were written, and the
// package's summary of the project, which lists the exports made before it.
std::string sem_momentos(const fs::path& arquivo, const std::string& formato) {
  if (formato == FORMATO_QDPX) {
    static const std::regex momento("creationDateTime=\"[^\"]*\"");
    static const std::regex resumo("<Note [^>]*name=\"Resumo do relatório metodológico\"[\\s\\S]*?</Note>");
    std::string documento = std::regex_replace(teste::documento_do_pacote(arquivo), momento, "creationDateTime=\"\"");
    return std::regex_replace(documento, resumo, "");
  }
  if (formato == "Excel") {
    std::string membros;
    for (const auto& [nome, conteudo] : ler_zip(arquivo, [](std::string_view n) { return n != "docProps/core.xml"; }))
      membros += nome + "\n" + conteudo + "\n";
    return membros;
  }
  return ler_arquivo(arquivo);
}

std::vector<std::string> formatos_de_corpus() {
  std::vector<std::string> f;
  for (const std::string& nome : FORMATOS_EXPORTACAO())
    if (nome != FORMATO_QDC) f.push_back(nome);
  return f;
}

}  // namespace

TEST(ExportacaoEmLotes, MesmoArquivoQueATabelaInteira) {
  Projeto p;
  for (const std::string& formato : FORMATOS_EXPORTACAO()) {
    const std::string extensao = extensao_do_formato(formato);
    const fs::path inteira = p.pasta / ("inteira" + extensao), lotes = p.pasta / ("lotes" + extensao);
    const ResultadoExportacao a = p.pela_tabela(formato, inteira);
    const ResultadoExportacao b = p.em_lotes(formato, lotes);
    EXPECT_EQ(sem_momentos(lotes, formato), sem_momentos(inteira, formato)) << formato;
    EXPECT_EQ(b.textos_vazios_omitidos, a.textos_vazios_omitidos) << formato;
    EXPECT_EQ(b.textos_sem_letras_omitidos, a.textos_sem_letras_omitidos) << formato;
    ASSERT_EQ(b.qda.has_value(), a.qda.has_value()) << formato;
    if (a.qda) {
      EXPECT_EQ(resumo_qda(*b.qda), resumo_qda(*a.qda)) << formato;
    }
    if (formato == "Iramuteq") {
      EXPECT_GT(a.textos_vazios_omitidos, 0u);
      EXPECT_GT(a.textos_sem_letras_omitidos, 0u);
    }
  }
  // The study has what the comparison must cover: codes, selections, cases and pending notes.
  const std::string documento = teste::documento_do_pacote(p.pasta / "lotes.qdpx");
  for (const char* elemento : {"<PlainTextSelection", "<Case ", "<Note ", "<VariableValue"})
    EXPECT_NE(documento.find(elemento), std::string::npos) << elemento;
}

TEST(ExportacaoEmLotes, SegueAteOTotalEParaSemDeixarArquivo) {
  Projeto p;
  for (const std::string& formato : formatos_de_corpus()) {
    const fs::path destino = p.pasta / ("corpus" + extensao_do_formato(formato));
    size_t ultima = 0, total = 0;
    p.em_lotes(formato, destino,
               {nullptr,
                [&](size_t feitas, size_t de, const std::string&) {
                  EXPECT_GE(feitas, ultima) << formato;
                  ultima = feitas;
                  total = de;
                },
                "Exportando"});
    EXPECT_EQ(ultima, kLinhas) << formato;
    EXPECT_EQ(total, kLinhas) << formato;

    fs::remove(destino);
    auto parar = novo_cancel_event();
    EXPECT_THROW(
        p.em_lotes(formato, destino, {parar, [&](size_t, size_t, const std::string&) { parar->set(); }, "Exportando"}),
        OperacaoCancelada)
        << formato;
    EXPECT_FALSE(fs::exists(destino)) << formato;
  }
}

TEST(ExportacaoEmLotes, VersaoAlteradaDeixaOArquivoAnterior) {
  Projeto p;
  Database(p.store->database_path())
      .exec(
          "UPDATE dataset_records SET payload_json = replace(payload_json, 'ciclovia', 'CICLOVIA') "
          "WHERE dataset_id = '" +
          p.versao + "' AND row_order = 30");
  for (const std::string& formato : formatos_de_corpus()) {
    const fs::path destino = p.pasta / ("corpus" + extensao_do_formato(formato));
    escrever_arquivo_atomico(destino, "anterior");
    EXPECT_THROW(p.em_lotes(formato, destino), Error) << formato;
    EXPECT_EQ(ler_arquivo(destino), "anterior") << formato;
  }
}
