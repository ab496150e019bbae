// A backup package larger than one gzip member: read by gzip and GNU tar as a
// plain .tar.gz, and restored with every byte of the project; and a package
// compressed as tightly as zlib's highest level compresses the same archive.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>

#include "apoio_store.h"
#include "common/arquivos.h"
#include "common/json_text.h"
#include "services/stage_actions/acao_classificacao.h"
#include "services/stage_actions/acao_limpeza.h"

using namespace corvela;
using namespace corvela::teste;
namespace fs = std::filesystem;

namespace {

std::string saida_de(const std::string& comando) {
  std::string s;
  FILE* p = ::popen(comando.c_str(), "r");
  if (!p) return s;
  char bloco[4096];
  size_t n;
  while ((n = std::fread(bloco, 1, sizeof bloco, p)) > 0) s.append(bloco, n);
  return ::pclose(p) == 0 ? s : "FALHOU: " + s;
}

// Bytes that barely compress, so the package spans several members.
std::string ruido(size_t tamanho) {
  std::mt19937 gerador(11);
  std::string s(tamanho, '\0');
  for (char& c : s) c = static_cast<char>(gerador() % 64 + 32);
  return s;
}

// A table of the committed JSON-lines fixtures.
RecordTable tabela_jsonl(const std::string& relativo) {
  std::istringstream in(dado_teste(relativo));
  std::vector<Object> linhas;
  for (std::string linha; std::getline(in, linha);)
    if (!linha.empty()) linhas.push_back(ler_json(linha).as_object());
  return RecordTable::from_records(linhas);
}

// What zlib at level 9, the level of `gzip -9`, makes of `dados` as one gzip stream.
size_t tamanho_no_zlib_nivel_9(const std::string& dados) {
  z_stream z{};
  if (deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return 0;
  std::string saida(deflateBound(&z, dados.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.data()));
  z.avail_in = static_cast<uInt>(dados.size());
  z.next_out = reinterpret_cast<Bytef*>(saida.data());
  z.avail_out = static_cast<uInt>(saida.size());
  int rc = deflate(&z, Z_FINISH);
  size_t tamanho = z.total_out;
  deflateEnd(&z);
  return rc == Z_STREAM_END ? tamanho : 0;
}

}  // namespace

TEST(BackupPacote, LidoPorGzipETarERestauradoPorInteiro) {
  auto store = novo_projeto("Pacote grande");
  std::string dataset = store->importar_dataframe(comentarios({"um", "dois", "três"}), "Corpus");
  const std::string grande = ruido(size_t{12} << 20);
  escrever_arquivo(store->root() / "exports" / "grande.txt", grande);
  fs::path pacote = fs::path(store->criar_backup()).replace_extension(".tar.gz");
  const std::string p = "'" + pacote.string() + "'";

  EXPECT_EQ(saida_de("gzip -t " + p + " 2>&1 && echo ok"), "ok\n");
  EXPECT_EQ(saida_de("tar -tzf " + p),
            "project.sqlite\nproject.json\nsources/\nexports/\nexports/grande.txt\nreports/\nbackup_manifest.json\n");
  // More than one member: the last trailer counts only the last member's bytes.
  EXPECT_LT(std::stoull(saida_de("tail -c4 " + p + " | od -An -tu4")), grande.size());

  fs::path restaurado = ProjectStore::restaurar_backup(pacote, nova_pasta("restauros"));
  EXPECT_EQ(ler_arquivo(restaurado / "exports" / "grande.txt"), grande);
  EXPECT_EQ(ProjectStore::open(restaurado)->carregar_dataset(dataset).rows(), 3u);
}

// A project of three versions of natural comments (imported, cleaned,
// classified), as a researcher's would be: its package is no larger than zlib
// at its highest level makes the same archive.
TEST(BackupPacote, CompactadoComoONivelMaisAltoDoGzip) {
  auto store = novo_projeto("Compressão");
  std::string importado = store->importar_dataframe(tabela_jsonl("corpus/corpus.jsonl"), "Corpus");
  ResultadoEtapa limpo = processar_limpeza(store.get(), store->carregar_dataset(importado), importado, true, true);
  DicionarioDaClassificacao dicionario;
  dicionario.tabela = tabela_jsonl("corpus/dicionario.jsonl");
  classificar_e_registrar(store.get(), limpo.tabela, limpo.dataset_id, dicionario);
  fs::path pacote = fs::path(store->criar_backup()).replace_extension(".tar.gz");

  const std::string tar = saida_de("gzip -dc '" + pacote.string() + "'");
  ASSERT_GT(tar.size(), size_t{1} << 20);
  size_t referencia = tamanho_no_zlib_nivel_9(tar);
  ASSERT_GT(referencia, 0u);
  EXPECT_LE(fs::file_size(pacote), referencia);
}
