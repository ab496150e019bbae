/*
 * Writes a corpus to one file in a format chosen by name, and turns plain title and text pairs
 * into a report. The overloads taking a table wrap it as a batched corpus, so a single function
 * holds the choice of format. There a writer is built for the destination, `percorrer` feeds it
 * each batch with the number of its first row, and `concluir` finishes the file. The hash and any
 * counts of omitted rows are gathered into the returned record, and the operation is logged only
 * once the writer has finished.
 */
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
#include "services/corpus/corpus_em_lotes.h"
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
  // The error code is tested, not the returned bool, which is also false when the folder already
  // exists.
  if (ec)
    throw FileError("Não foi possível criar a pasta " + destino.parent_path().string() + ": " +
                    descrever_erro_do_sistema(ec) + ".");
}

// The rows are objects one level deep inside an array; the array closes on
// the line after the last row, or at once when there is none.
class EscritorJson {
 public:
  explicit EscritorJson(const fs::path& destino) : saida_(destino) { saida_.buffer() += '['; }

  // `primeira` is the corpus row number of the batch's first row. Batches must arrive in order
  // from row 0, since the separators are chosen from that number.
  void escrever(const RecordTable& lote, const Acompanhamento& acompanhamento, size_t primeira, size_t total) {
    const auto& colunas = lote.columns();
    saida_.escrever_linhas(
        lote.rows(),
        [&](size_t inicio, size_t fim, std::string& parte) {
          for (size_t l = inicio; l < fim; ++l) {
            Object registro;
            for (const auto& c : colunas) registro.set(c.name, _valor_json(c.cells[l]));
            // The separator goes before a row and depends only on its number in the corpus, so a
            // range of rows can be formatted without knowing what came before it. Row 0 gets no
            // comma; the first row of a batch starting at 5000 has 5000 + 0, not zero, and gets
            // one.
            parte += primeira + l ? ",\n  " : "\n  ";
            std::string objeto = json_legivel(Value(std::move(registro)));
            size_t quebra = 0;
            // Shifts the object two spaces to the right to sit inside the array: `quebra` marks
            // the start of the part not yet copied, and each line break is copied with two spaces
            // after it. JSON escapes line breaks within strings, so only the layout is changed,
            // never a value.
            for (size_t q; (q = objeto.find('\n', quebra)) != std::string::npos; quebra = q + 1) {
              parte.append(objeto, quebra, q + 1 - quebra);
              parte += "  ";
            }
            parte.append(objeto, quebra);
          }
        },
        acompanhamento, primeira, total);
    escritas_ += lote.rows();
  }

  std::string concluir() {
    // With no rows the file is "[]", joined to the bracket the constructor wrote.
    saida_.buffer() += escritas_ ? "\n]" : "]";
    saida_.fechar();
    return saida_.hash();
  }

 private:
  ArquivoSaida saida_;
  size_t escritas_ = 0;
};

}  // namespace

CorpusExportado exportar_corpus_com_hash(const CorpusEmLotes& corpus, const fs::path& destino, std::string_view formato,
                                         std::string_view coluna_texto, OpcoesCsv csv,
                                         const Acompanhamento& acompanhamento) {
  criar_pasta_de(destino);
  std::string nome = casefold(formato);
  CorpusExportado r{destino, "", 0, 0};
  const size_t total = corpus.linhas();
  if (nome == "csv" || nome == "qda miner lite" || nome == "qda" || nome == "qda_miner") {
    EscritorCsv escritor(destino, corpus.colunas(), csv);
    corpus.percorrer([&](const RecordTable& l, size_t p) { escritor.escrever(l, acompanhamento, p, total); });
    r.hash = escritor.concluir();
  } else if (nome == "excel") {
    // This writer takes the row total when it is built, which is why its `escrever` calls don't
    // pass it.
    EscritorXlsx escritor(destino, corpus.colunas(), total, "Corpus");
    corpus.percorrer([&](const RecordTable& l, size_t p) { escritor.escrever(l, acompanhamento, p); });
    escritor.concluir();
    // The workbook is zipped by a library of its own: its bytes are read back.
    r.hash = hash_arquivo(destino);
  } else if (nome == "json") {
    EscritorJson escritor(destino);
    corpus.percorrer([&](const RecordTable& l, size_t p) { escritor.escrever(l, acompanhamento, p, total); });
    r.hash = escritor.concluir();
  } else if (nome == "iramuteq") {
    EscritorIramuteq escritor(destino, corpus.colunas(), coluna_texto);
    corpus.percorrer([&](const RecordTable& l, size_t p) { escritor.escrever(l, acompanhamento, p, total); });
    IramuteqEscrito escrito = escritor.concluir();
    r.hash = std::move(escrito.hash);
    r.textos_vazios_omitidos = escrito.vazios_omitidos;
    r.textos_sem_letras_omitidos = escrito.sem_letras_omitidos;
  } else {
    throw ValueError("Formato de exportação não suportado: " + nome);
  }
  // The count logged is that of the corpus: 100 rows of which Iramuteq omits 3 are still logged as
  // "linhas=100".
  registrar_operacao("exportação", "formato=" + nome + ", linhas=" + std::to_string(total));
  return r;
}

CorpusExportado exportar_corpus_com_hash(const RecordTable& corpus, const fs::path& destino, std::string_view formato,
                                         std::string_view coluna_texto, OpcoesCsv csv,
                                         const Acompanhamento& acompanhamento) {
  return exportar_corpus_com_hash(CorpusEmLotes::da_tabela(corpus), destino, formato, coluna_texto, csv,
                                  acompanhamento);
}

fs::path exportar_corpus(const RecordTable& corpus, const fs::path& destino, std::string_view formato,
                         std::string_view coluna_texto) {
  return exportar_corpus_com_hash(corpus, destino, formato, coluna_texto).arquivo;
}

fs::path gerar_relatorio_docx(const fs::path& destino, const std::vector<std::pair<std::string, std::string>>& dados) {
  criar_pasta_de(destino);
  std::vector<SecaoRelatorio> secoes;
  for (const auto& [titulo, conteudo] : dados) secoes.push_back({titulo, {paragrafo_do_relatorio(conteudo)}});
  // The vector of `SecaoRelatorio` selects the overload for structured sections, so this is not a
  // recursive call.
  return gerar_relatorio_docx(destino, secoes);
}

}  // namespace corvela
