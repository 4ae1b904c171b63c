// The running workers are counted under a lock that is never destroyed, since
// workers may still end while the process exits. A worker that has left its job
// is joined by the next start or by the wait, so that the process never exits
// while a thread is still on its way out (the leak check of the sanitizer builds
// cannot stop such a thread); one still running when the exit stops waiting
// stays parked when its job ends. The warm-up's one small search builds the model
// and the reading index.
#include "workers/workers.hpp"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "ee/subject.hpp"
#include "platform/arguments.hpp"
#include "platform/line_reader.hpp"
#include "platform/threads.hpp"
#include "tn/engine.hpp"

namespace torven {

namespace {

struct RunningWorkers {
    std::mutex lock;
    std::condition_variable changed;
    int count = 0;
    std::vector<ThreadHandle> ended;  // left their jobs, not yet joined
    bool exiting = false;             // the exit has stopped waiting for the workers still running
};

// Never destroyed: workers may still touch it while the process ends.
RunningWorkers& running_workers() {
    static auto* running = new RunningWorkers;
    return *running;
}

// Joins the workers that have left their jobs; each is past its last step, so the
// join waits only for the thread's own end.
void join_ended(std::unique_lock<std::mutex>& hold) {
    std::vector<ThreadHandle> ended = std::move(running_workers().ended);
    running_workers().ended.clear();
    hold.unlock();
    for (ThreadHandle thread : ended) join_thread(thread);
    hold.lock();
}

void worker_started() {
    std::unique_lock hold(running_workers().lock);
    join_ended(hold);
    ++running_workers().count;
}

// On the worker's own thread, or on the caller's when the thread could not start.
void worker_ended(bool on_worker) {
    RunningWorkers& running = running_workers();
    std::unique_lock hold(running.lock);
    // A worker that ends once the exit has stopped waiting for it stays here: ending its thread now
    // would race the process's exit, whose leak check cannot stop a thread on its way out.
    if (on_worker && running.exiting) {
        hold.unlock();
        for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
    }
    if (on_worker) running.ended.push_back(current_thread());
    --running.count;
    running.changed.notify_all();
}

std::atomic<int> refusals{0};

}  // namespace

ScopedWorkerRefusal::ScopedWorkerRefusal() {
    ++refusals;
}

ScopedWorkerRefusal::~ScopedWorkerRefusal() {
    --refusals;
}

void start_worker(std::function<void()> job, std::function<void()> on_start_failure,
                  std::size_t stack_bytes) {
    if (refusals.load() > 0) {
        on_start_failure();
        return;
    }
    worker_started();
    auto started = start_joinable_thread("", stack_bytes, [job = std::move(job)]() mutable {
        struct EndMark {
            ~EndMark() { worker_ended(true); }
        } end_mark;
        // The job and what it holds go before the end is marked, so that nothing of it
        // is left to destroy once the process may exit.
        std::function<void()> mine = std::move(job);
        mine();
    });
    if (!started) {
        worker_ended(false);
        on_start_failure();
    }
}

bool wait_for_workers(std::chrono::milliseconds timeout) {
    RunningWorkers& running = running_workers();
    std::unique_lock hold(running.lock);
    if (!running.changed.wait_for(hold, timeout, [&] { return running.count == 0; })) return false;
    join_ended(hold);
    return true;
}

bool wait_for_workers_before_exit(std::chrono::milliseconds timeout) {
    RunningWorkers& running = running_workers();
    std::unique_lock hold(running.lock);
    const bool all = running.changed.wait_for(hold, timeout, [&] { return running.count == 0; });
    if (!all) running.exiting = true;
    join_ended(hold);
    return all;
}

void warm_up() {
    // One small search builds the reading index as well as the model.
    (void)tn::rank_capabilities(ee::subject_model(), "energy", 1);
}

void stdin_reader(int fd, int stop_fd, const ChannelSender<ControlLine>& lines, const Repaint& repaint) {
    LineReader reader(fd, stop_fd);
    while (auto line = reader.next_line()) {
        if (!line->empty() && line->back() == '\n') line->pop_back();
        if (!line->empty() && line->back() == '\r') line->pop_back();
        std::string text = valid_utf8(*line);
        const bool is_utf8 = text == *line;
        if (!lines.send(ControlText(std::move(text), is_utf8))) return;
        repaint();
    }
    (void)lines.send(std::nullopt);
    repaint();
}

}  // namespace torven
