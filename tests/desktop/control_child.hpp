// The built torven in the control mode as a child process: its standard input
// and output are pipes, lines are written to it and its reply lines are read
// back with a deadline. Standard error goes to a file.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "child_process.hpp"

namespace torven_test {

class ControlChild {
  public:
    // With reader_closes, the test's end of standard output is closed at once: a reader that went away.
    ControlChild(const std::vector<std::string>& args, const EnvChanges& env,
                 const std::filesystem::path& folder, bool reader_closes = false)
        : err_(folder / "stderr.txt") {
        // Writes to a child that has gone must fail, not end the test.
        std::signal(SIGPIPE, SIG_IGN);
        int in[2] = {-1, -1}, out[2] = {-1, -1};
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
        SpawnTexts texts(torven_program(), args, env);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&pid_, torven_program(), &actions, nullptr, texts.argv.data(), texts.envp.data()) !=
            0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        input_ = in[1];
        output_ = out[0];
        if (reader_closes) {
            close(output_);
            output_ = -1;
        }
    }
    ~ControlChild() {
        close_input();
        if (output_ >= 0) close(output_);
        if (pid_ > 0 && !finished_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    ControlChild(const ControlChild&) = delete;
    ControlChild& operator=(const ControlChild&) = delete;

    bool started() const { return pid_ > 0; }
    // The lines as they are given: each needs its own line feed.
    bool send(const std::string& text) {
        std::size_t done = 0;
        while (input_ >= 0 && done < text.size()) {
            const ssize_t n = write(input_, text.data() + done, text.size() - done);
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        return done == text.size();
    }
    void close_input() {
        if (input_ >= 0) close(input_);
        input_ = -1;
    }
    // The next reply line without its line feed; none at the end of output or after the timeout.
    std::optional<std::string> read_line(std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            if (const auto end = pending_.find('\n'); end != std::string::npos) {
                std::string line = pending_.substr(0, end);
                pending_.erase(0, end + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (output_ < 0 || left.count() <= 0) return std::nullopt;
            pollfd wanted{output_, POLLIN, 0};
            if (poll(&wanted, 1, static_cast<int>(left.count())) <= 0) continue;
            char buffer[65536];
            const ssize_t n = read(output_, buffer, sizeof buffer);
            if (n <= 0) return std::nullopt;
            pending_.append(buffer, static_cast<std::size_t>(n));
        }
    }
    // The exit status, or none when the child is still running after the timeout.
    std::optional<int> wait(std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        int raw = 0;
        while (waitpid(pid_, &raw, WNOHANG) != pid_) {
            if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        finished_ = true;
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    }
    std::string errors() const { return read_text(err_); }

  private:
    pid_t pid_ = -1;
    int input_ = -1, output_ = -1;
    bool finished_ = false;
    std::string pending_;
    std::filesystem::path err_;
};

}  // namespace torven_test
