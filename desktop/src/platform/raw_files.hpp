// File operations made of system calls alone, safe inside a signal handler:
// they take no lock and allocate nothing. The log, the crash reports and the
// renderer memory are written through them, in a crash as at any other time.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace torven {

// Deletes the file first when it holds at least rotate_bytes, then appends the
// line in one write to a file opened with O_APPEND, so that lines of several
// processes never interleave. Failures are ignored.
void raw_append_line(const char* path, std::string_view line, std::uint64_t rotate_bytes);
// Creates "{stem}.log", else "{stem}-2.log", "{stem}-3.log", ... with O_EXCL, so
// that no report replaces another; writes the name into path_out (NUL-ended).
// Gives the open descriptor, or -1.
int raw_create_numbered(std::string_view stem, char* path_out, std::size_t path_capacity);
// Writes all of text to the descriptor; false on a failed write.
bool raw_write_all(int fd, std::string_view text);
void raw_close(int fd);
// Reads up to capacity bytes of a file; gives the count read, or -1 when it cannot be opened.
long raw_read_file(const char* path, char* buffer, std::size_t capacity);
// Replaces a file's contents; false when it cannot be written.
bool raw_replace_file(const char* path, std::string_view text);

}  // namespace torven
