#include "services/corpus/exportacao.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "common/celula.h"
#include "common/errors.h"
#include "common/json_text.h"
#include "common/tempo.h"
#include "common/unicode.h"
#include "platform/arquivo_saida.h"
#include "platform/csv.h"
#include "platform/docx_writer.h"
#include "platform/xlsx_writer.h"
#include "services/auditoria.h"

namespace fs = std::filesystem;

namespace corvela {

namespace {

// Columns that become Iramuteq variables, when present, in table order.
constexpr std::array<std::string_view, 10> kVariaveisIramuteq = {
    "tipo",         "curtidas",           "respostas",          "estrato_teste",       "data_publicacao",
    "data_atualizacao", "termos_detectados", "termos_encontrados", "categorias_lexicais", "categorias_detectadas"};
constexpr std::array<std::string_view, 3> kIdentificadores = {"record_id", "id_texto", "comment_id"};

void criar_pasta_de(const fs::path& destino) {
  if (!destino.has_parent_path()) return;
  std::error_code ec;
  fs::create_directories(destino.parent_path(), ec);
  if (ec) throw FileError("Não foi possível criar a pasta " + destino.parent_path().string() + ": " + ec.message());
}

bool nulo(const Value& v) { return v.is_null() || (v.is_real() && std::isnan(v.as_real())); }

void escrever_json(const RecordTable& corpus, const fs::path& destino) {
  ArquivoSaida saida(destino);
  std::string& out = saida.buffer();
  if (corpus.rows() == 0) {
    out += "[]";
    saida.fechar();
    return;
  }
  out += '[';
  const auto& colunas = corpus.columns();
  for (size_t l = 0; l < corpus.rows(); ++l) {
    Object registro;
    for (const auto& c : colunas) registro.set(c.name, _valor_json(c.cells[l]));
    out += l ? ",\n  " : "\n  ";
    // The row is one level deep inside the array.
    std::string objeto = json_legivel(Value(std::move(registro)));
    size_t inicio = 0;
    for (size_t q; (q = objeto.find('\n', inicio)) != std::string::npos; inicio = q + 1) {
      out.append(objeto, inicio, q + 1 - inicio);
      out += "  ";
    }
    out.append(objeto, inicio);
    saida.talvez_descarregar();
  }
  out += "\n]";
  saida.fechar();
}

// Spaces become underscores; so do line breaks and tabs, which would
// otherwise split a text header in two.
void anexar_sem_espacos(std::string& out, std::string_view s) {
  for (char c : s) out += (c == ' ' || c == '\n' || c == '\r' || c == '\t') ? '_' : c;
}

void escrever_iramuteq(const RecordTable& corpus, const fs::path& destino, std::string_view coluna_texto) {
  std::vector<int> identificadores;
  for (auto nome : kIdentificadores)
    if (int i = corpus.column_index(nome); i >= 0) identificadores.push_back(i);
  std::vector<size_t> variaveis;
  const auto& colunas = corpus.columns();
  for (size_t c = 0; c < colunas.size(); ++c)
    if (colunas[c].name != coluna_texto &&
        std::find(kVariaveisIramuteq.begin(), kVariaveisIramuteq.end(), colunas[c].name) != kVariaveisIramuteq.end())
      variaveis.push_back(c);
  int texto = corpus.column_index(coluna_texto);

  ArquivoSaida saida(destino);
  std::string& out = saida.buffer();
  std::string celula;
  for (size_t l = 0; l < corpus.rows(); ++l) {
    out += "**** *id_";
    bool identificado = false;
    for (int i : identificadores) {
      celula = _texto(colunas[i].cells[l]);
      if (celula.empty()) continue;
      anexar_sem_espacos(out, celula);
      identificado = true;
      break;
    }
    if (!identificado) out += "linha_" + std::to_string(l);
    out += ' ';
    bool primeira = true;
    for (size_t c : variaveis) {
      const Value& v = colunas[c].cells[l];
      if (nulo(v)) continue;
      if (!primeira) out += ' ';
      primeira = false;
      out += '*';
      out += colunas[c].name;
      out += '_';
      anexar_sem_espacos(out, _texto(v));
    }
    out += '\n';
    if (texto >= 0) anexar_texto(out, colunas[texto].cells[l]);
    out += '\n';
    saida.talvez_descarregar();
  }
  saida.fechar();
}

}  // namespace

fs::path exportar_corpus(const RecordTable& corpus, const fs::path& destino, std::string_view formato,
                         std::string_view coluna_texto) {
  criar_pasta_de(destino);
  std::string nome = casefold(formato);
  if (nome == "csv" || nome == "qda miner lite" || nome == "qda" || nome == "qda_miner") escrever_csv(corpus, destino);
  else if (nome == "excel") escrever_xlsx(corpus, destino, "Corpus");
  else if (nome == "json") escrever_json(corpus, destino);
  else if (nome == "iramuteq") escrever_iramuteq(corpus, destino, coluna_texto);
  else throw ValueError("Formato de exportação não suportado: " + nome);
  registrar_operacao("exportação", "formato=" + nome + ", linhas=" + std::to_string(corpus.rows()));
  return destino;
}

fs::path gerar_relatorio_docx(const fs::path& destino, const std::vector<std::pair<std::string, std::string>>& dados) {
  criar_pasta_de(destino);
  DocumentoDocx documento;
  documento.titulo("Relatório metodológico — Corvela Lab");
  documento.paragrafo("Gerado em " + agora_legivel());
  for (const auto& [titulo, conteudo] : dados) {
    documento.secao(titulo);
    std::string texto = aparar(conteudo);
    documento.paragrafo(texto.empty() ? "Não informado." : texto);
  }
  documento.salvar(destino);
  registrar_operacao("relatório", "DOCX gerado: " + destino.filename().string());
  return destino;
}

}  // namespace corvela
