#pragma once
// The fixed guidance texts of the "Sobre" menu.
namespace corvela {

extern const char* const TEXTO_AJUDA;
extern const char* const TEXTO_LICENCA;
extern const char* const TEXTO_DESENVOLVIMENTO;

}  // namespace corvela
