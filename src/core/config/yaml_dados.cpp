/*
 * Turns a YAML document into plain values. converter walks the node tree recursively and hands
 * each scalar to escalar, which picks a type from the spelling, testing null, booleans, integers
 * and reals in turn and falling back to text. Parser errors leave as ValueError with a line
 * number.
 */
#include "config/yaml_dados.h"

#include <yaml-cpp/yaml.h>

#include <charconv>
#include <cmath>
#include <string>

#include "common/errors.h"
#include "common/regex.h"

namespace corvela {

namespace {

// Plain scalars follow the YAML 1.1 core resolution used by safe loaders.
Value escalar(const YAML::Node& no) {
  const std::string& s = no.Scalar();
  if (no.Tag() == "!") return Value(s);  // quoted: always text
  static const Regex nulo("^(~|null|Null|NULL)?$");
  static const Regex verdadeiro("^(true|True|TRUE|yes|Yes|YES|on|On|ON)$");
  static const Regex falso("^(false|False|FALSE|no|No|NO|off|Off|OFF)$");
  static const Regex inteiro("^[-+]?(0|[1-9][0-9_]*)$");
  static const Regex real(R"(^[-+]?([0-9][0-9_]*)?\.[0-9_]*([eE][-+][0-9]+)?$)");
  if (nulo.full_match(s)) return Value();
  if (verdadeiro.full_match(s)) return Value(true);
  if (falso.full_match(s)) return Value(false);
  std::string limpo;
  // from_chars accepts neither "_" nor a leading "+": +1_000 becomes 1000, and 1.5e+3 becomes
  // 1.5e3.
  for (char c : s)
    if (c != '_' && c != '+') limpo += c;
  if (inteiro.full_match(s)) {
    int64_t i = 0;
    auto r = std::from_chars(limpo.data(), limpo.data() + limpo.size(), i);
    // An integer too large for 64 bits fails here, matches no later pattern and ends as text. So
    // does 010, as the pattern allows no leading zero.
    if (r.ec == std::errc()) return Value(i);
  }
  // Digits are optional on both sides of the point, so a lone "." would match and is excluded.
  if (real.full_match(s) && s != ".") {
    double d = 0;
    auto r = std::from_chars(limpo.data(), limpo.data() + limpo.size(), d);
    if (r.ec == std::errc()) return Value(d);
  }
  if (s == ".inf" || s == ".Inf" || s == ".INF" || s == "+.inf") return Value(HUGE_VAL);
  if (s == "-.inf" || s == "-.Inf" || s == "-.INF") return Value(-HUGE_VAL);
  if (s == ".nan" || s == ".NaN" || s == ".NAN") return Value(std::nan(""));
  return Value(s);
}

Value converter(const YAML::Node& no) {
  switch (no.Type()) {
    case YAML::NodeType::Undefined:
    case YAML::NodeType::Null:
      return Value();
    case YAML::NodeType::Scalar:
      return escalar(no);
    case YAML::NodeType::Sequence: {
      List l;
      for (const auto& item : no) l.push_back(converter(item));
      return Value(std::move(l));
    }
    case YAML::NodeType::Map: {
      Object o;
      for (const auto& par : no) {
        Value chave = converter(par.first);
        // A key that resolves to another type keeps its spelling: yes: gives "yes", not true.
        std::string nome = chave.is_text() ? chave.as_text() : par.first.Scalar();
        // A repeated key keeps its first position and takes the later value.
        o.set(std::move(nome), converter(par.second));
      }
      return Value(std::move(o));
    }
  }
  return Value();
}

}  // namespace

Value ler_yaml_dados(std::string_view texto) {
  try {
    return converter(YAML::Load(std::string(texto)));
  } catch (const YAML::Exception& e) {
    // The parser counts lines from zero.
    throw ValueError("Arquivo YAML ilegível (linha " + std::to_string(e.mark.line + 1) + "): " + e.msg);
  }
}

}  // namespace corvela
