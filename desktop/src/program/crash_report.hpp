// Crash reports: a file "crash-{digits}.log" beside the log for every panic
// (a tn::Panic or other exception that reaches a thread's boundary or
// std::terminate) and every native crash (a fatal signal), and the log line that
// names it. Best effort: a report that cannot be written stops nothing, and
// goes to standard error instead, after a line that says so.
#pragma once
#include <exception>
#include <string>
#include <string_view>

namespace torven {

// "{title} {version} (linux {arch})", "renderer: {}", "time: {}", each ending in a line break.
std::string crash_header();
// The data folder joined with "crash-" and the fourteen digits of the time.
std::string crash_report_stem();
// The panic section after the header.
std::string panic_report_body(std::string_view thread, std::string_view message, std::string_view backtrace);
// The message of what was thrown: the text of a tn::Panic or std::exception, else "(no message)".
std::string panic_message(std::exception_ptr thrown);

// Writes the report of a panic on the calling thread and, when it was written,
// logs "panic in thread {}: {} ({}); report {}". Gives the report's path, or ""
// when the report went to standard error.
std::string write_crash_report(std::string_view message);
// The panic hook (std::terminate and exceptions that escape a thread) and the
// native crash handler, installed once before any window exists.
void install_crash_handlers();

}  // namespace torven
