// The value placer's stages on one procedure with an input of each type:
// what is placed, as which value, and what is counted or doubted instead.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ask/named_operations.hpp"
#include "ask/value_placer.hpp"
#include "ask/word_scores.hpp"
#include "ask_test_pack.hpp"
#include "ee/subject.hpp"
#include "json/json.hpp"
#include "pack/pack.hpp"
#include "placed_inputs.hpp"
#include "search/number_scanners.hpp"
#include "search/reading_index.hpp"
#include "search/word_forms.hpp"
#include "textbook_questions.hpp"

namespace tn {
namespace {

CandidateReading read_as(std::string_view key, std::string_view question) {
    const SubjectModel& model = test::ask_model();
    const auto index = reading_index(model);
    const auto procedure = std::ranges::find(model.pack->procedures, key, &Procedure::key);
    return place_values(*index, *model.pack, *procedure, tokenize_question(question));
}

CandidateReading read_probe(std::string_view question) {
    return read_as("load_probe", question);
}

bool has_doubt(const CandidateReading& r, std::string_view doubt) {
    return std::ranges::find(r.doubts, doubt) != r.doubts.end();
}

struct PlacementCase {
    std::string question;
    std::string placed;  // input=value in declaration order
    std::size_t unplaced;
    std::string doubt;  // "" when no placement doubt is expected
};

TEST(ValuePlacer, StatedValues) {
    const std::vector<PlacementCase> cases = {
        {"Vs = 12 V", R"(Vs="12 V" )", 0, ""},
        {"vs = 12 V", R"(Vs="12 V" )", 0, ""},
        {"Vs = 12", "", 1, "Vs needs a unit of its kind"},
        {"Vs = 12 V, eta = 5 m", R"(Vs="12 V" )", 1, "eta is a pure number, but a unit is written after it"},
        {"Vs = 12 V, eta = 85 %", R"(Vs="12 V" eta=0.85 )", 0, ""},
        {"Vs = 12 V and Vs = 10 V", R"(Vs="10 V" )", 0, "Vs is given twice"},
        // R1 belongs to another capability of the pack.
        {"Vs = 12 V, R1 = 5", R"(Vs="12 V" )", 1, ""},
        {"Vs = 12 V, connection: delta.", R"(Vs="12 V" connection="delta" )", 0, ""},
        {"Vs = 12 V, a star-connected load", R"(Vs="12 V" connection="wye" )", 0, ""},
        {"Vs = 12 V, a star or triangle load", R"(Vs="12 V" )", 0,
         "several values of connection are written"},
        {"Vs = 12 V, connection: delta wye", R"(Vs="12 V" )", 0,
         "connection is written as an expression this reader does not read"},
        {"Vs = 12 V, a wye or delta load", R"(Vs="12 V" )", 0, "several values of connection are written"},
        {"Vs = 12 V, a delta-connected load", R"(Vs="12 V" connection="delta" )", 0, ""},
        {"Vs = 12 V, A = [[0, 1], [-2, -3]]", R"(Vs="12 V" A=[[0,1],[-2,-3]] )", 0, ""},
        {"Vs = 12 V, loads 10, 20 and 30 ohm", R"(Vs="12 V" loads=[10.0,20.0,30.0] )", 0, ""},
        {"Vs = 12 V, loads 1, 2 and 3, 4", R"(Vs="12 V" )", 4, ""},
        {"Vs = 12 V, loads [a, b]", R"(Vs="12 V" )", 0, "a list that is not a list of numbers"},
        {"Vs = 12 V, points (1, 2) and (3, 4)", R"(Vs="12 V" loads=[1,2] )", 1,
         "points written as pairs are read only by a documented form"},
        // Numbers without assignments: units and words decide.
        {"a 12 V supply with 8 bits", R"(Vs="12 V" bits=8 )", 0, ""},
        {"a 12 V supply with 2.5 bits", R"(Vs="12 V" )", 1, ""},
        {"a 12 V supply with 1e300 bits", R"(Vs="12 V" )", 1, ""},
        {"a 12 V supply with 9000000000000000 bits", R"(Vs="12 V" bits=9000000000000000 )", 0, ""},
        {"a 12 V supply at a factor of 85 %", R"(Vs="12 V" pf=85.0 )", 0, ""},
        {"a 12 V supply at an efficiency of 85 %", R"(Vs="12 V" eta=0.85 )", 0, ""},
        {"a 12 V supply, 10^3 ohm", R"(Vs="12 V" )", 1, ""},
        {"an output power of 12 V from the supply", R"(Vs="12 V" )", 0,
         "the words before 12 describe a result, not Vs"},
        // No word says which input the number is, but its unit fits only Vs; the words still
        // read as a result's.
        {"an output power of 12 V", R"(Vs="12 V" )", 0, "the words before 12 describe a result, not Vs"},
        // Two voltages for the one voltage input: nothing tells which, so neither is placed.
        {"a 12 V cell and a 10 V cell", "", 2, ""},
        // Units people type: a hyphen, names written out, resistor codes.
        {"a 12-V supply with 8 bits", R"(Vs="12 V" bits=8 )", 0, ""},
        {"a 4.7-volt supply", R"(Vs="4.7 volt" )", 0, ""},
        {"a supply of 9 volts", R"(Vs="9 volts" )", 0, ""},
        {"Vs = 12 millivolts", R"(Vs="12 millivolts" )", 0, ""},
        {"Vs = twelve volts", R"(Vs="12 volts" )", 0, ""},
        {"a supply of four point seven volts", R"(Vs="4.7 volts" )", 0, ""},
        {"a supply of twenty-four V with eight bits", R"(Vs="24 V" )", 0, ""},
        {"Vs = 12 V, loads 4.7 kohm and 10 kohm", R"(Vs="12 V" loads=[4700.0,10000.0] )", 0, ""},
        {"Vs = 12 V, loads 100 ohm, 2.5 kohm and 4 kilohms", R"(Vs="12 V" loads=[100.0,2500.0,4000.0] )", 0,
         ""},
        {"Vs = 12 V, loads 4k7, 10k and 2M2", R"(Vs="12 V" loads=[4700.0,10000.0,2200000.0] )", 0, ""},
        // "4k7 V" is no resistor code; two bare numbers are no list unless the word before them names it.
        {"Vs = 4k7 V", "", 1, "Vs needs a unit of its kind"},
        {"Vs = 12 V, loads 4k7 and 10k.", R"(Vs="12 V" loads=[4700.0,10000.0] )", 0, ""},
        {"Vs = 12 V, loads 10 and 20", R"(Vs="12 V" loads=[10.0,20.0] )", 0, ""},
        {"Vs = 12 V, the values 10 and 20", R"(Vs="12 V" )", 2, ""},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.question);
        const CandidateReading r = read_probe(c.question);
        EXPECT_EQ(test::placed_inputs(r), c.placed);
        EXPECT_EQ(r.unplaced, c.unplaced);
        if (!c.doubt.empty()) {
            EXPECT_TRUE(has_doubt(r, c.doubt)) << ::testing::PrintToString(r.doubts);
        }
        EXPECT_EQ(r.needs, test::placed_inputs(r).starts_with("Vs=") ? std::vector<std::string>{}
                                                                     : std::vector<std::string>{"Vs"});
    }
}

struct CheckCase {
    std::string question;
    std::vector<std::string> doubts;
    float placement_score;
};

TEST(ValuePlacer, TheAskedQuantity) {
    const std::string no_result = "the question does not name a result this capability gives";
    const std::vector<CheckCase> cases = {
        // python3: 2 shared words ("output", "power") + 1.5 for the primary output.
        {"What is the output power for Vs = 12 V?", {}, 3.5f},
        // Without a question word the phrase at the start is the asked one.
        {"Vs = 12 V", {no_result, "the asked quantity is written as the symbol 'Vs'"}, 0.0f},
        {"12 V", {no_result, "the question does not say which quantity it asks for"}, 0.0f},
        {"What is the supply voltage for an output power with Vs = 12 V?",
         {no_result, "the asked 'supply' is not a word of this capability"},
         0.0f},
        // 1 shared word ("power") + 1.5; the input Vs shares 2.
        // The probe gives one power only, so "output" need not be said to tell which.
        {"What is the supply voltage power for Vs = 12 V?",
         {"the asked quantity is the input Vs", "the asked 'supply' is not a word of this capability"},
         2.5f},
        {"What is P for Vs = 12 V?", {"the asked quantity is written as the symbol 'P'"}, 2.5f},
        {"What is the output power of the blender for Vs = 12 V?",
         {"the question asks about a result of 'blender', which this capability does not name"},
         3.5f},
        {"What is the output power ratio for Vs = 12 V?",
         {no_result, "the question asks about 'ratio', which this capability does not mention",
          "the asked 'output' is not a word of this capability"},
         0.0f},
        {"What is the output power / 2 for Vs = 12 V?",
         {"the question asks about '/', which this capability does not mention"},
         3.5f},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.question);
        const CandidateReading r = read_probe(c.question);
        EXPECT_EQ(r.doubts, c.doubts);
        EXPECT_FLOAT_EQ(r.placement_score, c.placement_score);
    }
}

struct SiblingCase {
    std::string key;
    std::string question;
    std::string doubt;  // "" when none
};

TEST(ValuePlacer, WhatTellsASiblingApart) {
    const std::string said_none = "the question does not say '{}', which tells this capability from {}";
    const std::vector<SiblingCase> cases = {
        {"parallel_sum", "What is the equivalent resistance of [1, 2, 3] ohm?",
         fmt::format(fmt::runtime(said_none), "parallel", "Equivalent resistance of resistors in series")},
        {"parallel_sum", "What is the equivalent resistance of [1, 2, 3] ohm in parallel?", ""},
        // "series" reads as "sery", no generic noun, so the series name has a term the other lacks; the
        // doubt quotes the name's own word.
        {"series_sum", "What is the equivalent resistance of [1, 2, 3] ohm?",
         fmt::format(fmt::runtime(said_none), "series", "Equivalent resistance of resistors in parallel")},
        {"series_sum", "What is the equivalent resistance of [1, 2, 3] ohm in series?", ""},
    };
    for (const SiblingCase& c : cases) {
        SCOPED_TRACE(c.key + ": " + c.question);
        const CandidateReading r = read_as(c.key, c.question);
        EXPECT_EQ(test::placed_inputs(r), "values=[1,2,3] ");
        EXPECT_EQ(r.doubts, c.doubt.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.doubt});
    }
}

// The index holds each procedure's texts by its place in the pack; a procedure that is not the
// pack's own object (a copy) must find its texts by key and read exactly as the original.
TEST(ValuePlacer, ACopyOfAProcedureReadsAsTheOriginal) {
    const SubjectModel& model = test::ask_model();
    const auto index = reading_index(model);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"parallel_sum", "What is the equivalent resistance of [1, 2, 3] ohm?"},
        {"series_sum", "What is the equivalent resistance of [1, 2, 3] ohm in series?"},
        {"load_probe", "What is the output power of the blender for Vs = 12 V?"},
    };
    for (const auto& [key, question] : cases) {
        SCOPED_TRACE(key + ": " + question);
        const Procedure copy = *std::ranges::find(model.pack->procedures, key, &Procedure::key);
        const CandidateReading own = read_as(key, question);
        const CandidateReading read = place_values(*index, *model.pack, copy, tokenize_question(question));
        EXPECT_EQ(test::placed_inputs(read), test::placed_inputs(own));
        EXPECT_EQ(read.doubts, own.doubts);
        EXPECT_EQ(read.target, own.target);
        EXPECT_EQ(read.unplaced, own.unplaced);
        EXPECT_FLOAT_EQ(read.placement_score, own.placement_score);
    }
}

// A question's words read against the index find which capability holds a word by its postings; read
// without it, by the capability's word fields. Every procedure must read every question alike either way:
// the symbols and request words no capability mentions, the operations said, the siblings told apart.
TEST(ValuePlacer, WordsReadWithoutTheIndexReadAlike) {
    const SubjectModel& model = test::ask_model();
    const auto index = reading_index(model);
    const std::vector<std::string> questions = {
        "What is the equivalent resistance of [1, 2, 3] ohm?",
        "What is the equivalent resistance of [1, 2, 3] ohm in series?",
        "What is the output power of the blender for Vs = 12 V?",
        "Find the VCC flux-capacitor current of the load probe with Vs = 5 V and R = 10 ohm.",
        "Compute the op-amp gain divided by the equivalent resistance in parallel.",
        "What's the zorblax of the quux-probe?",
        "",
    };
    for (const std::string& question : questions) {
        const std::vector<QuestionToken> tokens = tokenize_question(question);
        const QuestionWords plain = question_words_of(tokens);
        const QuestionWords indexed = question_words_of(tokens, index.get());
        for (const Procedure& procedure : model.pack->procedures) {
            SCOPED_TRACE(procedure.key + ": " + question);
            const CandidateReading a = place_values(*index, *model.pack, procedure, tokens, plain);
            const CandidateReading b = place_values(*index, *model.pack, procedure, tokens, indexed);
            EXPECT_EQ(test::placed_inputs(a), test::placed_inputs(b));
            EXPECT_EQ(a.doubts, b.doubts);
            EXPECT_EQ(a.target, b.target);
            EXPECT_EQ(a.needs, b.needs);
            EXPECT_EQ(a.unplaced, b.unplaced);
            EXPECT_EQ(a.placement_score, b.placement_score);
        }
    }
}

// The reader leaves out a reading that cannot reach half the score of a complete one, by the bound on
// what placing the values adds to a capability's score: no procedure of the built-in pack may place any
// question of the textbook table above it. The bound is reached too, so that it says something.
TEST(ValuePlacer, NoPlacementScoresAboveItsBound) {
    const SubjectModel& model = ee::subject_model();
    const auto index = reading_index(model);
    std::size_t reached = 0;
    for (std::size_t q = 0; q < textbook::textbook_questions.size(); ++q) {
        const std::string question = textbook::textbook_questions[q].question;
        const std::vector<QuestionToken> tokens = tokenize_question(question);
        const QuestionWords words = question_words_of(tokens, index.get());
        for (const Procedure& procedure : model.pack->procedures) {
            const CandidateReading read = place_values(*index, *model.pack, procedure, tokens, words);
            const float bound = placement_score_bound(words, texts_of(*index, *model.pack, procedure));
            EXPECT_LE(read.placement_score, bound) << procedure.key << ": " << question;
            reached += read.placement_score == bound ? 1 : 0;
        }
    }
    EXPECT_GT(reached, 0U);
}

// The index files each operation phrase under its first word, and a conversion "to" a form under that
// form, so that a question is compared only with the procedures whose phrases hold a word it says there;
// without the index every procedure is compared. Both must name the same procedures, in pack order.
TEST(ValuePlacer, NamedOperationsByTheirFirstWords) {
    Pack pack;
    const auto add = [&](std::string key, std::string topic, std::vector<std::string> operations) {
        Procedure p;
        p.key = std::move(key);
        p.name = p.key;
        p.topic = std::move(topic);
        p.operations = std::move(operations);
        pack.procedures.push_back(std::move(p));
    };
    add("series", "DC circuits / networks", {"in series", "series"});
    add("parallel", "DC circuits / networks", {"in parallel"});
    add("polar", "AC circuits / phasors", {"to polar form", "to polar"});
    add("again_series", "Logic / other", {"connected in series"});
    add("none", "Other", {});
    const ReadingIndex index = build_reading_index(pack);
    struct Case {
        std::string question;
        std::vector<std::string> keys;
    };
    const std::vector<Case> cases = {
        {"Two resistors in series", {"series"}},
        {"Two resistors connected in series and in parallel", {"series", "parallel", "again_series"}},
        {"Convert 3 + j4 to polar form", {"polar"}},
        {"Convert to the polar", {}},
        {"series of resistors in polar", {"series"}},
        // A conversion "to polar" said in other words, which the index files under its form.
        {"Find the polar equivalent of 3 + j4", {"polar"}},
        {"Write 3 + j4 into a polar", {"polar"}},
        {"Find the equivalent polar of 3 + j4", {"polar"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        const std::vector<QuestionToken> tokens = tokenize_question(c.question);
        const QuestionWords words = question_words_of(tokens, &index);
        EXPECT_EQ(named_operations(index, pack, words).keys, c.keys);
        EXPECT_EQ(named_operations(ReadingIndex{}, pack, words).keys, c.keys);
    }
}

struct AssignCase {
    std::string name;
    ScoreMatrix scores;
    float ratio;
    std::vector<std::pair<std::size_t, std::size_t>> pairs;
    std::vector<std::size_t> open_rows;
    std::vector<std::size_t> open_columns;
};

TEST(ValuePlacer, AssignByScore) {
    const std::vector<AssignCase> cases = {
        {"dominant diagonal", {{3.0f, 1.0f}, {1.0f, 2.0f}}, 1.25f, {{0, 0}, {1, 1}}, {}, {}},
        {"all held", {{2.0f, 1.9f}, {0.1f, 0.5f}}, 1.25f, {}, {0, 1}, {0, 1}},
        {"exactly the ratio pairs", {{2.5f, 2.0f}}, 1.25f, {{0, 0}}, {}, {1}},
        {"zeros", {{0.0f, 0.0f}, {0.0f, 0.0f}}, 1.5f, {}, {0, 1}, {0, 1}},
        {"more rows", {{3.0f}, {0.0f}, {1.0f}}, 1.5f, {{0, 0}}, {1, 2}, {}},
        {"empty", {}, 1.5f, {}, {}, {}},
        {"rows of length 0", {{}, {}}, 1.5f, {}, {0, 1}, {}},
        // Row 0 is held by its near rival while row 1 pairs: a held row stays open, its columns too.
        {"held beside paired", {{2.0f, 1.9f, 0.0f}, {0.0f, 0.0f, 3.0f}}, 1.25f, {{1, 2}}, {0}, {0, 1}},
    };
    for (const AssignCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ScoreAssignment a = assign_by_score(c.scores, c.ratio);
        EXPECT_EQ(a.pairs, c.pairs);
        EXPECT_EQ(a.open_rows, c.open_rows);
        EXPECT_EQ(a.open_columns, c.open_columns);
    }
}

// The question's word set against std::set: each word once, in the order first given, found
// whatever its length or its neighbours in the table, across the sizes at which the table grows.
TEST(ValuePlacer, QuestionWordSetHoldsWhatASetHolds) {
    std::vector<std::vector<std::string>> lists = {
        {}, {"a"}, {"voltage", "voltage", "divider"}, {"", "x", ""}, {"R1", "r1", "\xce\xb1"}};
    for (std::size_t n : {7U, 8U, 9U, 64U, 300U}) {
        std::vector<std::string> words;
        for (std::size_t i = 0; i < n; ++i) words.push_back(fmt::format("w{}", (i * 37) % (n / 2 + 1)));
        lists.push_back(words);
    }
    for (const std::vector<std::string>& words : lists) {
        SCOPED_TRACE(fmt::format("{} words", words.size()));
        const QuestionWordSet set(words);
        const std::set<std::string> expected(words.begin(), words.end());
        std::vector<std::string> first_seen;
        for (const std::string& w : words)
            if (std::ranges::find(first_seen, w) == first_seen.end()) first_seen.push_back(w);
        EXPECT_EQ(std::vector<std::string>(set.begin(), set.end()), first_seen);
        EXPECT_EQ(set.size(), expected.size());
        for (const std::string& w : expected) EXPECT_TRUE(set.contains(w)) << w;
        for (std::string_view absent : {"w", "w1x", "voltages", "A", "\xce\xb2", "R"})
            EXPECT_EQ(set.contains(absent), expected.contains(std::string(absent))) << absent;
    }
}

// A question says a run of words where they follow each other among its said words: found by the
// set of its words first, it agrees with a plain search at every start.
TEST(ValuePlacer, SaysRunAsAPlainSearchFindsIt) {
    const std::vector<std::string> questions = {
        "Two resistors are connected in series and then in parallel with a third.",
        "Find the current in R1 when it is connected in parallel with R2 in series with R3.",
        "Convert 25 to binary.",
        "",
    };
    const std::vector<std::vector<std::string>> runs = {
        {},
        {"series"},
        {"connected", "in", "series"},
        {"connected", "in", "parallel"},
        {"in", "parallel"},
        {"in", "series", "in"},
        {"parallel", "with"},
        {"series", "with", "a"},
        {"with", "series"},
        {"in", "delta"},
        {"wye", "in"},
        {"to", "binary"},
        {"binary", "to"},
    };
    const auto plain = [](const std::vector<std::string>& said, const std::vector<std::string>& run) {
        if (run.empty()) return false;
        for (std::size_t start = 0; start + run.size() <= said.size(); ++start)
            if (std::equal(run.begin(), run.end(), said.begin() + static_cast<std::ptrdiff_t>(start)))
                return true;
        return false;
    };
    for (const std::string& question : questions) {
        const QuestionWords words = question_words_of(tokenize_question(question));
        for (const std::vector<std::string>& run : runs) {
            SCOPED_TRACE(question + " / " + fmt::format("{}", fmt::join(run, " ")));
            EXPECT_EQ(says_run(words, run), plain(words.said, run));
        }
    }
}

// The per-token lists in one block hold what a list per token holds, empty tokens included, at the
// first, between and at the last.
TEST(ValuePlacer, PerTokenListsHoldWhatListsPerTokenHold) {
    const std::vector<std::vector<std::vector<std::string>>> cases = {
        {}, {{}}, {{"a"}}, {{}, {"r1", "r2"}, {}, {"x"}, {}}, {{"v", "in"}, {}, {}, {"a", "b", "c"}}};
    for (const auto& lists : cases) {
        SCOPED_TRACE(fmt::format("{} tokens", lists.size()));
        PerToken<std::string> held;
        held.push("left from before");
        held.clear();
        for (const std::vector<std::string>& list : lists) {
            for (const std::string& item : list) held.push(item);
            held.end_token();
        }
        ASSERT_EQ(held.size(), lists.size());
        for (std::size_t t = 0; t < lists.size(); ++t)
            EXPECT_EQ(std::vector<std::string>(held[t].begin(), held[t].end()), lists[t]) << t;
    }
}

// The words written without "-": the normal form of each, without its apostrophes, and no other; the
// words written with one, in lower case. Questions of one-piece words and of others alike.
TEST(ValuePlacer, WrittenForms) {
    const std::vector<std::string> questions = {
        "Find the currents in R1 and R2",
        "What is the op-amp's closed-loop gain?",
        "Find the Thevenin's equivalent",
        "Two resistors of 4 ohm, the loads' powers",
        "",
    };
    for (const std::string& question : questions) {
        SCOPED_TRACE(question);
        const std::vector<QuestionToken> tokens = tokenize_question(question);
        const QuestionWords words = question_words_of(tokens);
        std::set<std::string> unhyphened;
        std::set<std::string> hyphened;
        for (const QuestionToken& t : tokens) {
            if (t.kind != TokenKind::Word) continue;
            if (t.lower.find('-') == std::string::npos)
                unhyphened.insert(normalise_word(without_apostrophes(t.lower)));
            else
                hyphened.insert(without_apostrophes(t.lower));
        }
        const QuestionWordSet& written_whole = words.unhyphened_words();
        EXPECT_EQ(std::set<std::string>(written_whole.begin(), written_whole.end()), unhyphened);
        EXPECT_EQ(std::set<std::string>(words.hyphened.begin(), words.hyphened.end()), hyphened);
        for (const std::string& w : unhyphened) EXPECT_TRUE(written_whole.contains(w)) << w;
        for (const std::string& w : hyphened) EXPECT_TRUE(words.hyphened.contains(w)) << w;
    }
}

// The places of the values, assignments and symbols that the stages go through, by the texts there.
TEST(ValuePlacer, ValueAssignmentAndSymbolPlaces) {
    struct Case {
        std::string question;
        std::vector<std::string> numbers;
        std::vector<std::string> values;       // numbers and lists, in order
        std::vector<std::string> assignments;  // the word before "=" or ":"
        std::vector<std::string> symbols;      // the words written as symbols
    };
    const std::vector<Case> cases = {
        {"R1 = 10 ohm and R2: 20 ohm", {"10", "20"}, {"10", "20"}, {"R1", "R2"}, {"R1", "R2"}},
        {"the mean of [1, 2, 3] and 4", {"4"}, {"[1, 2, 3]", "4"}, {}, {}},
        // Nothing after the last "=": no assignment. "A" alone is one letter, no symbol.
        {"gain = A, then x =", {}, {}, {"gain"}, {}},
        {"3 ^ 2 = 9", {"3", "2", "9"}, {"3", "2", "9"}, {}, {}},  // "2" is a number, not a word
        {"VCC feeds Q1 through RC; Vin is low", {}, {}, {}, {"VCC", "Q1", "RC"}},
        {"What is it?", {}, {}, {}, {}},
        {"", {}, {}, {}, {}},
    };
    const auto texts = [](const std::vector<QuestionToken>& tokens, const std::vector<std::size_t>& places) {
        std::vector<std::string> out;
        for (std::size_t p : places) out.push_back(tokens.at(p).text);
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        const std::vector<QuestionToken> tokens = tokenize_question(c.question);
        const QuestionWords words = question_words_of(tokens);
        EXPECT_EQ(texts(tokens, words.number_places), c.numbers);
        EXPECT_EQ(texts(tokens, words.value_places), c.values);
        EXPECT_EQ(texts(tokens, words.assignment_places), c.assignments);
        EXPECT_EQ(texts(tokens, words.symbol_places), c.symbols);
    }
}

// The asked phrase's complement, piece by piece between hyphens, in normal form.
TEST(ValuePlacer, ComplementPieces) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"Find the voltage of the closed-loop systems", {"closed", "loop", "system"}},
        {"What is the gain of the op-amp stage?", {"op", "amp", "stage"}},
        {"Find the current", {}},
        {"", {}},
    };
    for (const auto& [question, pieces] : cases) {
        SCOPED_TRACE(question);
        const QuestionWords words = question_words_of(tokenize_question(question));
        EXPECT_EQ(words.complement_pieces, pieces);
    }
}

TEST(ValuePlacer, ContextWords) {
    const auto tokens = tokenize_question("R1 = 10 ohm and R2 = 20 ohm, the 5 V source, the load of 10 ohm");
    const auto words = [](const std::vector<ContextWord>& context) {
        std::string out;
        for (const ContextWord& c : context)
            out += c.word + ":" + std::to_string(c.weight).substr(0, 3) + " ";
        return out;
    };
    EXPECT_EQ(words(value_context_words(tokens, 2, 1)), "r1:1.0 ");
    EXPECT_EQ(words(value_context_words(tokens, 7, 1)), "r2:1.0 ");
    EXPECT_EQ(words(value_context_words(tokens, 11, 1)), "source:1.5 ");
    EXPECT_EQ(words(value_context_words(tokens, 18, 1)), "load:1.0 ");
    const WordWeights weights = {{"load", 0.2f}};
    const WordSet load = {"load", "source"};
    // "load" counts 0.5 times its place's weight, an unweighted word fully, each once.
    EXPECT_FLOAT_EQ(context_score({{"load", 1.0f}, {"source", 1.5f}, {"load", 1.5f}}, load, weights), 2.0f);
    EXPECT_FLOAT_EQ(context_score({}, load, weights), 0.0f);
}

// "decays towards 0 V": the value approached is the final one, unless a value after "from" a few tokens
// before starts the change; near the question's start there are fewer tokens before to look at.
TEST(ValuePlacer, ChangeRolesOfValues) {
    struct RoleCase {
        std::string question;
        std::size_t number;  // the Number token's place
        std::string roles;   // its change roles, in order
    };
    const std::vector<RoleCase> cases = {
        {"10 V, it decays towards 0 V", 6, "final "},
        {"10 V it then decays towards 0 V", 6, "final "},
        {"from 10 V it decays towards 0 V", 6, "final target "},
        {"from 10 V it decays towards 0 V", 1, "initial "},
        {"a 10 V supply, the output rises to 0 V", 9, ""},
        {"it starts at 2 V and settles at 7 V", 3, "initial "},
        {"it starts at 2 V and settles at 7 V", 8, "final "},
    };
    for (const RoleCase& c : cases) {
        SCOPED_TRACE(c.question);
        const std::vector<QuestionToken> tokens = tokenize_question(c.question);
        ASSERT_LT(c.number, tokens.size());
        ASSERT_EQ(tokens[c.number].kind, TokenKind::Number);
        const QuestionWords words = question_words_of(tokens);
        std::string roles;
        for (const ContextWord& w : words.number_contexts[c.number])
            if (w.word == "initial" || w.word == "final" || w.word == "target") roles += w.word + " ";
        EXPECT_EQ(roles, c.roles);
    }
}

TEST(ValuePlacer, SpecificWordsAndChoices) {
    EXPECT_EQ(phrase_words("to_gray"), (std::vector<std::string>{"to", "gray"}));
    EXPECT_TRUE(phrase_words("16").empty());
    EXPECT_EQ(find_stated_choices({"wye", "delta"}, {"a", "delta", "or", "wye"}),
              (std::vector<std::string>{"wye", "delta"}));
    EXPECT_FALSE(is_specific_word("rc"));
    EXPECT_FALSE(is_specific_word("the"));
    EXPECT_FALSE(is_specific_word("measurement"));
    EXPECT_TRUE(is_specific_word("capacitor"));
    EXPECT_TRUE(is_specific_word("\xce\xb1\xce\xb2\xce\xb3"));
    EXPECT_FALSE(is_specific_word("\xce\xb1\xce\xb2"));
    EXPECT_EQ(hyphen_parts("-x"), (std::vector<std::string>{"", "x"}));
    const std::vector<NounTerm> terms = noun_terms("Ideal voltage-divider of the series");
    std::vector<std::string> texts;
    for (const NounTerm& t : terms) texts.push_back(t.term + "/" + t.whole.value_or("-"));
    // "series" normalises to "sery", which is no generic noun, so it is a term of its own.
    EXPECT_EQ(texts, (std::vector<std::string>{"ideal/-", "voltage/voltage-divider",
                                               "divider/voltage-divider", "sery/-"}));
    WordSet set;
    add_specific_word(set, "values");
    add_specific_word(set, "r2");
    EXPECT_EQ(set, (WordSet{"r2"}));
}

}  // namespace
}  // namespace tn
