// Which text inputs of a request can be cut short, at which lengths, and the
// labels of the cut texts, for the prefix figures of the planner's last stage.
#pragma once
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tn {

struct FigurePlan;

struct TextInput {
    std::string name;
    std::string text;
};

// At most n inputs of descriptor type "text" whose text has 3 to 400
// characters, in input order.
std::vector<TextInput> text_inputs(const FigurePlan& plan, std::size_t n);
// Ascending lengths from 1 to `length`, at most n of them (all when n >= length).
std::vector<std::size_t> prefix_lengths(std::size_t length, std::size_t n);
// Each prefix of `text` of those lengths (in characters), shown by its last
// letters when longer than 6 characters.
std::vector<std::string> prefix_labels(std::span<const std::size_t> lengths, std::string_view text);

}  // namespace tn
