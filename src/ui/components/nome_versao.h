#pragma once
// How a dataset version is named to people: "Amostra estratificada · v3 · Amostragem".
#include <QString>
#include <cstdint>
#include <string>

namespace corvela {

// The stored stage with a capital first letter ("amostragem" → "Amostragem").
QString rotulo_etapa(const std::string& etapa);
QString nome_versao(const std::string& nome, int64_t versao, const std::string& etapa);

}  // namespace corvela
