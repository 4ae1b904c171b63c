// The run: the workers take capabilities, not models, one at a time from a
// shared counter, since the program carries one model and a worker per model
// would leave all but one idle; the report merges them back per model, in
// catalogue order, so it reads as if each model had had a worker of its own.
#include "selftest/selftest.hpp"

#include <fmt/format.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

#include "data/model_id.hpp"
#include "figures/figure_raster.hpp"
#include "platform/environment.hpp"
#include "platform/memory_reuse.hpp"
#include "platform/threads.hpp"
#include "program/identity.hpp"
#include "tn/panic.hpp"

namespace torven {

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned most_threads = 8;
constexpr unsigned threads_without_count = 2;
// These limits shorten the printed lists only; the counts in the closing lines and the verdict use
// the full lists.
constexpr std::size_t listed_not_answered = 40;
constexpr std::size_t listed_not_drawn = 40;
constexpr std::size_t listed_formulas = 20;

// One piece of work: a capability of a model, or a model without any, which
// still gets its start line and its row.
struct Task {
    std::size_t model = 0;
    // Workers pass this on as a view, which holds because the task list does not change once the
    // threads run.
    std::string key;
    bool has_capability = false;
    bool starts_model = false;
};

// Shared by the workers and run_selftest; each worker holds it until it ends.
struct WorkState {
    // Borrowed from the caller, as are the settings; neither is copied into the shared state.
    const SelftestSources* sources = nullptr;
    const SelftestSettings* settings = nullptr;
    Clock::time_point start;
    std::vector<Task> tasks;
    // It runs past the end of `tasks`: each worker takes one number too many, which is its sign to
    // stop.
    std::atomic<std::size_t> next{0};
    // Guards `results` and `running` while workers are active. The start time, the pointers and
    // the tasks are set before the first thread starts and are only read afterwards, so they need
    // no lock.
    std::mutex lock;
    std::vector<CapabilityCheck> results;  // by task
    std::condition_variable ended;
    // Threads counted as started and not yet finished. They are detached, so this count, not a
    // join, tells when they are done.
    unsigned running = 0;
};

// Tasks of one model stand next to each other, and merge_by_model relies on that. A model with
// three capabilities followed by one with none gives tasks 0 to 2 for the first and a single
// placeholder, task 3, for the second.
std::vector<Task> tasks_in_catalogue_order(const SelftestSources& sources) {
    std::vector<Task> tasks;
    for (std::size_t model = 0; model < sources.rows.size(); ++model) {
        const std::size_t first = tasks.size();
        if (const IndexModel* entry = sources.catalogue_entry(sources.rows[model].id))
            for (const IndexTopic& topic : entry->topics)
                for (const CatalogueCap& cap : topic.caps) tasks.push_back({model, cap.key, true, false});
        // Covers both a model the catalogue does not know and one whose topics are empty. Without
        // the placeholder the model would vanish from the report instead of being listed as not
        // answered.
        if (tasks.size() == first) tasks.push_back({model, "", false, false});
        // The placeholder above makes sure that an element exists at `first`.
        tasks[first].starts_model = true;
    }
    return tasks;
}

double since_start_ms(const WorkState& work) {
    return std::chrono::duration<double>(Clock::now() - work.start).count() * 1000.0;
}

// Runs on several threads at once over the same state, so `write_err` must bear calls from more
// than one thread.
void run_worker(WorkState& work) {
    const SelftestSettings& settings = *work.settings;
    // The atomic add gives each index to exactly one worker, so no task is done twice and no lock
    // is needed to take one.
    for (std::size_t taken = work.next.fetch_add(1); taken < work.tasks.size();
         taken = work.next.fetch_add(1)) {
        const Task& task = work.tasks[taken];
        const ModelRow& row = work.sources->rows[task.model];
        if (task.starts_model && settings.verbose) settings.write_err(fmt::format("start {}", row.id));
        // Its result slot stays at the defaults; merge_by_model leaves such slots out.
        if (!task.has_capability) continue;
        // Both times are measured from the run's common start, so checks from different workers
        // can be compared. Two checks running from 100 to 700 and from 200 to 900 give their model
        // 800 ms, not the 1300 ms of their sum.
        const double started = since_start_ms(work);
        // Done without the lock, so that the capabilities really are computed side by side.
        CapabilityCheck check =
            check_capability(*work.sources, row, task.key, settings.verbose, settings.write_err);
        check.started_ms = started;
        check.ended_ms = since_start_ms(work);
        // Held just for the move into the slot, until the end of this pass of the loop.
        const std::lock_guard<std::mutex> hold(work.lock);
        work.results[taken] = std::move(check);
    }
}

// Reads the results without taking the lock, so it may be called only after wait_for_workers has
// returned.
std::vector<ModelCheck> merge_by_model(const WorkState& work) {
    std::vector<ModelCheck> models;
    std::size_t begin = 0;
    // Each pass takes one run of tasks with the same model. The task at `begin` matches its own
    // model, so `end` moves on by at least one and the loop comes to an end.
    while (begin < work.tasks.size()) {
        const std::size_t model = work.tasks[begin].model;
        std::size_t end = begin;
        std::vector<CapabilityCheck> checks;
        // `results` has one slot for each task, so the same index serves both. A placeholder adds
        // nothing, and check_model then gets an empty list, which it reports as not answered.
        for (; end < work.tasks.size() && work.tasks[end].model == model; ++end)
            if (work.tasks[end].has_capability) checks.push_back(work.results[end]);
        models.push_back(check_model(model, work.sources->rows[model].id, checks));
        begin = end;
    }
    std::ranges::stable_sort(models, {}, &ModelCheck::model_index);
    return models;
}

// The condition is tested under the lock before sleeping and after each wake-up, so workers that
// finished earlier or a stray wake-up do no harm. Calling it again returns at once.
void wait_for_workers(WorkState& work) {
    std::unique_lock<std::mutex> hold(work.lock);
    work.ended.wait(hold, [&] { return work.running == 0; });
}

// The workers point at the caller's sources and settings: whatever ends the
// caller's scope, it waits for them first.
class RunningWorkers {
  public:
    RunningWorkers(const SelftestSources& sources, const SelftestSettings& settings, unsigned threads)
        : work_(std::make_shared<WorkState>()) {
        work_->start = Clock::now();
        work_->sources = &sources;
        work_->settings = &settings;
        work_->tasks = tasks_in_catalogue_order(sources);
        // Sized before any thread starts: workers assign to existing slots, and the vector must
        // not grow or move under them.
        work_->results.resize(work_->tasks.size());
        for (unsigned n = 0; n < threads; ++n) {
            {
                // Counted before the thread starts. Counting afterwards would let a quick worker
                // lower the unsigned count below zero, or let a waiter see 0 while work is still
                // under way.
                const std::lock_guard<std::mutex> hold(work_->lock);
                ++work_->running;
            }
            // The lambda holds its own shared pointer, so the lock and the condition variable
            // still exist while a detached thread makes its last steps, even if this object is
            // already gone.
            auto started = start_detached_thread("selftest", worker_stack_bytes, [work = work_] {
                run_worker(*work);
                // The count changes under the same lock the waiter tests it with, so the wake-up
                // cannot fall between its test and its sleep.
                const std::lock_guard<std::mutex> hold(work->lock);
                --work->running;
                work->ended.notify_all();
            });
            if (!started) {
                {
                    const std::lock_guard<std::mutex> hold(work_->lock);
                    --work_->running;
                }
                throw tn::Panic(fmt::format("a self-test thread starts: {}", started.error()));
            }
        }
    }
    RunningWorkers(const RunningWorkers&) = delete;
    RunningWorkers& operator=(const RunningWorkers&) = delete;
    // After results() this returns at once. It matters when an exception from the question or
    // formula checks leaves run_selftest while workers are still computing.
    ~RunningWorkers() { wait_for_workers(*work_); }

    std::vector<ModelCheck> results() {
        wait_for_workers(*work_);
        return merge_by_model(*work_);
    }

  private:
    std::shared_ptr<WorkState> work_;
};

// The sums over the models and their lists, in model order.
struct Totals {
    std::size_t capabilities = 0, solved = 0, figures = 0, capabilities_with_figures = 0, explained = 0;
    std::vector<std::string> not_answered, crashed, figures_not_drawn;
    double slowest = 0;
    std::string slowest_path;
};

// Expects the models in report order, because the lists are joined in the order given.
Totals add_up(const std::vector<ModelCheck>& models) {
    Totals totals;
    const auto append = [](std::vector<std::string>& to, const std::vector<std::string>& from) {
        to.insert(to.end(), from.begin(), from.end());
    };
    for (const ModelCheck& model : models) {
        totals.capabilities += model.capabilities;
        totals.solved += model.solved;
        totals.figures += model.figures;
        totals.capabilities_with_figures += model.capabilities_with_figures;
        totals.explained += model.explained;
        append(totals.not_answered, model.not_answered);
        append(totals.crashed, model.crashed);
        append(totals.figures_not_drawn, model.figures_not_drawn);
        // Strictly greater, as in check_model: with slowest times of 120, 340 and 340 the second
        // model is named, not the third.
        if (model.slowest > totals.slowest) {
            totals.slowest = model.slowest;
            totals.slowest_path = model.slowest_path;
        }
    }
    return totals;
}

// Items past the limit are dropped without a note: of 45 items with a limit of 40, 40 are printed,
// and the count in the closing line still says 45.
void write_listed(const SelftestSettings& settings, std::string_view label,
                  const std::vector<std::string>& items, std::size_t limit) {
    for (std::size_t n = 0; n < items.size() && n < limit; ++n)
        settings.write_out(fmt::format("  {}: {}", label, items[n]));
}

// `position` is the row's index, which model_index takes. When no row matches it ends as the
// number of rows and must not be used.
const ModelRow* own_row(const SelftestSources& sources, std::size_t& position) {
    for (position = 0; position < sources.rows.size(); ++position)
        if (sources.rows[position].id == model_id) return &sources.rows[position];
    return nullptr;
}

// One write a line: workers write their lines on standard error side by side.
void write_line(std::FILE* stream, std::string_view line) {
    // The newline joins the text first, so the line and its end go out in the same call.
    const std::string text = std::string(line) + '\n';
    std::fwrite(text.data(), 1, text.size(), stream);
}

void write_stdout_line(std::string_view line) {
    write_line(stdout, line);
}

void write_stderr_line(std::string_view line) {
    write_line(stderr, line);
}

}  // namespace

std::vector<ModelCheck> check_all_models(const SelftestSources& sources, const SelftestSettings& settings,
                                         unsigned threads) {
    // The temporary lives until the end of this statement, so the results are merged before its
    // destructor runs.
    return RunningWorkers(sources, settings, threads).results();
}

// Gives at least 1 for any input: 0 processors give 2 threads, 4 give 4, and 32 give 8.
unsigned selftest_thread_count(unsigned processors) {
    if (processors == 0) return threads_without_count;
    return std::min(processors, most_threads);
}

SelftestSources program_selftest_sources() {
    SelftestSources sources;
    sources.title = app_title();
    sources.rows = model_rows();
    sources.catalogue_entry = [](std::string_view id) { return catalogue_entry(id); };
    sources.load_capability = [](std::string_view key) { return load_capability(key); };
    sources.compute_capability = [](const ModelRow& row, const CapabilityRecord& record) {
        return compute_capability(row, record);
    };
    sources.draw_figures = [](const ModelRow& row, std::string_view request) {
        return draw_answer_figures(row.accessor, request, false, 1.0f);
    };
    sources.read_question = [](std::string_view question) { return read_question(question); };
    // The return type is written out on purpose: without it the lambda would return a copy, and
    // the reference handed on would point to a temporary.
    sources.model_index = [](std::size_t position) -> const ModelIndex& {
        return load_model_index(position);
    };
    return sources;
}

int run_selftest() {
    SelftestSettings settings;
    settings.verbose = env_value("TORVEN_SELFTEST_VERBOSE").has_value();
    settings.processors = std::thread::hardware_concurrency();
    // Every figure's pixels are a large block made and dropped on a worker.
    keep_large_blocks_for_reuse();
    // Once here, not eight times at once: the workers would queue for it.
    warm_up_figure_fonts();
    settings.write_out = write_stdout_line;
    settings.write_err = write_stderr_line;
    // The temporary sources live until this call returns, which covers the time the workers hold a
    // pointer to them.
    const int status = run_selftest(program_selftest_sources(), settings);
    // Standard output may be buffered; this hands the whole report on before the status goes back
    // to the caller.
    std::fflush(stdout);
    return status;
}

// The workers are started first, this thread then does the question and formula checks, and only
// after both are finished is the table written. `write_out` is called from this thread alone, so
// the report lines keep their order.
int run_selftest(const SelftestSources& sources, const SelftestSettings& settings) {
    // Taken before the workers start, so the total in the summary covers both them and the checks
    // on this thread.
    const Clock::time_point start = Clock::now();
    settings.write_out(
        fmt::format("{} {} self-test: {} models", sources.title, version, sources.rows.size()));
    const unsigned threads = selftest_thread_count(settings.processors);
    RunningWorkers workers(sources, settings, threads);
    // The example questions and the formulas are checked on this thread while the
    // workers run: they share nothing with them but the model's data, and waiting
    // first would leave this thread idle. Their lines still come after the table.
    std::size_t position = 0;
    const ModelRow* row = own_row(sources, position);
    // Stands in when the program's own model has no row, so that `index` has something to refer
    // to; the ASK and MATH lines then show zeros.
    const ModelIndex empty_index;
    // Both branches are existing objects of the same type, so the reference binds directly and the
    // index is not copied.
    const ModelIndex& index = row != nullptr ? sources.model_index(position) : empty_index;
    const QuestionCounts questions =
        row != nullptr ? check_example_questions(sources, *row, index) : QuestionCounts{};
    const FormulaCounts formulas = check_formulas(model_id, index);
    // Blocks until the last worker has finished.
    const std::vector<ModelCheck> models = workers.results();

    settings.write_out(fmt::format("{:<26} {:>5} {:>7} {:>8} {:>8} {:>9}", "model", "caps", "solved",
                                   "figures", "explain", "ms"));
    for (const ModelCheck& model : models)
        settings.write_out(fmt::format("{:<26} {:>5} {:>7} {:>8} {:>8} {:>9.0f}",
                                       sources.rows[model.model_index].id, model.capabilities, model.solved,
                                       model.figures, model.explained, model.milliseconds));
    const Totals totals = add_up(models);
    write_listed(settings, "not answered", totals.not_answered, listed_not_answered);
    // The list's own size as the limit means that every crash is printed.
    write_listed(settings, "crashed", totals.crashed, totals.crashed.size());
    write_listed(settings, "figure not drawn", totals.figures_not_drawn, listed_not_drawn);

    settings.write_out(ask_line(questions));
    write_listed(settings, "formula not typeset", formulas.failed, listed_formulas);
    settings.write_out(math_line(formulas));

    // A model without capabilities adds 0 to both sides of the first test, so it is its
    // not_answered entry that fails the run. Misread questions, missing explanations and formulas
    // shown as text are reported but do not change the verdict.
    const bool pass = totals.solved == totals.capabilities && totals.not_answered.empty() &&
                      totals.crashed.empty() && totals.figures_not_drawn.empty() && formulas.failed.empty();
    settings.write_out(fmt::format(
        "SUMMARY models={} capabilities={} solved={} not_answered={} crashed={} figures={} (capabilities with "
        "figures {}) figures_not_drawn={} explained={} slowest={:.0f}ms ({}) total={:.1f}s threads={} => {}",
        sources.rows.size(), totals.capabilities, totals.solved, totals.not_answered.size(),
        totals.crashed.size(), totals.figures, totals.capabilities_with_figures,
        totals.figures_not_drawn.size(), totals.explained, totals.slowest, totals.slowest_path,
        std::chrono::duration<double>(Clock::now() - start).count(), threads, pass ? "PASS" : "FAIL"));
    return pass ? 0 : 1;
}

}  // namespace torven
