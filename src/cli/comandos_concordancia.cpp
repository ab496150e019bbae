// The reading tools: concordance, collocations and keyness, each the same
// stage action and the same declared options as the exploratory screen's tabs.
#include <ostream>

#include "comando.h"
#include "common/celula.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/acao_concordancia.h"
#include "services/stage_actions/acao_concordancia_dataset.h"

namespace corvela::cli {

namespace {

using Acao = LeituraFeita (*)(ProjectStore&, const PedidoLeitura&);

// The placeholder also decides how Argumentos parses the option: an empty one makes it a switch
// that takes no value, so only the Chave type may return "".
std::string metavar(const OpcaoAnalise& o) {
  switch (o.tipo) {
    case TipoOpcao::Inteiro:
      return "N";
    case TipoOpcao::Chave:
      return "";
    // The allowed values double as the placeholder: "a" and "b" give "a|b".
    case TipoOpcao::Escolha: {
      std::string v;
      for (const auto& valor : o.valores) {
        if (!v.empty()) v += '|';
        v += valor;
      }
      return v;
    }
    case TipoOpcao::Texto:
      break;
  }
  return o.nome == "coluna" || o.nome == "grupo" ? "COLUNA" : "TEXTO";
}

// Translates the options an analysis declares into command-line options and adds the two that all
// three commands share. Argumentos takes the first option that matches a name, so a declared
// option called "dataset" or "saida" would hide the ones added here.
std::vector<Opcao> opcoes_de(const std::vector<OpcaoAnalise>& declaradas) {
  std::vector<Opcao> opcoes;
  for (const auto& o : declaradas) opcoes.push_back({o.nome, metavar(o), o.ajuda});
  opcoes.push_back({"dataset", "ID", "dataset a ler (padrão: o ativo)"});
  opcoes.push_back({"saida", "ARQUIVO", "grava a tabela em .csv ou .xlsx e registra a exportação"});
  return opcoes;
}

// The way back from opcoes_de: collects what the user typed into the request, under the same
// declared names. Options that were not given are left out of the map rather than stored empty, so
// the action can tell them apart.
PedidoLeitura pedido_de(const Argumentos& a, const std::vector<OpcaoAnalise>& declaradas) {
  PedidoLeitura p;
  p.dataset_id = a.valor_ou("dataset", "");
  for (const auto& o : declaradas) {
    if (o.tipo == TipoOpcao::Chave) {
      // The map holds text, so a switch that is on travels as "1", and one that is off has no
      // entry.
      if (a.tem(o.nome)) p.valores[o.nome] = std::string(1, '1');
    } else if (auto v = a.valor(o.nome)) {
      p.valores[o.nome] = *v;
    }
  }
  if (auto saida = a.valor("saida")) p.saida = *saida;
  return p;
}

// Tab-separated, with a heading line: easy to read and to pipe.
void imprimir_tabela(Saida& s, const RecordTable& t) {
  const auto nomes = t.column_names();
  for (size_t c = 0; c < nomes.size(); ++c) s.out << (c ? "\t" : "") << nomes[c];
  s.out << "\n";
  for (size_t i = 0; i < t.rows(); ++i) {
    for (size_t c = 0; c < t.cols(); ++c) s.out << (c ? "\t" : "") << _texto(t.at(i, c));
    s.out << "\n";
  }
}

// Builds the function that runs a reading command from its stage action, its option declarations
// and its JSON keys. The lambda captures by copy because it is stored in the command list and runs
// long after this call has returned.
std::function<int(const Argumentos&, Saida&)> executar(Acao acao, const std::vector<OpcaoAnalise>& (*opcoes)(),
                                                       std::vector<std::string> chaves_json) {
  return [=](const Argumentos& a, Saida& s) {
    auto store = ProjectStore::open(a.posicional(0));
    const LeituraFeita feita = acao(*store, pedido_de(a, opcoes()));
    // The action runs once, whatever the output. --json takes precedence over the path of a
    // written file, and the table is printed only when there is neither.
    if (a.json())
      imprimir_json(s, Value(linhas_em_json(feita.tabela, chaves_json)));
    else if (feita.arquivo)
      s.out << feita.arquivo->string() << "\n";
    else
      imprimir_tabela(s, feita.tabela);
    return 0;
  };
}

}  // namespace

// Each entry names its options function twice, once to declare the options and once to read them
// back. Both must be the same function: an option declared but not read would be accepted on the
// command line and then never reach the action.
void registrar_comandos_concordancia(std::vector<DefinicaoComando>& l) {
  l.push_back({{"kwic",
                "PROJETO",
                "Concordância: cada ocorrência do termo com as palavras à esquerda e à direita no comentário.",
                {"PROJETO"},
                1,
                opcoes_de(OPCOES_KWIC())},
               executar(kwic_do_dataset, OPCOES_KWIC, COLUNAS_KWIC)});
  l.push_back({{"colocacoes",
                "PROJETO",
                "Colocações: palavras na janela do termo, com log-verossimilhança, informação mútua, t e Dice.",
                {"PROJETO"},
                1,
                opcoes_de(OPCOES_COLOCACOES())},
               executar(colocacoes_do_dataset, OPCOES_COLOCACOES,
                        {"palavra", "freq_coocorrencia", "freq_corpus", "ll", "pmi", "t", "dice"})});
  l.push_back({{"palavras-chave",
                "PROJETO",
                "Palavras-chave: palavras típicas de uma parte do corpus (G², log ratio, %DIFF, p).",
                {"PROJETO"},
                1,
                opcoes_de(OPCOES_PALAVRAS_CHAVE())},
               executar(palavras_chave_do_dataset, OPCOES_PALAVRAS_CHAVE,
                        {"palavra", "freq_alvo", "freq_referencia", "g2", "sinal", "log_ratio", "pct_diff", "p"})});
}

}  // namespace corvela::cli
