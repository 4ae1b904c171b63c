// The running workers are counted under a lock that is never destroyed, since
// detached workers may still end while the process exits; the warm-up's one
// small search builds the model and the reading index.
#include "workers/workers.hpp"

#include <atomic>
#include <condition_variable>
#include <mutex>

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
};

// Never destroyed: detached workers may still touch it while the process ends.
RunningWorkers& running_workers() {
    static auto* running = new RunningWorkers;
    return *running;
}

void worker_started() {
    std::lock_guard hold(running_workers().lock);
    ++running_workers().count;
}

void worker_ended() {
    RunningWorkers& running = running_workers();
    std::lock_guard hold(running.lock);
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
    auto started = start_detached_thread("", stack_bytes, [job = std::move(job)] {
        struct EndMark {
            ~EndMark() { worker_ended(); }
        } end_mark;
        job();
    });
    if (!started) {
        worker_ended();
        on_start_failure();
    }
}

bool wait_for_workers(std::chrono::milliseconds timeout) {
    RunningWorkers& running = running_workers();
    std::unique_lock hold(running.lock);
    return running.changed.wait_for(hold, timeout, [&] { return running.count == 0; });
}

void warm_up() {
    // One small search builds the reading index as well as the model.
    (void)tn::rank_capabilities(ee::subject_model(), "energy", 1);
}

void stdin_reader(int fd, const ChannelSender<ControlLine>& lines, const Repaint& repaint) {
    LineReader reader(fd);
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
