#include "services/corpus/exportacao_iramuteq.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>

#include "common/unicode.h"
#include "platform/arquivo_saida.h"
#include "services/corpus/palavras.h"

namespace corvela {

namespace {

// Columns that become variables, when present, in table order.
constexpr std::array<std::string_view, 10> kVariaveisIramuteq = {"tipo",
                                                                 "curtidas",
                                                                 "respostas",
                                                                 "estrato_teste",
                                                                 "data_publicacao",
                                                                 "data_atualizacao",
                                                                 "termos_detectados",
                                                                 "termos_encontrados",
                                                                 "categorias_lexicais",
                                                                 "categorias_detectadas"};
constexpr std::array<std::string_view, 3> kIdentificadores = {"record_id", "id_texto", "comment_id"};
constexpr std::array<std::string_view, 2> kDatas = {"data_publicacao", "data_atualizacao"};

bool nulo(const Value& v) { return v.is_null() || (v.is_real() && std::isnan(v.as_real())); }

// Every character the tool's line reading breaks a line at.
bool quebra_de_linha(char32_t c) {
  return c == U'\n' || c == U'\r' || c == U'\x0b' || c == U'\x0c' || (c >= U'\x1c' && c <= U'\x1e') || c == U'\x85' ||
         c == U'\u2028' || c == U'\u2029';
}

bool espaco_ou_quebra(char32_t c) { return eh_espaco(c) || quebra_de_linha(c); }

// The tool splits a variable at its first "_": the name must have none.
std::string nome_da_variavel(std::string_view coluna) {
  std::string nome;
  for (char c : coluna)
    if (c != '_') nome += c;
  return nome;
}

// Where a white space or a line break may begin: an ASCII control or space, or
// the lead byte of U+0085, U+00A0, U+1680, U+2000–U+205F or U+3000. Every other
// byte is part of a character that is neither, and is copied as it stands.
bool pode_ser_espaco(unsigned char b) { return b <= 0x20 || b == 0xC2 || b == 0xE1 || b == 0xE2 || b == 0xE3; }

// The first white space or line break at or after `i`: where it begins (s.size()
// when there is none), the character, and in `fim` where it ends.
size_t proximo_espaco(std::string_view s, size_t i, size_t& fim, char32_t& c) {
  for (; i < s.size(); ++i) {
    if (!pode_ser_espaco(static_cast<unsigned char>(s[i]))) continue;
    fim = i;
    c = proximo_codigo(s, fim);
    if (espaco_ou_quebra(c)) return i;
    i = fim - 1;
  }
  return s.size();
}

// Appends `s`, each white space or line break replaced by what
// `trocar(caractere, bytes)` gives for it.
template <class Trocar>
void anexar_trocando_espacos(std::string& out, std::string_view s, Trocar&& trocar) {
  size_t fim = 0;
  char32_t c = 0;
  for (size_t i = 0; i < s.size(); i = fim) {
    size_t espaco = proximo_espaco(s, i, fim, c);
    out.append(s, i, espaco - i);
    if (espaco == s.size()) break;
    out += trocar(c, s.substr(espaco, fim - espaco));
  }
}

// One token: every white space and line break becomes "_".
void anexar_como_token(std::string& out, std::string_view s) {
  anexar_trocando_espacos(out, s, [](char32_t, std::string_view) { return std::string_view("_"); });
}

// A date-time is compared by its day: aaaa-mm-dd as written, in its own zone.
std::string_view valor_da_variavel(std::string_view coluna, const Value& v, std::string& reserva) {
  std::string_view texto = texto_celula(v, reserva);
  bool eh_data = std::find(kDatas.begin(), kDatas.end(), coluna) != kDatas.end();
  bool parece_dia = texto.size() >= 10 && texto[4] == '-' && texto[7] == '-';
  if ((v.is_datetime() || eh_data) && parece_dia) texto = texto.substr(0, 10);
  return texto;
}

// The text on one line, without the leading white space; a line that would
// open a text ("****") or a theme ("-*") gets a space after its first mark.
void anexar_texto_em_uma_linha(std::string& out, std::string_view s) {
  const size_t inicio_linha = out.size();
  anexar_trocando_espacos(out, s, [&](char32_t c, std::string_view espaco) {
    if (out.size() == inicio_linha) return std::string_view();
    return quebra_de_linha(c) ? std::string_view(" ") : espaco;
  });
  std::string_view linha(out.data() + inicio_linha, out.size() - inicio_linha);
  if (linha.starts_with("****") || linha.starts_with("-*")) out.insert(inicio_linha + 1, 1, ' ');
}

enum class Conteudo { vazio, sem_letras, com_palavras };

Conteudo conteudo_do_texto(std::string_view s) {
  bool visivel = false;
  for (size_t i = 0; i < s.size();) {
    char32_t c = proximo_codigo(s, i);
    if (eh_alfanumerico(c)) return Conteudo::com_palavras;
    visivel = visivel || !espaco_ou_quebra(c);
  }
  return visivel ? Conteudo::sem_letras : Conteudo::vazio;
}

}  // namespace

EscritorIramuteq::EscritorIramuteq(const std::filesystem::path& destino, const std::vector<std::string>& colunas,
                                   std::string_view coluna_texto)
    : saida_(std::make_unique<ArquivoSaida>(destino)), coluna_texto_(coluna_texto) {
  for (auto nome : kIdentificadores)
    if (std::find(colunas.begin(), colunas.end(), nome) != colunas.end()) identificadores_.emplace_back(nome);
  for (const std::string& c : colunas)
    if (c != coluna_texto &&
        std::find(kVariaveisIramuteq.begin(), kVariaveisIramuteq.end(), c) != kVariaveisIramuteq.end())
      variaveis_.emplace_back(c, nome_da_variavel(c));
}

EscritorIramuteq::~EscritorIramuteq() = default;

void EscritorIramuteq::escrever(const RecordTable& lote, const Acompanhamento& acompanhamento, size_t primeira,
                                size_t total) {
  auto coluna = [&](std::string_view nome) -> const Column* {
    int c = lote.column_index(nome);
    return c < 0 ? nullptr : &lote.columns()[static_cast<size_t>(c)];
  };
  std::vector<const Column*> identificadores;
  for (const std::string& nome : identificadores_)
    if (const Column* c = coluna(nome)) identificadores.push_back(c);
  std::vector<std::pair<const Column*, const std::string*>> variaveis;
  for (const auto& [nome, variavel] : variaveis_)
    if (const Column* c = coluna(nome)) variaveis.emplace_back(c, &variavel);
  const Column* texto = coluna(coluna_texto_);
  saida_->escrever_linhas(
      lote.rows(),
      [&](size_t inicio, size_t fim, std::string& out) {
        std::string celula, reserva;
        for (size_t l = inicio; l < fim; ++l) {
          std::string_view texto_da_linha = texto ? texto_celula(texto->cells[l], celula) : "";
          if (Conteudo c = conteudo_do_texto(texto_da_linha); c != Conteudo::com_palavras) {
            ++(c == Conteudo::vazio ? vazios_ : sem_letras_);
            continue;
          }
          out += "**** *id_";
          bool identificado = false;
          for (const Column* i : identificadores) {
            std::string_view id = texto_celula(i->cells[l], reserva);
            if (id.empty()) continue;
            anexar_como_token(out, id);
            identificado = true;
            break;
          }
          if (!identificado) out += "linha_" + std::to_string(primeira + l);
          out += ' ';
          bool primeira_variavel = true;
          for (const auto& [c, nome] : variaveis) {
            const Value& v = c->cells[l];
            if (nulo(v)) continue;
            if (!primeira_variavel) out += ' ';
            primeira_variavel = false;
            out += '*';
            out += *nome;
            out += '_';
            anexar_como_token(out, valor_da_variavel(c->name, v, reserva));
          }
          out += '\n';
          anexar_texto_em_uma_linha(out, texto_da_linha);
          out += '\n';
        }
      },
      acompanhamento, primeira, total);
}

IramuteqEscrito EscritorIramuteq::concluir() {
  saida_->fechar();
  return {vazios_, sem_letras_, saida_->hash()};
}

IramuteqEscrito escrever_iramuteq(const RecordTable& corpus, const std::filesystem::path& destino,
                                  std::string_view coluna_texto, const Acompanhamento& acompanhamento) {
  EscritorIramuteq escritor(destino, corpus.column_names(), coluna_texto);
  escritor.escrever(corpus, acompanhamento);
  return escritor.concluir();
}

}  // namespace corvela
