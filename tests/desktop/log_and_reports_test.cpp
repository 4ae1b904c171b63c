// The log's time text, its rotation and whole lines, the crash reports' names
// that never replace each other, and the data folder's rules.
#include <gtest/gtest.h>

#include <regex>
#include <thread>

#include "child_process.hpp"
#include "log/log.hpp"
#include "platform/clock.hpp"
#include "platform/data_folder.hpp"
#include "platform/native_crash.hpp"
#include "platform/raw_files.hpp"
#include "platform/threads.hpp"
#include "program/crash_report.hpp"
#include "tn/panic.hpp"

namespace {

using namespace torven;
namespace fs = std::filesystem;

// Each expected text holds a calendar edge: 68169600 is day 789, that is 730 + 59, the leap day of
// 1972. 2000 is a leap year by the 400 rule, 2100 is none, and 253402300799 is the last second
// with a four-digit year. A time before 1970 reads as the epoch itself, so -5 gives the same text
// as 0.
TEST(LogTime, MatchesPythonsCalendar) {
    struct Case {
        std::int64_t seconds;
        std::string_view text;  // python3: datetime.fromtimestamp(s, UTC).strftime(...)
    };
    const Case cases[] = {
        {0, "1970-01-01 00:00:00 UTC"},          {-5, "1970-01-01 00:00:00 UTC"},
        {68169600, "1972-02-29 00:00:00 UTC"},   {951782400, "2000-02-29 00:00:00 UTC"},
        {951868799, "2000-02-29 23:59:59 UTC"},  {1781569932, "2026-06-16 00:32:12 UTC"},
        {4107542399, "2100-02-28 23:59:59 UTC"}, {253402300799, "9999-12-31 23:59:59 UTC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(utc_text(c.seconds).view(), c.text);
    }
}

// Gives each test a folder of its own and removes it afterwards. The folder has to be declared
// before the log path, since members are initialised in that order and the path is built from it.
class LogFile : public ::testing::Test {
  protected:
    fs::path folder = torven_test::fresh_folder("log");
    fs::path log = folder / "torven.log";
    void TearDown() override { fs::remove_all(folder); }
};

TEST_F(LogFile, IsDeletedOnceItHoldsMoreThan256KiB) {
    struct Case {
        std::size_t size_before;
        bool kept;
    };
    // The limit itself still counts as kept: 262144 bytes grow to 262148, while 262145 bytes are
    // dropped and the file then holds the 4 bytes of the new line alone.
    const Case cases[] = {{262144, true}, {262145, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size_before);
        // The temporary stream closes at the end of this statement, so the full size is on disk
        // before the append looks at it.
        std::ofstream(log, std::ios::binary | std::ios::trunc) << std::string(c.size_before, 'a');
        raw_append_line(log.c_str(), "new\n", log_rotate_bytes);
        EXPECT_EQ(fs::file_size(log), (c.kept ? c.size_before : 0) + 4);
    }
}

TEST_F(LogFile, LinesOfManyThreadsStayWhole) {
    constexpr int threads = 8, lines = 100;  // 240,800 bytes: below the rotation
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t)
        writers.emplace_back([&, t] {
            // The thread index is captured by value because the loop goes on changing its own. A
            // letter per thread makes mixed writes visible: 300 equal letters can come from one
            // writer alone.
            const std::string line = std::string(300, static_cast<char>('a' + t)) + "\n";
            for (int i = 0; i < lines; ++i) raw_append_line(log.c_str(), line, log_rotate_bytes);
        });
    for (auto& w : writers) w.join();
    std::istringstream text(torven_test::read_text(log));
    int count = 0;
    // A line torn by another thread would differ in length or letter from its first character
    // repeated. The count after the loop catches lines that were lost altogether.
    for (std::string line; std::getline(text, line); ++count) ASSERT_EQ(line, std::string(300, line.front()));
    EXPECT_EQ(count, threads * lines);
}

TEST_F(LogFile, AppendLogWritesTheTimeThenTheText) {
    // This goes to the program's own log rather than to the fixture's file, so that log may
    // already hold lines from other tests.
    append_log("first\nsecond");
    const std::string text = torven_test::read_text(log_path());
    // The last match is taken because of earlier entries. Date, time and the space after them are
    // 20 characters, so stepping back 20 from "UTC" lands on the year, and the regex must then
    // match everything to the end of the log.
    const std::string last = text.substr(text.rfind("UTC first") - 20);
    EXPECT_TRUE(std::regex_match(last, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d UTC first\nsecond\n)")))
        << last;
}

TEST_F(LogFile, ReportsOfOneSecondGetNumberedNames) {
    const std::string stem = (folder / "crash-20261216030405").string();
    std::vector<std::string> names;
    for (int i = 0; i < 3; ++i) {
        char path[512];
        // The call picks the first free name, opens it and writes the chosen path into the buffer.
        // The first report has no number and the next ones start at 2.
        const int fd = raw_create_numbered(stem, path, sizeof path);
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(raw_write_all(fd, "report " + std::to_string(i)));
        raw_close(fd);
        names.push_back(fs::path(path).filename().string());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"crash-20261216030405.log", "crash-20261216030405-2.log",
                                               "crash-20261216030405-3.log"}));
    // Reading the first file again shows that the later reports left its contents alone.
    EXPECT_EQ(torven_test::read_text(folder / names[0]), "report 0");
}

// Text comes from a panic or a standard exception. A thrown object of another type, a thrown
// number and a null exception pointer share one fallback, so a report can be written for each of
// them.
TEST(CrashReport, MessageIsThePanicsTextOrNoMessage) {
    struct NotText {};
    EXPECT_EQ(panic_message(std::make_exception_ptr(tn::Panic("broken"))), "broken");
    EXPECT_EQ(panic_message(std::make_exception_ptr(std::runtime_error("bad"))), "bad");
    EXPECT_EQ(panic_message(std::make_exception_ptr(NotText{})), "(no message)");
    EXPECT_EQ(panic_message(std::make_exception_ptr(42)), "(no message)");
    EXPECT_EQ(panic_message(nullptr), "(no message)");
}

// No renderer has been set in this program, and a report made from a bare message has no source
// position, hence "none yet" and "unknown". What follows the backtrace heading is left open, as
// frames differ between builds.
TEST(CrashReport, APanicReportBeginsWithTheHeaderAndIsLogged) {
    const std::string path = write_crash_report("unit panic");
    ASSERT_FALSE(path.empty());
    const std::string report = torven_test::read_text(path);
    EXPECT_TRUE(
        std::regex_search(report, std::regex("^TORVEN Electrical Engineering 1\\.5\\.0 \\(linux x86_64\\)\n"
                                             "renderer: none yet\ntime: [0-9: -]+ UTC\nkind: panic\n"
                                             "thread: main\nmessage: unit panic\nat: unknown\n\n"
                                             "backtrace:\n")));
    const std::string log = torven_test::read_text(log_path());
    EXPECT_NE(log.find("panic in thread main: unit panic (unknown); report " + path + "\n"),
              std::string::npos);
}

// The order tried is LOCALAPPDATA, APPDATA, XDG_DATA_HOME, HOME, then the temporary folder given
// as second argument. The first two lead to an upper-case folder name, the others to a lower-case
// one. A relative XDG_DATA_HOME is passed over in favour of HOME.
TEST(DataFolder, FollowsTheVariablesAndCountsAnEmptyOneAsUnset) {
    using Env = std::map<std::string, std::string>;
    struct Case {
        Env env;
        std::string folder;
    };
    const Case cases[] = {
        {{{"LOCALAPPDATA", "/l"}, {"APPDATA", "/a"}, {"HOME", "/h"}}, "/l/TORVEN"},
        {{{"LOCALAPPDATA", ""}, {"APPDATA", "/a"}}, "/a/TORVEN"},
        {{{"LOCALAPPDATA", ""}, {"APPDATA", ""}, {"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}}, "/x/torven"},
        {{{"XDG_DATA_HOME", "relative"}, {"HOME", "/h"}}, "/h/.local/share/torven"},
        {{{"HOME", "/h"}}, "/h/.local/share/torven"},
        {{{"HOME", ""}}, "/tmp/torven"},
        {{}, "/tmp/torven"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        // A variable that is set but empty comes back as an empty text, not as nothing, so it is
        // the tested function that has to treat both alike.
        const auto lookup = [&](const char* name) -> std::optional<std::string> {
            auto found = c.env.find(name);
            return found == c.env.end() ? std::nullopt : std::optional(found->second);
        };
        EXPECT_EQ(data_folder_for(lookup, "/tmp"), c.folder);
    }
}

}  // namespace

namespace {

TEST(CrashReport, ModuleIsTheMappedFileWithItsOffsetOrUnknown) {
    char text[1024];
    torven::faulting_module(0x10, text, sizeof text);
    EXPECT_STREQ(text, "unknown module");
    // The address of a function linked into this program lies in its own mapping, so the expected
    // file name is the test program's. Address 0x10 belongs to no mapped file.
    const auto inside = reinterpret_cast<std::uintptr_t>(&torven::panic_message);
    torven::faulting_module(inside, text, sizeof text);
    EXPECT_TRUE(std::regex_match(text, std::regex("/.*test_desktop \\(offset 0x[0-9a-f]+\\)"))) << text;
    char tiny[8];
    torven::faulting_module(0x10, tiny, sizeof tiny);
    EXPECT_STREQ(tiny, "unknown") << "cut to the buffer, still ended";
}

}  // namespace

namespace {

// Deeper than any stack; the volatile bound and array keep the compiler from folding the frames.
volatile int recursion_limit = 1 << 30;
// The addition after the recursive call keeps the frame alive, so the call can't become a jump.
// With at least 512 bytes a frame, the worker's 256 KiB stack is used up within 512 calls, long
// before the limit is reached.
int recurse_deeply(int depth) {
    volatile char frame[512];
    frame[depth % 512] = static_cast<char>(depth);
    if (depth >= recursion_limit) return frame[0];
    return recurse_deeply(depth + 1) + frame[0];
}

TEST(CrashReportDeathTest, AStackOverflowInAWorkerIsReportedAsOne) {
    // Counted before the child starts, because the data folder is shared and other tests may have
    // left reports there.
    const auto reports_before = [] {
        std::size_t count = 0;
        for (const auto& entry : fs::directory_iterator(torven::app_data_dir()))
            count += entry.path().filename().string().starts_with("crash-");
        return count;
    }();
    // The child's main thread just sleeps, so the worker's overflow is what ends the process. It
    // must still die of SIGSEGV after the handler has written its report.
    EXPECT_EXIT(
        {
            torven::install_crash_handlers();
            (void)torven::start_detached_thread("", 256 * 1024, [] { (void)recurse_deeply(0); });
            for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    std::string overflow;
    std::size_t reports = 0;
    for (const auto& entry : fs::directory_iterator(torven::app_data_dir())) {
        if (!entry.path().filename().string().starts_with("crash-")) continue;
        ++reports;
        const std::string text = torven_test::read_text(entry.path());
        if (text.find("kind: native crash\n") != std::string::npos) overflow = text;
    }
    // Exactly one new report shows that the handler ran once. The reports are told apart by their
    // kind line, since a panic report may lie in the same folder.
    EXPECT_EQ(reports, reports_before + 1);
    EXPECT_NE(overflow.find("\nsignal: SIGSEGV (stack overflow)\n"), std::string::npos) << overflow;
}

}  // namespace
