// One Xvfb display for a suite's window tests, started on the first free
// display number of a range of this process's own.
#pragma once
#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "child_process.hpp"

namespace torven_test {

inline constexpr std::chrono::milliseconds start_timeout{20000};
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

  private:
    XServer() {
        if (!std::filesystem::exists(xvfb_program)) return;
        for (int attempt = 0; attempt < 20 && !child_; ++attempt) {
            number_ = 200 + static_cast<int>((getpid() + attempt * 37) % 700);
            const std::filesystem::path socket = "/tmp/.X11-unix/X" + std::to_string(number_);
            if (std::filesystem::exists(socket) ||
                std::filesystem::exists("/tmp/.X" + std::to_string(number_) + "-lock"))
                continue;
            auto server = std::make_unique<Child>(
                xvfb_program.string(),
                std::vector<std::string>{display(), "-nolisten", "tcp", "-screen", "0", "2600x1700x24"},
                EnvChanges{}, folder_);
            if (wait_for_socket(socket)) child_ = std::move(server);
        }
    }
    static bool wait_for_socket(const std::filesystem::path& socket) {
        const auto deadline = std::chrono::steady_clock::now() + start_timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            if (std::filesystem::exists(socket)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    std::filesystem::path folder_ = fresh_folder("xvfb");
    std::unique_ptr<Child> child_;
    int number_ = 0;
};

}  // namespace torven_test
