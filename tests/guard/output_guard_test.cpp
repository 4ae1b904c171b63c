// What a user sees, held still while the code under it is reshaped: every
// answer, ask result, ranking and figure list of the pack's documented forms,
// questions and worked examples, compared byte for byte with the fingerprints
// recorded in recorded_outputs.txt.
//   TN_GUARD_DUMP=folder   writes every output to folder/<label> as well, so that two
//                          builds can be compared with diff -r;
//   TN_GUARD_RECORD=1      writes the fingerprints of this build to recorded_outputs.txt,
//                          for a change that means to alter what the user sees.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bridge/capability_record.hpp"
#include "bridge/compute.hpp"
#include "ee/subject.hpp"
#include "on_worker.hpp"
#include "source_root.hpp"
#include "tn/engine.hpp"
#include "tn/json_text.hpp"

namespace {

// The label does two jobs: it is the key in recorded_outputs.txt and the relative path of the
// dumped file, as in answer/form3-check0. It must hold no space, because read_recorded takes the
// text before the first space as the key.
struct Output {
    std::string label;
    std::string text;
};

// FNV-1a: stable across builds and machines, unlike std::hash.
std::uint64_t fingerprint(std::string_view text) {
    std::uint64_t h = 14695981039346656037ULL;
    // The bytes are taken as unsigned char: where char is signed, a byte above 0x7F would
    // otherwise be sign-extended and change the upper bits of the hash.
    for (const unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    return h;
}

// A line is the label, 16 hex digits and the size in bytes. Whole lines are compared, so a changed
// length shows even if two hashes were to agree.
std::string fingerprint_line(const Output& o) {
    return fmt::format("{} {:016x} {}", o.label, fingerprint(o.text), o.text.size());
}

// The same request, drawn without the wall clock, so that a busy machine draws the same figures.
std::string without_clock(const std::string& request) {
    // The last brace is cut off and put back after the new member: {"key":"k","inputs":{}} becomes
    // {"key":"k","inputs":{},"clock":false}. The request must already have a member, or the added
    // comma would follow the opening brace.
    return request.substr(0, request.rfind('}')) + ",\"clock\":false}";
}

std::string form_request(const tn::JsonValue& key, const tn::JsonValue& inputs) {
    return R"({"key":)" + tn::json_compact(key) + R"(,"inputs":)" + tn::json_compact(inputs) + "}";
}

class Outputs {
  public:
    void add(std::string label, std::string text) { all_.push_back({std::move(label), std::move(text)}); }
    // A solve and, when it solved, its figures.
    void add_solve(const std::string& label, const std::string& request, bool with_figures) {
        const tn::SubjectModel& model = ee::subject_model();
        std::string answer = tn::solve_json(model, request);
        // The search needs the answer written without a space after the colon. It has to run
        // before the next statement, which moves the answer away.
        const bool solved = answer.find(R"("outcome":"SOLVED")") != std::string::npos;
        add("answer/" + label, std::move(answer));
        if (with_figures && solved)
            add("figures/" + label, tn::figures_for_request(model, without_clock(request)));
    }
    void add_question(const std::string& label, const std::string& question) {
        const tn::SubjectModel& model = ee::subject_model();
        add("ask/" + label, tn::ask_json(model, question));
        add("rank/" + label, tn::rank_capabilities(model, question, 5));
    }
    std::vector<Output>& all() { return all_; }

  private:
    std::vector<Output> all_;
};

// Forms are labelled by position, so a form inserted in the middle shifts the later ones: the old
// form7 becomes form8 and is compared with another form's fingerprint. Such a change needs a new
// recording.
std::vector<Output> every_output() {
    Outputs out;
    const auto pack = tn::json_parse(ee::model_pack_text());
    for (const tn::JsonValue& p : pack->find("procedures")->items()) {
        const std::string key = p.find("key")->as_string();
        if (const auto record = torven::load_capability(key))
            out.add_solve(key + "/example", torven::build_request(*record).text, true);
        // The count runs on across both lists: after two questions, the first template is labelled
        // templates2.
        int n = 0;
        for (const char* list : {"questions", "templates"})
            if (const tn::JsonValue* questions = p.find(list))
                for (const tn::JsonValue& q : questions->items())
                    out.add_question(key + "/" + list + std::to_string(n++), q.as_string());
    }
    int f = 0;
    for (const tn::JsonValue& form : pack->find("forms")->items()) {
        const std::string label = "form" + std::to_string(f++);
        out.add_question(label, form.find("q")->as_string());
        // A form without a string key is only asked, not solved.
        if (const tn::JsonValue* key = form.find("key"); key && key->is_string())
            out.add_solve(label, form_request(*key, *form.find("inputs")), true);
        int c = 0;
        if (const tn::JsonValue* checks = form.find("checks"))
            for (const tn::JsonValue& check : checks->items()) {
                const std::string check_label = label + "-check" + std::to_string(c++);
                out.add_question(check_label, check.find("q")->as_string());
                // A check has its own question and inputs but is solved with the key of its form.
                // It adds no figures.
                if (const tn::JsonValue* key = form.find("key"); key && key->is_string())
                    out.add_solve(check_label, form_request(*key, *check.find("inputs")), false);
            }
    }
    // all() returns a reference to the member, so without the move the whole list would be copied.
    return std::move(out.all());
}

std::filesystem::path recorded_path() {
    return std::filesystem::path(tn::test::source_root()) / "tests" / "guard" / "recorded_outputs.txt";
}

// A file that can't be opened gives an empty map, which the test refuses. Of two lines with the
// same label the first stays, so repeated labels would make the sizes differ at the end.
std::map<std::string, std::string> read_recorded() {
    std::map<std::string, std::string> lines;
    std::ifstream in(recorded_path());
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.emplace(line.substr(0, line.find(' ')), line);
    return lines;
}

void dump(const std::vector<Output>& outputs, const std::filesystem::path& folder) {
    for (const Output& o : outputs) {
        const std::filesystem::path file = folder / o.label;
        // Labels contain slashes, so the folders between have to exist before the stream opens the
        // file.
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << o.text;
    }
}

TEST(OutputGuard, EveryOutputIsAsRecorded) {
    const std::vector<Output> outputs = torven_test::on_worker(every_output);
    // A nearly empty list stops the test here, before it could be recorded as the new reference.
    ASSERT_GT(outputs.size(), 500U);
    if (const char* folder = std::getenv("TN_GUARD_DUMP")) dump(outputs, folder);
    // Being set is enough: even TN_GUARD_RECORD=0 records.
    if (std::getenv("TN_GUARD_RECORD") != nullptr) {
        std::ofstream file(recorded_path());
        for (const Output& o : outputs) file << fingerprint_line(o) << '\n';
        // The skip leaves the test, so a recording run does not go on to compare the outputs with
        // themselves.
        GTEST_SKIP() << "recorded " << outputs.size() << " outputs in " << recorded_path();
    }
    const std::map<std::string, std::string> recorded = read_recorded();
    ASSERT_FALSE(recorded.empty()) << "nothing recorded in " << recorded_path();
    std::size_t changed = 0;
    for (const Output& o : outputs) {
        const auto it = recorded.find(o.label);
        if (it == recorded.end()) {
            ADD_FAILURE() << o.label << " is not recorded";
        } else if (it->second != fingerprint_line(o) && ++changed <= 5) {
            // Each difference is counted, but only the first five are printed, cut to 4000 bytes,
            // to keep a broad change readable.
            ADD_FAILURE() << o.label << " changed; it is now:\n" << o.text.substr(0, 4000);
        }
    }
    EXPECT_EQ(changed, 0U) << "outputs differ from the recorded ones (TN_GUARD_DUMP writes them all)";
    EXPECT_EQ(recorded.size(), outputs.size()) << "recorded outputs that this build no longer makes";
}

}  // namespace
