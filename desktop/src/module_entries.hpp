// A library of the program's own, loaded beside the program on first use, gives
// its table of entries through one C symbol. The table starts with its own size,
// so that a library of another build is refused rather than called wrongly; the
// messages become the window's start error or a broken installation's panic.
#pragma once
#include <fmt/format.h>
#include <string>

#include "platform/loaded_library.hpp"
#include "tn/result.hpp"

namespace torven {

template <class Entries>
tn::Result<const Entries*, std::string> load_module_entries(const char* file, const char* symbol_name) {
    auto library = load_library_beside_program(file);
    if (!library) return tn::unexpected(fmt::format("{} could not be loaded: {}", file, library.error()));
    auto symbol = library_symbol(*library, symbol_name);
    if (!symbol) return tn::unexpected(fmt::format("{} has no entries: {}", file, symbol.error()));
    using EntriesCall = const Entries* (*)();
    const Entries* entries = reinterpret_cast<EntriesCall>(*symbol)();
    if (entries == nullptr || entries->size != sizeof(Entries))
        return tn::unexpected(fmt::format("{} is of another build of the program", file));
    return entries;
}

// A library linked without binding its functions to itself would have taken the addresses of the
// program's forwarders, and every call would come back to them until the stack ran out.
inline std::string unbound_module_message(const char* file) {
    return fmt::format("{} calls the program's entries in place of its own", file);
}

}  // namespace torven
