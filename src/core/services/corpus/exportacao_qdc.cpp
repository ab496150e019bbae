// The codebook alone, in the codebook exchange format: small enough to be
// built in memory and written in one piece.
#include "common/errors.h"
#include "common/escrita_atomica.h"
#include "platform/xml_escrita.h"
#include "services/auditoria/auditoria.h"
#include "services/corpus/corpus_em_lotes.h"
#include "services/corpus/exportacao_qdpx.h"
#include "services/corpus/exportacao_qdpx_codigos.h"
#include "services/project_store/project_store.h"

namespace corvela {

// Builds the codebook from the study's dictionary and the corpus, then serialises it into a string
// that is written only when complete. An empty codebook throws before the destination is touched.
QdaEscrito escrever_qdc(const CorpusEmLotes& corpus, const EstudoParaQda& estudo,
                        const std::filesystem::path& destino) {
  MontagemDoLivro montagem(estudo.dicionario);
  // Only this column is asked of the corpus, so the texts are not loaded. Anything more that
  // `MontagemDoLivro` comes to read from a batch must be listed here.
  const std::vector<std::string> colunas = {"categoria_principal_ia"};
  corpus.percorrer([&](const RecordTable& lote, size_t) { montagem.acrescentar(lote); }, &colunas);
  const LivroDeCodigos livro = std::move(montagem).concluir();
  if (livro.raizes.empty())
    throw ValueError(
        "Não há códigos para exportar: o dataset não foi classificado por um dicionário do projeto nem tem "
        "resultado de IA.");
  std::string conteudo;
  EscritorXml xml([&conteudo](std::string_view parte) { conteudo += parte; });
  xml.declaracao();
  xml.abrir("CodeBook");
  xml.atributo("xmlns", "urn:QDA-XML:codebook:1.0");
  xml.atributo("origin", std::string(APP_NAME) + " " + APP_VERSION);
  QdaEscrito conta;
  conta.so_livro_de_codigos = true;
  conta.caracteres_descartados = escrever_codigos(xml, livro);
  conta.codigos = livro.total();
  // `CodeBook` has no `fechar` of its own: `terminar` ends the document, and must run before
  // `conteudo` is written or the file would lack its end.
  xml.terminar();
  escrever_arquivo_atomico(destino, conteudo);
  registrar_operacao("exportação", "formato=qdc, códigos=" + std::to_string(conta.codigos));
  return conta;
}

QdaEscrito escrever_qdc(const RecordTable& corpus, const EstudoParaQda& estudo, const std::filesystem::path& destino) {
  return escrever_qdc(CorpusEmLotes::da_tabela(corpus), estudo, destino);
}

}  // namespace corvela
