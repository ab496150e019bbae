#pragma once
// The shapes of the key vendor's credentials, fixed by the vendor: an API key
// starts with the first prefix; an OAuth authorisation code with the second;
// an OAuth client identifier ends with the domain suffix.
namespace corvela {

inline constexpr const char* PREFIXO_CHAVE_API = "AIza";
inline constexpr const char* PREFIXO_CODIGO_OAUTH = "4/";
inline constexpr const char* SUFIXO_CLIENT_ID_OAUTH = ".apps.googleusercontent.com";

}  // namespace corvela
