// The self-test: the built torven's report on the program's own model, byte
// for byte where the index fixes the numbers, and the run in process over
// substituted sources, where each kind of fault must turn the verdict to FAIL
// with its own line.
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <algorithm>
#include <mutex>
#include <regex>
#include <sstream>

#include "child_process.hpp"
#include "data/catalogue.hpp"
#include "data/model_id.hpp"
#include "data/model_index.hpp"
#include "math/math_layout.hpp"
#include "selftest/selftest.hpp"
#include "tn/json_text.hpp"
#include "tn/panic.hpp"

namespace {

using namespace torven;
using namespace torven_test;
namespace fs = std::filesystem;

// getline drops the line ends, so a last line gives the same entry with or without its newline,
// and empty text gives no lines.
std::vector<std::string> report_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The times of a report are the run's own; they read as "<ms>" and "<s>".
std::string without_times(std::string line) {
    // Only a number at the very end of a line, after a space, is replaced, together with its
    // padding. That is the ms column of a model's row. A count such as failed=0 has no space
    // before it and stays.
    line = std::regex_replace(line, std::regex(" +[0-9]+$"), " <ms>");
    line = std::regex_replace(line, std::regex("slowest=[0-9]+ms"), "slowest=<ms>");
    return std::regex_replace(line, std::regex("total=[0-9]+\\.[0-9]s"), "total=<s>");
}

const std::string table_heading = "model                       caps  solved  figures  explain        ms";

// ---- the built program ----

// Under the sanitizers the whole model takes minutes.
struct SelftestRun {
    // Runs the built program with --selftest once, on construction, and keeps its output for the
    // test. An absent verbose value leaves the variable unset, while an empty string sets it to
    // nothing.
    fs::path folder = fresh_folder("selftest");
    Finished done;
    explicit SelftestRun(std::optional<std::string> verbose) {
        const EnvChanges env = {{"LOCALAPPDATA", folder.string()},
                                {"TORVEN_SELFTEST_VERBOSE", std::move(verbose)},
                                {"TORVEN_CRASH_TEST", std::nullopt},
                                {"DISPLAY", std::nullopt},
                                {"WAYLAND_DISPLAY", std::nullopt}};
        auto finished = run_to_end(torven_program(), {"--selftest"}, env, folder, std::chrono::seconds(300));
        // A constructor cannot use gtest's ASSERT macros, which return from the function. The
        // failure is noted here and a default result takes the place of the missing one.
        EXPECT_TRUE(finished) << "torven --selftest did not end";
        done = finished.value_or(Finished{});
    }
    ~SelftestRun() {
        // Taking the error code keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

// The index's own counts, taken here without the self-test's code.
struct IndexCounts {
    std::size_t questions = 0, formulas = 0, conditions = 0, condition_trees = 0;
};
IndexCounts count_index(const ModelIndex& index) {
    IndexCounts counts;
    for (const auto& [key, cap] : index.caps) {
        if (!cap.question.empty()) ++counts.questions;
        // A capability counts as one formula whether it has equation text, a math tree or both.
        if (!cap.eq.empty() || cap.math) ++counts.formulas;
        counts.conditions += cap.conditions.size();
        // An entry can be empty where a condition has no tree, so the trees are counted apart from
        // the conditions.
        for (const auto& tree : cap.cond_math) counts.condition_trees += tree ? 1 : 0;
    }
    return counts;
}

std::size_t catalogue_capabilities() {
    std::size_t count = 0;
    for (const IndexTopic& topic : catalogue_entry(model_id)->topics) count += topic.caps.size();
    return count;
}

TEST(Selftest, TheProgramPassesOnEveryCapabilityOfItsModel) {
    const SelftestRun run(std::nullopt);
    EXPECT_EQ(run.done.status, 0) << run.done.out;
    EXPECT_EQ(run.done.err, "");
    const std::vector<std::string> lines = report_lines(run.done.out);
    // Six lines are the title, the heading, one row, ASK, MATH and SUMMARY. A fault would add a
    // line of its own.
    ASSERT_EQ(lines.size(), 6u) << run.done.out;
    EXPECT_EQ(lines[0], "TORVEN Electrical Engineering 1.5.0 self-test: 1 models");
    EXPECT_EQ(lines[1], table_heading);

    const std::size_t caps = catalogue_capabilities();
    // The number is fixed here because the checks below compare the report with the catalogue, and
    // those would still agree if both had shrunk.
    EXPECT_EQ(caps, 64u);
    std::smatch row;
    ASSERT_TRUE(
        std::regex_match(lines[2], row,
                         std::regex("electrical_engineering {4}( +[0-9]+)( +[0-9]+)( +[0-9]+)( +[0-9]+)( "
                                    "+[0-9]+)")))
        << lines[2];
    // Each group takes its column with the padding, so the widths are checked too: 64 must come as
    // four spaces and the number, a space and then five places.
    EXPECT_EQ(row[1].str(), fmt::format(" {:>5}", caps));
    EXPECT_EQ(row[2].str(), fmt::format(" {:>7}", caps));

    const IndexCounts index = count_index(load_model_index(0));
    // Only the number of questions is fixed by the index. How many are read as their own
    // capability is left open.
    EXPECT_TRUE(lines[3].starts_with(
        fmt::format("ASK example_questions={} read_as_own_capability=", index.questions)))
        << lines[3];
    EXPECT_EQ(lines[4], fmt::format("MATH formulas={} typeset={} (100.00%) shown_as_text=0 conditions={} "
                                    "conditions_with_typeset_math={} failed=0",
                                    index.formulas, index.formulas, index.conditions, index.condition_trees));
    // With a single model the summary's totals must equal its row, so the figures and explanations
    // are taken from the row's third and fourth columns. The slowest capability, the times and the
    // thread count depend on the machine and are matched by shape.
    EXPECT_TRUE(std::regex_match(
        lines[5],
        std::regex(fmt::format("SUMMARY models=1 capabilities={0} solved={0} not_answered=0 crashed=0 "
                               "figures={1} \\(capabilities with figures [0-9]+\\) figures_not_drawn=0 "
                               "explained={2} slowest=[0-9]+ms \\(electrical_engineering/[a-z0-9_]+\\) "
                               "total=[0-9]+\\.[0-9]s threads=[1-8] => PASS",
                               caps, std::stoul(row[3].str()), std::stoul(row[4].str())))))
        << lines[5];
}

TEST(Selftest, AVerboseFlagSetToNothingStillCounts) {
    const SelftestRun run(std::string{});
    EXPECT_EQ(run.done.status, 0);
    // The variable is set but empty, and the start line still appears. In the test above it is
    // unset and the error output is empty.
    EXPECT_EQ(run.done.err, "start electrical_engineering\n");
}

// ---- in process, over substituted sources ----

struct FakeCapability {
    // One made-up capability and the fault it shows. The defaults describe a sound one, solved,
    // without figures and with a formula that can be typeset, so a test states only what differs.
    std::string key;
    std::string outcome = "SOLVED";  // "missing": not in the model's data; "panic": throws
    std::vector<std::pair<std::string, bool>> figures = {};  // slug, drawn
    std::string math = "[\"i\",\"x\"]";                      // empty: none
};

// A model of the fakes' capabilities in one topic; the real model row lends its id.
class FakeModel {
  public:
    explicit FakeModel(std::vector<FakeCapability> caps) : caps_(std::move(caps)) {
        entry_.id = std::string(model_id);
        IndexTopic topic{"topic", {}};
        for (const FakeCapability& cap : caps_) {
            topic.caps.push_back({cap.key, cap.key, "procedure"});
            CapData data;
            // The question ends with the key, which lets a test's own reader tell the capabilities
            // apart.
            data.question = "question about " + cap.key;
            // With no math the optional stays unset, and as the fakes have no equation text
            // either, such a capability adds no formula to the count.
            if (!cap.math.empty()) data.math = json(cap.math);
            index_.caps[cap.key] = std::move(data);
        }
        entry_.topics.push_back(std::move(topic));
    }

    // The functions hold a pointer to this object and look at its members when called. The model
    // must therefore outlive the run, and has_catalogue or read may be changed up to its start.
    SelftestSources sources() const {
        SelftestSources s;
        s.title = "TORVEN Test";
        s.rows = model_rows();
        s.catalogue_entry = [this](std::string_view) { return has_catalogue ? &entry_ : nullptr; };
        s.load_capability = [this](std::string_view key) -> std::optional<CapabilityRecord> {
            if (find(key).outcome == "missing") return std::nullopt;
            // The key is all the record needs to carry, since compute_capability finds the fake by
            // it again.
            CapabilityRecord record;
            record.key = std::string(key);
            return record;
        };
        s.compute_capability = [this](const ModelRow&, const CapabilityRecord& record) {
            const FakeCapability& cap = find(record.key);
            // The panic is thrown from within the computation, so the self-test has to catch it
            // and go on to report a crash.
            if (cap.outcome == "panic") throw tn::Panic("broken " + cap.key);
            ComputeResult result;
            result.outcome = cap.outcome;
            result.solved = cap.outcome == "SOLVED";
            // The outcome and this message together end the fault line, as in "NOT_COMPUTED needs
            // R1".
            result.message = result.solved ? "" : "needs R1";
            if (result.solved) result.explanation = "because";
            // The key travels as the request text, because draw_figures is handed only that text
            // and looks the fake up by it.
            result.request_text = cap.key;
            return result;
        };
        s.draw_figures = [this](const ModelRow&, std::string_view request) {
            std::vector<FigureImage> images;
            for (const auto& [slug, drawn] : find(request).figures) {
                FigureImage image;
                image.slug = slug;
                // A null raster is what marks a figure as not drawn. An empty FigureRaster is
                // enough for a drawn one, so no picture is made.
                if (drawn) image.raster = std::make_shared<const FigureRaster>();
                images.push_back(std::move(image));
            }
            return images;
        };
        s.read_question = [this](std::string_view question) { return read(question); };
        s.model_index = [this](std::size_t) -> const ModelIndex& { return index_; };
        return s;
    }

    bool has_catalogue = true;
    // By default no question is read.
    std::function<QuestionReading(std::string_view)> read = [](std::string_view) {
        return QuestionReading{QuestionNotRead{}};
    };

  private:
    static tn::JsonValue json(const std::string& text) {
        auto value = tn::json_parse(text);
        if (!value) throw tn::Panic("test JSON does not read");
        return *value;
    }
    const FakeCapability& find(std::string_view key) const {
        for (const FakeCapability& cap : caps_)
            if (cap.key == key) return cap;
        // An unknown key is a mistake in the test itself, so it panics and does not pass for a
        // missing capability.
        throw tn::Panic("no fake capability " + std::string(key));
    }
    std::vector<FakeCapability> caps_;
    IndexModel entry_;
    ModelIndex index_;
};

struct Report {
    int status = -1;
    std::vector<std::string> out, err;
};

// Runs the self-test over a fake model and collects both outputs line by line, with the times in
// the report already masked. The processor count is given, so the number of threads does not
// depend on the machine.
Report run_in_process(const FakeModel& model, bool verbose = false, unsigned processors = 4) {
    Report report;
    SelftestSettings settings;
    settings.verbose = verbose;
    settings.processors = processors;
    settings.write_out = [&](std::string_view line) {
        report.out.push_back(without_times(std::string(line)));
    };
    // The workers write here side by side.
    std::mutex err_lock;
    settings.write_err = [&](std::string_view line) {
        const std::lock_guard<std::mutex> hold(err_lock);
        report.err.push_back(std::string(line));
    };
    report.status = run_selftest(model.sources(), settings);
    return report;
}

std::vector<std::string> cap_keys(std::size_t count, std::string_view stem) {
    std::vector<std::string> keys;
    // Two digits keep the order of the names the same as the order of the numbers: u09 comes
    // before u10.
    for (std::size_t n = 0; n < count; ++n) keys.push_back(fmt::format("{}{:02}", stem, n));
    return keys;
}

TEST(SelftestInProcess, EveryCheckPassingGivesPassWithTheWholeReport) {
    const FakeModel model(
        {{"a", "SOLVED", {{"one", true}, {"two", true}}}, {"b"}, {"c", "SOLVED", {{"x", true}}}});
    // Sixteen processors are given and the summary below must still say threads=8, the upper
    // limit.
    const Report report = run_in_process(model, false, 16);
    EXPECT_EQ(report.status, 0);
    const std::vector<std::string> expected = {
        "TORVEN Test 1.5.0 self-test: 1 models",
        table_heading,
        "electrical_engineering         3       3        3        3 <ms>",
        "ASK example_questions=3 read_as_own_capability=0 (0.0%) own_in_top6=0 (0.0%)",
        "MATH formulas=3 typeset=3 (100.00%) shown_as_text=0 conditions=0 conditions_with_typeset_math=0 failed=0",
    };
    // The summary is matched apart from the fixed lines, because any of the three capabilities may
    // turn out the slowest.
    ASSERT_EQ(report.out.size(), expected.size() + 1);
    for (std::size_t n = 0; n < expected.size(); ++n) EXPECT_EQ(report.out[n], expected[n]);
    EXPECT_TRUE(std::regex_match(
        report.out.back(), std::regex("SUMMARY models=1 capabilities=3 solved=3 not_answered=0 crashed=0 "
                                      "figures=3 \\(capabilities with figures 2\\) figures_not_drawn=0 "
                                      "explained=3 slowest=<ms> \\(electrical_engineering/[abc]\\) "
                                      "total=<s> threads=8 => PASS")))
        << report.out.back();
    EXPECT_TRUE(report.err.empty());
}

// Each fault alone fails the run with its line: a capability's after the row, a formula's before MATH.
TEST(SelftestInProcess, EachKindOfFaultFailsWithItsLine) {
    const std::string bad_tree = "[\"nope\",1]";
    // The expected wording is taken from the checker itself, so this test fixes where the message
    // appears and not how it reads.
    const std::string bad_message = *check_math_tree(tn::json_parse(bad_tree).value());
    struct Case {
        std::string name;
        FakeCapability fault;
        std::string line, summary_part;
    };
    const Case cases[] = {
        {"unsolved",
         {"z", "NOT_COMPUTED"},
         "  not answered: electrical_engineering/z: NOT_COMPUTED needs R1",
         "not_answered=1 crashed=0"},
        {"not in the data",
         {"z", "missing"},
         "  not answered: electrical_engineering/z: not in the model's data",
         "not_answered=1 crashed=0"},
        {"a panic", {"z", "panic"}, "  crashed: electrical_engineering/z", "not_answered=0 crashed=1"},
        {"an undrawn figure",
         {"z", "SOLVED", {{"drawn", true}, {"curve", false}}},
         "  figure not drawn: electrical_engineering/z#curve",
         "figures_not_drawn=1"},
        {"a bad formula",
         {"z", "SOLVED", {}, bad_tree},
         "  formula not typeset: electrical_engineering/z: " + bad_message,
         "failed=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A sound capability stands beside the faulty one, so the run must fail on a single fault
        // among good results.
        const FakeModel model({{"a"}, c.fault});
        const Report report = run_in_process(model);
        EXPECT_EQ(report.status, 1);
        // The six lines of a passing report and one for the fault.
        ASSERT_EQ(report.out.size(), 7u);
        // A capability's fault follows the model's row at index 2, so it is at 3. A formula's
        // fault comes after the ASK line, at 4.
        EXPECT_EQ(report.out[c.line.starts_with("  formula") ? 4 : 3], c.line);
        EXPECT_TRUE(report.out.back().ends_with("=> FAIL")) << report.out.back();
        // The count may stand in either of the last two lines: failed=1 belongs to MATH, the other
        // counts to SUMMARY.
        const bool in_summary = report.out.back().find(c.summary_part) != std::string::npos;
        const bool in_math = report.out[report.out.size() - 2].find(c.summary_part) != std::string::npos;
        EXPECT_TRUE(in_summary || in_math) << c.summary_part;
        EXPECT_TRUE(report.err.empty()) << "silent without the verbose flag";
    }
}

TEST(SelftestInProcess, AVerboseRunNamesTheModelAndThePanic) {
    const FakeModel model({{"a"}, {"z", "panic"}});
    const Report report = run_in_process(model, true, 2);
    EXPECT_EQ(report.status, 1);
    // Two workers: the model's start and the panic may come in either order.
    std::vector<std::string> err = report.err;
    // Sorting makes the comparison independent of which worker wrote first.
    std::ranges::sort(err);
    EXPECT_EQ(err, (std::vector<std::string>{"panic in thread selftest: broken z",
                                             "start electrical_engineering"}));
}

TEST(SelftestInProcess, LongListsAreCutButCountedWhole) {
    std::vector<FakeCapability> caps;
    // Both groups are larger than the limits on listed lines, 40 for capabilities and 20 for
    // formulas, so each list has to be cut.
    for (const std::string& key : cap_keys(45, "u")) caps.push_back({key, "NOT_COMPUTED"});
    for (const std::string& key : cap_keys(25, "f")) caps.push_back({key, "SOLVED", {}, "[\"nope\"]"});
    const Report report = run_in_process(FakeModel(std::move(caps)));
    EXPECT_EQ(report.status, 1);
    const auto count = [&](std::string_view start) {
        return std::ranges::count_if(report.out, [&](const std::string& l) { return l.starts_with(start); });
    };
    EXPECT_EQ(count("  not answered: "), 40);
    EXPECT_EQ(count("  formula not typeset: "), 20);
    EXPECT_EQ(report.out[3], "  not answered: electrical_engineering/u00: NOT_COMPUTED needs R1");
    // The list starts at index 3, so its fortieth and last line is at 3 + 39 = 42.
    EXPECT_EQ(report.out[42], "  not answered: electrical_engineering/u39: NOT_COMPUTED needs R1");
    const std::string& math = report.out[report.out.size() - 2];
    // The unsolved capabilities still have a sound formula, so 45 of 70 are typeset, which is
    // 64.29 percent. All 25 bad ones are counted although only 20 are listed.
    EXPECT_TRUE(math.starts_with("MATH formulas=70 typeset=45 (64.29%) shown_as_text=25 ")) << math;
    EXPECT_TRUE(math.ends_with(" failed=25")) << math;
    EXPECT_NE(report.out.back().find("capabilities=70 solved=25 not_answered=45 crashed=0"),
              std::string::npos)
        << report.out.back();
}

TEST(SelftestInProcess, NothingToCheckIsNoPass) {
    struct Case {
        std::string name;
        std::vector<FakeCapability> caps;
        bool has_catalogue;
    };
    const Case cases[] = {{"no catalogue row", {{"a"}}, false}, {"a row without capabilities", {}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeModel model(c.caps);
        model.has_catalogue = c.has_catalogue;
        const Report report = run_in_process(model);
        EXPECT_EQ(report.status, 1);
        ASSERT_GE(report.out.size(), 4u);
        EXPECT_EQ(report.out[2], "electrical_engineering         0       0        0        0 <ms>");
        // The model itself is counted as one not answered. Otherwise zero faults among zero
        // capabilities would look like a pass.
        EXPECT_EQ(report.out[3], "  not answered: electrical_engineering: no capabilities in the catalogue");
        EXPECT_NE(report.out.back().find("capabilities=0 solved=0 not_answered=1 "), std::string::npos);
        EXPECT_TRUE(report.out.back().ends_with("=> FAIL"));
    }
}

TEST(SelftestInProcess, QuestionsAreCountedButNeverDecide) {
    FakeModel model(
        {{"a", "SOLVED", {}, ""}, {"b", "SOLVED", {}, ""}, {"c", "SOLVED", {}, ""}, {"d", "SOLVED", {}, ""}});
    const auto item = [](std::string_view key) {
        SearchItem found;
        found.key = std::string(key);
        found.model_id = model_id;
        return found;
    };
    // a is read as itself, b as a with b among the alternatives, c as a alone, d not at all.
    model.read = [&](std::string_view question) -> QuestionReading {
        // The fakes' questions end in a key of one letter here, so the last character tells which
        // capability is asked about.
        const std::string_view key = question.substr(question.size() - 1);
        if (key == "d") return QuestionNotRead{};
        QuestionRead read;
        read.capability = item("a");
        if (key == "b") read.alternatives = {item("c"), item("b")};
        return read;
    };
    const Report report = run_in_process(model);
    // Three of the four questions are not read as their own capability, and the run passes all the
    // same.
    EXPECT_EQ(report.status, 0);
    // Only a is read as itself, 1 of 4. b is also found among its alternatives, which makes 2 of 4
    // within the top six. c is read as a with no alternatives and d is not read, so neither
    // counts.
    EXPECT_EQ(report.out[3],
              "ASK example_questions=4 read_as_own_capability=1 (25.0%) own_in_top6=2 (50.0%)");
    // An index without formulas divides by one.
    EXPECT_EQ(report.out[4],
              "MATH formulas=0 typeset=0 (0.00%) shown_as_text=0 conditions=0 conditions_with_typeset_math=0 "
              "failed=0");
}

TEST(SelftestVerdict, TheSlowestIsTheFirstAmongTheGreatest) {
    const auto check = [](std::string path, double ms, double start) {
        CapabilityCheck c;
        c.path = std::move(path);
        c.milliseconds = ms;
        c.started_ms = start;
        c.ended_ms = start + ms;
        c.solved = true;
        return c;
    };
    // m/b and m/c tie at 7 ms, and the earlier one in the list must be named. m/c also starts
    // later, so the two cannot be confused.
    const std::vector<CapabilityCheck> checks = {check("m/a", 3, 10), check("m/b", 7, 2), check("m/c", 7, 5),
                                                 check("m/d", 1, 20)};
    const ModelCheck model = check_model(0, "m", checks);
    EXPECT_EQ(model.slowest, 7);
    EXPECT_EQ(model.slowest_path, "m/b");
    EXPECT_EQ(model.capabilities, 4u);
    EXPECT_EQ(model.solved, 4u);
    // The model's time is the span of its checks and not their sum, which would be 3 + 7 + 7 + 1 =
    // 18. Checks that run side by side are thus not counted twice.
    EXPECT_DOUBLE_EQ(model.milliseconds, 19.0) << "from the first start, 2, to the last end, 21";
}

TEST(SelftestVerdict, ThreadsFollowTheProcessorCount) {
    // The count is followed up to 8 threads. Zero processors, as when the system cannot tell,
    // gives 2 and not a run without workers.
    const std::pair<unsigned, unsigned> cases[] = {{16, 8}, {8, 8}, {3, 3}, {1, 1}, {0, 2}};
    for (const auto& [processors, threads] : cases) {
        SCOPED_TRACE(processors);
        EXPECT_EQ(selftest_thread_count(processors), threads);
    }
}

}  // namespace
