#pragma once
// Text bound for a terminal: a file or project name can hold control
// characters, and printed raw they would drive the terminal (retitle it, clear
// the screen, move the cursor). Every name and path printed goes through here.
#include <string>
#include <string_view>

namespace corvela {

// Control characters (C0, DEL, C1) and bytes that are not UTF-8 written as
// \xNN (C1 as \u0080 … \u009f); everything else as it is.
std::string para_terminal(std::string_view texto);
// The same, keeping line breaks: for messages of several lines.
std::string mensagem_para_terminal(std::string_view texto);
// A JSON document as the writer made it (C0 already escaped), with DEL and C1
// written as JSON's own \u escapes, so it still reads back as the same data;
// bytes that are not UTF-8 become U+FFFD.
std::string json_para_terminal(std::string_view json);

}  // namespace corvela
