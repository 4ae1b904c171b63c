// Threads of the program with a stack size and a name of its choosing. Each
// thread gets an alternate signal stack, so that a crash report can still be
// written after its own stack has overflowed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>

#include "tn/result.hpp"

namespace torven {

constexpr std::size_t worker_stack_bytes = std::size_t{64} << 20;
constexpr std::size_t default_stack_bytes = 0;  // the system's own choice

// Starts body on a detached thread; an empty name leaves the thread unnamed. The
// error is the system's reason when the thread cannot be created.
tn::Result<void, std::string> start_detached_thread(std::string name, std::size_t stack_bytes,
                                                    std::function<void()> body);
// A thread that is joined; its stack stays until then.
struct ThreadHandle {
    std::uintptr_t id = 0;
};
// Starts body on a thread that join_thread ends; the error as above.
tn::Result<ThreadHandle, std::string> start_joinable_thread(std::string name, std::size_t stack_bytes,
                                                            std::function<void()> body);
// Waits until the thread has left the system, then frees its stack.
void join_thread(ThreadHandle thread);
// The calling thread's handle, as start_joinable_thread gave it.
ThreadHandle current_thread();
// Called on the thread with what escaped a body; the thread then ends quietly.
void set_escaped_exception_hook(void (*hook)(std::exception_ptr));

// "main" on the process's first thread, the name given at the start, else "unnamed".
std::string current_thread_name();

// Notes the calling thread's stack bounds, for is_near_stack_end; threads started
// here note theirs at once, the first thread when the crash handler is installed.
void note_stack_bounds();
// True when the address lies just past the low end of the calling thread's noted
// stack, where an overflow faults. Async-signal-safe.
bool is_near_stack_end(std::uintptr_t address);

// Gives the calling thread an alternate signal stack for as long as the scope
// lives, unless it has one already (the sanitizers bring their own).
class SignalStackScope {
  public:
    SignalStackScope();
    ~SignalStackScope();
    SignalStackScope(const SignalStackScope&) = delete;
    SignalStackScope& operator=(const SignalStackScope&) = delete;

  private:
    void* stack_ = nullptr;
};

}  // namespace torven
