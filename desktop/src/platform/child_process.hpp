// Child programs started from an argument vector, never through a shell. Each
// standard stream is a pipe, the null device or the program's own; every pipe
// end is close-on-exec, so that no child holds another's pipe open. Every wait
// has a time limit, after which the child is killed and reaped.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tn/result.hpp"

namespace torven {

enum class ChildStream : std::uint8_t { Pipe, Null, Inherit };

struct ChildSpec {
    std::vector<std::string> argv;  // argv[0] without a "/" is looked up on the search path
    ChildStream input = ChildStream::Null, output = ChildStream::Null, error = ChildStream::Inherit;
};

// How a child ended: its exit code, or the signal that killed it.
struct ExitStatus {
    int code = 0;
    int signal = 0;  // 0 when the child exited
    bool success() const { return signal == 0 && code == 0; }
};
// "exit code: 3" (a code with its top bit set in hexadecimal, "0x..."), or "signal: 11 (SIGSEGV)".
std::string exit_status_text(const ExitStatus& status);

struct ChildOutcome {
    ExitStatus status;
    std::string output, error;  // what the piped streams gave
    bool timed_out = false;     // the limit passed: the child was killed
};

class ChildProcess {
  public:
    // The error is the system's reason, e.g. "No such file or directory".
    static tn::Result<ChildProcess, std::string> start(const ChildSpec& spec);

    ChildProcess(ChildProcess&& other) noexcept;
    ChildProcess& operator=(ChildProcess&& other) noexcept;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    // A child not waited for: its input is closed and a thread of its own reaps it,
    // killing it when it has not ended within the drop limit.
    ~ChildProcess();

    // Writes all bytes to the input pipe, draining the output pipes meanwhile. Fails
    // with the system's reason ("Broken pipe"), "the input is closed", or
    // "no progress for {} s" when the child took nothing for that long.
    tn::Result<void, std::string> write_input(std::string_view bytes, std::chrono::milliseconds stall_limit);
    void close_input();
    bool input_open() const { return in_ >= 0; }

    // Feeds the rest of the input, closes it, drains the outputs and waits for the end;
    // past the limit the child is killed and reaped, and timed_out is set.
    tn::Result<ChildOutcome, std::string> finish(std::string_view input, std::chrono::milliseconds limit);

    // The output pipe read as it comes, for a child that runs as long as it takes:
    // the bytes put into the buffer, 0 at its end (the pipe is then closed), or the
    // system's reason.
    bool has_output() const { return out_ >= 0; }
    tn::Result<std::size_t, std::string> read_output(char* buffer, std::size_t size);
    // Closes the pipes and waits for the end, without a limit.
    tn::Result<ExitStatus, std::string> wait();
    // Kills the child at once and reaps it.
    void kill_now();

    pid_t pid() const { return pid_; }

  private:
    ChildProcess() = default;
    void drain_ready(int timeout_ms);
    void release();

    pid_t pid_ = -1;
    int in_ = -1, out_ = -1, err_ = -1;
    std::string output_, error_;
};

// Starts the child and finishes it with the input; the error is the start's.
tn::Result<ChildOutcome, std::string> run_child(const ChildSpec& spec, std::string_view input,
                                                std::chrono::milliseconds limit);

// How long a dropped child may take to end by itself before it is killed.
constexpr std::chrono::seconds child_drop_limit{300};

}  // namespace torven
