#pragma once
// Warnings about the user's own files (a credentials file others could read,
// a projects list kept aside, an operations log that cannot be written): they
// never stop the work, so they are not errors. They always go to the
// diagnostic output; a window that wants to show them installs a receiver.
#include <functional>
#include <string>
#include <string_view>

namespace corvela {

using ReceptorDeAvisos = std::function<void(const std::string&)>;

// Writes "Aviso: …" to stderr and hands the text to the receiver, if any. Thread-safe.
void emitir_aviso(std::string_view texto);
// Installs the receiver (an empty one removes it) and returns the previous one.
// It may be called on any thread.
ReceptorDeAvisos definir_receptor_de_avisos(ReceptorDeAvisos receptor);

}  // namespace corvela
