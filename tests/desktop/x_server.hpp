// One Xvfb display for a suite's window tests, started on the first free
// display number of a range of this process's own. The server keeps its screen
// in a file too, so that a test can see what a person would.
#pragma once
#include <signal.h>
#include <unistd.h>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "child_process.hpp"

namespace torven_test {

inline const std::filesystem::path xvfb_program = "/usr/bin/Xvfb";
inline const std::filesystem::path lavapipe_driver = "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json";

class XServer {
  public:
    static XServer& shared() {
        static XServer server;
        return server;
    }
    bool is_running() const { return child_ != nullptr; }
    std::string display() const { return ":" + std::to_string(number_); }
    // The screen as an XWD image, which the server writes into as it draws.
    std::filesystem::path screen_file() const { return folder_ / "Xvfb_screen0"; }

  private:
    XServer() {
        if (!std::filesystem::exists(xvfb_program)) return;
        for (int attempt = 0; attempt < 20 && !child_; ++attempt) {
            number_ = 200 + static_cast<int>((getpid() + attempt * 37) % 700);
            const std::filesystem::path socket = "/tmp/.X11-unix/X" + std::to_string(number_);
            const std::filesystem::path lock = "/tmp/.X" + std::to_string(number_) + "-lock";
            if (std::filesystem::exists(lock) && lock_holder_lives(lock)) continue;
            // A server that was killed leaves its lock and socket behind; the number is free again.
            std::error_code ignored;
            std::filesystem::remove(lock, ignored);
            std::filesystem::remove(socket, ignored);
            auto server = std::make_unique<Child>(
                xvfb_program.string(),
                std::vector<std::string>{display(), "-nolisten", "tcp", "-screen", "0", "2600x1700x24",
                                         "-fbdir", folder_.string()},
                EnvChanges{}, folder_);
            if (wait_for_socket(socket, *server)) child_ = std::move(server);
        }
    }
    // Ended with SIGTERM, so that it removes its lock and socket; the child's own end kills what remains.
    ~XServer() {
        if (!child_) return;
        child_->signal(SIGTERM);
        (void)child_->wait(std::chrono::milliseconds(2000));
    }
    // The lock holds the server's process id as text.
    static bool lock_holder_lives(const std::filesystem::path& lock) {
        std::ifstream in(lock);
        long pid = 0;
        if (!(in >> pid) || pid <= 0) return true;  // unreadable: leave it alone
        return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
    }
    // A server that ended (its number taken after all) is not waited for: the next number is tried.
    static bool wait_for_socket(const std::filesystem::path& socket, Child& server) {
        const auto deadline = std::chrono::steady_clock::now() + start_limit;
        while (std::chrono::steady_clock::now() < deadline) {
            if (std::filesystem::exists(socket)) return true;
            if (server.wait(std::chrono::milliseconds(0))) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    std::filesystem::path folder_ = fresh_folder("xvfb");
    std::unique_ptr<Child> child_;
    int number_ = 0;
};

// A window test skips, rather than fails, where Xvfb is not installed or did not start.
inline bool skip_without_x() {
    return !std::filesystem::exists(xvfb_program) || !XServer::shared().is_running();
}

}  // namespace torven_test
