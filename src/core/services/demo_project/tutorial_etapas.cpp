/*
 * Takes one snapshot of the demonstration from the project store and turns it into short
 * Portuguese guidance for a stage screen. ler_conteudo_demonstracao makes all the store queries,
 * and the contem_* functions then format the resulting struct without going back to the store. A
 * static table ties a screen name to two fixed sentences and one of those formatters, and both
 * public lookups walk it. Versions are found by the stage names the build writes, so a stage with
 * no stored version yields a null pointer and a placeholder sentence instead of an error.
 */
#include "services/demo_project/tutorial_etapas.h"

#include <algorithm>
#include <functional>
#include <set>

#include "common/celula.h"
#include "services/demo_project/etapas_demonstracao.h"
#include "services/project_store/project_store.h"

namespace corvela {

namespace {

using Contagens = std::vector<std::pair<std::string, int64_t>>;

// The singular is used for exactly 1, so zero takes the plural: 0 gives "0 registros" and 1 gives
// "1 registro". Adjectives must agree too, which is why callers pass whole phrases in both forms.
std::string quantos(int64_t n, const char* singular, const char* plural) {
  return std::to_string(n) + " " + (n == 1 ? singular : plural);
}

std::string citado(const std::string& nome) { return "“" + nome + "”"; }

// The newest version stored under a stage.
const VersaoDataset* versao_da_etapa(const ConteudoDemonstracao& c, const char* etapa) {
  const VersaoDataset* achada = nullptr;
  // The loop does not stop at a match: a later entry replaces an earlier one, so the result is the
  // newest only while c.versoes runs from oldest to newest. The pointer refers into that vector
  // and lasts only while the vector is left unchanged.
  for (const VersaoDataset& v : c.versoes)
    if (v.etapa == etapa) achada = &v;
  return achada;
}

// Takes the first version flagged active, or null when none is, so callers must test the pointer.
// It is borrowed from c.versoes.
const VersaoDataset* versao_ativa(const ConteudoDemonstracao& c) {
  for (const VersaoDataset& v : c.versoes)
    if (v.ativa) return &v;
  return nullptr;
}

// Totals whatever number the criterion reads from a version, across the whole project: versions
// with 0, 4 and 2 decisions give 6, and an empty list gives 0.
template <class Criterio>
int64_t somar(const ConteudoDemonstracao& c, Criterio valor) {
  int64_t total = 0;
  for (const VersaoDataset& v : c.versoes) total += valor(v);
  return total;
}

// "educação: 3, mobilidade: 6".
std::string por_valor(const Contagens& contagens) {
  std::string texto;
  for (const auto& [valor, n] : contagens) {
    // The separator goes in front of an entry, and an empty text marks the first one. This works
    // because even an entry with no name adds some text.
    if (!texto.empty()) texto += ", ";
    // An empty value still needs a visible label: the pair ("", 2) is written as "sem valor: 2".
    texto += (valor.empty() ? std::string("sem valor") : valor) + ": " + std::to_string(n);
  }
  return texto;
}

const char* const SEM_ETAPA = "Esta etapa ainda não tem resultado guardado na demonstração.";

std::string contem_versoes(const ConteudoDemonstracao& c) {
  // A version without a parent adds no lineage link, so a chain of five versions with a single
  // root reads as 5 versions and 4 relations.
  const int64_t linhagens = std::count_if(c.versoes.begin(), c.versoes.end(), [](const auto& v) { return v.pai; });
  std::string texto = quantos(static_cast<int64_t>(c.versoes.size()), "versão do dataset", "versões do dataset") +
                      ", ligadas por " + quantos(linhagens, "relação", "relações") + " de linhagem";
  // With no active version the clause is left out and the sentence closes right after the lineage
  // count.
  if (const VersaoDataset* ativa = versao_ativa(c))
    texto += "; a ativa é " + citado(ativa->nome) + ", com " + quantos(ativa->registros, "registro", "registros");
  return texto + ".";
}

std::string contem_coleta(const ConteudoDemonstracao& c) {
  const VersaoDataset* v = versao_da_etapa(c, demonstracao::ETAPA_COLETA);
  if (!v) return SEM_ETAPA;
  return "A coleta simulada já trouxe " + quantos(v->registros, "registro sintético", "registros sintéticos") +
         ", guardados como " + citado(v->nome) + ".";
}

std::string contem_limpeza(const ConteudoDemonstracao& c) {
  const VersaoDataset* v = versao_da_etapa(c, demonstracao::ETAPA_LIMPEZA);
  if (!v) return SEM_ETAPA;
  // Only the name and the count come from the project. What is said about URLs, authors and the
  // original text is fixed, so a change in what the cleaning stage does has to be repeated here.
  return citado(v->nome) + " guarda " + quantos(v->registros, "registro", "registros") +
         " sem URLs e com autores anonimizados; o texto original continua preservado.";
}

std::string contem_dicionario(const ConteudoDemonstracao& c) {
  // The test is on the dictionary's information, not on its terms: an active dictionary without
  // terms still gets its sentence, ending in "0 termos em 0 categorias".
  if (c.dicionario.empty()) return SEM_ETAPA;
  return "O dicionário " + citado(_texto(c.dicionario.get("name"))) + " (versão " +
         _texto(c.dicionario.get("version")) + ") tem " + quantos(c.termos, "termo", "termos") + " em " +
         quantos(c.categorias_dicionario, "categoria", "categorias") + ".";
}

std::string contem_classificacao(const ConteudoDemonstracao& c) {
  const VersaoDataset* v = versao_da_etapa(c, demonstracao::ETAPA_CLASSIFICACAO);
  if (!v) return SEM_ETAPA;
  // The counts were read for this same stage's version, so the null test above also covers the
  // case where por_categoria_lexical was never filled.
  return citado(v->nome) + " tem " + quantos(v->registros, "registro classificado", "registros classificados") + ": " +
         por_valor(c.por_categoria_lexical) + ".";
}

std::string contem_amostragem(const ConteudoDemonstracao& c) {
  const VersaoDataset* v = versao_da_etapa(c, demonstracao::ETAPA_AMOSTRAGEM);
  if (!v) return SEM_ETAPA;
  // The number of strata is the number of different categoria_assistida values present in the
  // sample itself, so a category from which no record was drawn is not counted.
  std::string texto = citado(v->nome) + " tem " + quantos(v->registros, "registro sorteado", "registros sorteados") +
                      " de " + quantos(static_cast<int64_t>(c.por_estrato.size()), "estrato", "estratos") +
                      " de categoria_assistida";
  // The seed is optional in the sentence: a null value drops the clause and leaves the rest
  // intact.
  if (const Value& semente = v->parametros.get("semente"); !semente.is_null()) texto += ", semente " + _texto(semente);
  return texto + ".";
}

std::string contem_exportacao(const ConteudoDemonstracao& c) {
  if (c.exportacoes.empty()) return "Nenhuma exportação registrada ainda.";
  std::string texto =
      quantos(static_cast<int64_t>(c.exportacoes.size()), "exportação registrada", "exportações registradas") + ":";
  // Each export ends in ";" and the last one is then overwritten by a full stop, as in "2
  // exportações registradas: csv em a.csv; docx em b.docx." The early return for an empty list
  // matters, because otherwise the colon would be overwritten.
  for (const ExportacaoRegistrada& e : c.exportacoes) texto += " " + e.format + " em " + e.path_relative + ";";
  texto.back() = '.';
  return texto;
}

// Decisions and AI analyses are summed over all versions here, unlike the AI and reliability
// sentences, which speak of a single version. There is no placeholder branch, since zeros read
// correctly.
std::string contem_relatorio(const ConteudoDemonstracao& c) {
  return "O diário metodológico tem " + quantos(c.eventos, "evento", "eventos") + "; o relatório reúne " +
         quantos(static_cast<int64_t>(c.versoes.size()), "versão", "versões") + ", " +
         quantos(somar(c, [](const auto& v) { return v.decisoes; }), "decisão humana", "decisões humanas") + " e " +
         quantos(somar(c, [](const auto& v) { return v.analises_ia; }), "análise de IA", "análises de IA") + ".";
}

// The number comes from the project's recorded events, not from listing the reports folder, so
// removing a file there does not change it.
std::string contem_exploratoria(const ConteudoDemonstracao& c) {
  return quantos(c.resultados_exploratorios, "resultado exploratório guardado", "resultados exploratórios guardados") +
         " na pasta reports do projeto.";
}

std::string contem_redes(const ConteudoDemonstracao& c) {
  const VersaoDataset* ativa = versao_ativa(c);
  if (!ativa) return SEM_ETAPA;
  std::string texto = "O dataset ativo " + citado(ativa->nome) + " tem " +
                      quantos(ativa->registros, "registro", "registros") + " de " +
                      quantos(c.fontes_do_ativo, "fonte fictícia", "fontes fictícias");
  // Replies are linked through the comentario_pai column, so its absence is announced beforehand
  // and an empty network does not look like a failure.
  if (!c.ativo_tem_respostas) texto += "; sem a coluna comentario_pai, a rede de respostas fica vazia";
  return texto + ".";
}

// The version the AI suggestions were recorded against.
const VersaoDataset* versao_com_ia(const ConteudoDemonstracao& c) {
  // Chosen by having AI analyses, not by stage name or active flag; if several versions have them,
  // the first in the list wins. Both the AI and the reliability sentences use this choice, so they
  // describe the same version.
  for (const VersaoDataset& v : c.versoes)
    if (v.analises_ia > 0) return &v;
  return nullptr;
}

std::string contem_ia(const ConteudoDemonstracao& c) {
  const VersaoDataset* v = versao_com_ia(c);
  if (!v) return SEM_ETAPA;
  return citado(v->nome) + " tem " + quantos(v->analises_ia, "sugestão de IA simulada", "sugestões de IA simulada") +
         " e " + quantos(v->decisoes, "decisão humana", "decisões humanas") +
         "; a tabela de resultados desta tela as mostra.";
}

std::string contem_confiabilidade(const ConteudoDemonstracao& c) {
  const VersaoDataset* v = versao_com_ia(c);
  if (!v) return SEM_ETAPA;
  return quantos(v->decisoes, "decisão humana", "decisões humanas") + " e " +
         quantos(v->analises_ia, "sugestão de IA", "sugestões de IA") + " estão registradas sobre " + citado(v->nome) +
         ".";
}

std::string contem_ensaio(const ConteudoDemonstracao& c) {
  // The front of the list stands for the start of the path, so this also relies on versions being
  // ordered from oldest to newest.
  const VersaoDataset* primeira = c.versoes.empty() ? nullptr : &c.versoes.front();
  const VersaoDataset* ativa = versao_ativa(c);
  if (!primeira || !ativa) return SEM_ETAPA;
  return "A demonstração já percorre o caminho que o ensaio repete: " +
         quantos(static_cast<int64_t>(c.versoes.size()), "versão", "versões") + ", de " + citado(primeira->nome) +
         " a " + citado(ativa->nome) + ".";
}

// One row of the tutorial. The fixed texts are string literals that live as long as the program,
// while contem is called at lookup time so that its sentence reflects the content passed in.
struct Entrada {
  const char* tela;
  const char* faz;
  const char* primeiro_passo;
  std::function<std::string(const ConteudoDemonstracao&)> contem;
};

// Built on the first call and shared afterwards. Row order is the order telas_do_tutorial returns,
// and the screen name is the lookup key, so renaming a screen means changing its row too. Button
// labels quoted in the texts are plain copies and need the same care.
const std::vector<Entrada>& entradas() {
  static const std::vector<Entrada> lista = {
      {"Versoes", "Lista cada versão guardada do dataset, de onde ela veio e quanto da pesquisa se apoia nela.",
       "Clique em uma versão da lista para ver seus detalhes e sua primeira página.", contem_versoes},
      {"Coleta",
       "Coleta comentários públicos do YouTube a partir de links, IDs de vídeos ou playlists; cada coleta vira uma "
       "nova versão.",
       "Abra “Dados do dataset” e clique em “Atualizar” para ver os registros já coletados.", contem_coleta},
      {"Tratamento",
       "Remove ruídos como URLs e anonimiza identificadores, criando uma versão derivada sem apagar a anterior.",
       "Clique em “Continuar com dataset ativo” e depois em “Gerar prévia de sugestões”.", contem_limpeza},
      {"Dicionario", "Organiza categorias, termos e observações que a classificação lexical vai procurar nos textos.",
       "Percorra a tabela de termos; “Salvar dicionário” grava uma nova versão numa cópia editável.",
       contem_dicionario},
      {"Classificacao", "Aplica o dicionário ao corpus tratado e marca em cada registro as categorias encontradas.",
       "Clique em “Classificar corpus” para aplicar o dicionário ao dataset ativo.", contem_classificacao},
      {"Amostragem", "Sorteia uma amostra estratificada por uma coluna, com semente registrada para reprodução.",
       "Escolha a coluna de estratificação e clique em “Gerar amostra”.", contem_amostragem},
      {"Exportacao", "Gera arquivos para Iramuteq, QDA Miner Lite, CSV, Excel ou DOCX a partir do dataset ativo.",
       "Escolha o formato e clique em “Exportar arquivo”.", contem_exportacao},
      {"Relatorio", "Reúne pergunta, fontes, versões, decisões e limitações num relatório metodológico DOCX.",
       "Clique em “Gerar relatório DOCX”.", contem_relatorio},
      {"AnaliseExploratoria",
       "Conta termos, n-gramas, hashtags, emojis e menções para apoiar a leitura descritiva do corpus.",
       "Clique em “Continuar com dataset ativo” e depois em “Executar análise exploratória”.", contem_exploratoria},
      {"Redes", "Mostra quem responde a quem, quem menciona quem e quem comenta em quais vídeos.",
       "Escolha o tipo de rede e clique em “Calcular rede”.", contem_redes},
      {"AnaliseIA",
       "Pede a um provedor de IA sugestões de categoria com justificativa; a decisão final é sempre do pesquisador.",
       "Veja na tabela de resultados as sugestões simuladas e a decisão humana de cada texto.", contem_ia},
      {"Confiabilidade", "Mede a concordância entre codificadores humanos e entre eles e a IA.",
       "Clique em “Gerar amostra” para sortear os textos da codificação dupla.", contem_confiabilidade},
      {"EnsaioMetodologico", "Valida o fluxo completo com um único vídeo, da coleta aos arquivos de análise.",
       "Informe o ID de um vídeo e clique em “Executar ensaio com vídeo informado”.", contem_ensaio},
  };
  return lista;
}

}  // namespace

ConteudoDemonstracao ler_conteudo_demonstracao(const ProjectStore& store) {
  ConteudoDemonstracao c;
  // Must be filled first: the stage and active-version searches below look in c.versoes. When one
  // of them finds nothing, its queries are skipped and the fields keep their empty or zero
  // defaults.
  c.versoes = store.versoes();
  c.dicionario = store.dicionario_ativo_info();
  const RecordTable termos = store.dicionario_ativo();
  c.termos = static_cast<int64_t>(termos.rows());
  std::set<std::string> categorias;
  // The set counts a repeated category once: terms under saúde, saúde and educação give 3 terms
  // but 2 categories.
  for (const Value& categoria : termos.column("categoria").cells) categorias.insert(_texto(categoria));
  c.categorias_dicionario = static_cast<int64_t>(categorias.size());
  if (const VersaoDataset* v = versao_da_etapa(c, demonstracao::ETAPA_CLASSIFICACAO))
    c.por_categoria_lexical = store.contar_por_valor(v->dataset_id, "categorias_lexicais");
  if (const VersaoDataset* v = versao_da_etapa(c, demonstracao::ETAPA_AMOSTRAGEM))
    c.por_estrato = store.contar_por_valor(v->dataset_id, "categoria_assistida");
  if (const VersaoDataset* ativa = versao_ativa(c)) {
    // There is one pair per different source_id, so the length of the list is the number of
    // sources; the counts themselves are not used.
    c.fontes_do_ativo = static_cast<int64_t>(store.contar_por_valor(ativa->dataset_id, "source_id").size());
    const std::vector<std::string> colunas = store.colunas_dataset(ativa->dataset_id);
    // Only the column's presence is checked, not whether any record has a value in it.
    c.ativo_tem_respostas = std::find(colunas.begin(), colunas.end(), "comentario_pai") != colunas.end();
  }
  c.exportacoes = store.exportacoes();
  const std::vector<Object> eventos = store.eventos();
  c.eventos = static_cast<int64_t>(eventos.size());
  // The match is on the exact text, accents included, so it must equal the name under which the
  // analysis is recorded. Project events keep that name under "event", whereas the journal used
  // without a project keeps it under "evento".
  c.resultados_exploratorios = std::count_if(
      eventos.begin(), eventos.end(), [](const Object& e) { return _texto(e.get("event")) == "análise exploratória"; });
  return c;
}

const std::vector<std::string>& telas_do_tutorial() {
  // Derived from the table once, so a row added there appears in this list without a second edit.
  static const std::vector<std::string> telas = [] {
    std::vector<std::string> nomes;
    for (const Entrada& e : entradas()) nomes.emplace_back(e.tela);
    return nomes;
  }();
  return telas;
}

// The name must match exactly, including case. Only the matching row's formatter runs, and the
// strings returned are the caller's own, so they outlive the content they were made from.
std::optional<OrientacaoEtapa> orientacao_da_etapa(std::string_view tela, const ConteudoDemonstracao& conteudo) {
  for (const Entrada& e : entradas())
    if (tela == e.tela) return OrientacaoEtapa{e.faz, e.primeiro_passo, e.contem(conteudo)};
  return std::nullopt;
}

}  // namespace corvela
