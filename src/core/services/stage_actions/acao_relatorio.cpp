#include "services/stage_actions/acao_relatorio.h"

#include "common/celula.h"
#include "services/corpus/exportacao.h"
#include "services/project_store/project_store.h"
#include "services/stage_actions/acao_confiabilidade.h"
#include "services/stage_actions/saida_da_etapa.h"

namespace corvela {

namespace {

std::string entre_aspas_simples(std::string_view s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'' || c == '\\') out += '\\';
    out += c;
  }
  return out + "'";
}

std::string linhas(const Value& lista) {
  std::string out;
  if (!lista.is_list()) return out;
  for (const Value& v : lista.as_list()) {
    if (!out.empty()) out += '\n';
    out += _texto(v);
  }
  return out;
}

// One line per video and the totals, for the corpus's part of the report.
std::string texto_da_cobertura(const std::optional<Object>& cobertura) {
  if (!cobertura) return "Nenhuma cobertura de coleta registrada para o dataset ativo.";
  std::string out;
  for (const Value& v : cobertura->get("videos").as_list())
    out += _texto(v["video_id"]) + " (" + _texto(v["titulo"]) + "): " + _texto(v["coletados"]) + " comentários e " +
           _texto(v["respostas_coletadas"]) + " respostas de " +
           (v["esperados"].is_null() ? std::string("?") : _texto(v["esperados"])) + " esperados; " +
           _texto(v["situacao"]) + "\n";
  const Value& t = cobertura->get("totais");
  return out + "Total: " + _texto(t["coletados"]) + " comentários e " + _texto(t["respostas_coletadas"]) +
         " respostas de " + _texto(t["esperados"]) + " esperados em " + _texto(t["videos"]) + " vídeo(s); coleta " +
         _texto(cobertura->get("situacao")) + ".";
}

}  // namespace

std::string registro_em_linha(const Value& valor) {
  if (valor.is_object()) {
    std::string out = "{";
    bool primeiro = true;
    for (const auto& [k, v] : valor.as_object()) {
      if (!primeiro) out += ", ";
      primeiro = false;
      out += entre_aspas_simples(k) + ": " + registro_em_linha(v);
    }
    return out + "}";
  }
  if (valor.is_list()) {
    std::string out = "[";
    for (size_t i = 0; i < valor.as_list().size(); ++i) out += (i ? ", " : "") + registro_em_linha(valor.as_list()[i]);
    return out + "]";
  }
  if (valor.is_text()) return entre_aspas_simples(valor.as_text());
  if (valor.is_null()) return "None";
  return _texto(valor);
}

SecoesRelatorio secoes_relatorio(ProjectStore* store, const std::string& titulo, const std::string& pergunta,
                                 const std::string& criterios) {
  SecoesRelatorio secoes{
      {"Título do estudo", titulo}, {"Pergunta de pesquisa", pergunta}, {"Critérios e limitações", criterios}};
  if (!store) return secoes;
  Object resumo = store->resumo();
  Object contexto = store->contexto_relatorio();
  std::string linhagem = linhas(contexto.get("linhagem"));
  secoes.insert(
      secoes.end(),
      {{"Projeto", store->info().name},
       {"Dataset ativo", _texto(resumo.get("dataset")) + " (" + _texto(resumo.get("records")) + " registros)"},
       {"Cobertura da coleta", texto_da_cobertura(store->cobertura_da_coleta(store->active_dataset_id()))},
       {"Etapa atual", _texto(resumo.get("stage"))},
       {"Versão do esquema", std::to_string(store->info().schema_version)},
       {"Datasets no projeto", std::to_string(store->datasets().size())},
       {"Análises de IA registradas", _texto(contexto.get("quantidade_analises_ia"))},
       {"Decisões humanas registradas", _texto(contexto.get("quantidade_decisoes_humanas"))},
       {"Confiabilidade da codificação", secao_confiabilidade(*store)},
       {"Intervenção da IA", registro_em_linha(contexto.get("intervencao_ia"))},
       {"Eventos metodológicos", linhas(contexto.get("eventos"))},
       {"Linhagem dos datasets", linhagem.empty() ? "Não há derivações registradas." : linhagem}});
  return secoes;
}

std::filesystem::path gerar_relatorio_e_registrar(ProjectStore* store, const std::filesystem::path& destino,
                                                  const SecoesRelatorio& secoes) {
  recusar_saida_do_projeto(store, destino, "reports");
  std::filesystem::path escrito = gerar_relatorio_docx(destino, secoes);
  if (store && !store->active_dataset_id().empty())
    store->registrar_exportacao(store->active_dataset_id(), "DOCX", escrito);
  return escrito;
}

}  // namespace corvela
