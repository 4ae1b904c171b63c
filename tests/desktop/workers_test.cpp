// Worker threads: their stacks and names, the channel that never blocks a
// sender, the failure path of a thread that cannot start, the panic guard and
// the control-line reader.
#include <gtest/gtest.h>

#include <pthread.h>
#include <atomic>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/line_reader.hpp"
#include "platform/threads.hpp"
#include "tn/panic.hpp"
#include "workers/workers.hpp"

namespace {

using namespace torven;
using std::chrono::seconds;

struct ThreadFacts {
    std::size_t stack_bytes = 0;
    std::string name;
};

ThreadFacts facts_of_new_thread(const std::string& name, std::size_t stack_bytes) {
    std::promise<ThreadFacts> facts;
    auto started = start_detached_thread(name, stack_bytes, [&] {
        pthread_attr_t attributes;
        pthread_getattr_np(pthread_self(), &attributes);
        ThreadFacts seen;
        pthread_attr_getstacksize(&attributes, &seen.stack_bytes);
        pthread_attr_destroy(&attributes);
        seen.name = current_thread_name();
        facts.set_value(seen);
    });
    EXPECT_TRUE(started);
    return facts.get_future().get();
}

TEST(WorkerThreads, HaveTheirStackSizeAndName) {
    const ThreadFacts worker = facts_of_new_thread("", worker_stack_bytes);
    EXPECT_GE(worker.stack_bytes, std::size_t{64} << 20);
    EXPECT_EQ(worker.name, "unnamed");
    EXPECT_EQ(facts_of_new_thread("control-input", default_stack_bytes).name, "control-input");
    EXPECT_EQ(current_thread_name(), "main");
}

TEST(WorkerThreads, AThreadThatCannotStartAnswersThroughItsFailure) {
    const auto refused = start_detached_thread("", std::size_t{1} << 62, [] {});
    ASSERT_FALSE(refused);
    EXPECT_FALSE(refused.error().empty());
    bool ran = false, failed = false;
    start_worker([&] { ran = true; }, [&] { failed = true; }, std::size_t{1} << 62);
    EXPECT_TRUE(failed) << "the waiting page must get its failure message";
    EXPECT_FALSE(ran);
    EXPECT_TRUE(wait_for_workers(seconds(5))) << "a worker that never started is not waited for";
}

TEST(WorkerThreads, AreWaitedForAtTheEnd) {
    std::promise<void> release;
    auto released = release.get_future().share();
    start_worker([released] { released.wait(); }, [] {});
    EXPECT_FALSE(wait_for_workers(std::chrono::milliseconds(20)));
    release.set_value();
    EXPECT_TRUE(wait_for_workers(seconds(5)));
}

// A worker still running when the exit stops waiting must not end its thread while the process
// exits (the sanitizers' leak check cannot stop it): it stays parked. Forked, because the exit's
// state is the process's own.
TEST(WorkerThreadsDeathTest, OneStillRunningAtTheExitStaysParkedWhenItsJobEnds) {
    EXPECT_EXIT(
        {
            std::promise<void> release;
            auto released = release.get_future().share();
            std::atomic<bool> job_done = false;
            start_worker(
                [released, &job_done] {
                    released.wait();
                    job_done = true;
                },
                [] {});
            if (wait_for_workers_before_exit(std::chrono::milliseconds(20))) _exit(2);
            release.set_value();
            while (!job_done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // Had it ended, the wait would see no worker left.
            _exit(wait_for_workers(std::chrono::milliseconds(100)) ? 3 : 0);
        },
        testing::ExitedWithCode(0), "");
}

std::size_t threads_of_this_process() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++count;
    return count;
}

// The process may exit as soon as the wait returns: by then no worker thread is
// left, nor anything its job held.
TEST(WorkerThreads, HaveLeftTheSystemOnceWaitedFor) {
    ASSERT_TRUE(wait_for_workers(seconds(5)));
    const std::size_t before = threads_of_this_process();
    auto held = std::make_shared<int>(0);
    for (int round = 0; round < 20; ++round) {
        for (int i = 0; i < 8; ++i) start_worker([held] { (void)*held; }, [] {});
        ASSERT_TRUE(wait_for_workers(seconds(5)));
        EXPECT_EQ(held.use_count(), 1) << "round " << round;
        EXPECT_LE(threads_of_this_process(), before) << "round " << round;
    }
}

TEST(WorkerThreads, APanicBecomesNoResult) {
    EXPECT_EQ(run_guarded<std::string>([]() -> std::string { throw tn::Panic("in a worker"); }),
              std::nullopt);
    EXPECT_EQ(run_guarded<std::string>([] { return std::string("fine"); }), "fine");
}

TEST(Channel, SendsFailOnceTheReceiverIsGone) {
    auto [sender, receiver] = make_channel<int>();
    EXPECT_TRUE(sender.send(1));
    EXPECT_TRUE(sender.send(2));
    EXPECT_EQ(receiver.try_receive(), 1);
    EXPECT_EQ(receiver.try_receive(), 2);
    EXPECT_EQ(receiver.try_receive(), std::nullopt);
    { auto gone = std::move(receiver); }
    EXPECT_FALSE(sender.send(3));
}

std::vector<ControlLine> control_lines_of(const std::string& input, bool keep_receiver = true) {
    int pipe_ends[2];
    EXPECT_EQ(pipe(pipe_ends), 0);
    EXPECT_EQ(write(pipe_ends[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    close(pipe_ends[1]);
    auto [sender, receiver] = make_channel<ControlLine>();
    int repaints = 0;
    std::optional<ChannelReceiver<ControlLine>> kept;
    if (keep_receiver)
        kept.emplace(std::move(receiver));
    else
        ChannelReceiver<ControlLine> dropped = std::move(receiver);
    stdin_reader(pipe_ends[0], -1, sender, [&] { ++repaints; });
    close(pipe_ends[0]);
    std::vector<ControlLine> lines;
    if (kept)
        while (auto line = kept->try_receive()) lines.push_back(*line);
    EXPECT_EQ(repaints, keep_receiver ? static_cast<int>(lines.size()) : 0);
    return lines;
}

TEST(ControlInput, SendsEachLineThenOneEndMarker) {
    struct Case {
        std::string input;
        std::vector<ControlLine> lines;
    };
    const Case cases[] = {
        {"open x\r\n\nlast", {"open x", "", "last", std::nullopt}},
        {"", {std::nullopt}},
        {"a\r\r\n", {"a\r", std::nullopt}},  // only the one "\r" before the break goes
        // A line that is not UTF-8 is marked, with its bad bytes replaced, and the lines after it still come.
        {"good\nbad \xff\xc3\r\nnext\n",
         {"good", ControlText("bad \uFFFD\uFFFD", false), "next", std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(control_lines_of(c.input), c.lines);
    }
    EXPECT_TRUE(control_lines_of("a\nb\n", false).empty()) << "stops at once when the window is gone";
}

// A parent may keep the input open after the run ends; the reader's wait must still end, so that its
// thread can be joined.
TEST(ControlInput, AStopEndsAWaitThatNoInputWouldEnd) {
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    const std::string first = "open x\nhalf a li";
    ASSERT_EQ(write(pipe_ends[1], first.data(), first.size()), static_cast<ssize_t>(first.size()));
    auto stop = ReadStop::make();
    ASSERT_TRUE(stop);
    auto [sender, receiver] = make_channel<ControlLine>();
    std::thread reader(
        [&, stop_fd = stop->wait_fd()] { stdin_reader(pipe_ends[0], stop_fd, sender, [] {}); });
    stop->stop();
    reader.join();  // hangs here when the stop does not end the wait
    std::vector<ControlLine> lines;
    while (auto line = receiver.try_receive()) lines.push_back(*line);
    // The whole line may or may not have been read before the stop; the half line is dropped.
    if (lines.size() == 2) {
        EXPECT_EQ(lines[0], ControlLine("open x"));
    }
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), std::nullopt);
    EXPECT_LE(lines.size(), 2U);
    close(pipe_ends[0]);
    close(pipe_ends[1]);
}

}  // namespace
