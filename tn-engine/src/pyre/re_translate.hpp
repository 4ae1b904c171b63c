// Python's pattern language to the engine's dialect: "\Z" becomes "\z", "$"
// without MULTILINE (from the flags or an inline "(?m)") becomes "end, or
// before a final newline", brackets inside a class are escaped, braces that
// are not a counted repetition become literals ("{,n}" gains its 0), the
// escapes \uXXXX, \UXXXXXXXX, \N{name} and \v become the character's \x{...},
// and a group extension that Python does not know is refused with Python's message.
// Everything else reaches the engine as written.
#pragma once
#include <string>
#include <string_view>

#include "tn/runtime_value.hpp"

namespace tn {

// Fails on a pattern that ends in one backslash, on an unknown group extension and on an unknown
// character name.
Result<std::string, RuntimeError> re_translate(std::string_view pattern, bool multiline);

}  // namespace tn
