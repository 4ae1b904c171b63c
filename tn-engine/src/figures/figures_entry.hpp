// The figures entry's own steps: reading a figures request (the solve request with
// its optional "budget", "ms" and "clock"), and numbering and wrapping each engine
// figure. figures_for_request itself is declared in tn/engine.hpp.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tn/figure.hpp"
#include "tn/input_value.hpp"

namespace tn {

struct FigureBody;

// What the entry reads of a request; a member of another JSON type counts as absent.
struct FigureRequest {
    std::string key;
    std::vector<NamedInput> inputs;  // at most max_request_inputs
    std::optional<std::string> target;
    std::optional<std::uint64_t> budget;  // only an unsigned decimal integer as written
    std::optional<double> ms;             // only when finite and above 0
    bool clock = true;
    std::string identity;  // canonical_request of the parsed request
};
inline constexpr std::size_t max_request_inputs = 64;

// None when the text is not JSON; a JSON value that is not an object reads as one
// with no members.
std::optional<FigureRequest> read_figure_request(std::string_view request_text);
// The compact JSON array of {"slug","kind","title","svg","caption"}; "[]" for none.
std::string figures_json(std::span<const Figure> figures);

// Appends the rendered figure as engine figure n (1 to 4): slug "{key}-live-{n}",
// id "tnr-{key}-{n}", height 340, caption followed by the inputs sentence. Nothing
// for none or when four engine figures exist.
void add_engine_figure(std::string_view inputs_sentence, std::string_view figure_key,
                       std::vector<Figure>& engine_list, std::string_view kind,
                       const std::optional<FigureBody>& rendered);

}  // namespace tn
