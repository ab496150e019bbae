// Agreement between coders, and between the researcher and the AI: thin calls
// of the reliability stage actions.
#include <ostream>

#include "comando.h"
#include "common/celula.h"
#include "common/errors.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/acao_confiabilidade.h"
#include "services/stage_actions/confiabilidade_ia.h"

namespace corvela::cli {

namespace {

// Prints one line per measure, as "medida: valor", followed by the interval and the remark only
// where those cells have text.
void imprimir_tabela(Saida& s, const RecordTable& t) {
  for (size_t i = 0; i < t.rows(); ++i) {
    s.out << _texto(t.at(i, "medida")) << ": " << _texto(t.at(i, "valor"));
    for (const char* coluna : {"intervalo_95", "observacao"})
      if (!_texto(t.at(i, coluna)).empty()) s.out << "  " << _texto(t.at(i, coluna));
    s.out << "\n";
  }
}

// Compares coders from a file. The three required options are demanded here and not by the parser,
// since the same command with --ia does without them.
int entre_codificadores(const Argumentos& a, Saida& s, ProjectStore& store) {
  // The parameters are asked for by name through this function; an option that was not given comes
  // back as nullopt.
  ParametrosConfiabilidade p = parametros_confiabilidade([&](const std::string& nome) { return a.valor(nome); });
  std::optional<std::filesystem::path> saida;
  if (auto v = a.valor("saida")) saida = *v;
  auto r = avaliar_arquivo_e_registrar(&store, a.obrigatorio("arquivo"), a.obrigatorio("unidade"),
                                       separar_nomes(a.obrigatorio("codificadores")), p, saida);
  if (a.json()) {
    imprimir_json(s, Value(r.documento));
    return 0;
  }
  imprimir_tabela(s, tabela_de_medidas(r.resultado));
  s.out << "Discordâncias: " << r.resultado.discordancias.size() << "\n";
  return 0;
}

// Compares the researcher with the AI on a stored dataset. Of the shared parameters only bootstrap
// is passed on, so the others have no effect with --ia.
int com_ia(const Argumentos& a, Saida& s, ProjectStore& store) {
  ParametrosConfiabilidade p = parametros_confiabilidade([&](const std::string& nome) { return a.valor(nome); });
  auto r = avaliar_acordo_ia_e_registrar(store, a.valor_ou("dataset", ""), p.bootstrap);
  if (a.json()) {
    imprimir_json(s, Value(r.documento));
    return 0;
  }
  // A coefficient that could not be computed is null in the document, and its reason sits under
  // the same key in "indefinidas": a null "kappa_cohen" prints as "indefinido (reason)" instead of
  // an empty value.
  auto numero = [&](const char* chave) {
    const Value& v = r.documento.get(chave);
    return v.is_null() ? "indefinido (" + _texto(r.documento.get("indefinidas")[chave]) + ")" : _texto(v);
  };
  s.out << "Textos decididos: " << r.acordo.decididos << " de " << r.acordo.textos << "\n"
        << "Kappa de Cohen: " << numero("kappa_cohen") << "\n"
        << "Alfa de Krippendorff (nominal): " << numero("alfa_krippendorff") << "\n"
        << "Macro-F1: " << numero("macro_f1") << "\n";
  return 0;
}

// With --ia the file options are not read at all, even when they were given.
int confiabilidade(const Argumentos& a, Saida& s) {
  auto store = ProjectStore::open(a.posicional(0));
  return a.tem("ia") ? com_ia(a, s, *store) : entre_codificadores(a, s, *store);
}

}  // namespace

void registrar_comandos_confiabilidade(std::vector<DefinicaoComando>& l) {
  std::vector<Opcao> opcoes{
      {"arquivo", "CODIFICACOES", "CSV ou XLSX com uma linha por unidade e uma coluna por codificador"},
      {"unidade", "COLUNA", "coluna que identifica a unidade"},
      {"codificadores", "COL1,COL2", "colunas dos codificadores (célula vazia: não codificada)"},
      {"saida", "RELATORIO.xlsx", "planilha com os resultados e as discordâncias"},
      {"ia", "", "pesquisador contra a IA num resultado de IA (em vez de --arquivo)"},
      {"dataset", "ID", "com --ia: o resultado de IA (padrão: o dataset ativo)"}};
  // The remaining options come from the action's own declaration, the one that also supplies their
  // defaults. They must be added here, or Argumentos would refuse them as unknown before
  // parametros_confiabilidade could ask for them.
  for (const auto& o : opcoes_confiabilidade()) {
    std::string ajuda = o.ajuda + " (padrão: " + o.padrao + ")";
    // An option with fixed choices lists them before its default: the values "a" and "b" with
    // default "a" give "ajuda: a|b (padrão: a)".
    if (!o.valores.empty()) {
      std::string lista;
      for (const auto& v : o.valores) lista += (lista.empty() ? "" : "|") + v;
      ajuda = o.ajuda + ": " + lista + " (padrão: " + o.padrao + ")";
    }
    opcoes.push_back({o.nome, o.metavar, ajuda});
  }
  l.push_back({{"confiabilidade",
                "PROJETO",
                "Mede a concordância entre codificadores (ou entre o pesquisador e a IA) e a registra.",
                {"PROJETO"},
                1,
                opcoes},
               confiabilidade});
}

}  // namespace corvela::cli
