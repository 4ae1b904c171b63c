// posix_spawn with pipes made close-on-exec: the child's ends are put on 0, 1 and 2
// by dup2, which clears the flag there alone, and every descriptor above 2 is closed. Children start with the
// default signal dispositions and an empty mask, whatever this program ignores or blocks.
#include "platform/child_process.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/threads.hpp"

// Starts a program with this process's environment, exchanges data with it through pipes and makes
// sure it is reaped. A child is started, optionally fed or read, and then ended by finishing,
// waiting or killing; one that is merely dropped is reaped in the background. The object's state
// is its process id and three pipe ends, each -1 once given up, and the methods test for that
// before using them. The parent's pipe ends are non-blocking, so the loops that feed and drain can
// watch several pipes and the clock together.
extern char** environ;

namespace torven {

namespace {

using Clock = std::chrono::steady_clock;

std::string system_text(int error) {
    return std::generic_category().message(error);
}

// Resets the caller's variable, so that closing twice does nothing; a stale number could by then
// belong to a file opened elsewhere.
void close_fd(int& fd) {
    if (fd >= 0) (void)::close(fd);
    fd = -1;
}

// A write into the input of a child that has ended raises SIGPIPE, whose default ends this whole
// process, whatever the caller ignores or not; the write's EPIPE already says it. The signal is held
// back on this thread for the write, and one that the write raised is taken before it is let through.
class BrokenPipeHeld {
  public:
    BrokenPipeHeld() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        // A SIGPIPE that was waiting before the write is not this guard's, so the destructor
        // leaves it pending.
        was_pending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_, &before_);
    }
    BrokenPipeHeld(const BrokenPipeHeld&) = delete;
    BrokenPipeHeld& operator=(const BrokenPipeHeld&) = delete;
    ~BrokenPipeHeld() {
        // The calls below may change errno; the value from before them is put back at the end.
        const int error = errno;
        sigset_t pending;
        sigpending(&pending);
        if (!was_pending_ && sigismember(&pending, SIGPIPE) == 1) {
            // A zero timeout takes the signal if it is there and does not wait for one.
            const timespec now{};
            while (sigtimedwait(&pipe_, nullptr, &now) < 0 && errno == EINTR) {
            }
        }
        // Only after the signal is taken: restoring the mask earlier would deliver it.
        pthread_sigmask(SIG_SETMASK, &before_, nullptr);
        errno = error;
    }

  private:
    sigset_t pipe_{};
    sigset_t before_{};
    bool was_pending_ = false;
};

// A child ended by a signal gets code 0 and that signal's number, so the signal has to be looked
// at before the code.
ExitStatus status_of(int raw) {
    if (WIFSIGNALED(raw)) return {0, WTERMSIG(raw)};
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 0};
}

// Waits up to the limit; past it the child is killed and reaped.
std::pair<ExitStatus, bool> reap(pid_t pid, Clock::time_point deadline) {
    // waitpid has no timeout, so the child is polled at growing intervals: 200 us, 400 us and so
    // on up to 20 ms. Short runs are noticed quickly and long ones cost little.
    auto pause = std::chrono::microseconds(200);
    for (;;) {
        int raw = 0;
        const pid_t done = ::waitpid(pid, &raw, WNOHANG);
        if (done == pid) return {status_of(raw), false};
        if (done < 0 && errno != EINTR) return {ExitStatus{-1, 0}, false};
        // Tested after waitpid, so even with a deadline already past, a child that has ended is
        // reported by its own status and not as killed.
        if (Clock::now() >= deadline) break;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(20000));
    }
    (void)::kill(pid, SIGKILL);
    int raw = 0;
    // SIGKILL cannot be caught, so this wait has no limit. The status is still the child's own if
    // it ended just before the signal.
    while (::waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
    }
    return {status_of(raw), true};
}

struct Pipe {
    int read = -1, write = -1;
};

tn::Result<Pipe, std::string> make_pipe() {
    int ends[2];
    // The flag is set as the pipe is made; with a separate call, a program started by another
    // thread in between could inherit the ends.
    if (::pipe2(ends, O_CLOEXEC) != 0) return tn::unexpected(system_text(errno));
    return Pipe{ends[0], ends[1]};
}

// The child's end of one stream: a pipe end, the null device, or nothing to do.
tn::Result<void, std::string> plan_stream(posix_spawn_file_actions_t& actions, ChildStream use, int target,
                                          bool child_reads, int& parent_end, std::vector<int>& child_ends) {
    // Here and for the null device the parent's end stays -1, which the other methods read as no
    // pipe.
    if (use == ChildStream::Inherit) return {};
    if (use == ChildStream::Null) {
        const int flags = child_reads ? O_RDONLY : O_WRONLY;
        if (int e = posix_spawn_file_actions_addopen(&actions, target, "/dev/null", flags, 0); e != 0)
            return tn::unexpected(system_text(e));
        return {};
    }
    auto pipe = make_pipe();
    if (!pipe) return tn::unexpected(pipe.error());
    const int child_end = child_reads ? pipe->read : pipe->write;
    parent_end = child_reads ? pipe->write : pipe->read;
    // Recorded before the next step can fail, so the caller closes it in either case.
    child_ends.push_back(child_end);
    if (int e = posix_spawn_file_actions_adddup2(&actions, child_end, target); e != 0)
        return tn::unexpected(system_text(e));
    return {};
}

}  // namespace

std::string exit_status_text(const ExitStatus& status) {
    if (status.signal != 0) {
        // The name comes without its prefix: signal 9 gives "KILL", shown as "signal: 9
        // (SIGKILL)".
        const char* name = sigabbrev_np(status.signal);
        return fmt::format("signal: {} (SIG{})", status.signal, name != nullptr ? name : "?");
    }
    const auto code = static_cast<std::uint32_t>(status.code);
    // Negative codes are shown as their 32 bits: -1 becomes 0xffffffff.
    if ((code & 0x80000000u) != 0) return fmt::format("exit code: 0x{:x}", code);
    return fmt::format("exit code: {}", status.code);
}

tn::Result<ChildProcess, std::string> ChildProcess::start(const ChildSpec& spec) {
    if (spec.argv.empty() || spec.argv[0].empty()) return tn::unexpected(std::string("no program named"));
    ChildProcess child;
    std::vector<int> child_ends;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const auto close_child_ends = [&] {
        for (int& fd : child_ends) close_fd(fd);
        posix_spawn_file_actions_destroy(&actions);
    };
    // The actions run in the child in the order they are added. These must come before the closing
    // of everything from 3 up, or the pipe ends would be gone before they are copied to 0, 1 and
    // 2.
    for (auto [use, target, reads, end] :
         {std::tuple{spec.input, 0, true, &child.in_}, std::tuple{spec.output, 1, false, &child.out_},
          std::tuple{spec.error, 2, false, &child.err_}}) {
        if (auto planned = plan_stream(actions, use, target, reads, *end, child_ends); !planned) {
            // The parent's ends made so far already belong to the child object, whose destructor
            // closes them on this return.
            close_child_ends();
            return tn::unexpected(planned.error());
        }
    }
    // Descriptors that others opened without close-on-exec stay out of the child too.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    // Without these flags the two signal sets above would have no effect.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    std::vector<char*> argv;
    // posix_spawnp wants writable strings. The copy must not change after this, as the pointers
    // lead into it.
    std::vector<std::string> args = spec.argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const int started =
        posix_spawnp(&child.pid_, args[0].c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    // The parent must let go of the child's ends: while it held the writing end of an output pipe,
    // reading from it would never come to an end.
    close_child_ends();
    if (started != 0) {
        // After a failed start the id has no defined value; -1 keeps the destructor from waiting
        // for or killing another process.
        child.pid_ = -1;
        return tn::unexpected(system_text(started));
    }
    // The drain loop reads until a pipe would block, and feeding must not hang in a write. The
    // child's ends are not affected and still block as programs expect.
    for (int fd : {child.in_, child.out_, child.err_})
        if (fd >= 0) (void)::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    return child;
}

ChildProcess::ChildProcess(ChildProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      in_(std::exchange(other.in_, -1)),
      out_(std::exchange(other.out_, -1)),
      err_(std::exchange(other.err_, -1)),
      output_(std::move(other.output_)),
      error_(std::move(other.error_)) {}

ChildProcess& ChildProcess::operator=(ChildProcess&& other) noexcept {
    if (this != &other) {
        // The child held so far is given up first, or its pipes and process id would be lost.
        release();
        pid_ = std::exchange(other.pid_, -1);
        in_ = std::exchange(other.in_, -1);
        out_ = std::exchange(other.out_, -1);
        err_ = std::exchange(other.err_, -1);
        output_ = std::move(other.output_);
        error_ = std::move(other.error_);
    }
    return *this;
}

ChildProcess::~ChildProcess() {
    release();
}

// The output pipes are closed too: a child that writes into them then gets a
// broken pipe rather than blocking on a reader that is gone.
void ChildProcess::release() {
    close_fd(in_);
    close_fd(out_);
    close_fd(err_);
    if (pid_ < 0) return;
    const pid_t pid = std::exchange(pid_, -1);
    // The child gets until the limit to end by itself, without holding up the destructor. The
    // process id is captured by value because the object may be gone by then.
    const auto reaper = [pid] { (void)reap(pid, Clock::now() + child_drop_limit); };
    // With no thread to wait in, the child is killed at once and reaped here, so that no zombie is
    // left.
    if (!start_detached_thread("reaper", default_stack_bytes, reaper)) (void)reap(pid, Clock::now());
}

void ChildProcess::close_input() {
    close_fd(in_);
}

// Reads what the output pipes hold; a pipe at its end is closed.
void ChildProcess::drain_ready(int timeout_ms) {
    pollfd fds[2];
    int count = 0;
    if (out_ >= 0) fds[count++] = {out_, POLLIN, 0};
    if (err_ >= 0) fds[count++] = {err_, POLLIN, 0};
    if (count == 0) return;
    if (::poll(fds, static_cast<nfds_t>(count), timeout_ms) <= 0) return;
    for (int i = 0; i < count; ++i) {
        // A hang-up or an error counts as well; the read below then finds the end and closes the
        // pipe.
        if (fds[i].revents == 0) continue;
        int& fd = fds[i].fd == out_ ? out_ : err_;
        std::string& sink = fds[i].fd == out_ ? output_ : error_;
        char buffer[65536];
        for (;;) {
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got > 0) {
                sink.append(buffer, static_cast<std::size_t>(got));
                continue;
            }
            if (got < 0 && errno == EINTR) continue;
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
            // Reached at the end of the pipe or on a real error. Closing it is what lets the loop
            // in finish come to its end.
            close_fd(fd);
            break;
        }
    }
}

tn::Result<void, std::string> ChildProcess::write_input(std::string_view bytes,
                                                        std::chrono::milliseconds stall_limit) {
    if (in_ < 0) return tn::unexpected(std::string("the input is closed"));
    const BrokenPipeHeld held;
    auto last_progress = Clock::now();
    while (!bytes.empty()) {
        const ssize_t put = ::write(in_, bytes.data(), bytes.size());
        if (put > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(put));
            // The limit is on standing still, not on the whole transfer: each accepted piece
            // starts it anew.
            last_progress = Clock::now();
            continue;
        }
        if (put < 0 && errno == EINTR) continue;
        if (put < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return tn::unexpected(system_text(errno));
        if (Clock::now() - last_progress >= stall_limit)
            return tn::unexpected(
                fmt::format("no progress for {} s",
                            std::chrono::duration_cast<std::chrono::seconds>(stall_limit).count()));
        pollfd fds[3];
        int count = 0;
        fds[count++] = {in_, POLLOUT, 0};
        // The outputs are watched while feeding. A child blocked on a full output pipe stops
        // reading its input, and both sides would wait for each other.
        if (out_ >= 0) fds[count++] = {out_, POLLIN, 0};
        if (err_ >= 0) fds[count++] = {err_, POLLIN, 0};
        // Waits at most 100 ms at a time, so the stall limit is looked at again even when nothing
        // happens.
        if (::poll(fds, static_cast<nfds_t>(count), 100) > 0 && count > 1) drain_ready(0);
    }
    return {};
}

tn::Result<ChildOutcome, std::string> ChildProcess::finish(std::string_view input,
                                                           std::chrono::milliseconds limit) {
    if (pid_ < 0) return tn::unexpected(std::string("the program was not started"));
    const auto deadline = Clock::now() + limit;
    bool timed_out = false;
    if (!input.empty() && in_ >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // Recognised by the start of write_input's message, so the two texts must change together.
        // Other failures, such as a child that closed its input, are left for the exit status to
        // explain.
        if (auto fed = write_input(input, left); !fed && fed.error().starts_with("no progress"))
            timed_out = true;
    }
    close_fd(in_);
    // Output is read to its end before reaping, as a child blocked on a full pipe would never
    // exit.
    while (!timed_out && (out_ >= 0 || err_ >= 0)) {
        if (Clock::now() >= deadline) {
            timed_out = true;
            break;
        }
        drain_ready(50);
    }
    auto [status, killed] = reap(pid_, timed_out ? Clock::now() : deadline);
    // Once reaped, the id may be given to another process, so the destructor must not see it.
    pid_ = -1;
    // Collects what a stopped child had already written, without waiting for more.
    drain_ready(0);
    close_fd(out_);
    close_fd(err_);
    ChildOutcome outcome{status, std::move(output_), std::move(error_), timed_out || killed};
    return outcome;
}

// Returns as soon as some bytes are there, not when the buffer is full; 0 means the end. The wait
// has no time limit.
tn::Result<std::size_t, std::string> ChildProcess::read_output(char* buffer, std::size_t size) {
    while (out_ >= 0) {
        const ssize_t got = ::read(out_, buffer, size);
        if (got > 0) return static_cast<std::size_t>(got);
        if (got == 0) break;
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return tn::unexpected(system_text(errno));
        pollfd ready{out_, POLLIN, 0};
        if (::poll(&ready, 1, -1) < 0 && errno != EINTR) return tn::unexpected(system_text(errno));
    }
    close_fd(out_);
    return std::size_t{0};
}

tn::Result<ExitStatus, std::string> ChildProcess::wait() {
    if (pid_ < 0) return tn::unexpected(std::string("the program was not started"));
    // Closed before waiting: a child reading its input sees the end, and one writing gets a broken
    // pipe instead of blocking forever.
    close_fd(in_);
    close_fd(out_);
    close_fd(err_);
    int raw = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid_, &raw, 0);
        if (done == pid_) break;
        if (errno != EINTR) {
            const int error = errno;
            pid_ = -1;
            return tn::unexpected(system_text(error));
        }
    }
    pid_ = -1;
    return status_of(raw);
}

// A deadline of now makes reap send SIGKILL unless the child has already ended. It returns once
// the child is reaped, and a second call finds nothing to do.
void ChildProcess::kill_now() {
    close_fd(in_);
    close_fd(out_);
    close_fd(err_);
    if (pid_ < 0) return;
    (void)reap(std::exchange(pid_, -1), Clock::now());
}

tn::Result<ChildOutcome, std::string> run_child(const ChildSpec& spec, std::string_view input,
                                                std::chrono::milliseconds limit) {
    auto child = ChildProcess::start(spec);
    if (!child) return tn::unexpected(child.error());
    return child->finish(input, limit);
}

}  // namespace torven
