// Everything after the signal is async-signal-safe: the faulting module is
// found by reading /proc/self/maps through a fixed window, and a second
// crashing thread sleeps while the first reports.
#include "platform/native_crash.hpp"

#include <fcntl.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>
#include <atomic>
#include <csignal>

#include "platform/fixed_text.hpp"
#include "platform/threads.hpp"

namespace torven {

namespace {

// Turns a fatal signal into a NativeCrash and hands it to the stored reporter, then lets the
// signal end the process. The reporter is stored before on_crash_signal is registered, and the
// handler runs on the crashing thread itself. From inside the handler the reporter can call
// faulting_module, which walks the process's mappings with MapsReader, parses them with read_hex
// and skip_field, and writes into the caller's buffer.
constexpr int crash_signals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

std::atomic<NativeCrashReporter> reporter_cell{nullptr};
std::atomic<bool> is_reporting{false};

// For SIGSEGV si_addr is the data address that was touched, so the instruction comes from the
// program counter saved in the context. Without a context, or on another architecture, si_addr
// stands in.
std::uintptr_t instruction_address(const siginfo_t* info, const void* context) {
#if defined(__x86_64__)
    if (context != nullptr)
        return static_cast<std::uintptr_t>(
            static_cast<const ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    if (context != nullptr)
        return static_cast<std::uintptr_t>(static_cast<const ucontext_t*>(context)->uc_mcontext.pc);
#endif
    return reinterpret_cast<std::uintptr_t>(info != nullptr ? info->si_addr : nullptr);
}

void on_crash_signal(int signal, siginfo_t* info, void* context) {
    // A second thread that crashes meanwhile waits for the first report to end the process.
    if (is_reporting.exchange(true)) {
        timespec pause{1, 0};
        for (;;) nanosleep(&pause, nullptr);
    }
    if (auto reporter = reporter_cell.load()) {
        NativeCrash crash;
        crash.signal = signal;
        crash.signal_name = signal_name(signal);
        const auto data_address = reinterpret_cast<std::uintptr_t>(info != nullptr ? info->si_addr : nullptr);
        // An overflow faults where the stack is touched while the instruction lies in ordinary
        // code, so the data address is tested, against the crashing thread's own bounds.
        crash.description = signal == SIGSEGV && is_near_stack_end(data_address)
                                ? std::string_view("stack overflow")
                                : signal_description(signal);
        crash.address = instruction_address(info, context);
        reporter(crash);
    }
    // The handler was installed with SA_RESETHAND: raised again, the signal takes
    // its default action once this handler returns.
    ::signal(signal, SIG_DFL);
    raise(signal);
}

// Reads /proc/self/maps line by line through a small window, so nothing is allocated.
class MapsReader {
  public:
    MapsReader() : fd_(open("/proc/self/maps", O_RDONLY | O_CLOEXEC)) {}
    ~MapsReader() {
        if (fd_ >= 0) close(fd_);
    }
    // The view points into buffer_ and holds only until the next call, as refill moves the bytes.
    bool next_line(std::string_view& line) {
        if (fd_ < 0) return false;
        for (;;) {
            for (std::size_t i = start_; i < end_; ++i) {
                if (buffer_[i] == '\n') {
                    line = std::string_view(buffer_ + start_, i - start_);
                    start_ = i + 1;
                    return true;
                }
            }
            if (!refill()) return false;
        }
    }

  private:
    bool refill() {
        std::size_t kept = end_ - start_;
        // With a full window read would be asked for 0 bytes, and its 0 would pass for the end of
        // the file.
        if (kept == sizeof buffer_) kept = 0;  // a line longer than the window is dropped
        // The unfinished line moves to the front: with start_ 4050 and end_ 4096, 46 bytes are
        // kept and up to 4050 are read behind them.
        for (std::size_t i = 0; i < kept; ++i) buffer_[i] = buffer_[start_ + i];
        start_ = 0;
        end_ = kept;
        ssize_t got = read(fd_, buffer_ + end_, sizeof buffer_ - end_);
        if (got <= 0) return false;
        end_ += static_cast<std::size_t>(got);
        return true;
    }
    int fd_;
    char buffer_[4096];
    std::size_t start_ = 0, end_ = 0;
};

// Takes lowercase hex digits off the front of text: "1f-2a" gives 1 * 16 + 15 = 31 and leaves
// "-2a". Without a digit the value is 0 and text stays as it was.
std::uint64_t read_hex(std::string_view& text) {
    std::uint64_t value = 0;
    while (!text.empty()) {
        char c = text.front();
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else
            break;
        value = value * 16 + digit;
        text.remove_prefix(1);
    }
    return value;
}

void skip_field(std::string_view& text) {
    while (!text.empty() && text.front() != ' ') text.remove_prefix(1);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
}

}  // namespace

void install_native_crash_handler(NativeCrashReporter reporter) {
    if (reporter_cell.exchange(reporter) != nullptr) return;
    // The first thread's alternate stack lives as long as the process.
    static SignalStackScope main_signal_stack;
    note_stack_bounds();
    struct sigaction action {};
    action.sa_sigaction = on_crash_signal;
    // SA_ONSTACK lets the handler run when the thread's own stack is used up; SA_SIGINFO brings
    // the fault address and the context.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : crash_signals) sigaction(signal, &action, nullptr);
}

void release_abort_signal() {
    ::signal(SIGABRT, SIG_DFL);
}

std::size_t faulting_module(std::uintptr_t address, char* out, std::size_t capacity) {
    // "start-end perms offset dev inode   path"
    MapsReader maps;
    std::string_view line;
    while (maps.next_line(line)) {
        std::string_view rest = line;
        const std::uint64_t start = read_hex(rest);
        if (rest.empty() || rest.front() != '-') continue;
        rest.remove_prefix(1);
        const std::uint64_t end = read_hex(rest);
        if (address < start || address >= end) continue;
        // read_hex stopped at the blank after the end address, so the first call only eats that
        // blank and the second passes the permissions. After the offset it is the same again:
        // blank, device, inode.
        skip_field(rest);
        skip_field(rest);
        const std::uint64_t offset = read_hex(rest);
        skip_field(rest);
        skip_field(rest);
        skip_field(rest);
        // Anonymous memory and names such as [stack] have no file. Mappings do not overlap, so no
        // later line could match.
        if (rest.empty() || rest.front() != '/') break;
        FixedText<1024> text;
        // The offset counts from the file's base: address 0x5234 in a mapping that starts at
        // 0x5000 with offset 0x1000 gives 0x1234.
        text.add(rest).add(" (offset 0x").add_hex(address - (start - offset)).add(")");
        std::size_t n = 0;
        // One byte is held back for the NUL, so capacity must be at least 1; a longer text is cut.
        for (; n + 1 < capacity && n < text.view().size(); ++n) out[n] = text.view()[n];
        out[n] = '\0';
        return n;
    }
    constexpr std::string_view unknown = "unknown module";
    std::size_t n = 0;
    for (; n + 1 < capacity && n < unknown.size(); ++n) out[n] = unknown[n];
    out[n] = '\0';
    return n;
}

std::string_view signal_name(int signal) {
    switch (signal) {
        case SIGSEGV: return "SIGSEGV";
        case SIGBUS: return "SIGBUS";
        case SIGILL: return "SIGILL";
        case SIGFPE: return "SIGFPE";
        case SIGABRT: return "SIGABRT";
        default: return "signal";
    }
}

std::string_view signal_description(int signal) {
    switch (signal) {
        case SIGSEGV: return "access violation";
        case SIGBUS: return "bus error";
        case SIGILL: return "illegal instruction";
        case SIGFPE: return "arithmetic exception";
        case SIGABRT: return "abort";
        default: return "signal";
    }
}

}  // namespace torven
