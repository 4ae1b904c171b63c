// Lines from a file descriptor (standard input in the control mode), read
// through the reader's own buffer.
#pragma once
#include <optional>
#include <string>

namespace torven {

class LineReader {
  public:
    explicit LineReader(int fd) : fd_(fd) {}
    // The next line with its "\n" (the last line may lack it), or none at the end or on a read error.
    std::optional<std::string> next_line();

  private:
    int fd_;
    std::string pending_;
    bool is_done_ = false;
};

}  // namespace torven
