// Walks the catalogue, the model index and the model pack together for every
// capability that this model has: the three must agree for a page to open,
// compute and show its formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "bridge/capability_record.hpp"
#include "bridge/compute.hpp"
#include "data/catalogue.hpp"
#include "data/model_index.hpp"
#include "ee/subject.hpp"
#include "tn/json_text.hpp"

namespace {

using tn::JsonValue;

// The formula tree's form, node by node; the first fault found, depth first.
std::optional<std::string> tree_fault(const JsonValue& node) {
    // A node is an array led by its tag. The emptiness test has to come before the look at
    // items()[0], and everything below relies on the tag being a string. A bare string in a node's
    // place stops here: the row in ["g",["i","x"]] starts with "i", which is no array.
    if (!node.is_array() || node.items().empty() || !node.items()[0].is_string())
        return "not a node: " + tn::json_compact(node);
    const std::string& tag = node.items()[0].as_string();
    const std::vector<JsonValue> args(node.items().begin() + 1, node.items().end());
    const std::size_t n = args.size();
    // The count leaves out the tag itself, so ["_",["i","V"]] is reported with 1.
    const auto unknown = [&] { return "unknown node " + tag + " with " + std::to_string(n) + " arguments"; };
    // A missing argument and one that is not a string give the same fault, so callers need no
    // count check first.
    const auto text_at = [&](std::size_t i) -> std::optional<std::string> {
        if (i >= n || !args[i].is_string()) return tag + ": text";
        return std::nullopt;
    };
    // Walks the chosen arguments in the order given and stops at the first fault. There is no
    // bounds test here: a caller must have settled n before it names an index.
    const auto check = [&](std::initializer_list<std::size_t> indices) -> std::optional<std::string> {
        for (std::size_t i : indices)
            if (auto fault = tree_fault(args[i])) return fault;
        return std::nullopt;
    };
    // These are leaves: the first argument is their text, and further arguments are not looked at.
    if (tag == "i" || tag == "k" || tag == "n" || tag == "o" || tag == "p" || tag == "r" || tag == "t")
        return text_at(0);
    if (tag == "_" || tag == "^") return n == 2 ? check({0, 1}) : unknown();
    if (tag == "^_") return n == 3 ? check({0, 1, 2}) : unknown();
    // A third or later argument is accepted without being walked.
    if (tag == "f") return n >= 2 ? check({0, 1}) : unknown();
    if (tag == "L") {
        if (n != 3) return unknown();
        if (auto fault = text_at(0)) return fault;
        // Both places must be present, but either may be null: ["L","sum",null,["n","1"]] is well
        // formed, while dropping the null would make n 2 and the node unknown.
        for (std::size_t i : {1, 2})
            if (!args[i].is_null())
                if (auto fault = tree_fault(args[i])) return fault;
        return std::nullopt;
    }
    if (tag == "g") {
        // The argument is an array of nodes, not a node itself; an empty row passes.
        if (n < 1 || !args[0].is_array()) return std::string("g: row");
        for (const JsonValue& e : args[0].items())
            if (auto fault = tree_fault(e)) return fault;
        return std::nullopt;
    }
    if (tag == "a") {
        if (n != 2) return unknown();
        if (auto fault = text_at(0)) return fault;
        return check({1});
    }
    if (tag == "d") {
        if (n != 3) return unknown();
        // The second text is tested only when the first has no fault, and fault then holds
        // whichever went wrong.
        if (auto fault = text_at(0); fault || (fault = text_at(1))) return fault;
        return check({2});
    }
    if (tag == "q") {
        if (n < 1) return unknown();
        // The second node is optional; when present it is walked after the first.
        return n >= 2 ? check({0, 1}) : check({0});
    }
    if (tag == "s") {
        // The finite test is made on the converted double, since a number can be valid JSON and
        // still lie beyond a double's range.
        if (n < 1 || !args[0].is_number() || !std::isfinite(tn::json_number_to_double(args[0].number_text())))
            return std::string("s: em");
        return std::nullopt;
    }
    if (tag == "m") {
        if (n < 3) return unknown();
        if (!args[0].is_array()) return std::string("m: rows");
        // Each row is an array and each cell a node of its own. Row lengths are not compared, so
        // uneven rows pass.
        for (const JsonValue& row : args[0].items()) {
            if (!row.is_array()) return std::string("m: row");
            for (const JsonValue& cell : row.items())
                if (auto fault = tree_fault(cell)) return fault;
        }
        if (auto fault = text_at(1); fault || (fault = text_at(2))) return fault;
        return std::nullopt;
    }
    return unknown();
}

TEST(TreeCheck, FindsMalformedNodes) {
    const std::pair<std::string_view, std::optional<std::string_view>> cases[] = {
        {R"(["g",[["i","x"],["o","="],["f",["n","1"],["n","2"]]]])", std::nullopt},
        {R"(["_",["i","V"]])", "unknown node _ with 1 arguments"},
        {R"(["i",3])", "i: text"},
        {R"(["g",["i","x"]])", "not a node: \"i\""},
        {R"(["zz"])", "unknown node zz with 0 arguments"},
        {R"(["L","sum",null,["n","1"]])", std::nullopt},
    };
    for (const auto& [text, fault] : cases) {
        SCOPED_TRACE(text);
        // The parse result is dereferenced at once, so each case has to be valid JSON: the faults
        // tried here lie in the tree's form, not in the text.
        EXPECT_EQ(tree_fault(*tn::json_parse(text)), fault);
    }
}

struct PackProcedure {
    // A required symbol goes into both input sets, so required is a subset of inputs.
    std::set<std::string> inputs, required, outputs;
};

std::map<std::string, PackProcedure> pack_procedures() {
    std::map<std::string, PackProcedure> out;
    const auto doc = tn::json_parse(ee::model_pack_text());
    for (const JsonValue& p : doc->find("procedures")->items()) {
        // The entry is made on first sight of a key, so two procedures under one key would merge
        // their symbols.
        PackProcedure& proc = out[p.find("key")->as_string()];
        for (const JsonValue& in : p.find("inputs")->items()) {
            proc.inputs.insert(in.find("symbol")->as_string());
            if (in.find("required")->as_bool()) proc.required.insert(in.find("symbol")->as_string());
        }
        for (const JsonValue& o : p.find("outputs")->items())
            proc.outputs.insert(o.find("symbol")->as_string());
    }
    return out;
}

TEST(DataWalk, CatalogueIndexAndPackAgreeForEveryCapability) {
    // Position 0 is used throughout: the first catalogue, index 0 and, further down, the first
    // model row have to belong to the same model.
    const auto& catalogue = torven::load_catalogue()[0];
    const torven::ModelIndex& index = torven::load_model_index(0);
    const auto procedures = pack_procedures();
    std::set<std::string> listed;
    std::size_t walked = 0;
    for (const auto& topic : catalogue.topics) {
        for (const auto& cap : topic.caps) {
            // Recorded before the index lookup, so the closing checks also know the capabilities
            // that this model lacks.
            listed.insert(cap.key);
            const auto it = index.caps.find(cap.key);
            // A catalogue entry without index data is allowed, provided the pack leaves it out
            // too.
            if (it == index.caps.end()) {
                EXPECT_FALSE(procedures.contains(cap.key))
                    << cap.key << " is in the pack but not in the index";
                continue;
            }
            SCOPED_TRACE(cap.key);
            ++walked;
            const torven::CapData& data = it->second;
            EXPECT_EQ(data.name, cap.name);
            EXPECT_EQ(data.kind, cap.kind);
            // This is an ASSERT because at() would throw on a missing key. A failure ends the
            // whole test and leaves the remaining capabilities unwalked.
            ASSERT_TRUE(procedures.contains(cap.key));
            const PackProcedure& proc = procedures.at(cap.key);
            // Each example value must belong to an input of the procedure. The other way round
            // only required inputs need an example, so an optional one may go without.
            for (const auto& [symbol, pair] : data.example) {
                EXPECT_TRUE(proc.inputs.contains(symbol)) << symbol;
                EXPECT_TRUE(pair.second.empty()) << symbol;
            }
            for (const std::string& symbol : proc.required)
                EXPECT_TRUE(data.example.contains(symbol)) << "no example value for " << symbol;
            // Compared as sets, so the order of the outputs may differ between index and pack.
            std::set<std::string> outputs;
            for (const torven::Output& o : data.outputs) outputs.insert(o.symbol);
            EXPECT_EQ(outputs, proc.outputs);
            if (data.math) {
                EXPECT_EQ(tree_fault(*data.math), std::nullopt);
            }
            for (const auto& tree : data.cond_math)
                if (tree) {
                    EXPECT_EQ(tree_fault(*tree), std::nullopt);
                }

            const auto record = torven::load_capability(cap.key);
            ASSERT_TRUE(record);
            const torven::ComputeResult r = torven::compute_capability(torven::model_rows()[0], *record);
            EXPECT_TRUE(r.solved) << r.outcome << ": " << r.message;
            // A one-way check: the result may have fewer rows than there are declared outputs, but
            // none with an undeclared symbol.
            for (const torven::ResultRow& row : r.rows)
                EXPECT_TRUE(outputs.contains(row.symbol)) << row.symbol;
            // Every capability with templates gets its explanation back.
            if (index.explain.contains(cap.key)) {
                EXPECT_TRUE(r.explanation);
            }
        }
    }
    // A key listed twice in the catalogue would be counted twice and break this equality, which
    // the two loops below would not notice.
    EXPECT_EQ(walked, index.caps.size());
    for (const auto& [key, data] : index.caps)
        EXPECT_TRUE(listed.contains(key)) << key << " is in the index but not in the catalogue";
    for (const auto& [key, proc] : procedures)
        EXPECT_TRUE(listed.contains(key)) << key << " is in the pack but not in the catalogue";
}

}  // namespace
