#pragma once
// The details text of one OpenRouter model record, as the model browser shows it.
#include <string>

#include "common/value.h"

namespace corvela {

std::string detalhes_do_modelo(const Object& modelo);

}  // namespace corvela
