#pragma once
// Command-line options of corvela-cli: positional arguments, "--nome valor"
// options (repeatable), and "--flag" switches.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace corvela::cli {

struct Opcao {
  std::string nome;     // without the leading "--"
  std::string metavar;  // "" for a switch
  std::string ajuda;
  bool repetivel = false;
};

struct Comando {
  std::string nome;
  std::string uso;  // positional part, e.g. "PROJETO ARQUIVO"
  std::string resumo;
  std::vector<std::string> posicionais;  // names; a trailing "..." name takes the rest
  size_t minimo_posicionais = 0;
  std::vector<Opcao> opcoes;
};

class Argumentos {
 public:
  // Throws ValueError (exit status 2) on an unknown option or a missing value.
  Argumentos(const Comando& comando, const std::vector<std::string>& args);

  const std::string& posicional(size_t i) const { return posicionais_.at(i); }
  size_t quantos_posicionais() const { return posicionais_.size(); }
  const std::vector<std::string>& posicionais() const { return posicionais_; }
  bool tem(const std::string& nome) const { return valores_.count(nome) > 0; }
  std::optional<std::string> valor(const std::string& nome) const;
  std::string valor_ou(const std::string& nome, const std::string& padrao) const;
  // The option's value, or ValueError "Informe --nome." when it was not given.
  std::string obrigatorio(const std::string& nome) const;
  const std::vector<std::string>& valores(const std::string& nome) const;
  // A whole number, or ValueError naming the option.
  std::optional<long long> inteiro(const std::string& nome) const;
  // A whole number that must be given.
  long long inteiro_obrigatorio(const std::string& nome) const;
  bool json() const { return tem("json"); }

 private:
  std::vector<std::string> posicionais_;
  std::map<std::string, std::vector<std::string>> valores_;
};

std::string texto_de_ajuda(const Comando& comando);

}  // namespace corvela::cli
