// Runs the built torven (or Xvfb) as a child process with its own environment,
// its output gathered in files so that nothing can block on a full pipe.
#pragma once
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "built_paths.hpp"

extern char** environ;

namespace torven_test {

// How long a child may take to start, or to finish a short run, before it counts as hung. It
// bounds a hang and measures no speed: a sanitized torven on a loaded two-core machine has
// taken more than 20 s to open its window.
inline constexpr std::chrono::milliseconds start_limit{120000};

inline std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes a file whole, making the folders it lies in.
inline void write_file(const std::filesystem::path& path, std::string_view bytes) {
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The lines of a text, without their line feeds.
inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

inline std::filesystem::path fresh_folder(const std::string& tag) {
    std::string pattern = (std::filesystem::temp_directory_path() / ("torven-" + tag + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

// The environment of this process with some variables replaced and some removed (an empty optional).
using EnvChanges = std::map<std::string, std::optional<std::string>>;

// The argument vector and environment of a child: this process's environment with the changes, and
// for the built program the sanitizers' preload, as posix_spawn takes them.
struct SpawnTexts {
    std::vector<std::string> argv_text, env_text;
    std::vector<char*> argv, envp;

    SpawnTexts(const std::string& program, const std::vector<std::string>& args, const EnvChanges& env)
        : argv_text{program} {
        argv_text.insert(argv_text.end(), args.begin(), args.end());
        for (char** e = environ; *e != nullptr; ++e) {
            std::string entry(*e);
            if (!env.contains(entry.substr(0, entry.find('=')))) env_text.push_back(entry);
        }
        for (const auto& [name, value] : env)
            if (value) env_text.push_back(name + "=" + *value);
        if (*child_preload() != '\0' && program == torven_program()) {
            env_text.push_back(std::string("LD_PRELOAD=") + child_preload());
            // The summary of suppressions would land in the standard error that tests compare.
            env_text.push_back(std::string("LSAN_OPTIONS=print_suppressions=0:suppressions=") +
                               leak_suppressions());
        }
        for (auto& a : argv_text) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : env_text) envp.push_back(e.data());
        envp.push_back(nullptr);
    }
    SpawnTexts(const SpawnTexts&) = delete;  // the pointers point into the texts
    SpawnTexts& operator=(const SpawnTexts&) = delete;
};

struct Finished {
    int status = -1;  // exit status, or 128 + signal
    std::string out, err;
};

class Child {
  public:
    Child(const std::string& program, const std::vector<std::string>& args, const EnvChanges& env,
          const std::filesystem::path& output_folder)
        : out_(output_folder / "stdout.txt"), err_(output_folder / "stderr.txt") {
        SpawnTexts texts(program, args, env);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, texts.argv.data(), texts.envp.data()) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child() {
        if (pid_ > 0 && !finished_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return pid_ > 0; }
    // Ends the child at once and gives what it wrote to standard error, for a failure's message.
    std::string kill_for_its_errors() {
        signal(SIGKILL);
        auto done = wait(std::chrono::milliseconds(5000));
        return done ? done->err : std::string();
    }
    void signal(int sig) const { kill(pid_, sig); }

    // Waits for the end; none when it takes longer than the timeout (the child is then killed).
    std::optional<Finished> wait(std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        int raw = 0;
        for (;;) {
            pid_t done = waitpid(pid_, &raw, WNOHANG);
            if (done == pid_) break;
            if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        finished_ = true;
        Finished result;
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        result.out = read_text(out_);
        result.err = read_text(err_);
        return result;
    }

  private:
    pid_t pid_ = -1;
    bool finished_ = false;
    std::filesystem::path out_, err_;
};

// Runs the program to its end. Under the sanitizers the leak checker's own thread can crash
// at exit while the program's threads (the software rasteriser's among them) wind down, and
// it does so again and again under load; that says nothing of the program. Such a run is run
// once more without the leak check, every other check on. A leak that the checker does report
// is still a failure.
inline bool leak_checker_failed(const std::string& errors) {
    return errors.find("LeakSanitizer has encountered a fatal error") != std::string::npos;
}

// before_again undoes what the first run left that the caller counts (the logs its stand-ins append to).
inline std::optional<Finished> run_to_end(const std::string& program, const std::vector<std::string>& args,
                                          const EnvChanges& env, const std::filesystem::path& output_folder,
                                          std::chrono::milliseconds timeout,
                                          const std::function<void()>& before_again = {}) {
    std::optional<Finished> done;
    {
        Child child(program, args, env, output_folder);
        done = child.wait(timeout);
    }
    if (!done || done->status == 0 || !leak_checker_failed(done->err)) return done;
    if (before_again) before_again();
    EnvChanges without_leak_check = env;
    without_leak_check["ASAN_OPTIONS"] = "detect_leaks=0";
    Child again(program, args, without_leak_check, output_folder);
    return again.wait(timeout);
}

// The environment of a screenshot run on an X display: the data folder its own, no Wayland
// and no crash test, and the drawing record of the pictured frame written to `record`.
inline EnvChanges screenshot_env(const std::filesystem::path& data_folder, const std::string& display,
                                 const std::filesystem::path& record) {
    return {{"LOCALAPPDATA", data_folder.string()},
            {"APPDATA", std::nullopt},
            {"DISPLAY", display},
            {"WAYLAND_DISPLAY", std::nullopt},
            {"SDL_VIDEODRIVER", "x11"},
            {"TORVEN_CRASH_TEST", std::nullopt},
            {"TORVEN_FRAME_RECORD", record.string()}};
}

// Polls a file until it holds the text; false after the timeout.
inline bool wait_for_text(const std::filesystem::path& file, const std::string& text,
                          std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (read_text(file).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// The log's lines without their time stamps ("YYYY-MM-DD HH:MM:SS UTC ").
inline std::vector<std::string> log_messages(const std::filesystem::path& log) {
    std::vector<std::string> messages;
    std::istringstream lines(read_text(log));
    constexpr std::size_t stamp = 24;
    for (std::string line; std::getline(lines, line);)
        messages.push_back(line.size() >= stamp ? line.substr(stamp) : line);
    return messages;
}

}  // namespace torven_test
