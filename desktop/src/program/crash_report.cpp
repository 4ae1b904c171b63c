// Two writers of one report: a panic's, which may allocate, and a native
// crash's, which runs inside the signal handler and copies texts formatted at
// installation into fixed buffers.
#include "program/crash_report.hpp"

#include <fmt/format.h>
#include <atomic>

#include "log/log.hpp"
#include "platform/backtrace.hpp"
#include "platform/clock.hpp"
#include "platform/data_folder.hpp"
#include "platform/fixed_text.hpp"
#include "platform/native_crash.hpp"
#include "platform/raw_files.hpp"
#include "platform/threads.hpp"
#include "program/identity.hpp"
#include "program/renderer.hpp"
#include "tn/panic.hpp"

namespace torven {

namespace {

#if defined(__x86_64__)
// Writes a crash report to a numbered file, or to standard error when that fails. Escaped
// exceptions and std::terminate go through write_crash_report, which builds its text in strings;
// fatal signals go through report_native_crash, which uses fixed buffers and the texts in
// native_texts. Both name their files with add_report_stem and create them with
// raw_create_numbered. install_crash_handlers fills native_texts and then connects the three ways
// in, so it has to run before any of this takes effect.
constexpr std::string_view architecture = "x86_64";
#elif defined(__aarch64__)
constexpr std::string_view architecture = "aarch64";
#else
constexpr std::string_view architecture = "unknown";
#endif

// A panic does not know where it was raised; the backtrace shows it instead.
constexpr std::string_view unknown_location = "unknown";
constexpr std::size_t path_bytes = 4096;

// Formatted at installation, so that the native handler only copies them.
struct NativeCrashTexts {
    // Ends with a newline, so the report's "renderer: " can follow directly.
    FixedText<512> title_line;
    FixedText<path_bytes> folder;
    FixedText<path_bytes> log_file;
    FixedText<path_bytes> memory_file;
};
// Filled before the signal handler is installed and only read afterwards, so the handler needs no
// lock.
NativeCrashTexts native_texts;
std::terminate_handler previous_terminate = nullptr;

std::string title_line() {
    return fmt::format("{} {} (linux {})\n", app_title(), version, architecture);
}

// What follows is async-signal-safe: fixed buffers, atomics and system calls only.

constexpr int standard_error = 2;

// A report without a file would leave no trace at all: the user gets it on
// standard error instead, after one line that says why.
template <std::size_t N>
void report_on_standard_error(FixedText<N>& notice, std::string_view folder, std::string_view report) {
    // The buffer is the caller's, so that the signal path can pass a static one and the panic path
    // a local one; a static one may hold older text, hence the clear.
    notice.clear();
    notice.add("TORVEN could not write a crash report into ").add(folder).add("; the report follows\n");
    (void)raw_write_all(standard_error, notice.view());
    (void)raw_write_all(standard_error, report);
}

// "{folder}/crash-" and the digits of the time: the reports' names without their ending.
template <std::size_t N>
void add_report_stem(FixedText<N>& stem, std::string_view folder, std::string_view time_text) {
    stem.add(folder).add("/crash-");
    // Keeps digits only, so "12:34:56" becomes "123456" and the name has no colons or blanks.
    for (char c : time_text)
        if (c >= '0' && c <= '9') stem.add(std::string_view(&c, 1));
}

// Rebuilds the list of renderers to avoid and adds the crashed one at the end unless it is there:
// A and B listed and C crashed gives "avoid=A,B,C", while a crash of B leaves "avoid=A,B".
void remember_crashed_renderer(Renderer crashed) {
    static char memory[4096];
    const long length = raw_read_file(native_texts.memory_file.c_str(), memory, sizeof memory);
    // A file that cannot be opened gives -1, which becomes an empty list here.
    std::string_view text(memory, length > 0 ? static_cast<std::size_t>(length) : 0);
    FixedText<1024> line;
    line.add("avoid=");
    bool listed = false, first = true;
    const auto add_name = [&](Renderer r) {
        if (!first) line.add(",");
        line.add(renderer_name(r));
        first = false;
    };
    for_each_avoided(text, [&](Renderer r) {
        listed = listed || r == crashed;
        add_name(r);
    });
    if (!listed) add_name(crashed);
    line.add("\n");
    (void)raw_replace_file(native_texts.memory_file.c_str(), line.view());
}

void report_native_crash(const NativeCrash& crash) {
    const std::optional<Renderer> renderer = current_renderer();
    const UtcText time = utc_text(utc_seconds_now());
    // The large buffers here are static to spare the signal stack, which is 256 KiB for the
    // threads started by this program.
    static char module[path_bytes + 64];
    // The length is not needed, since the text is NUL-ended and is added below as a C string.
    faulting_module(crash.address, module, sizeof module);

    static FixedText<8192> report;
    report.clear();
    report.add(native_texts.title_line.view())
        .add("renderer: ")
        .add(renderer_name(renderer))
        .add("\ntime: ")
        .add(time.view())
        .add("\nkind: native crash\nsignal: ")
        .add(crash.signal_name)
        .add(" (")
        .add(crash.description)
        .add(")\naddress: 0x")
        .add_hex(crash.address)
        .add("\nmodule: ")
        .add(module)
        .add("\n");

    static FixedText<path_bytes> stem;
    stem.clear();
    add_report_stem(stem, native_texts.folder.view(), time.view());
    static char path[path_bytes + 16];
    // raw_create_numbered can give up before it writes a name, and the log line below needs an
    // ended string even then.
    path[0] = '\0';
    const int fd = raw_create_numbered(stem.view(), path, sizeof path);
    const bool written = fd >= 0 && raw_write_all(fd, report.view());
    // Does nothing for -1, so a failed creation needs no branch of its own.
    raw_close(fd);
    if (!written) {
        static FixedText<path_bytes + 64> notice;
        report_on_standard_error(notice, native_texts.folder.view(), report.view());
    }

    static FixedText<2 * path_bytes> line;
    line.clear();
    line.add(time.view())
        .add(" native crash ")
        .add(crash.signal_name)
        .add(" in ")
        .add(module)
        .add("; report ");
    line.add(path).add("\n");
    raw_append_line(native_texts.log_file.c_str(), line.view(), log_rotate_bytes);

    // Comes last, after the report and the log line are out. A crash with no current renderer is
    // held against none.
    if (renderer) remember_crashed_renderer(*renderer);
}

// Runs on the thread whose body threw; that thread then ends and the process goes on, unlike after
// on_terminate.
void report_escaped(std::exception_ptr thrown) {
    write_crash_report(panic_message(thrown));
}

[[noreturn]] void on_terminate() {
    // std::terminate can also be called with no exception in flight; the pointer is then null and
    // the message "(no message)".
    write_crash_report(panic_message(std::current_exception()));
    // The abort that follows is this report's, not a second crash.
    release_abort_signal();
    // The earlier handler normally does not return; the abort below covers one that does, or none
    // at all.
    if (previous_terminate != nullptr) previous_terminate();
    std::abort();
}

}  // namespace

std::string crash_header() {
    return fmt::format("{}renderer: {}\ntime: {}\n", title_line(), renderer_name(current_renderer()),
                       log_time());
}

std::string crash_report_stem() {
    FixedText<path_bytes> stem;
    add_report_stem(stem, app_data_dir(), log_time());
    return std::string(stem.view());
}

std::string panic_report_body(std::string_view thread, std::string_view message, std::string_view backtrace) {
    return fmt::format("kind: panic\nthread: {}\nmessage: {}\nat: {}\n\nbacktrace:\n{}\n", thread, message,
                       unknown_location, backtrace);
}

std::string panic_message(std::exception_ptr thrown) {
    if (!thrown) return "(no message)";
    // An exception_ptr can only be looked into by throwing it again. The text is copied into the
    // returned string before the exception goes away; what is not a std::exception falls through
    // to the last line.
    try {
        std::rethrow_exception(thrown);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
    }
    return "(no message)";
}

std::string write_crash_report(std::string_view message) {
    const std::string thread = current_thread_name();
    const std::string report = crash_header() + panic_report_body(thread, message, current_backtrace());
    const std::string stem = crash_report_stem();
    // The 16 spare bytes cover the longest ending, "-1000.log", with its NUL: 5 + 4 + 1 = 10.
    std::string path(stem.size() + 16, '\0');
    const int fd = raw_create_numbered(stem, path.data(), path.size());
    const bool written = fd >= 0 && raw_write_all(fd, report);
    raw_close(fd);
    if (!written) {
        FixedText<path_bytes + 64> notice;
        report_on_standard_error(notice, app_data_dir(), report);
        // An empty path tells the caller that no complete report file exists; the log gets no line
        // in this case.
        return "";
    }
    // Cuts the unused tail of the buffer; the NUL is surely there, as raw_create_numbered copied
    // it with the name.
    path.resize(path.find('\0'));
    append_log(
        fmt::format("panic in thread {}: {} ({}); report {}", thread, message, unknown_location, path));
    return path;
}

void install_crash_handlers() {
    static std::atomic<bool> installed{false};
    // The exchange lets one caller through. A second run would add the texts to native_texts again
    // and save on_terminate as its own predecessor, which would then call itself.
    if (installed.exchange(true)) return;
    native_texts.title_line.add(title_line());
    native_texts.folder.add(app_data_dir());
    native_texts.log_file.add(log_path());
    native_texts.memory_file.add(renderer_memory_path());
    previous_terminate = std::set_terminate(on_terminate);
    set_escaped_exception_hook(report_escaped);
    // Must stay behind the filling of native_texts, since a signal can arrive at once. It also
    // notes the calling thread's stack bounds, so this belongs on the first thread.
    install_native_crash_handler(report_native_crash);
}

}  // namespace torven
