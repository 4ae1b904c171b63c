// A request cut at its matrix's bound is answered exactly as the whole
// request is: the same outcome and message, whatever lies before the cut. The
// whole request's answer comes from reading all of it and solving it, the
// way the entry does without a cut.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ee/subject.hpp"
#include "engine/answer.hpp"
#include "engine/answer_json.hpp"
#include "engine/request.hpp"
#include "engine/request_cut.hpp"
#include "engine/solve.hpp"
#include "json/json.hpp"
#include "tn/engine.hpp"
#include "tn/subject_model.hpp"

namespace {

std::string whole_answer(std::string_view text) {
    const auto doc = tn::json_read(text);
    if (!doc) return "not a JSON request: " + doc.error().text();
    const tn::EngineRequest request = tn::request_from_json(*doc);
    tn::Answer answer;
    tn::solve(answer, ee::subject_model(), request.key, request.inputs, request.target);
    return tn::answer_json(answer);
}

std::string entry_answer(std::string_view text) {
    const std::string answer = tn::solve_json(ee::subject_model(), text);
    const auto doc = tn::json_read(answer);
    if (doc && doc->find("outcome")->as_string() == "UNRECOGNIZED_FORMAT")
        return doc->find("message")->as_string();
    return answer;
}

bool is_cut(std::string_view text) {
    return tn::request_cut_at_matrix_bound(*ee::subject_model().pack, text).has_value();
}

std::string row_text(std::size_t columns, std::string_view separator) {
    std::string row;
    for (std::size_t c = 0; c < columns; ++c) {
        if (c > 0) row += separator;
        row += std::to_string(c + 1);
    }
    return row;
}

// A matrix text of rows by columns, each row wrapped as given, rows joined as given.
std::string matrix_text(std::size_t rows, std::size_t columns, std::string_view open, std::string_view close,
                        std::string_view between, std::string_view separator) {
    std::string text = "[";
    for (std::size_t r = 0; r < rows; ++r) {
        if (r > 0) text += between;
        text += open;
        text += row_text(columns, separator);
        text += close;
    }
    return text + "]";
}

std::string request_with(std::string_view a_json, std::string_view before = "") {
    return R"({"key":"mesh_currents","inputs":{)" + std::string(before) + R"("A":)" + std::string(a_json) +
           R"(,"b":"1 2"},"target":null})";
}

std::string json_text_of(std::string_view text) {
    return tn::json_write(tn::JsonValue::string(std::string(text)));
}

// Near the bound, in every way coercion reads a matrix text: the brackets
// and white space it strips at the ends, blank rows, a lone "[" that a row
// loses, and rows at semicolons.
std::vector<std::string> texts_near_the_bound() {
    std::vector<std::string> texts;
    for (std::size_t rows : {1u, 29u, 30u, 31u, 32u})
        for (std::size_t columns : {2u, 29u, 30u, 31u, 32u, 33u, 34u}) {
            texts.push_back(matrix_text(rows, columns, "[", "]", ", ", ", "));
            texts.push_back(matrix_text(rows, columns, "[", "]", ",[ ],", " "));
            texts.push_back(matrix_text(rows, columns, "[ [ ", " ] ]", " , ", "  "));
            texts.push_back(matrix_text(rows, columns, "[", "]", "", ";"));
            texts.push_back(matrix_text(rows, columns, "[", "]", ", ", ", ") + "  ]] ");
            texts.push_back(matrix_text(rows, columns, "[", "]", ", ", ", ") + ", []");
            std::string semicolons;
            for (std::size_t r = 0; r < rows; ++r)
                semicolons += (r > 0 ? "; " : " ") + row_text(columns, " ");
            texts.push_back(semicolons);
            texts.push_back(semicolons + ";");
            texts.push_back("[" + semicolons + " ]");
        }
    return texts;
}

TEST(RequestCut, TextMatricesAnswerAsWhole) {
    for (const std::string& text : texts_near_the_bound()) {
        SCOPED_TRACE(text);
        const std::string request = request_with(json_text_of(text));
        EXPECT_EQ(entry_answer(request), whole_answer(request));
    }
}

TEST(RequestCut, ListMatricesAnswerAsWhole) {
    for (std::size_t rows : {1u, 30u, 31u, 32u})
        for (std::size_t columns : {1u, 30u, 31u, 32u})
            for (const std::string& a : {matrix_text(rows, columns, "[", "]", ",", ","),
                                         matrix_text(rows, columns, "[ ", " ]", " ,\n ", " , ")}) {
                SCOPED_TRACE(a);
                const std::string request = request_with(a);
                EXPECT_EQ(entry_answer(request), whole_answer(request));
            }
}

// What comes before the cut is read as it stands: a JSON fault, an input
// that fails first, a fault inside the matrix's first rows.
TEST(RequestCut, WhatComesBeforeTheCutIsAnswered) {
    const std::string big_text = json_text_of(matrix_text(40, 40, "[", "]", ", ", ", "));
    const std::string big_list = matrix_text(40, 40, "[", "]", ",", ",");
    const std::string cases[] = {
        request_with(big_text),
        request_with(big_list),
        request_with(big_text, R"("b":"1 x",)"),
        request_with(big_list, R"("R":1,)"),
        request_with(big_list, R"("b":[1, 2,],)"),
        request_with("[[1, 2],[3, 4,]," + big_list.substr(1)),
        request_with("[[1, 2],[x]," + big_list.substr(1)),
        request_with("[[1, 2],3," + big_list.substr(1)),
        request_with("[[1, 2],\"12\"," + big_list.substr(1)),
        request_with(R"("[[1, 2] \n [3]])" + big_text.substr(3)),
        R"({"inputs":{"A":)" + big_list + R"(},"key":"mesh_currents"})",
        R"({"key":"mesh_currents","inputs":[["A",)" + big_list + "]]}",
        R"({"key":"mesh_currents","target":"x","inputs":{"A":)" + big_list + "}}",
        R"({"key":"mesh_currents","key":"series_resistance","inputs":{"A":)" + big_list + "}}",
        R"({"key":"series_resistance","key":"mesh_currents","inputs":{"A":)" + big_list + "}}",
        R"({"key":"series_resistance","inputs":{"A":)" + big_list + "}}",
    };
    for (const std::string& request : cases) {
        SCOPED_TRACE(request.substr(0, 120));
        EXPECT_EQ(entry_answer(request), whole_answer(request));
    }
}

// The plain forms are cut, so that none of them is read whole; the others are
// read whole, as before. Past the cut nothing is read: a fault there, or a
// "key" after the inputs, is not seen.
TEST(RequestCut, PlainFormsAreCut) {
    const std::string big_text = json_text_of(matrix_text(40, 40, "[", "]", ", ", ", "));
    const std::string big_list = matrix_text(40, 40, "[", "]", ",", ",");
    struct CutCase {
        std::string request;
        bool cut;
    };
    const CutCase cases[] = {
        {request_with(big_text), true},
        {request_with(big_list), true},
        {request_with(json_text_of(matrix_text(1, 40, "[", "]", "", " "))), true},
        {request_with(json_text_of(matrix_text(30, 30, "[", "]", ", ", ", "))), false},
        {request_with(matrix_text(30, 30, "[", "]", ",", ",")), false},
        {request_with(R"("[[1, 2]\n)" + big_text.substr(3)), false},
        {R"({"inputs":{"A":)" + big_list + R"(},"key":"mesh_currents"})", false},
        {R"({"key":"series_resistance","inputs":{"A":)" + big_list + "}}", false},
        {request_with(big_list) + "trailing", true},
        {R"({"key":"mesh_currents","inputs":{"A":)" + big_list + R"(},"key":"series_resistance"})", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request.substr(0, 120));
        EXPECT_EQ(is_cut(c.request), c.cut);
    }
}

}  // namespace
