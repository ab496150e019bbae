#pragma once
// The identifiers the store gives datasets, runs, exports and sources, as the
// window shows them: the first characters and "…", the whole one in a tooltip
// (and in the record panels, where it can be selected and copied).
#include <QString>
#include <string>

namespace corvela {

inline constexpr int CARACTERES_ID_CURTO = 8;

// "3f2a9c1e-77b0-4f51-…" → "3f2a9c1e…"; a short identifier stays whole.
QString id_curto(const QString& id);
QString id_curto(const std::string& id);
// The tooltip that gives the whole identifier behind a short one.
QString dica_id_completo(const QString& id);

}  // namespace corvela
