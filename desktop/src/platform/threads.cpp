// Threads on pthreads, since std::thread cannot choose a stack size; each notes
// its stack bounds and takes an alternate signal stack before its body runs,
// and what escapes the body goes to the hook.
#include "platform/threads.hpp"

#include <pthread.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <atomic>
#include <csignal>
#include <cstring>
#include <memory>

namespace torven {

namespace {

// Large enough for the crash handler's buffers and calls.
constexpr std::size_t signal_stack_bytes = 256 * 1024;
// The system keeps at most 15 bytes of a thread's name.
constexpr std::size_t system_name_bytes = 15;

// The guard below a thread's stack: glibc's guard page, or the main stack's gap of up to 1 MiB.
constexpr std::uintptr_t guard_reach_bytes = std::uintptr_t{1} << 20;
// An overflow's fault lands in the guard, or in the last frame's reach above its start.
constexpr std::uintptr_t frame_reach_bytes = 64 * 1024;

std::atomic<void (*)(std::exception_ptr)> escaped_exception_hook{nullptr};
thread_local std::string thread_name;
thread_local std::uintptr_t stack_low = 0;

struct ThreadStart {
    std::string name;
    std::function<void()> body;
};

void* thread_main(void* raw) {
    std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(raw));
    thread_name = start->name;
    if (!thread_name.empty())
        pthread_setname_np(pthread_self(), thread_name.substr(0, system_name_bytes).c_str());
    note_stack_bounds();
    SignalStackScope signal_stack;
    try {
        start->body();
    } catch (...) {
        if (auto hook = escaped_exception_hook.load()) hook(std::current_exception());
    }
    return nullptr;
}

}  // namespace

static_assert(sizeof(pthread_t) <= sizeof(std::uintptr_t));

namespace {

tn::Result<pthread_t, std::string> start_thread(std::string name, std::size_t stack_bytes,
                                                std::function<void()> body, int detach_state) {
    pthread_attr_t attributes;
    if (int err = pthread_attr_init(&attributes); err != 0)
        return tn::unexpected(std::string(std::strerror(err)));
    int err = pthread_attr_setdetachstate(&attributes, detach_state);
    if (err == 0 && stack_bytes != default_stack_bytes)
        err = pthread_attr_setstacksize(&attributes, stack_bytes);
    auto start = std::make_unique<ThreadStart>(ThreadStart{std::move(name), std::move(body)});
    pthread_t thread;
    if (err == 0) err = pthread_create(&thread, &attributes, thread_main, start.get());
    pthread_attr_destroy(&attributes);
    if (err != 0) return tn::unexpected(std::string(std::strerror(err)));
    start.release();  // the thread owns it now
    return thread;
}

}  // namespace

tn::Result<void, std::string> start_detached_thread(std::string name, std::size_t stack_bytes,
                                                    std::function<void()> body) {
    auto started = start_thread(std::move(name), stack_bytes, std::move(body), PTHREAD_CREATE_DETACHED);
    if (!started) return tn::unexpected(std::move(started.error()));
    return {};
}

tn::Result<ThreadHandle, std::string> start_joinable_thread(std::string name, std::size_t stack_bytes,
                                                            std::function<void()> body) {
    auto started = start_thread(std::move(name), stack_bytes, std::move(body), PTHREAD_CREATE_JOINABLE);
    if (!started) return tn::unexpected(std::move(started.error()));
    return ThreadHandle{static_cast<std::uintptr_t>(*started)};
}

void join_thread(ThreadHandle thread) {
    (void)pthread_join(static_cast<pthread_t>(thread.id), nullptr);
}

ThreadHandle current_thread() {
    return ThreadHandle{static_cast<std::uintptr_t>(pthread_self())};
}

void set_escaped_exception_hook(void (*hook)(std::exception_ptr)) {
    escaped_exception_hook.store(hook);
}

std::string current_thread_name() {
    if (static_cast<pid_t>(syscall(SYS_gettid)) == getpid()) return "main";
    return thread_name.empty() ? "unnamed" : thread_name;
}

void note_stack_bounds() {
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) return;
    void* low = nullptr;
    std::size_t size = 0;
    if (pthread_attr_getstack(&attributes, &low, &size) == 0)
        stack_low = reinterpret_cast<std::uintptr_t>(low);
    pthread_attr_destroy(&attributes);
}

bool is_near_stack_end(std::uintptr_t address) {
    if (stack_low == 0) return false;
    return address < stack_low + frame_reach_bytes && address + guard_reach_bytes >= stack_low;
}

SignalStackScope::SignalStackScope() {
    stack_t current{};
    if (sigaltstack(nullptr, &current) != 0 || (current.ss_flags & SS_DISABLE) == 0) return;
    void* memory =
        mmap(nullptr, signal_stack_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) return;
    stack_t wanted{};
    wanted.ss_sp = memory;
    wanted.ss_size = signal_stack_bytes;
    if (sigaltstack(&wanted, nullptr) != 0) {
        munmap(memory, signal_stack_bytes);
        return;
    }
    stack_ = memory;
}

SignalStackScope::~SignalStackScope() {
    if (stack_ == nullptr) return;
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    sigaltstack(&off, nullptr);
    munmap(stack_, signal_stack_bytes);
}

}  // namespace torven
