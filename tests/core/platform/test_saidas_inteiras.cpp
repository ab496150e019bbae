// A writer that fails half-way, for whatever reason, leaves the file that was
// there before exactly as it was, nothing beside it, and a message in
// Portuguese, with no English from a library on the terminal.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <random>

#include "common/arquivos.h"
#include "common/errors.h"
#include "disco_cheio.h"
#include "platform/csv.h"
#include "platform/docx_writer.h"
#include "platform/mensagens_da_biblioteca.h"
#include "platform/xlsx_writer.h"
#include "test_env.h"

namespace corvela {
namespace {

namespace fs = std::filesystem;

// The order of a directory listing is unspecified and is not sorted here, so compare the result
// only with lists of one name, as the tests below do.
std::vector<std::string> nomes_em(const fs::path& pasta) {
  std::vector<std::string> nomes;
  for (const auto& e : fs::directory_iterator(pasta)) nomes.push_back(e.path().filename().string());
  return nomes;
}

// Texts that compress badly, so that every format grows past a small limit.
RecordTable tabela(size_t linhas, std::string ultimo = "") {
  // The fixed seed makes equal row counts give equal tables. Each row holds 200 random letters, so
  // 4000 rows carry 800,000 characters, far above the 64 KiB (65,536 byte) limit used below.
  std::mt19937 gerador(11);
  std::vector<Value> textos;
  for (size_t i = 0; i < linhas; ++i) {
    std::string t;
    for (int k = 0; k < 200; ++k) t += static_cast<char>('a' + gerador() % 26);
    textos.emplace_back(std::move(t));
  }
  // Replacing the last cell puts the bad value after all the good rows, so a writer that works row
  // by row has already produced output when it meets it. A non-empty ultimo needs linhas of at
  // least 1, because back() requires an element.
  if (!ultimo.empty()) textos.back() = Value(std::move(ultimo));
  RecordTable t;
  t.set_column("texto", std::move(textos));
  return t;
}

// Gives the document builder the same signature as the other writers; the destination is only
// passed in at salvar, after every paragraph has been added.
void escrever_docx(const RecordTable& t, const fs::path& destino) {
  DocumentoDocx documento;
  documento.titulo("Relatório");
  for (const Value& v : t.column("texto").cells) documento.paragrafo(v.as_text());
  documento.salvar(destino);
}

// nome is both the key that Falha::escritor is matched against and the extension of the output
// file.
struct Escritor {
  const char* nome;
  std::function<void(const RecordTable&, const fs::path&)> escrever;
};

const Escritor kEscritores[] = {
    {"csv", [](const RecordTable& t, const fs::path& p) { escrever_csv(t, p); }},
    {"xlsx", [](const RecordTable& t, const fs::path& p) { escrever_xlsx(t, p); }},
    {"docx", escrever_docx},
};

// escritor must equal a nome in kEscritores, because the test dereferences the search result
// directly.
struct Falha {
  const char* escritor;
  const char* motivo;
  RecordTable tabela;
  size_t limite_de_bytes;  // 0: no full disk
  std::string mensagem;    // what the message must hold
};

TEST(SaidasInteiras, UmaFalhaDeixaOArquivoAnteriorESemSobras) {
  // The two cell cases sit on exact edges: 32768 characters is one more than the 32,767 allowed,
  // and "a\0b" is built with length 3 because a plain literal would end at the NUL and become "a".
  const Falha falhas[] = {
      {"csv", "disco cheio", tabela(4000), 64 << 10, "o arquivo ultrapassou o tamanho permitido."},
      // The library's own temporary files fill up first, and it does not notice.
      {"xlsx", "disco cheio", tabela(4000), 64 << 10, "a planilha ficou incompleta"},
      {"docx", "disco cheio", tabela(4000), 64 << 10, "o arquivo ultrapassou o tamanho permitido."},
      {"xlsx", "texto maior que uma célula", tabela(3000, std::string(32768, 'x')), 0, "limite de 32.767 caracteres"},
      {"xlsx", "U+0000", tabela(3000, std::string("a\0b", 3)), 0, "contém U+0000"},
  };
  for (const Falha& f : falhas) {
    SCOPED_TRACE(std::string(f.escritor) + ": " + f.motivo);
    const Escritor& escritor = *std::find_if(std::begin(kEscritores), std::end(kEscritores),
                                             [&](const Escritor& e) { return f.escritor == std::string(e.nome); });
    fs::path pasta = teste::nova_pasta(f.escritor);
    fs::path destino = pasta / (std::string("saida.") + f.escritor);
    // A good three-row file comes first, and its bytes are the reference that the failed write
    // must leave unchanged.
    escritor.escrever(tabela(3), destino);
    const std::string anterior = ler_arquivo(destino);

    testing::internal::CaptureStderr();
    std::string mensagem;
    try {
      // Declared inside the try so that unwinding destroys it before the handler runs; the file
      // reads further down then happen outside its lifetime. It stays empty when the limit is 0.
      std::optional<teste::DiscoCheio> disco;
      if (f.limite_de_bytes) disco.emplace(f.limite_de_bytes);
      escritor.escrever(f.tabela, destino);
      ADD_FAILURE() << "a escrita não falhou";
    } catch (const Error& e) {
      mensagem = e.what();
    }
    const std::string terminal = testing::internal::GetCapturedStderr();

    EXPECT_NE(mensagem.find(f.mensagem), std::string::npos) << mensagem;
    for (const char* ingles : {"error", "Error", "ZIP", "File too large"})
      EXPECT_EQ(mensagem.find(ingles), std::string::npos) << mensagem;
    EXPECT_EQ(terminal, "");
    // A bare comparison keeps a failure from printing two whole binary files.
    EXPECT_TRUE(ler_arquivo(destino) == anterior) << "o arquivo anterior mudou";
    EXPECT_EQ(nomes_em(pasta), std::vector<std::string>{destino.filename().string()});
  }
}

// The success side of the failures above: writing 500 rows over 3 must really replace the file,
// seen by its growth, and must leave no second name in the folder.
TEST(SaidasInteiras, OArquivoNovoSoApareceInteiro) {
  for (const Escritor& e : kEscritores) {
    fs::path pasta = teste::nova_pasta(e.nome);
    fs::path destino = pasta / (std::string("saida.") + e.nome);
    e.escrever(tabela(3), destino);
    const std::string pequeno = ler_arquivo(destino);
    e.escrever(tabela(500), destino);
    EXPECT_GT(ler_arquivo(destino).size(), pequeno.size()) << e.nome;
    EXPECT_EQ(nomes_em(pasta), std::vector<std::string>{destino.filename().string()}) << e.nome;
  }
}

// The workbook is read back before it replaces anything: rows the library
// leaves out (no cell to write) must not make a complete one look cut short.
TEST(SaidasInteiras, PlanilhaComLinhasEmBrancoEstaCompleta) {
  RecordTable t;
  // The first three rows have nothing to write in either column (null, empty text and NaN beside
  // nulls); only the fourth holds values, "fim" and 1.
  t.set_column("", {Value(), Value(""), Value(std::nan("")), Value("fim")});
  t.set_column("n", {Value(), Value(), Value(), Value(1)});
  fs::path destino = teste::nova_pasta("brancos") / "brancos.xlsx";
  ASSERT_NO_THROW(escrever_xlsx(t, destino));
  EXPECT_TRUE(fs::exists(destino));
}

TEST(MensagensDaBiblioteca, CalaSoOQueABibliotecaImprime) {
  testing::internal::CaptureStderr();
  {
    // Filtering lasts as long as this object, hence the inner block. Lines that begin with a
    // listed prefix are dropped and the others must get through, whoever wrote them.
    MensagensDaBiblioteca silencio({"[ERROR]", "[WARNING]"});
    std::fprintf(stderr, "[ERROR][./src/packager.c:1541]: Error adding file to xlsx file: ZIP_ERRNO\n");
    std::fprintf(stderr, "outra thread escreveu isto\n");
    // The tail has no newline, so it must still come out when the block ends, ahead of "depois";
    // otherwise the text would be lost or out of order.
    std::fprintf(stderr, "[WARNING]: aviso\nsem fim de linha");
  }
  std::fprintf(stderr, "\ndepois\n");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "outra thread escreveu isto\nsem fim de linha\ndepois\n");
}

}  // namespace
}  // namespace corvela
