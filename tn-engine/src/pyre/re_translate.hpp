// Python's pattern language to the engine's dialect: "\Z" becomes "\z", "$"
// without MULTILINE (from the flags or an inline "(?m)") becomes "end, or
// before a final newline", brackets inside a class are escaped, braces that
// are not a counted repetition become literals ("{,n}" gains its 0), the
// escapes \uXXXX, \UXXXXXXXX, \N{name} and \v become the character's \x{...},
// \s is spelt out as str.isspace, the letters that python3's IGNORECASE alone
// matches to each other are written as a class of them,
// and a group extension or escape that Python does not know is refused with Python's message.
// Everything else reaches the engine as written.
#pragma once
#include <string>
#include <string_view>

#include "tn/runtime_value.hpp"

namespace tn {

// Fails on a pattern that ends in one backslash, on an unknown group extension and on an unknown
// character name; also where python3 refuses the pattern with a message and position of its own:
// an escape it does not know, an incomplete \x, \u or \U, a reference to a group not opened
// before or not yet closed, a repetition of nothing or of a repetition, bounds out of order, a
// parenthesis or class left open, a ")" that closes nothing, a name used twice, a class range
// running down, flags for the whole pattern after its start, and a look-behind of more than one
// width.
Result<std::string, RuntimeError> re_translate(std::string_view pattern, bool multiline, bool verbose = false,
                                               bool ignorecase = false);

}  // namespace tn
