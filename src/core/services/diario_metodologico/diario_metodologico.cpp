/*
 * Keeps the methodological journal in two files that grow by one line per event, one in JSON and
 * one in plain text. registrar_evento scrubs the details, stamps the local time, appends to both
 * files under one lock and then notes the event's name in the operations log. Reading back uses
 * the JSON file alone: ler_eventos parses it line by line, and resumo_metodologico counts the
 * events it returns.
 */
#include "services/diario_metodologico/diario_metodologico.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>

#include "common/arquivos.h"
#include "common/celula.h"
#include "common/errors.h"
#include "common/json_text.h"
#include "common/tempo.h"
#include "common/unicode.h"
#include "config/arquivo_pessoal.h"
#include "config/config.h"
#include "services/auditoria/auditoria.h"

namespace fs = std::filesystem;

namespace corvela::diario {

namespace {

constexpr const char* kRemovida = "[REMOVIDA]";
constexpr const char* kOperacao = "diário metodológico";

ArquivoPessoal arquivo_jsonl() {
  return {caminho_dados() / "diario_metodologico.jsonl", "o diário metodológico", kLimiteDiario};
}
ArquivoPessoal arquivo_txt() {
  return {caminho_dados() / "diario_metodologico.txt", "o diário metodológico legível", kLimiteDiario};
}

// Folding case first lets "API_Key" match "key". The match is on any part of the name, so
// "keywords" is treated as sensitive too.
bool nome_sensivel(std::string_view nome) {
  std::string n = casefold(nome);
  for (const char* f : {"key", "chave", "token", "secret", "password", "senha"})
    if (n.find(f) != std::string::npos) return true;
  return false;
}

// The two key prefixes count only at the start, so a word such as "risk-free" is not taken for a
// key; "Bearer " counts anywhere, as in a header pasted whole.
bool texto_de_credencial(const std::string& t) {
  return t.starts_with("AIza") || t.starts_with("sk-") || t.find("Bearer ") != std::string::npos;
}

// Details of formato csv and linhas 60 end the line with "formato=csv; linhas=60"; without details
// it ends after the second bar.
std::string linha_legivel(const Object& registro) {
  std::string linha = registro.get("data_hora").as_text() + " | " + registro.get("evento").as_text() + " | ";
  bool primeiro = true;
  for (const auto& [nome, valor] : registro.get("dados").as_object()) {
    if (!primeiro) linha += "; ";
    primeiro = false;
    linha += nome + "=" + _texto(valor);
  }
  return linha;
}

// Both files are appended by whole lines; events come from the UI thread and from AI batches.
std::mutex& trava_diario() {
  static std::mutex m;
  return m;
}

}  // namespace

// Builds a scrubbed copy by recursion. A sensitive name replaces its whole value, even an object
// or list, without looking inside: {"senha": [1, 2], "itens": ["sk-abc", 3]} becomes {"senha":
// "[REMOVIDA]", "itens": ["[REMOVIDA]", 3]}.
Value _limpar_segredos(const Value& valor) {
  if (valor.is_object()) {
    Object limpo;
    for (const auto& [nome, v] : valor.as_object())
      limpo.set(nome, nome_sensivel(nome) ? Value(kRemovida) : _limpar_segredos(v));
    return Value(std::move(limpo));
  }
  if (valor.is_list()) {
    List limpa;
    for (const Value& v : valor.as_list()) limpa.push_back(_limpar_segredos(v));
    return Value(std::move(limpa));
  }
  if (valor.is_text() && texto_de_credencial(valor.as_text())) return Value(kRemovida);
  return valor;
}

Object registrar_evento(std::string_view evento, const Object& dados) {
  // Scrubbing comes before any write, so both files and the returned record hold the same cleaned
  // details.
  Object registro{
      {"data_hora", agora_local_iso()}, {"evento", std::string(evento)}, {"dados", _limpar_segredos(Value(dados))}};
  {
    // One lock spans both appends; with a lock for each, two threads could leave their events in a
    // different order in the two files.
    std::lock_guard<std::mutex> trava(trava_diario());
    anexar_arquivo_pessoal(arquivo_jsonl(), json_armazenado(Value(registro)) + "\n");
    anexar_arquivo_pessoal(arquivo_txt(), linha_legivel(registro) + "\n");
  }
  registrar_operacao(kOperacao, evento);
  return registro;
}

Object registrar_analise_ia(const Object& dados) { return registrar_evento("análise por IA", dados); }

std::vector<Object> ler_eventos() {
  std::vector<Object> registros;
  std::optional<std::string> lido = ler_arquivo_pessoal(arquivo_jsonl());
  if (!lido) return registros;
  const std::string& conteudo = *lido;
  size_t inicio = 0;
  for (int numero = 1; inicio < conteudo.size(); ++numero) {
    size_t fim = conteudo.find('\n', inicio);
    // A last line without a newline is still read, up to the end of the text. After a final
    // newline the loop stops, so no empty extra line is reported.
    if (fim == std::string::npos) fim = conteudo.size();
    std::string_view linha(conteudo.data() + inicio, fim - inicio);
    inicio = fim + 1;
    try {
      Value v = ler_json(linha);
      // Valid JSON that is not an object is raised as the same error, so it shares the warning and
      // skip below, and later lines are still read.
      if (!v.is_object()) throw ValueError("não é um objeto");
      registros.push_back(v.as_object());
    } catch (const ValueError&) {
      std::string aviso =
          "Linha " + std::to_string(numero) + " inválida no diário metodológico; o evento foi omitido da leitura.";
      std::fprintf(stderr, "RuntimeWarning: %s\n", aviso.c_str());
      registrar_operacao(kOperacao, aviso);
    }
  }
  return registros;
}

std::string resumo_metodologico() {
  std::vector<Object> registros = ler_eventos();
  if (registros.empty()) return "Ainda não há eventos registrados no diário metodológico.";
  // The map sorts by name, so the summary lists actions in byte order, not in the order they
  // happened. Records lacking an "evento" member are grouped under the literal name "evento".
  std::map<std::string, int> contagem;
  for (const Object& r : registros) {
    const Value& e = r.get("evento");
    contagem[r.contains("evento") ? _texto(e) : "evento"]++;
  }
  std::string texto = "Resumo metodológico do Corvela Lab\nEventos registrados: " + std::to_string(registros.size()) +
                      ".\nAções observadas:";
  for (const auto& [nome, n] : contagem) texto += "\n- " + nome + ": " + std::to_string(n);
  texto += "\nEste resumo descreve somente ações registradas no diário; não infere etapas que não foram executadas.";
  return texto;
}

}  // namespace corvela::diario
