#include "services/corpus/exportacao.h"

#include "common/celula.h"
#include "common/errors.h"
#include "common/hashing.h"
#include "common/json_text.h"
#include "common/mensagem_de_falha.h"
#include "common/unicode.h"
#include "platform/arquivo_saida.h"
#include "platform/csv.h"
#include "platform/xlsx_writer.h"
#include "services/auditoria/auditoria.h"
#include "services/corpus/exportacao_iramuteq.h"
#include "services/corpus/exportacao_relatorio.h"
#include "services/project_store/project_store.h"

namespace fs = std::filesystem;

namespace corvela {

namespace {

void criar_pasta_de(const fs::path& destino) {
  if (!destino.has_parent_path()) return;
  std::error_code ec;
  fs::create_directories(destino.parent_path(), ec);
  if (ec)
    throw FileError("Não foi possível criar a pasta " + destino.parent_path().string() + ": " +
                    descrever_erro_do_sistema(ec) + ".");
}

std::string escrever_json(const RecordTable& corpus, const fs::path& destino, const Acompanhamento& acompanhamento) {
  ArquivoSaida saida(destino);
  std::string& out = saida.buffer();
  if (corpus.rows() == 0) {
    out += "[]";
    saida.fechar();
    return saida.hash();
  }
  out += '[';
  const auto& colunas = corpus.columns();
  saida.escrever_linhas(
      corpus.rows(),
      [&](size_t inicio, size_t fim, std::string& parte) {
        for (size_t l = inicio; l < fim; ++l) {
          Object registro;
          for (const auto& c : colunas) registro.set(c.name, _valor_json(c.cells[l]));
          parte += l ? ",\n  " : "\n  ";
          // The row is one level deep inside the array.
          std::string objeto = json_legivel(Value(std::move(registro)));
          size_t quebra = 0;
          for (size_t q; (q = objeto.find('\n', quebra)) != std::string::npos; quebra = q + 1) {
            parte.append(objeto, quebra, q + 1 - quebra);
            parte += "  ";
          }
          parte.append(objeto, quebra);
        }
      },
      acompanhamento);
  out += "\n]";
  saida.fechar();
  return saida.hash();
}

}  // namespace

CorpusExportado exportar_corpus_com_hash(const RecordTable& corpus, const fs::path& destino, std::string_view formato,
                                         std::string_view coluna_texto, OpcoesCsv csv,
                                         const Acompanhamento& acompanhamento) {
  criar_pasta_de(destino);
  std::string nome = casefold(formato);
  CorpusExportado r{destino, "", 0, 0};
  if (nome == "csv" || nome == "qda miner lite" || nome == "qda" || nome == "qda_miner") {
    r.hash = escrever_csv(corpus, destino, csv, acompanhamento);
  } else if (nome == "excel") {
    // The workbook is zipped by a library of its own: its bytes are read back.
    escrever_xlsx(corpus, destino, "Corpus", acompanhamento);
    r.hash = hash_arquivo(destino);
  } else if (nome == "json") {
    r.hash = escrever_json(corpus, destino, acompanhamento);
  } else if (nome == "iramuteq") {
    IramuteqEscrito escrito = escrever_iramuteq(corpus, destino, coluna_texto, acompanhamento);
    r.hash = std::move(escrito.hash);
    r.textos_vazios_omitidos = escrito.vazios_omitidos;
    r.textos_sem_letras_omitidos = escrito.sem_letras_omitidos;
  } else {
    throw ValueError("Formato de exportação não suportado: " + nome);
  }
  registrar_operacao("exportação", "formato=" + nome + ", linhas=" + std::to_string(corpus.rows()));
  return r;
}

fs::path exportar_corpus(const RecordTable& corpus, const fs::path& destino, std::string_view formato,
                         std::string_view coluna_texto) {
  return exportar_corpus_com_hash(corpus, destino, formato, coluna_texto).arquivo;
}

fs::path gerar_relatorio_docx(const fs::path& destino, const std::vector<std::pair<std::string, std::string>>& dados) {
  criar_pasta_de(destino);
  std::vector<SecaoRelatorio> secoes;
  for (const auto& [titulo, conteudo] : dados) secoes.push_back({titulo, {paragrafo_do_relatorio(conteudo)}});
  return gerar_relatorio_docx(destino, secoes);
}

}  // namespace corvela
