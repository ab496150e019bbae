/*
 * Writes a coded corpus as a zip archive holding one XML document, "project.qde", and a "Sources/"
 * folder entry. Building `Documento` gathers what the document must know in advance;
 * `escrever_projeto` then emits users, codes, variables, cases, sources and notes in that order,
 * reading the corpus again for the long parts. XML pieces pass from `EscritorXml` through a
 * background thread into the zip member. The functions share `Documento`, whose `conta` collects
 * the totals returned to the caller. The destination is confirmed only after the zip is closed.
 */
#include "services/corpus/exportacao_qdpx.h"

#include <map>

#include "common/celula.h"
#include "common/escrita_atomica.h"
#include "common/tempo.h"
#include "common/unicode.h"
#include "platform/escrita_em_segundo_plano.h"
#include "platform/xml_escrita.h"
#include "platform/zip_escrita.h"
#include "services/auditoria/auditoria.h"
#include "services/corpus/corpus_em_lotes.h"
#include "services/corpus/exportacao_qdpx_codigos.h"
#include "services/corpus/exportacao_qdpx_fontes.h"
#include "services/project_store/project_store.h"

namespace fs = std::filesystem;

namespace corvela {

namespace {

constexpr const char* kEspacoDeNomes = "urn:QDA-XML:project:1.0";

// What the document needs of the whole corpus before its first source (the
// sources' GUIDs, the cases, the AI's codes, the variables' types) is read
// in a first pass over the few columns it takes; the sources follow in a
// second pass, and the notes of pending suggestions, after them, in a third.
struct Documento {
  // The corpus, the study and the progress object are held by reference and must outlive this
  // record.
  const CorpusEmLotes& corpus;
  const EstudoParaQda& estudo;
  // Members are initialised in declaration order, and `fontes` is constructed from `livro` and
  // `usuarios`: both must stay declared above it. `livro` is still empty then and is filled at the
  // end of the constructor.
  LivroDeCodigos livro;
  UsuariosQda usuarios;
  FontesQda fontes;
  std::vector<VariavelQda> variaveis;
  // Corpus row numbers by trimmed video id. The map's ordering makes the cases come out sorted by
  // id, each with its rows in corpus order.
  std::map<std::string, std::vector<size_t>> por_video;
  QdaEscrito conta;
  std::string limpo;
  const Acompanhamento& acompanhamento;

  Documento(const CorpusEmLotes& c, const EstudoParaQda& e, const Acompanhamento& a)
      : corpus(c), estudo(e), usuarios(usuarios_do_estudo(e)), fontes(e, livro, usuarios, c.linhas()),
        acompanhamento(a) {
    MontagemDoLivro montagem(e.dicionario);
    std::vector<std::string> colunas = FontesQda::COLUNAS_DA_IDENTIFICACAO();
    colunas.insert(colunas.end(), COLUNAS_VARIAVEIS_QDA().begin(), COLUNAS_VARIAVEIS_QDA().end());
    corpus.percorrer(
        [&](const RecordTable& lote, size_t primeira) {
          // The list of variables is set once, from the first batch; later batches leave it as it
          // is.
          if (primeira == 0) variaveis = variaveis_do_corpus(lote, e.dataset_id);
          fontes.identificar(lote, primeira);
          montagem.acrescentar(lote);
          // This return ends only the current batch's call. Work needed from every batch has to
          // stay above it, or it would be skipped when the column is absent.
          if (!lote.has_column("video_id")) return;
          const Column& videos = lote.column("video_id");
          for (size_t i = 0; i < lote.rows(); ++i) {
            std::string video = aparar(_texto(videos.cells[i]));
            // Rows with a blank id join no case. The number kept is that of the corpus, not of the
            // batch: row 3 of a batch starting at 5000 is stored as 5003.
            if (!video.empty()) por_video[video].push_back(primeira + i);
          }
        },
        &colunas);
    fontes.concluir_identificacao();
    livro = std::move(montagem).concluir();
  }

  // Returns the text fit for XML and adds the characters dropped to the total. The result lives in
  // a shared buffer that the next call overwrites, so use it before calling again.
  const std::string& limpar(std::string_view texto) {
    limpo.clear();
    conta.caracteres_descartados += limpar_para_xml(texto, limpo);
    return limpo;
  }
};

void escrever_usuario(EscritorXml& xml, Documento& d, const std::string& guid, const std::string& nome) {
  xml.abrir("User");
  xml.atributo("guid", guid);
  xml.atributo("name", d.limpar(nome));
  xml.atributo("id", d.limpar(nome));
  xml.fechar();
  ++d.conta.usuarios;
}

void escrever_usuarios(EscritorXml& xml, Documento& d) {
  xml.abrir("Users");
  escrever_usuario(xml, d, d.usuarios.programa, APP_NAME);
  for (const auto& [nome, guid] : d.usuarios.pesquisador) escrever_usuario(xml, d, guid, nome);
  xml.fechar();
}

void escrever_variaveis(EscritorXml& xml, Documento& d) {
  if (d.variaveis.empty()) return;
  xml.abrir("Variables");
  for (const VariavelQda& v : d.variaveis) {
    xml.abrir("Variable");
    xml.atributo("guid", v.guid);
    xml.atributo("name", v.nome);
    xml.atributo("typeOfVariable", v.tipo);
    xml.fechar();
  }
  xml.fechar();
}

// One case per video, holding its comments' sources.
void escrever_casos(EscritorXml& xml, Documento& d) {
  if (d.por_video.empty()) return;
  xml.abrir("Cases");
  for (const auto& [video, linhas] : d.por_video) {
    xml.abrir("Case");
    xml.atributo("guid", guid_qda("caso", d.estudo.dataset_id + "\n" + video));
    xml.atributo("name", d.limpar(video));
    for (size_t linha : linhas) {
      xml.abrir("SourceRef");
      // The sources are written further on, so this reference relies on the GUIDs settled while
      // `Documento` was built.
      xml.atributo("targetGUID", d.fontes.guid_fonte(linha));
      xml.fechar();
    }
    xml.fechar();
    ++d.conta.casos;
  }
  xml.fechar();
}

void escrever_notas(EscritorXml& xml, Documento& d, const std::string& guid_resumo) {
  xml.abrir("Notes");
  xml.abrir("Note");
  xml.atributo("guid", guid_resumo);
  xml.atributo("name", "Resumo do relatório metodológico");
  xml.atributo("creatingUser", d.usuarios.programa);
  xml.atributo("creationDateTime", agora_iso());
  xml.elemento_com_texto("PlainTextContent", d.limpar(d.estudo.resumo));
  xml.fechar();
  ++d.conta.notas;
  // The corpus is read again only if some suggestion is pending. The summary note above is written
  // in either case, so `Notes` is never empty.
  if (d.fontes.pendentes() > 0)
    d.corpus.percorrer(
        [&](const RecordTable& lote, size_t primeira) {
          d.fontes.no_lote(lote, primeira);
          for (size_t i = primeira; i < primeira + lote.rows(); ++i)
            if (d.fontes.tem_sugestao_pendente(i)) d.fontes.escrever_nota(xml, i, d.conta);
        },
        &FontesQda::COLUNAS_DAS_NOTAS());
  xml.fechar();
}

void escrever_projeto(EscritorXml& xml, Documento& d) {
  xml.declaracao();
  xml.abrir("Project");
  xml.atributo("xmlns", kEspacoDeNomes);
  xml.atributo("name", d.limpar(d.estudo.nome_projeto.empty() ? "Corvela Lab" : d.estudo.nome_projeto));
  xml.atributo("origin", std::string(APP_NAME) + " " + APP_VERSION);
  xml.atributo("creatingUserGUID", d.usuarios.programa);
  xml.atributo("creationDateTime", agora_iso());
  escrever_usuarios(xml, d);
  if (!d.livro.raizes.empty()) {
    xml.abrir("CodeBook");
    d.conta.caracteres_descartados += escrever_codigos(xml, d.livro);
    xml.fechar();
    d.conta.codigos = d.livro.total();
  }
  escrever_variaveis(xml, d);
  escrever_casos(xml, d);
  if (d.fontes.linhas() > 0) {
    xml.abrir("Sources");
    const size_t n = d.fontes.linhas();
    d.corpus.percorrer([&](const RecordTable& lote, size_t primeira) {
      d.fontes.no_lote(lote, primeira);
      // The variables are bound anew to each batch, before any of its rows is written, because the
      // columns they read change with the batch.
      ligar_variaveis(d.variaveis, lote);
      for (size_t i = primeira; i < primeira + lote.rows(); ++i) {
        d.fontes.escrever_fonte(xml, i, d.variaveis, d.conta);
        // Progress is reported at each full step and at the last row. With a step of 1000 and 2500
        // rows, that gives 1000, 2000 and 2500.
        if ((i + 1) % LINHAS_POR_LOTE == 0 || i + 1 == n) d.acompanhamento.avancar(i + 1, n);
      }
    });
    xml.fechar();
  }
  // Computed once because the note and the `NoteRef` after it must carry the same GUID.
  const std::string guid_resumo = guid_qda("nota", d.estudo.dataset_id + "\nresumo");
  escrever_notas(xml, d, guid_resumo);
  xml.abrir("NoteRef");
  xml.atributo("targetGUID", guid_resumo);
  xml.fechar();
  xml.terminar();
}

}  // namespace

QdaEscrito escrever_qdpx(const CorpusEmLotes& corpus, const EstudoParaQda& estudo, const fs::path& destino,
                         const Acompanhamento& acompanhamento) {
  // The first pass runs here, before the output is opened, so a failure while reading it leaves no
  // archive begun.
  Documento d(corpus, estudo, acompanhamento);
  SaidaAtomica saida(destino);
  EscritorZip zip(saida.temporario());
  zip.membro("project.qde");
  {
    // The document is compressed on a thread of its own while the next pieces are written.
    EscritaEmSegundoPlano compressao([&zip](std::string_view parte) { zip.escrever(parte); });
    EscritorXml xml([&compressao](std::string_view parte) { compressao.entregar(parte); });
    escrever_projeto(xml, d);
    // The thread writes into `zip`, so every piece handed over must have arrived before the next
    // entry is added. The block also ends the XML writer before the thread object it feeds.
    compressao.concluir();
  }
  zip.pasta("Sources/");
  zip.fechar();
  saida.confirmar();
  registrar_operacao("exportação", "formato=qdpx, linhas=" + std::to_string(corpus.linhas()) +
                                       ", descartados=" + std::to_string(d.conta.caracteres_descartados));
  return d.conta;
}

QdaEscrito escrever_qdpx(const RecordTable& corpus, const EstudoParaQda& estudo, const fs::path& destino,
                         const Acompanhamento& acompanhamento) {
  return escrever_qdpx(CorpusEmLotes::da_tabela(corpus), estudo, destino, acompanhamento);
}

}  // namespace corvela
