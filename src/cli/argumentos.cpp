/*
 * Turns a command's argument list into positionals and named option values, checked against that
 * command's declaration, and writes the command's help from the same declaration. The constructor
 * checks option names, missing values, repeats and the number of positionals, so the readers
 * afterwards only look things up in the stored map. Whether a value is a whole number is checked
 * later, when it is read as one. Failures are ValueError with a message meant for the user.
 */
#include "argumentos.h"

#include <charconv>

#include "common/errors.h"

namespace corvela::cli {

namespace {

const Opcao* achar(const Comando& c, const std::string& nome) {
  for (const auto& o : c.opcoes)
    if (o.nome == nome) return &o;
  return nullptr;
}

}  // namespace

Argumentos::Argumentos(const Comando& comando, const std::vector<std::string>& args) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A lone "--" or a single-dash word such as "-5" fails this test and is kept as a positional.
    if (a.size() > 2 && a.starts_with("--")) {
      std::string nome = a.substr(2);
      std::string valor;
      bool tem_igual = false;
      // Only the first '=' splits, so "--filtro=autor=ana" gives the name "filtro" and the value
      // "autor=ana".
      if (size_t igual = nome.find('='); igual != std::string::npos) {
        valor = nome.substr(igual + 1);
        nome = nome.substr(0, igual);
        tem_igual = true;
      }
      const Opcao* o = achar(comando, nome);
      // Every command accepts --json without declaring it; the empty entry is what makes
      // tem("json") true.
      if (nome == "json" && !o) {
        valores_["json"].push_back("");
        continue;
      }
      if (!o) throw ValueError("Opção desconhecida para " + comando.nome + ": --" + nome);
      if (o->metavar.empty()) {
        valores_[nome].push_back("");
        continue;
      }
      if (!tem_igual) {
        if (i + 1 >= args.size()) throw ValueError("A opção --" + nome + " precisa de um valor (" + o->metavar + ").");
        // The next word is taken as it is, so a value may begin with a dash, as in "--semente -5".
        valor = args[++i];
      }
      if (!o->repetivel && valores_.count(nome))
        throw ValueError("A opção --" + nome + " foi informada mais de uma vez.");
      valores_[nome].push_back(valor);
    } else {
      posicionais_.push_back(a);
    }
  }
  // With a last name ending in "...", only the minimum is enforced; otherwise the declared names
  // also set the maximum.
  bool resto = !comando.posicionais.empty() && comando.posicionais.back().ends_with("...");
  if (posicionais_.size() < comando.minimo_posicionais)
    throw ValueError("Argumentos insuficientes. Uso: corvela-cli " + comando.nome + " " + comando.uso);
  if (!resto && posicionais_.size() > comando.posicionais.size())
    throw ValueError("Argumentos demais. Uso: corvela-cli " + comando.nome + " " + comando.uso);
}

std::optional<std::string> Argumentos::valor(const std::string& nome) const {
  auto it = valores_.find(nome);
  if (it == valores_.end() || it->second.empty()) return std::nullopt;
  return it->second.back();
}

std::string Argumentos::valor_ou(const std::string& nome, const std::string& padrao) const {
  return valor(nome).value_or(padrao);
}

std::string Argumentos::obrigatorio(const std::string& nome) const {
  auto v = valor(nome);
  if (!v) throw ValueError("Informe --" + nome + ".");
  return *v;
}

long long Argumentos::inteiro_obrigatorio(const std::string& nome) const {
  auto v = inteiro(nome);
  if (!v) throw ValueError("Informe --" + nome + ".");
  return *v;
}

const std::vector<std::string>& Argumentos::valores(const std::string& nome) const {
  static const std::vector<std::string> nenhum;
  auto it = valores_.find(nome);
  return it == valores_.end() ? nenhum : it->second;
}

std::optional<long long> Argumentos::inteiro(const std::string& nome) const {
  auto v = valor(nome);
  if (!v) return std::nullopt;
  long long n = 0;
  auto r = std::from_chars(v->data(), v->data() + v->size(), n);
  // from_chars stops at the first character that is not a digit, so "12abc" parses as 12 and only
  // the pointer test refuses it. An empty or overflowing value sets the error code.
  if (r.ec != std::errc() || r.ptr != v->data() + v->size())
    throw ValueError("A opção --" + nome + " deve ser um número inteiro.");
  return n;
}

std::string texto_de_ajuda(const Comando& c) {
  std::string t = "Uso: corvela-cli " + c.nome + (c.uso.empty() ? "" : " " + c.uso) + "\n\n" + c.resumo + "\n";
  if (!c.opcoes.empty()) {
    t += "\nOpções:\n";
    for (const auto& o : c.opcoes) {
      std::string alvo = "  --" + o.nome + (o.metavar.empty() ? "" : " " + o.metavar);
      // Help texts start at column 28: "  --limite N" has 12 characters and gets 16 spaces, while
      // a label of 28 or more puts its help on the next line.
      if (alvo.size() < 28)
        alvo.append(28 - alvo.size(), ' ');
      else
        alvo += "\n" + std::string(28, ' ');
      t += alvo + o.ajuda + (o.repetivel ? " (pode repetir)" : "") + "\n";
    }
  }
  t += "  --json                    imprime um único documento JSON na saída padrão\n";
  return t;
}

}  // namespace corvela::cli
