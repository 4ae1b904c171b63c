// Makes the typed-formula reader the one that the function S hands a str to.
// The symbolic functions sit below the reader, so the reader registers itself
// with them (sym/sym_functions.hpp) rather than being called by name.
#pragma once

namespace tn {

// Installs the symbolic algebra too; once per process, before any thread computes.
void install_formula_reader();

}  // namespace tn
