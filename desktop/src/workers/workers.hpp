// The worker threads: each job runs on a thread of its own with a 64 MiB stack
// and reports back over a channel and a repaint request; the GUI thread never
// waits for the engine. A panic in a job leaves a crash report and becomes the
// user's message for an unexpected stop.
#pragma once
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/threads.hpp"
#include "program/crash_report.hpp"
#include "workers/channel.hpp"

namespace torven {

inline constexpr std::string_view compute_stopped_message =
    "This computation stopped unexpectedly. Try other inputs.";
inline constexpr std::string_view ask_stopped_message =
    "Reading this question stopped unexpectedly. Try other words.";

using Repaint = std::function<void()>;

// Starts job on an unnamed worker thread (64 MiB stack). When the thread cannot
// be started, on_start_failure runs on the calling thread instead, so that whoever
// waits for the job's message is answered with the usual failure.
void start_worker(std::function<void()> job, std::function<void()> on_start_failure,
                  std::size_t stack_bytes = worker_stack_bytes);
// Waits until no worker started here is running, at most for the timeout; the
// process's exit then finds no worker inside the engine's shared tables.
bool wait_for_workers(std::chrono::milliseconds timeout);
// The same before the process exits: a worker still running after the timeout does not end its
// thread when its job ends, but waits for the exit.
bool wait_for_workers_before_exit(std::chrono::milliseconds timeout);
// While one lives, every start_worker of the process fails as a thread that cannot
// be created does; the failure paths are tested with it.
class ScopedWorkerRefusal {
  public:
    ScopedWorkerRefusal();
    ~ScopedWorkerRefusal();
    ScopedWorkerRefusal(const ScopedWorkerRefusal&) = delete;
    ScopedWorkerRefusal& operator=(const ScopedWorkerRefusal&) = delete;
};

// Runs body; a panic is reported (crash report and log line) and gives none.
template <class T, class Body>
std::optional<T> run_guarded(Body&& body) {
    try {
        return body();
    } catch (...) {
        write_crash_report(panic_message(std::current_exception()));
        return std::nullopt;
    }
}

// Builds the engine's one-time tables (the subject model and the search's reading
// index) before the first question.
void warm_up();

// One line of the control mode's standard input, without its line break. A line
// that is not UTF-8 comes with its bad bytes replaced by U+FFFD, and marked, so
// that the driver refuses it rather than perform what is left of it.
struct ControlText {
    ControlText(std::string line, bool utf8 = true) : text(std::move(line)), is_utf8(utf8) {}
    ControlText(const char* line) : text(line) {}
    std::string text;
    bool is_utf8 = true;
    bool operator==(const ControlText&) const = default;
};
// A line, or none for the end of input.
using ControlLine = std::optional<ControlText>;
// Reads lines from the descriptor until its end, a read error or a stop on stop_fd
// (a ReadStop's, or -1 for none), sends each, then the end marker; stops at once
// when the receiver is gone. Requests a repaint after each message.
void stdin_reader(int fd, int stop_fd, const ChannelSender<ControlLine>& lines, const Repaint& repaint);

}  // namespace torven
