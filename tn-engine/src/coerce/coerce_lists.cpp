// The list types "vector", "matrix" and "edges", typed as one text or sent as
// JSON lists. Where a value is iterated Python's rules hold: a text where a row
// or an edge is expected gives its characters, an object gives its keys.
#include <fmt/format.h>

#include <algorithm>

#include "coerce/coerce.hpp"
#include "pack/procedure.hpp"
#include "py/unicode_props.hpp"
#include "py/value_compare.hpp"
#include "py/value_text.hpp"
#include "pymath/number_readers.hpp"
#include "pyre/re_api.hpp"
#include "tn/json_value.hpp"

namespace tn {
namespace {

// Turns a vector, a matrix or a list of edges, given as text or as JSON, into a TypedInput. Each
// of the three entry points first breaks the value into items, then reads the items as numbers
// through coerce_number, or as node names with an optional weight, and then judges the shape or
// the count. A matrix is held to its bound while it is being split, but vectors and edges are
// counted after they are read. A value of the wrong kind ends as a mismatch without a message;
// content that cannot be read ends with a message that starts with the input's symbol.
constexpr std::string_view edge_separator = R"([;,]\s*)";
// Node names here exclude white space, the hyphen and the en dash, so the first dash separates the
// names: "A-B 4" gives A, B and 4. The weight group is loose ("1.2.3" fits it), so its text still
// has to pass coerce_number.
constexpr std::string_view edge_with_dash =
    R"(\s*([^\s\-–]+)\s*[-–]\s*([^\s\-–]+)(?:\s+([-+−]?[\d.]+(?:[eE][-+]?\d+)?))?\s*)";
// Names here are any runs without white space and may hold a dash: "a-b c-d", which the dash form
// cannot match in full, gives the nodes "a-b" and "c-d".
constexpr std::string_view edge_with_space = R"(\s*(\S+)\s+(\S+)(?:\s+([-+−]?[\d.]+(?:[eE][-+]?\d+)?))?\s*)";

using Items = std::vector<InputValue>;

CoerceResult mismatch() {
    return tn::unexpected(CoerceFailure::mismatch());
}

// Python's list() of a string: one text per character.
Items text_characters(std::string_view text) {
    // Pieces are cut at code point borders, so a character of several bytes stays whole: "é1"
    // gives two items, not three.
    Items out;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        utf8_next(text, pos);
        out.push_back(InputValue::text(std::string(text.substr(start, pos - start))));
    }
    return out;
}

// The items of a row or an edge given inside a list: a text by characters, else a list's items.
std::optional<Items> element_items(const InputValue& element) {
    if (element.kind() == InputValue::Kind::Text) return text_characters(element.as_text());
    return input_as_list(element);
}

// Stops at the first item that is not a number and passes its message on. No items give an empty
// vector, not a failure; the callers decide whether that is allowed.
Result<std::vector<double>, std::string> numbers_of(const Items& items, std::string_view symbol) {
    std::vector<double> out;
    out.reserve(items.size());
    for (const InputValue& item : items) {
        TN_TRY(auto x, coerce_number(item, symbol));
        out.push_back(x);
    }
    return out;
}

// The comma separates and is no decimal mark: "1,5" is read as the two numbers 1 and 5.
bool is_vector_separator(char32_t c) {
    return c == ',' || c == ';' || uni_is_white_space(c);
}

// Names the bound, not the real size, because reading stops before the size is known: with a bound
// of 3 and "rows" the text ends "got more than 3 rows".
CoerceFailure too_many(const InputSpec& spec, std::uint64_t bound, std::string_view what) {
    return CoerceFailure::with(fmt::format("{}: allows at most {} rows and {} columns, got more than {} {}",
                                           spec.symbol, bound, bound, bound, what));
}

// The row texts, no more than one past the bound: a row past it is enough to refuse.
std::vector<std::string> matrix_row_texts(std::string_view text, std::size_t bound) {
    // Without a bound SIZE_MAX stays as it is, since adding 1 would wrap to 0 and no row would be
    // returned.
    const std::size_t enough = bound == SIZE_MAX ? SIZE_MAX : bound + 1;
    std::string_view t = text_trim_white_space(text);
    // Nested brackets: the outer ones are stripped from both ends, so "[[1,2],[3,4]]" becomes
    // "1,2],[3,4", the form split_matrix_rows expects.
    if (t.starts_with("[[")) {
        while (!t.empty() && (t.front() == '[' || t.front() == ']')) t.remove_prefix(1);
        while (!t.empty() && (t.back() == '[' || t.back() == ']')) t.remove_suffix(1);
        return split_matrix_rows(t, enough);
    }
    std::vector<std::string> rows;
    // Semicolon form: "1 2; 3 4" gives "1 2" and " 3 4". Empty rows are kept, so a closing ";"
    // adds a row without items, which coerce_matrix then refuses as not rectangular.
    for (std::size_t start = 0; rows.size() < enough;) {
        const std::size_t semi = t.find(';', start);
        rows.emplace_back(
            t.substr(start, semi == std::string_view::npos ? std::string_view::npos : semi - start));
        if (semi == std::string_view::npos) break;
        start = semi + 1;
    }
    return rows;
}

// How many items a row given inside a list has, before any is made; none
// for an element that is no row.
std::optional<std::size_t> row_length(const JsonValue& element) {
    switch (element.kind()) {
        case JsonKind::String: return utf8_length(element.as_string());
        case JsonKind::Array: return element.items().size();
        case JsonKind::Object: return element.members().size();
        case JsonKind::Null:
        case JsonKind::Bool:
        case JsonKind::Number: return std::nullopt;
    }
    return std::nullopt;
}

// The rows in order, each held to the bound as it is met: a matrix far past
// it is refused before the rest of it is split or any number is read.
Result<std::vector<Items>, CoerceFailure> matrix_rows(const InputSpec& spec, const InputValue& value) {
    // No max_length becomes SIZE_MAX, which the row and column checks below cannot exceed in
    // practice, so one code path serves both cases.
    const std::size_t bound = spec.max_length ? static_cast<std::size_t>(*spec.max_length) : SIZE_MAX;
    const auto rows_past = [&] { return tn::unexpected(too_many(spec, bound, "rows")); };
    const auto columns_past = [&] { return tn::unexpected(too_many(spec, bound, "columns")); };
    std::vector<Items> rows;
    if (value.kind() == InputValue::Kind::Text) {
        for (const std::string& text : matrix_row_texts(value.as_text(), bound)) {
            // Tested before the row is added: with a bound of 2, two rows pass and the third one,
            // if present, is refused. matrix_row_texts returns at most bound + 1 rows, just enough
            // to reach this test.
            if (rows.size() == bound) return rows_past();
            // One piece past the bound is enough to prove the row too long, so a very long row is
            // not split to its end.
            Items items = split_vector_text(text, bound == SIZE_MAX ? SIZE_MAX : bound + 1);
            if (items.size() > bound) return columns_past();
            rows.push_back(std::move(items));
        }
        return rows;
    }
    if (value.kind() == InputValue::Kind::Object) {  // its keys are the rows, each a text
        // Each key is taken by its characters: the keys "12" and "34" give the rows 1, 2 and 3, 4.
        // The members' values are not used.
        for (const JsonMember& member : value.as_json().members()) {
            if (rows.size() == bound) return rows_past();
            if (utf8_length(member.key) > bound) return columns_past();
            rows.push_back(text_characters(member.key));
        }
        return rows;
    }
    if (value.kind() != InputValue::Kind::List) return tn::unexpected(CoerceFailure::mismatch());
    for (const JsonValue& element : value.as_json().items()) {
        if (rows.size() == bound) return rows_past();
        const std::optional<std::size_t> length = row_length(element);
        if (!length) return tn::unexpected(CoerceFailure::mismatch());
        if (*length > bound) return columns_past();
        // The element is converted only after its length has passed, so an oversized row is never
        // copied into items.
        std::optional<Items> items = element_items(input_from_json(element));
        if (!items) return tn::unexpected(CoerceFailure::mismatch());
        rows.push_back(std::move(*items));
    }
    return rows;
}

// The three edge patterns from the thread's cache; none when the pattern machinery fails.
struct EdgePatterns {
    RuntimeValue separator, with_dash, with_space;
};
// All three patterns or nothing: if one fails to compile, the caller reports a mismatch and reads
// no edge.
std::optional<EdgePatterns> edge_patterns() {
    auto separator = re_compile(edge_separator, 0);
    auto with_dash = re_compile(edge_with_dash, 0);
    auto with_space = re_compile(edge_with_space, 0);
    if (!separator || !with_dash || !with_space) return std::nullopt;
    return EdgePatterns{std::move(*separator), std::move(*with_dash), std::move(*with_space)};
}

// The groups of a full match that took part, or none when neither form matches.
enum class EdgeMatch : std::uint8_t { Matched, NoMatch, PatternError };
// Appends two or three texts to raw on a match and leaves it untouched otherwise. PatternError is
// kept apart from NoMatch because the caller answers it with a plain mismatch, while NoMatch
// quotes the piece to the user.
EdgeMatch match_edge(const EdgePatterns& patterns, const RuntimeValue& piece, Items& raw) {
    // The dash form has to come first: the space form would also match "A-B 4", but as the nodes
    // "A-B" and "4" without a weight.
    for (const RuntimeValue* pattern : {&patterns.with_dash, &patterns.with_space}) {
        auto m = pattern_match(*pattern, "fullmatch", piece);
        if (!m) return EdgeMatch::PatternError;
        if (m->is(ValueKind::None)) continue;
        auto groups = match_method(*m, "groups", {});
        if (!groups) return EdgeMatch::PatternError;
        auto parts = value_collect(*groups);
        if (!parts) return EdgeMatch::PatternError;
        // A weight that was not written is a group of kind None, not Str, and is skipped, so "A-B"
        // leaves two items and edge_from_raw sees no weight.
        for (const RuntimeValue& part : *parts)
            if (part.is(ValueKind::Str)) raw.push_back(InputValue::text(std::string(str_view(part))));
        return EdgeMatch::Matched;
    }
    return EdgeMatch::NoMatch;
}

Result<std::vector<Items>, CoerceFailure> raw_edges_from_text(const InputSpec& spec, std::string_view text) {
    const std::optional<EdgePatterns> patterns = edge_patterns();
    if (!patterns) return tn::unexpected(CoerceFailure::mismatch());
    // Splits at each comma or semicolon: "A-B 4, B-C 5" gives "A-B 4" and "B-C 5". A node name in
    // text therefore cannot contain either sign.
    auto pieces_value = re_split(patterns->separator, make_str(text_trim_white_space(text)), 0);
    if (!pieces_value) return tn::unexpected(CoerceFailure::mismatch());
    auto pieces = value_collect(*pieces_value);
    if (!pieces) return tn::unexpected(CoerceFailure::mismatch());
    std::vector<Items> edges;
    for (const RuntimeValue& piece : *pieces) {
        if (!piece.is(ValueKind::Str)) return tn::unexpected(CoerceFailure::mismatch());
        const std::string_view trimmed = text_trim_white_space(str_view(piece));
        // Blank pieces, as after a closing comma or from an empty text, are no edges and no error.
        if (trimmed.empty()) continue;
        Items raw;
        // The untrimmed piece is matched, since both forms allow white space at their ends; the
        // trimmed one serves the blank test and the message.
        switch (match_edge(*patterns, piece, raw)) {
            case EdgeMatch::Matched: edges.push_back(std::move(raw)); break;
            case EdgeMatch::PatternError: return tn::unexpected(CoerceFailure::mismatch());
            case EdgeMatch::NoMatch:
                return tn::unexpected(
                    CoerceFailure::with(fmt::format("{}: cannot read the edge {}; write 'A-B 4' or 'A B 4'",
                                                    spec.symbol, input_excerpt_repr(trimmed))));
        }
    }
    return edges;
}

// In a list each element is one edge: ["A", "B", 4] gives three items, and the text "AB" gives its
// characters A and B. The text forms "A-B" and "A B" are not parsed here: as list elements they
// split into three characters, the dash or the space among them.
Result<std::vector<Items>, CoerceFailure> raw_edges(const InputSpec& spec, const InputValue& value) {
    if (value.kind() == InputValue::Kind::Text) return raw_edges_from_text(spec, value.as_text());
    std::optional<Items> elements = input_as_list(value);
    if (!elements) return tn::unexpected(CoerceFailure::mismatch());
    std::vector<Items> edges;
    edges.reserve(elements->size());
    for (const InputValue& element : *elements) {
        std::optional<Items> items = element_items(element);
        if (!items) return tn::unexpected(CoerceFailure::mismatch());
        edges.push_back(std::move(*items));
    }
    return edges;
}

// Checks the item count before any item is indexed. Both ways of writing edges meet here, so names
// and weights follow the same rules whether they came from text or JSON.
Result<Edge, std::string> edge_from_raw(const InputSpec& spec, const Items& raw) {
    if (raw.size() != 2 && raw.size() != 3)
        return tn::unexpected(fmt::format("{}: each edge is (u, v) or (u, v, weight); got {}", spec.symbol,
                                          input_list_text(raw)));
    // Names use input_plain_text, not input_message_text, because the latter cuts long texts and
    // two long names could become equal.
    Edge edge{std::string(text_trim_white_space(input_plain_text(raw[0]))),
              std::string(text_trim_white_space(input_plain_text(raw[1]))), std::nullopt};
    // Tested after trimming, so a name of nothing but white space is refused too.
    if (edge.u.empty() || edge.v.empty())
        return tn::unexpected(
            fmt::format("{}: an edge needs two node names; got {}", spec.symbol, input_list_text(raw)));
    if (raw.size() == 3) {
        TN_TRY(auto weight, coerce_number(raw[2], spec.symbol));
        edge.weight = weight;
    }
    return edge;
}

}  // namespace

// An empty list or object gives an empty vector, which callers must tell apart from none: the
// first is a list without entries, the second a value that is no list.
std::optional<std::vector<InputValue>> input_as_list(const InputValue& value) {
    Items out;
    switch (value.kind()) {
        case InputValue::Kind::List:
            out.reserve(value.as_json().items().size());
            for (const JsonValue& item : value.as_json().items()) out.push_back(input_from_json(item));
            return out;
        case InputValue::Kind::Object:
            out.reserve(value.as_json().members().size());
            for (const JsonMember& member : value.as_json().members())
                out.push_back(InputValue::text(member.key));
            return out;
        case InputValue::Kind::Null:
        case InputValue::Kind::Bool:
        case InputValue::Kind::Text:
        case InputValue::Kind::Integer:
        case InputValue::Kind::Float: return std::nullopt;
    }
    return std::nullopt;
}

// Separators in a row produce no empty pieces: "[1, 2;;3]" gives "1", "2" and "3". Splitting stops
// once max_pieces pieces are found, and the rest of the text is dropped without notice, so a
// caller that sets a limit has to ask for one more than it accepts.
std::vector<InputValue> split_vector_text(std::string_view text, std::size_t max_pieces) {
    std::string_view t = text_trim_white_space(text);
    // One pair of outer brackets is removed, and only when both are there. The size test also
    // keeps front() and back() off an empty text.
    if (t.size() > 1 && t.front() == '[' && t.back() == ']') t = t.substr(1, t.size() - 2);
    Items out;
    std::size_t piece_start = 0;
    for (std::size_t pos = 0; pos < t.size() && out.size() < max_pieces;) {
        const std::size_t here = pos;
        if (!is_vector_separator(utf8_next(t, pos))) continue;
        // here is where the separator starts and pos is just past it, so the piece ends before the
        // separator and the next one begins after it, however many bytes it takes.
        if (here > piece_start)
            out.push_back(InputValue::text(std::string(t.substr(piece_start, here - piece_start))));
        piece_start = pos;
    }
    // The last piece has no separator after it and is added here, unless the limit is already
    // reached.
    if (t.size() > piece_start && out.size() < max_pieces)
        out.push_back(InputValue::text(std::string(t.substr(piece_start))));
    return out;
}

// Expects the outer brackets to be gone already: "1,2],[3,4" gives "1,2" and "3,4". Blank rows are
// dropped and do not count towards max_rows. A text without a row border comes back as one row.
std::vector<std::string> split_matrix_rows(std::string_view text, std::size_t max_rows) {
    // A row ends at "]", optional white space, at most one ",", optional white space, "[".
    const auto skip_white_space = [&](std::size_t pos) {
        while (pos < text.size()) {
            std::size_t next = pos;
            if (!uni_is_white_space(utf8_next(text, next))) break;
            pos = next;
        }
        return pos;
    };
    std::vector<std::string> rows;
    const auto keep = [&rows](std::string_view row) {
        if (!text_trim_white_space(row).empty()) rows.emplace_back(row);
    };
    std::size_t row_start = 0;
    for (std::size_t close = text.find(']'); close != std::string_view::npos && rows.size() < max_rows;
         close = text.find(']', close + 1)) {
        std::size_t pos = skip_white_space(close + 1);
        if (pos < text.size() && text[pos] == ',') pos = skip_white_space(pos + 1);
        // A "]" that no "[" follows is no border; it stays in the row's text and the search goes
        // on behind it.
        if (pos >= text.size() || text[pos] != '[') continue;
        keep(text.substr(row_start, close - row_start));
        row_start = pos + 1;
        // Moves the search to the "[" just used, so that the next "]" looked for lies inside the
        // new row.
        close = pos;
    }
    // The text after the last border is the final row; when the loop ended at max_rows it is left
    // out.
    if (rows.size() < max_rows) keep(text.substr(row_start));
    return rows;
}

CoerceResult coerce_vector(const InputSpec& spec, const InputValue& value) {
    std::optional<Items> items =
        value.kind() == InputValue::Kind::Text ? split_vector_text(value.as_text()) : input_as_list(value);
    if (!items) return mismatch();
    auto numbers = numbers_of(*items, spec.symbol);
    if (!numbers) {
        // Tried only after the plain reading failed, so a list of bare numbers never gets a unit
        // meaning. If the value is no list with units, the first message stands; otherwise this
        // reading's numbers or its own message replace it.
        auto with_units = vector_with_units(spec, value);
        if (!with_units) return coerce_fail(std::move(numbers.error()));
        numbers = std::move(*with_units);
        if (!numbers) return coerce_fail(std::move(numbers.error()));
    }
    // Counts the numbers, not the pieces: "100 ohm, 2.5 kohm and 4 kohm" splits into seven pieces
    // but holds three values.
    if (auto counted = coerce_check_length(spec, numbers->size()); !counted)
        return coerce_fail(std::move(counted.error()));
    return TypedInput(std::move(*numbers));
}

CoerceResult coerce_matrix(const InputSpec& spec, const InputValue& value) {
    // max_length has been applied to rows and columns once this succeeds, so no number is read
    // from a matrix that is too large.
    TN_TRY(auto rows, matrix_rows(spec, value));
    TypedMatrix matrix;
    matrix.reserve(rows.size());
    for (const Items& row : rows) {
        auto numbers = numbers_of(row, spec.symbol);
        if (!numbers) return coerce_fail(std::move(numbers.error()));
        matrix.push_back(std::move(*numbers));
    }
    // The order matters: front() may be called only once the matrix is known to have a row. No
    // rows, or a first row without numbers, is refused with the same message as rows of unequal
    // length.
    const bool rectangular = !matrix.empty() && !matrix.front().empty() &&
                             std::all_of(matrix.begin(), matrix.end(), [&](const std::vector<double>& r) {
                                 return r.size() == matrix.front().size();
                             });
    if (!rectangular)
        return coerce_fail(
            fmt::format("{}: expected a rectangular matrix (rows of equal length)", spec.symbol));
    return TypedInput(std::move(matrix));
}

CoerceResult coerce_edges(const InputSpec& spec, const InputValue& value) {
    TN_TRY(auto raw, raw_edges(spec, value));
    std::vector<Edge> edges;
    edges.reserve(raw.size());
    for (const Items& items : raw) {
        auto edge = edge_from_raw(spec, items);
        if (!edge) return coerce_fail(std::move(edge.error()));
        edges.push_back(std::move(*edge));
    }
    const auto weighted =
        std::count_if(edges.begin(), edges.end(), [](const Edge& e) { return e.weight.has_value(); });
    // A mix is refused: two weights among three edges fail, zero or three pass. With no edges at
    // all the test passes, and the length check below decides whether an empty list is allowed.
    if (weighted != 0 && static_cast<std::size_t>(weighted) != edges.size())
        return coerce_fail(fmt::format("{}: give a weight for every edge or for none", spec.symbol));
    if (auto counted = coerce_check_length(spec, edges.size()); !counted)
        return coerce_fail(std::move(counted.error()));
    return TypedInput(std::move(edges));
}

}  // namespace tn
