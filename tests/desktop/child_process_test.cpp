// Child programs: streams fed and drained together, close-on-exec pipe ends, the
// time limit with its kill, default signal dispositions, and the status texts.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "platform/child_process.hpp"
#include "platform/files.hpp"

namespace {

using namespace torven;
using namespace std::chrono_literals;

ChildSpec piped(std::vector<std::string> argv) {
    return {std::move(argv), ChildStream::Pipe, ChildStream::Pipe, ChildStream::Pipe};
}

TEST(ChildProcess, StatusTexts) {
    struct Case {
        ExitStatus status;
        const char* text;
    };
    const Case cases[] = {
        {{0, 0}, "exit code: 0"},
        {{1, 0}, "exit code: 1"},
        {{255, 0}, "exit code: 255"},
        {{static_cast<int>(0xc0000005u), 0}, "exit code: 0xc0000005"},
        {{0, SIGSEGV}, "signal: 11 (SIGSEGV)"},
        {{0, SIGKILL}, "signal: 9 (SIGKILL)"},
    };
    for (const Case& c : cases) EXPECT_EQ(exit_status_text(c.status), c.text);
}

TEST(ChildProcess, ExitCodesAndSignalsAreSeen) {
    struct Case {
        const char* code;
        const char* text;
    };
    const Case cases[] = {
        {"import sys; sys.exit(0)", "exit code: 0"},
        {"import sys; sys.exit(3)", "exit code: 3"},
        {"import os, signal; os.kill(os.getpid(), signal.SIGSEGV)", "signal: 11 (SIGSEGV)"},
    };
    for (const Case& c : cases) {
        auto done = run_child({{"python3", "-c", c.code}}, "", 20s);
        ASSERT_TRUE(done) << done.error();
        EXPECT_EQ(exit_status_text(done->status), c.text) << c.code;
        EXPECT_FALSE(done->timed_out);
    }
}

// 8 MB through cat, with the output read while the input is written: feeding all
// first and reading after would deadlock once both pipes are full.
TEST(ChildProcess, FeedsAndDrainsTogether) {
    std::string input(8 << 20, '\0');
    for (std::size_t i = 0; i < input.size(); ++i) input[i] = static_cast<char>(i * 7 % 251);
    auto done = run_child(piped({"cat"}), input, 60s);
    ASSERT_TRUE(done) << done.error();
    EXPECT_TRUE(done->status.success());
    EXPECT_EQ(done->output.size(), input.size());
    EXPECT_TRUE(done->output == input);

    // Both outputs full at once, nothing fed.
    auto both = run_child(
        piped(
            {"python3", "-c",
             "import sys\nfor i in range(2000):\n sys.stdout.write('o'*1000)\n sys.stderr.write('e'*1000)\n"}),
        "", 60s);
    ASSERT_TRUE(both) << both.error();
    EXPECT_EQ(both->output, std::string(2000000, 'o'));
    EXPECT_EQ(both->error, std::string(2000000, 'e'));
}

TEST(ChildProcess, MissingProgramGivesTheSystemsReason) {
    auto done = run_child({{"/nonexistent/torven-no-such-program"}}, "", 5s);
    ASSERT_FALSE(done);
    EXPECT_EQ(done.error(), "No such file or directory");
    auto unnamed = ChildProcess::start({{}});
    ASSERT_FALSE(unnamed);
    EXPECT_EQ(unnamed.error(), "no program named");
}

TEST(ChildProcess, AChildPastItsLimitIsKilledAndReaped) {
    auto done = run_child(piped({"sleep", "30"}), "", 200ms);
    ASSERT_TRUE(done) << done.error();
    EXPECT_TRUE(done->timed_out);
    EXPECT_EQ(exit_status_text(done->status), "signal: 9 (SIGKILL)");
}

// A second child started while the first's input is open must not hold that pipe:
// the first would never see the end of its input.
TEST(ChildProcess, NoChildHoldsAnothersPipe) {
    auto first = ChildProcess::start(piped({"cat"}));
    ASSERT_TRUE(first) << first.error();
    // Its error stream is not this test's: a child left running would hold the test runner's pipe.
    auto second =
        ChildProcess::start({{"sleep", "30"}, ChildStream::Null, ChildStream::Null, ChildStream::Null});
    ASSERT_TRUE(second) << second.error();
    auto fds =
        run_child(piped({"python3", "-c", "import os; print(sorted(os.listdir('/proc/self/fd')))"}), "", 20s);
    ASSERT_TRUE(fds) << fds.error();
    // 0, 1, 2 and the descriptor listdir itself holds.
    EXPECT_EQ(fds->output, "['0', '1', '2', '3']\n");
    auto done = first->finish("abc", 10s);
    ASSERT_TRUE(done) << done.error();
    EXPECT_FALSE(done->timed_out);
    EXPECT_EQ(done->output, "abc");
}

TEST(ChildProcess, ChildrenStartWithDefaultSignals) {
    ignore_broken_pipe();
    auto done = run_child(piped({"grep", "-E", "^Sig(Ign|Blk)", "/proc/self/status"}), "", 20s);
    ASSERT_TRUE(done) << done.error();
    // Signals 1 to 31; the C library keeps some real-time ones of its own.
    const auto mask = [&](std::string_view name) {
        const auto at = done->output.find(name);
        return at == std::string::npos ? ~0ull
                                       : std::stoull(done->output.substr(at + name.size()), nullptr, 16);
    };
    EXPECT_EQ(mask("SigBlk:\t") & 0x7fffffffull, 0u) << done->output;
    EXPECT_EQ(mask("SigIgn:\t") & 0x7fffffffull, 0u) << done->output;
}

TEST(ChildProcess, WritesFailWithTheirReason) {
    ignore_broken_pipe();
    // A child that has ended: the pipe is broken.
    auto gone = ChildProcess::start({{"true"}, ChildStream::Pipe});
    ASSERT_TRUE(gone) << gone.error();
    std::string sent(1 << 20, 'x');
    tn::Result<void, std::string> written;
    for (int i = 0; i < 200 && written; ++i) written = gone->write_input(sent, 10s);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error(), "Broken pipe");

    // A child that takes nothing: the write gives up after its limit.
    auto stalled =
        ChildProcess::start({{"sleep", "30"}, ChildStream::Pipe, ChildStream::Null, ChildStream::Null});
    ASSERT_TRUE(stalled) << stalled.error();
    auto stuck = stalled->write_input(sent, 300ms);
    ASSERT_FALSE(stuck);
    EXPECT_EQ(stuck.error(), "no progress for 0 s");
    stalled->close_input();
    EXPECT_EQ(stalled->write_input("x", 1s).error(), "the input is closed");
}

// Where nothing ignores SIGPIPE (a test program, a window without a script), a speech program or an
// encoder that ends before it has read everything must not end this process with it.
TEST(ChildProcessDeathTest, AWriteToAnEndedChildLeavesThisProcessRunning) {
    const auto write_to_ended_child = [] {
        std::signal(SIGPIPE, SIG_DFL);
        auto gone = ChildProcess::start({{"true"}, ChildStream::Pipe});
        if (!gone) std::_Exit(2);
        const std::string sent(1 << 20, 'x');
        tn::Result<void, std::string> written;
        for (int i = 0; i < 200 && written; ++i) written = gone->write_input(sent, 10s);
        std::_Exit(!written && written.error() == "Broken pipe" ? 0 : 3);
    };
    EXPECT_EXIT(write_to_ended_child(), testing::ExitedWithCode(0), "");
}

}  // namespace
