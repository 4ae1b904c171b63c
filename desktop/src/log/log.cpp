// Each line is composed outside the lock, and the lock covers the one appending
// write, so that lines of several threads never interleave.
#include "log/log.hpp"

#include <filesystem>
#include <mutex>

#include "platform/clock.hpp"
#include "platform/data_folder.hpp"
#include "platform/raw_files.hpp"

namespace torven {

namespace {

std::mutex log_lock;

}  // namespace

std::string log_path() {
    return (std::filesystem::path(app_data_dir()) / "torven.log").string();
}

std::string log_time() {
    return std::string(utc_text(utc_seconds_now()).view());
}

void append_log(std::string_view text) {
    const std::string path = log_path();
    std::string line = log_time();
    line += ' ';
    line += text;
    line += '\n';
    std::lock_guard hold(log_lock);
    raw_append_line(path.c_str(), line, log_rotate_bytes);
}

}  // namespace torven
