// Loading the libraries of the program's own with the dynamic loader; a failure carries the
// loader's reason, so that the user is told why the window could not start.
#include "platform/loaded_library.hpp"

#include <dlfcn.h>

#include "platform/files.hpp"

namespace torven {

namespace {

std::string last_load_error() {
    const char* reason = ::dlerror();
    return reason != nullptr ? reason : "the system gave no reason";
}

}  // namespace

tn::Result<void*, std::string> load_library_beside_program(const std::string& file) {
    auto program = own_program_path();
    if (!program) return tn::unexpected("the program's own file is unknown: " + program.error());
    const std::string::size_type slash = program->rfind('/');
    const std::string path =
        (slash == std::string::npos ? std::string(".") : program->substr(0, slash)) + "/" + file;
    void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return tn::unexpected(last_load_error());
    return library;
}

tn::Result<void*, std::string> library_symbol(void* library, const char* name) {
    (void)::dlerror();
    void* address = ::dlsym(library, name);
    if (address == nullptr) return tn::unexpected(last_load_error());
    return address;
}

}  // namespace torven
