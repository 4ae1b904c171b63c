// The user document of automation against the reader: every action word of the
// reader is in the document's table, every word there is the reader's, and
// every example in the document reads.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "action/action.hpp"
#include "automation/script_reader.hpp"
#include "source_root.hpp"

namespace {

using namespace torven;

std::string document() {
    std::ifstream in(std::string(tn::test::source_root()) + "/docs/DESKTOP_AUTOMATION.md");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> code_spans(std::string_view cell) {
    std::vector<std::string> spans;
    for (std::size_t at = cell.find('`'); at != std::string_view::npos; at = cell.find('`', at + 1)) {
        const auto end = cell.find('`', at + 1);
        if (end == std::string_view::npos) break;
        spans.emplace_back(cell.substr(at + 1, end - at - 1));
        at = end;
    }
    return spans;
}

// The rows of the table under "## Action words": the words, and the example.
std::vector<std::pair<std::vector<std::string>, std::string>> word_rows(const std::string& text) {
    std::vector<std::pair<std::vector<std::string>, std::string>> rows;
    std::istringstream lines(text.substr(text.find("## Action words")));
    std::string line;
    bool in_table = false;
    while (std::getline(lines, line)) {
        if (!line.starts_with("| `")) {
            if (in_table) break;
            continue;
        }
        in_table = true;
        std::string cells = line;
        // "\|" stands for a bar inside a cell.
        for (std::size_t at; (at = cells.find("\\|")) != std::string::npos;) cells.replace(at, 2, "\x01");
        const auto first_end = cells.find('|', 1);
        const auto last_start = cells.rfind('|', cells.size() - 2);
        auto example = code_spans(cells.substr(last_start));
        std::string shown = example.empty() ? std::string() : example.front();
        for (char& c : shown)
            if (c == '\x01') c = '|';
        rows.emplace_back(code_spans(cells.substr(0, first_end)), shown);
    }
    return rows;
}

TEST(AutomationDocument, ListsEveryWordOfTheReaderAndNoOther) {
    const auto rows = word_rows(document());
    ASSERT_FALSE(rows.empty());
    std::set<std::string> documented;
    for (const auto& [words, example] : rows) documented.insert(words.begin(), words.end());
    const std::set<std::string> known(action_words().begin(), action_words().end());
    EXPECT_EQ(documented, known);
}

TEST(AutomationDocument, EveryExampleReads) {
    const std::string text = document();
    for (const auto& [words, example] : word_rows(text)) {
        SCOPED_TRACE(example);
        ASSERT_FALSE(example.empty());
        const auto read = parse_action(example);
        ASSERT_TRUE(read) << read.error();
        // The example is of its own row's word.
        const std::string first = example.substr(0, example.find(' '));
        EXPECT_NE(std::find(words.begin(), words.end(), first), words.end());
    }
    // The JSON examples are scripts that read.
    std::size_t blocks = 0;
    for (std::size_t at = text.find("```json"); at != std::string::npos; at = text.find("```json", at + 1)) {
        const auto start = text.find('\n', at) + 1;
        const auto end = text.find("```", start);
        const auto script = parse_script(std::string_view(text).substr(start, end - start));
        EXPECT_TRUE(script) << script.error();
        ++blocks;
    }
    EXPECT_GE(blocks, 3u);
}

}  // namespace
