#pragma once
// The marks the cleaning leaves where it removed an address, an e-mail, a
// mention or a telephone number. They stand for what was removed, so no
// count of words may take them for words.
#include <string_view>

namespace corvela {

inline constexpr std::string_view MARCA_URL = " [URL_REMOVIDA] ";
inline constexpr std::string_view MARCA_EMAIL = " [EMAIL_REMOVIDO] ";
inline constexpr std::string_view MARCA_USUARIO = " [USUARIO_REMOVIDO] ";
inline constexpr std::string_view MARCA_TELEFONE = " [TELEFONE_POSSIVEL_REMOVIDO] ";

// True for the word a mark becomes once tokenised and case-folded
// ("url_removida"), or for the mark's name as written ("URL_REMOVIDA").
inline bool e_marca_de_anonimizacao(std::string_view palavra) {
  for (std::string_view marca : {MARCA_URL, MARCA_EMAIL, MARCA_USUARIO, MARCA_TELEFONE}) {
    const std::string_view nome = marca.substr(2, marca.size() - 4);  // without " [" and "] "
    if (palavra.size() != nome.size()) continue;
    bool igual = true;
    for (size_t i = 0; i < nome.size() && igual; ++i)
      igual = palavra[i] == nome[i] || palavra[i] == static_cast<char>(nome[i] - 'A' + 'a');
    if (igual) return true;
  }
  return false;
}

}  // namespace corvela
