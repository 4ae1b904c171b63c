// Lines from a file descriptor (standard input in the control mode), read
// through the reader's own buffer; a wait for input can be ended from another
// thread, so that the thread reading can always be joined.
#pragma once
#include <optional>
#include <string>

#include "tn/result.hpp"

namespace torven {

// The means to end a LineReader's wait from another thread: the reader waits on this pipe's read end
// beside its own descriptor, and stop() closes the write end.
class ReadStop {
  public:
    static tn::Result<ReadStop, std::string> make();
    ReadStop(ReadStop&& other) noexcept;
    ReadStop& operator=(ReadStop&&) = delete;
    ReadStop(const ReadStop&) = delete;
    ~ReadStop();

    int wait_fd() const { return read_end_; }
    void stop();  // idempotent; from the thread that owns this, while the reader may wait on its own

  private:
    ReadStop(int read_end, int write_end) : read_end_(read_end), write_end_(write_end) {}
    int read_end_;
    int write_end_;
};

class LineReader {
  public:
    // stop_fd: a ReadStop's wait_fd, or -1 for a reader that waits for its descriptor alone.
    explicit LineReader(int fd, int stop_fd = -1) : fd_(fd), stop_fd_(stop_fd) {}
    // The next line with its "\n" (the last line may lack it), or none at the end, on a read error, or
    // once stopped (what was pending then is dropped: nobody waits for it).
    std::optional<std::string> next_line();

  private:
    bool is_stopped();  // waits until the descriptor can be read or the stop comes

    int fd_;
    int stop_fd_;
    std::string pending_;
    bool is_done_ = false;
};

}  // namespace torven
