// Installation runs once however many callers ask, so every entry point may
// call it.
#include "symparse/formula_reader_install.hpp"

#include <mutex>

#include "sym/sym_functions.hpp"
#include "symparse/formula_reader.hpp"

namespace tn {

void install_formula_reader() {
    static std::once_flag once;
    std::call_once(once, [] {
        install_symbolic_algebra();
        set_formula_reader(parse_symbolic_input);
    });
}

}  // namespace tn
