// The self-test: every capability of every built-in model computed at its
// worked example with its figures drawn into pixels, every example question
// read back and every formula of the model index typeset, reported line by
// line on standard output and ending with PASS or FAIL. The desktop services
// it checks arrive as sources, so that a test can put broken ones in their place.
#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/answer_figures.hpp"
#include "bridge/capability_record.hpp"
#include "bridge/compute.hpp"
#include "bridge/question_reading.hpp"
#include "data/catalogue.hpp"
#include "data/model_index.hpp"

namespace torven {

// What the self-test calls; program_selftest_sources() gives the program's own.
struct SelftestSources {
    std::string title;  // the heading's title, app_title()
    std::span<const ModelRow> rows;
    std::function<const IndexModel*(std::string_view model_id)> catalogue_entry;
    std::function<std::optional<CapabilityRecord>(std::string_view key)> load_capability;
    std::function<ComputeResult(const ModelRow&, const CapabilityRecord&)> compute_capability;
    // The solved request's figures, light theme at scale 1.
    std::function<std::vector<FigureImage>(const ModelRow&, std::string_view request_text)> draw_figures;
    std::function<QuestionReading(std::string_view question)> read_question;
    std::function<const ModelIndex&(std::size_t position)> model_index;
};
SelftestSources program_selftest_sources();

struct SelftestSettings {
    bool verbose = false;     // TORVEN_SELFTEST_VERBOSE set, even to the empty text
    unsigned processors = 0;  // as the system reports them
    std::function<void(std::string_view line)> write_out;
    std::function<void(std::string_view line)> write_err;
};

// The program's run: its own sources, the environment's verbose flag, the
// processor count, the report on standard output. 0 for PASS, 1 for FAIL.
int run_selftest();
int run_selftest(const SelftestSources& sources, const SelftestSettings& settings);

// The processor count at most 8; 2 when the system reports none.
unsigned selftest_thread_count(unsigned processors);

// One capability's check, as a worker leaves it.
struct CapabilityCheck {
    std::string path;  // "{model id}/{key}"
    double milliseconds = 0;
    double started_ms = 0, ended_ms = 0;  // since the run's start
    std::optional<std::string> not_answered;
    bool crashed = false;
    bool solved = false;
    bool explained = false;
    std::size_t figures = 0;
    std::vector<std::string> figures_not_drawn;  // "{path}#{slug}"
};

// What the self-test found about one model.
struct ModelCheck {
    std::size_t model_index = 0;
    std::vector<std::string> not_answered;
    std::vector<std::string> crashed;
    std::vector<std::string> figures_not_drawn;
    double slowest = 0;  // milliseconds
    std::string slowest_path;
    std::size_t capabilities = 0;
    std::size_t solved = 0;
    std::size_t figures = 0;
    std::size_t capabilities_with_figures = 0;
    std::size_t explained = 0;
    double milliseconds = 0;
};

// The workers' part alone: every capability checked on `threads` workers, the
// results merged per model in model order.
std::vector<ModelCheck> check_all_models(const SelftestSources& sources, const SelftestSettings& settings,
                                         unsigned threads);

// One capability computed, its figures drawn when it solves; a fault inside
// counts as crashed, and with `verbose` its line goes to write_err.
CapabilityCheck check_capability(const SelftestSources& sources, const ModelRow& row, std::string_view key,
                                 bool verbose, const std::function<void(std::string_view)>& write_err);
// A model's checks, given in catalogue order, merged: the slowest is the first
// among the greatest, and the model's time runs from its first start to its last end.
// A model without capabilities is listed as not answered.
ModelCheck check_model(std::size_t model_index, std::string_view model_id,
                       std::span<const CapabilityCheck> checks);

// The "ask" and "math" lines and what they count.
struct QuestionCounts {
    std::size_t example_questions = 0;
    std::size_t read_as_own = 0;
    std::size_t own_in_top6 = 0;
};
QuestionCounts check_example_questions(const SelftestSources& sources, const ModelRow& row,
                                       const ModelIndex& index);
std::string ask_line(const QuestionCounts& counts);

struct FormulaCounts {
    std::size_t formulas = 0;
    std::size_t typeset = 0;
    std::size_t conditions = 0;
    std::size_t conditions_typeset = 0;
    std::vector<std::string> failed;  // "{model}/{key}: {message}", "{model}/{key} (condition): {message}"
};
// Measures with the application's fonts in a toolkit context of its own, never shown.
FormulaCounts check_formulas(std::string_view model_id, const ModelIndex& index);
std::string math_line(const FormulaCounts& counts);

}  // namespace torven
