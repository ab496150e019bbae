// The tables of the methodological test run, from the cleaned comments to the
// traceability matrix, and the thematic dictionary they are classified with.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>

#include "common/arquivos.h"
#include "common/celula.h"
#include "common/errors.h"
#include "common/unicode.h"
#include "config/yaml_dados.h"
#include "services/corpus/limpeza.h"
#include "services/teste_metodologico/teste_metodologico.h"
#include "services/teste_metodologico/teste_metodologico_interno.h"

namespace fs = std::filesystem;

namespace corvela::ensaio {

namespace {

// Builds the run's tables one from another: cleaning prepares the text, anonymising reduces the
// columns to three, and the classified table then gets its detection columns, from which the
// frequencies and the matrix are made. The order matters, since each step reads columns by the
// names the previous one gave them. The steps return new tables, except marcar_deteccoes, which
// changes the one it is given. A cell with several categories or terms holds them as one text
// separated by "; ".
const std::vector<std::string> TERMOS_SENSIVEIS = {"misoginia", "ameaça", "discurso de ódio", "violência"};

// Splits on the semicolon and space together and drops empty parts: "a; b; " gives a and b, while
// "a;b" stays one part. An empty text gives no parts.
std::vector<std::string> partes(const std::string& texto) {
  std::vector<std::string> saida;
  size_t inicio = 0;
  while (true) {
    size_t fim = texto.find("; ", inicio);
    std::string parte = texto.substr(inicio, fim == std::string::npos ? std::string::npos : fim - inicio);
    if (!parte.empty()) saida.push_back(std::move(parte));
    if (fim == std::string::npos) return saida;
    inicio = fim + 2;
  }
}

// Looks for each sensitive term anywhere inside the detected categories or terms, ignoring case,
// so a category "Violência verbal" matches "violência". The comment's own text is not examined.
bool exige_leitura(const std::string& categorias, const std::string& termos) {
  const std::string c = casefold(categorias), t = casefold(termos);
  for (const auto& sensivel : TERMOS_SENSIVEIS) {
    const std::string s = casefold(sensivel);
    if (c.find(s) != std::string::npos || t.find(s) != std::string::npos) return true;
  }
  return false;
}

// The width is a minimum: 7 with six digits gives registro_000007, and 12345 with four digits
// keeps all five. Prefix and number together must fit in 31 characters, or the end is cut off.
std::string numerado(const char* prefixo, size_t n, int digitos) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s%0*zu", prefixo, digitos, n);
  return buf;
}

}  // namespace

DicionarioTematico ler_dicionario_tematico(const std::string& caminho) {
  Value dados = ler_yaml_dados(ler_arquivo(caminho));
  DicionarioTematico d;
  std::vector<Object> linhas;
  const Value& categorias = dados["categorias"];
  if (categorias.is_list()) {
    for (const Value& item : categorias.as_list()) {
      const std::string nome = _texto(item["nome"]), descricao = _texto(item["descricao"]);
      // The category is recorded before its terms are looked at, so one without a list of terms
      // still appears in the report although it adds no row to the table.
      d.categorias.push_back({nome, descricao});
      if (!item["termos"].is_list()) continue;
      // One row per term, repeating the category's name and description: a category with three
      // terms gives three rows.
      for (const Value& termo : item["termos"].as_list())
        linhas.push_back(Object{{"categoria", nome}, {"termo", termo}, {"observação", descricao}});
    }
  }
  d.tabela = RecordTable::from_records(linhas);
  return d;
}

RecordTable tabela_limpa(const RecordTable& brutos) {
  RecordTable copia = brutos;
  // The raw text is saved under its second name before the cleaning, which works on `texto`;
  // without this copy the table would have no column fixed to the text as collected.
  copia.set_column("texto_original", brutos.column("texto").cells, brutos.column("texto").dtype);
  RecordTable limpa = limpar_anonimizar(copia, true, false, SegredoPseudonimo(), "texto");
  limpa.rename_column("texto", "texto_limpo");
  return limpa.select({"comment_id", "video_id", "texto_limpo", "texto_original", "data_publicacao", "data_atualizacao",
                       "autor", "autor_channel_id", "curtidas", "respostas", "tipo"});
}

// Gives each distinct author name a code in order of first appearance: Ana, Bia, Ana become
// AUTOR_0001, AUTOR_0002, AUTOR_0001. The name's exact text is the key, so two people with the
// same name share a code. The name-to-code map is local and is gone when the function returns.
RecordTable tabela_anonimizada(const RecordTable& limpos) {
  std::map<std::string, std::string> codigos;
  std::vector<Value> ids, textos, autores;
  const Column& texto = limpos.column("texto_limpo");
  const Column& autor = limpos.column("autor");
  for (size_t i = 0; i < limpos.rows(); ++i) {
    ids.emplace_back(numerado("registro_", i + 1, 6));
    textos.emplace_back(_texto(texto.cells[i]));
    const std::string nome = _texto(autor.cells[i]);
    // A blank author gets an empty code and uses up no number.
    if (aparar(nome).empty()) {
      autores.emplace_back("");
      continue;
    }
    auto [it, novo] = codigos.try_emplace(nome, "");
    // The new entry is already in the map when its size is read, so the first author gets number
    // 1.
    if (novo) it->second = numerado("AUTOR_", codigos.size(), 4);
    autores.emplace_back(it->second);
  }
  RecordTable t;
  t.set_column("id_texto", std::move(ids), dtype::OBJECT);
  t.set_column("texto_limpo", std::move(textos), dtype::OBJECT);
  t.set_column("autor_anonimizado", std::move(autores), dtype::OBJECT);
  return t;
}

// Stands in for the classification by adding the two columns marcar_deteccoes expects. The
// category must be NAO_CLASSIFICADO itself, since frequencias recognises the value by exact
// comparison.
RecordTable sem_dicionario(const RecordTable& anonimizados) {
  RecordTable t = anonimizados;
  t.set_column("categorias_lexicais", std::vector<Value>(t.rows(), Value(NAO_CLASSIFICADO)), dtype::OBJECT);
  t.set_column("termos_encontrados", std::vector<Value>(t.rows(), Value("")), dtype::OBJECT);
  return t;
}

void marcar_deteccoes(RecordTable& classificados) {
  // These are copies, so the source columns stay in the table beside the new ones. They are moved
  // away only after the loop has read them.
  std::vector<Value> categorias = classificados.column("categorias_lexicais").cells;
  std::vector<Value> termos = classificados.column("termos_encontrados").cells;
  std::vector<Value> exige;
  for (size_t i = 0; i < classificados.rows(); ++i)
    exige.emplace_back(exige_leitura(_texto(categorias[i]), _texto(termos[i])));
  classificados.set_column("categorias_detectadas", std::move(categorias), dtype::OBJECT);
  classificados.set_column("termos_detectados", std::move(termos), dtype::OBJECT);
  classificados.set_column("exige_leitura_qualitativa", std::move(exige), dtype::BOOL);
}

RecordTable frequencias(const RecordTable& classificados, const std::string& coluna, const std::string& nome,
                        bool ignorar_nao_classificado) {
  std::vector<std::pair<std::string, int64_t>> contagem;  // in order of first appearance
  std::map<std::string, size_t> posicao;
  for (const Value& v : classificados.column(coluna).cells) {
    const std::string valor = _texto(v);
    // The unclassified mark is compared with the whole cell, before it is split into parts.
    if (valor.empty() || (ignorar_nao_classificado && valor == NAO_CLASSIFICADO)) continue;
    for (const std::string& parte : partes(valor)) {
      // The map holds each part's place in `contagem`; a new part gets the current size, which is
      // where the next line puts it. Cells "a; b" and "b" give a the index 0 and b the index 1,
      // with counts 1 and 2.
      auto [it, novo] = posicao.try_emplace(parte, contagem.size());
      if (novo) contagem.emplace_back(parte, 0);
      ++contagem[it->second].second;
    }
  }
  // A stable sort keeps values with equal counts in order of first appearance, so the same input
  // gives the same table.
  std::stable_sort(contagem.begin(), contagem.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  RecordTable t({nome, "frequencia"});
  for (const auto& [valor, n] : contagem) t.append_row({Value(valor), Value(n)});
  t.inferir_dtypes();
  return t;
}

// One row per comment, so every column is given n cells. The table must already have been through
// marcar_deteccoes, whose columns are read here. The video column holds a fixed text in place of
// the id.
RecordTable matriz_rastreabilidade(const RecordTable& classificados) {
  const size_t n = classificados.rows();
  RecordTable t;
  t.set_column("objetivo_especifico", std::vector<Value>(n, Value(OBJETIVOS.front())), dtype::OBJECT);
  t.set_column("categoria_analitica", classificados.column("categorias_detectadas").cells, dtype::OBJECT);
  t.set_column("indicador_discursivo", std::vector<Value>(n, Value("presença de termos do dicionário")), dtype::OBJECT);
  t.set_column("termos_detectados", classificados.column("termos_detectados").cells, dtype::OBJECT);
  t.set_column("id_comentario", classificados.column("id_texto").cells, dtype::OBJECT);
  t.set_column("comentario_anonimizado", classificados.column("texto_limpo").cells, dtype::OBJECT);
  t.set_column("id_video", std::vector<Value>(n, Value("removido na saída anonimizada")), dtype::OBJECT);
  t.set_column("observacao_analitica", std::vector<Value>(n, Value("Revisar qualitativamente")), dtype::OBJECT);
  return t;
}

std::string tabela_em_texto(const RecordTable& tabela) {
  if (tabela.empty()) return "Nenhuma categoria detectada.";
  std::vector<std::vector<std::string>> linhas{tabela.column_names()};
  for (size_t i = 0; i < tabela.rows(); ++i) {
    std::vector<std::string> linha;
    for (size_t c = 0; c < tabela.cols(); ++c) linha.push_back(_texto(tabela.at(i, c)));
    linhas.push_back(std::move(linha));
  }
  // The heading row counts towards the widths too, so a column is at least as wide as its name.
  std::vector<size_t> largura(tabela.cols(), 0);
  for (const auto& linha : linhas)
    for (size_t c = 0; c < linha.size(); ++c) largura[c] = std::max(largura[c], comprimento(linha[c]));
  std::string texto;
  for (const auto& linha : linhas) {
    if (!texto.empty()) texto += "\n";
    for (size_t c = 0; c < linha.size(); ++c) {
      if (c > 0) texto += " ";
      // Padding goes in front, which aligns the text to the right: "medo" under the heading
      // "categoria" gets five spaces. Width and padding must use the same measure, or the unsigned
      // subtraction could wrap round to a huge number.
      texto += std::string(largura[c] - comprimento(linha[c]), ' ') + linha[c];
    }
  }
  return texto;
}

}  // namespace corvela::ensaio
