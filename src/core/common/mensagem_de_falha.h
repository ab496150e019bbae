#pragma once
// What a person reads when something fails: our own errors already speak
// Portuguese; the system's, the database's and the library's are translated
// into what happened and what to do.
#include <exception>
#include <string>
#include <system_error>

namespace corvela {

// The Portuguese message for any failure.
std::string mensagem_de_falha(const std::exception& e);
// The Portuguese description of a system error ("o disco está cheio", ...).
std::string descrever_erro_do_sistema(const std::error_code& codigo);
// The Portuguese message of a database failure with SQLite's result code.
std::string mensagem_do_banco(int codigo_sqlite, const std::string& detalhe);

}  // namespace corvela
