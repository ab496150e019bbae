#pragma once
// How far the AI agrees with the researcher: the texts the researcher decided,
// the AI's category against the researcher's final one, taking the researcher
// as the reference.
#include <cstdint>
#include <string>
#include <vector>

#include "common/value.h"
#include "services/confiabilidade/alfa_krippendorff.h"
#include "services/confiabilidade/kappa.h"

namespace corvela {

struct TextoDecidido {
  std::string id_texto;
  std::string categoria_ia;
  std::string categoria_pesquisador;
};

struct DesempenhoCategoria {
  std::string categoria;
  Medida precisao;   // of the AI's texts in the category, the share the researcher put there
  Medida revocacao;  // of the researcher's texts in the category, the share the AI found
  Medida f1;
  int64_t referencia = 0;  // texts the researcher put in the category
  int64_t previstos = 0;   // texts the AI put in the category
};

struct AcordoIA {
  int64_t textos = 0;     // every text of the AI result
  int64_t decididos = 0;  // those with a human decision
  Medida fracao_decidida;
  Medida concordancia;  // share of decided texts where both agree
  KappaCohen kappa;
  AlfaKrippendorff alfa;  // nominal
  std::vector<DesempenhoCategoria> por_categoria;
  Medida macro_f1;  // mean F1 over every category either side used
};

AcordoIA acordo_com_ia(const std::vector<TextoDecidido>& decididos, int64_t textos,
                       const OpcoesBootstrap& bootstrap = {});

Object acordo_em_json(const AcordoIA& a);

}  // namespace corvela
