// Native crashes on this system: the signals SIGSEGV, SIGBUS, SIGILL, SIGFPE
// and SIGABRT, caught on the thread's alternate stack. The reporter runs inside
// the signal handler, so it may only use async-signal-safe calls; afterwards the
// signal's default action ends the process as it would have without us.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace torven {

struct NativeCrash {
    int signal = 0;
    std::string_view signal_name;  // "SIGSEGV"
    std::string_view description;  // "access violation", or "stack overflow" for a fault at the stack's end
    std::uintptr_t address = 0;    // the instruction that faulted
};
using NativeCrashReporter = void (*)(const NativeCrash& crash);

// Installs the handler once; later calls change nothing.
void install_native_crash_handler(NativeCrashReporter reporter);
// Gives SIGABRT back to the system, for a stop that has written its own report.
void release_abort_signal();
// The file mapped at address as "{path} (offset 0x{:x})" from the file's base, or
// "unknown module"; async-signal-safe. Gives the text's length.
std::size_t faulting_module(std::uintptr_t address, char* out, std::size_t capacity);
// The name and description of the signals above ("SIGSEGV", "access violation").
std::string_view signal_name(int signal);
std::string_view signal_description(int signal);

}  // namespace torven
