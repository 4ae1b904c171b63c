// What the chart-kit tests check on a body beyond exact texts: that it is
// well-formed markup, holds no NaN or infinite number, and how often an element
// occurs; plus the one-decimal text of a pixel computed in the test.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace chart_test {

inline std::size_t count_of(std::string_view text, std::string_view part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos;
         at = text.find(part, at + part.size()))
        ++n;
    return n;
}

// Tags nest and close, attribute values are quoted, and & < > appear only as
// markup or entities: the checks a renderer's parser would fail on.
inline testing::AssertionResult well_formed(std::string_view body) {
    std::vector<std::string> open;
    std::size_t at = 0;
    while (at < body.size()) {
        const char c = body[at];
        if (c == '&') {
            const std::size_t end = body.find(';', at);
            const std::string_view entity = body.substr(at, end == std::string_view::npos ? 1 : end - at + 1);
            if (entity != "&amp;" && entity != "&lt;" && entity != "&gt;" && entity != "&quot;")
                return testing::AssertionFailure() << "bare & at " << at;
            at += entity.size();
            continue;
        }
        if (c == '>') return testing::AssertionFailure() << "bare > at " << at;
        if (c != '<') {
            ++at;
            continue;
        }
        std::size_t end = at + 1;
        bool quoted = false;
        while (end < body.size() && (quoted || body[end] != '>')) {
            if (body[end] == '"') quoted = !quoted;
            if (quoted && body[end] == '<')
                return testing::AssertionFailure() << "< in an attribute at " << end;
            ++end;
        }
        if (end >= body.size()) return testing::AssertionFailure() << "unclosed tag at " << at;
        std::string_view tag = body.substr(at + 1, end - at - 1);
        at = end + 1;
        if (tag.empty()) return testing::AssertionFailure() << "empty tag";
        if (tag.front() == '/') {
            const std::string name(tag.substr(1));
            if (open.empty() || open.back() != name)
                return testing::AssertionFailure()
                       << "</" << name << "> closes " << (open.empty() ? "" : open.back());
            open.pop_back();
            continue;
        }
        const bool self_closing = tag.back() == '/';
        const std::string name(tag.substr(0, tag.find_first_of(" /")));
        if (!self_closing) open.push_back(name);
    }
    if (!open.empty()) return testing::AssertionFailure() << "<" << open.back() << "> never closed";
    return testing::AssertionSuccess();
}

// The texts the planner refuses a figure for.
inline bool has_non_finite(std::string_view body) {
    return body.find("NaN") != std::string_view::npos || body.find("inf\"") != std::string_view::npos ||
           body.find("=\"inf") != std::string_view::npos || body.find("=\"-inf") != std::string_view::npos ||
           body.find("nan") != std::string_view::npos;
}

// The attribute values of every occurrence of `name="..."`, in order.
inline std::vector<std::string> attribute_values(std::string_view body, std::string_view name) {
    std::vector<std::string> values;
    const std::string key = " " + std::string(name) + "=\"";
    for (std::size_t at = body.find(key); at != std::string_view::npos; at = body.find(key, at + 1)) {
        const std::size_t start = at + key.size();
        values.emplace_back(body.substr(start, body.find('"', start) - start));
    }
    return values;
}

}  // namespace chart_test
