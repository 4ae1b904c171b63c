// Reading a request only as far as its key, its inputs and the rows of a
// matrix: values on the way are passed by their brackets and strings alone.
// A fault there is found by the reader of the cut request, which reads the
// same bytes up to the cut, so it reports what reading the whole would.
#include "engine/request_cut.hpp"

#include <algorithm>
#include <cstddef>
#include <variant>

#include "coerce/coerce.hpp"
#include "json/json.hpp"
#include "pack/pack.hpp"
#include "pack/procedure.hpp"
#include "tn/find_by_key.hpp"

namespace tn {
namespace {

constexpr std::size_t longest_name = 256;  // a key or an input name longer than this is not read here

// Cut the request at `at` and close what is open there with `closing`.
struct Cut {
    std::size_t at;
    std::string_view closing;
};
struct WithinBound {};
struct NotRead {};
using Reading = std::variant<Cut, WithinBound, NotRead>;

// Closing a matrix cut at a row, at an entry of a row, and inside its text;
// the inputs object and the request follow.
constexpr std::string_view close_at_row = "0]}}";
constexpr std::string_view close_at_entry = "0]]}}";
constexpr std::string_view close_in_text = "\"}}";

bool is_json_white_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

class Cursor {
  public:
    explicit Cursor(std::string_view text) : text_(text) {}

    std::string_view text() const { return text_; }
    std::size_t pos() const { return pos_; }
    void move_to(std::size_t pos) { pos_ = pos; }

    bool at(char c) {
        skip_white_space();
        return pos_ < text_.size() && text_[pos_] == c;
    }
    bool take(char c) {
        if (!at(c)) return false;
        ++pos_;
        return true;
    }

    // A short string without escapes; none for anything else.
    std::optional<std::string_view> plain_string() {
        if (!take('"')) return std::nullopt;
        const std::size_t start = pos_;
        const std::size_t end = json_plain_prefix(text_, start, false);
        if (end >= text_.size() || text_[end] != '"' || end - start > longest_name) return std::nullopt;
        pos_ = end + 1;
        return text_.substr(start, end - start);
    }

    // Past one value; false at the end of the text.
    bool skip_value() {
        skip_white_space();
        std::size_t depth = 0;
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '"') {
                if (!skip_string()) return false;
                if (depth == 0) return true;
                continue;
            }
            if (c == '[' || c == '{') {
                ++depth;
            } else if (c == ']' || c == '}') {
                if (depth == 0) return true;  // the end of what holds the value
                ++pos_;
                if (--depth == 0) return true;
                continue;
            } else if (c == ',' && depth == 0) {
                return true;
            }
            ++pos_;
        }
        return false;
    }

  private:
    void skip_white_space() {
        while (pos_ < text_.size() && is_json_white_space(text_[pos_])) ++pos_;
    }
    bool skip_string() {
        ++pos_;  // the opening quote
        while (true) {
            pos_ = json_plain_prefix(text_, pos_, false);
            if (pos_ >= text_.size()) return false;
            if (text_[pos_] == '"') {
                ++pos_;
                return true;
            }
            pos_ += text_[pos_] == '\\' ? 2 : 1;
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

// A matrix as a JSON list of lists: cut where its row, or an entry of a row,
// past the bound begins, and put a 0 there in place of the rest.
Reading read_list_matrix(Cursor& c, std::size_t bound) {
    c.take('[');
    if (c.take(']')) return WithinBound{};
    for (std::size_t row = 0;; ++row) {
        if (row == bound) return c.at(']') ? Reading(NotRead{}) : Cut{c.pos(), close_at_row};
        if (!c.take('[')) return NotRead{};
        if (!c.take(']')) {
            for (std::size_t entry = 0;; ++entry) {
                if (entry == bound) return c.at(']') ? Reading(NotRead{}) : Cut{c.pos(), close_at_entry};
                if (!c.skip_value()) return NotRead{};
                if (c.take(',')) continue;
                if (c.take(']')) break;
                return NotRead{};
            }
        }
        if (c.take(',')) continue;
        if (c.take(']')) return WithinBound{};
        return NotRead{};
    }
}

// The pieces of a row text as coercion splits it, no more than one past the bound.
std::size_t piece_count(std::string_view row, std::size_t bound) {
    return split_vector_text(row, bound + 1).size();
}

bool is_blank(std::string_view row) {
    return std::ranges::all_of(row, [](char c) { return c == ' '; });
}

bool is_piece_separator(char c) {
    return c == ' ' || c == ',' || c == ';';
}

// The rows of a matrix text as coercion cuts them, read while the string's
// bytes are plain ASCII without escapes (the only white space a JSON string
// holds unescaped is the space); the first other byte ends what is read. Coercion strips brackets and white
// space from the text's end, so a row or a piece is certain only once a character follows that neither strip
// can remove: the cut goes just past it, and the cut text is then refused for the same row or column as the
// whole.
class MatrixTextRows {
  public:
    // t: the request from just past the string's opening quote.
    explicit MatrixTextRows(std::string_view t, std::size_t bound) : t_(t), bound_(bound) {}

    // Where to cut (just past that many characters of the text), or none.
    std::optional<std::size_t> cut() {
        std::size_t i = 0;
        while (plain(i) && t_[i] == ' ') ++i;
        if (plain(i + 1) && t_.substr(i).starts_with("[[")) return cut_in_bracket_rows(i);
        return cut_in_semicolon_rows(i);
    }

  private:
    // "[[1, 2], [3, 4]]": rows end at "]", spaces, at most one ",", spaces, "[";
    // rows that are blank do not count.
    std::optional<std::size_t> cut_in_bracket_rows(std::size_t i) {
        while (plain(i) && (t_[i] == '[' || t_[i] == ']')) ++i;
        std::size_t row_start = i;
        std::size_t complete_rows = 0;
        bool row_too_long = false;  // a complete row past the bound, certain at the next lasting character
        for (; plain(i); ++i) {
            const char ch = t_[i];
            if (ch == ']') {
                if (const auto next = row_start_after(i)) {
                    const std::string_view row = t_.substr(row_start, i - row_start);
                    if (!is_blank(row)) {
                        row_too_long = row_too_long || piece_count(row, bound_) > bound_;
                        ++complete_rows;
                    }
                    row_start = *next;
                    i = *next - 1;
                    start_row();
                    continue;
                }
            }
            count_piece(ch);
            if (ch == ' ' || ch == '[' || ch == ']') continue;  // what the end's strips could remove
            if (row_too_long || complete_rows >= bound_ || certain_pieces() > bound_) return i + 1;
        }
        return std::nullopt;
    }

    // "1 2; 3 4": rows at every ";", blank ones too.
    std::optional<std::size_t> cut_in_semicolon_rows(std::size_t i) {
        std::size_t row_start = i;
        std::size_t complete_rows = 0;
        for (; plain(i); ++i) {
            const char ch = t_[i];
            if (ch == ';') {
                if (piece_count(t_.substr(row_start, i - row_start), bound_) > bound_) return i + 1;
                if (++complete_rows == bound_) return i + 1;
                row_start = i + 1;
                start_row();
                continue;
            }
            count_piece(ch);
            if (ch != ' ' && certain_pieces() > bound_) return i + 1;
        }
        return std::nullopt;
    }

    // The place just past the "[" that begins the next row, when a row ends at close.
    std::optional<std::size_t> row_start_after(std::size_t close) const {
        std::size_t p = close + 1;
        while (plain(p) && t_[p] == ' ') ++p;
        if (plain(p) && t_[p] == ',') ++p;
        while (plain(p) && t_[p] == ' ') ++p;
        if (plain(p) && t_[p] == '[') return p + 1;
        return std::nullopt;
    }

    bool plain(std::size_t i) const {
        if (i >= t_.size()) return false;
        const auto c = static_cast<unsigned char>(t_[i]);
        return c >= 0x20 && c < 0x80 && c != '"' && c != '\\';
    }

    void start_row() {
        pieces_ = 0;
        in_piece_ = false;
    }
    void count_piece(char ch) {
        if (is_piece_separator(ch)) {
            in_piece_ = false;
        } else if (!in_piece_) {
            in_piece_ = true;
            ++pieces_;
        }
    }
    // A row that opens with "[" and ends with "]" loses those two, and with
    // them at most two pieces: the pieces begun, less two, are certain.
    std::size_t certain_pieces() const { return pieces_ < 2 ? 0 : pieces_ - 2; }

    std::string_view t_;
    std::size_t bound_;
    std::size_t pieces_ = 0;
    bool in_piece_ = false;
};

// A matrix typed as one text: read while its characters are plain ASCII.
Reading read_text_matrix(Cursor& c, std::size_t bound) {
    c.take('"');
    const std::string_view text = c.text();
    const std::size_t start = c.pos();
    if (const auto cut = MatrixTextRows(text.substr(start), bound).cut())
        return Cut{start + *cut, close_in_text};
    const std::size_t end = json_plain_prefix(text, start, true);
    if (end >= text.size() || text[end] != '"') return NotRead{};
    c.move_to(end + 1);
    return WithinBound{};
}

bool is_bounded_matrix(const InputSpec& spec) {
    return spec.type == InputType::Matrix && spec.max_length.has_value();
}

const InputSpec* bounded_matrix_input(const Procedure& procedure, std::string_view symbol) {
    for (const InputSpec& spec : procedure.inputs)
        if (is_bounded_matrix(spec) && spec.symbol == symbol) return &spec;
    return nullptr;
}

// The inputs object, member by member in request order.
Reading read_inputs(Cursor& c, const Procedure& procedure) {
    if (!c.take('{')) return NotRead{};
    if (c.take('}')) return WithinBound{};
    while (true) {
        const auto symbol = c.plain_string();
        if (!symbol || !c.take(':')) return NotRead{};
        Reading read = WithinBound{};
        const InputSpec* matrix = bounded_matrix_input(procedure, *symbol);
        if (!matrix) {
            if (!c.skip_value()) return NotRead{};
        } else if (c.at('[')) {
            read = read_list_matrix(c, static_cast<std::size_t>(*matrix->max_length));
        } else if (c.at('"')) {
            read = read_text_matrix(c, static_cast<std::size_t>(*matrix->max_length));
        } else if (!c.skip_value()) {
            return NotRead{};
        }
        if (!std::holds_alternative<WithinBound>(read)) return read;
        if (c.take(',')) continue;
        return c.take('}') ? Reading(WithinBound{}) : Reading(NotRead{});
    }
}

bool has_bounded_matrix(const Procedure& procedure) {
    return std::ranges::any_of(procedure.inputs, is_bounded_matrix);
}

}  // namespace

std::optional<std::string> request_cut_at_matrix_bound(const Pack& pack, std::string_view text) {
    Cursor c(text);
    if (!c.take('{') || c.take('}')) return std::nullopt;
    const Procedure* procedure = nullptr;
    while (true) {
        const auto name = c.plain_string();
        if (!name || !c.take(':')) return std::nullopt;
        if (*name == "key") {
            const auto key = c.plain_string();
            if (!key) return std::nullopt;
            procedure = find_by_key(pack.procedures, *key);
            if (!procedure || !has_bounded_matrix(*procedure)) return std::nullopt;
        } else if (*name == "inputs") {
            if (!procedure) return std::nullopt;
            const Reading read = read_inputs(c, *procedure);
            const Cut* cut = std::get_if<Cut>(&read);
            if (!cut) return std::nullopt;
            std::string request(text.substr(0, cut->at));
            request += cut->closing;
            return request;
        } else if (!c.skip_value()) {
            return std::nullopt;
        }
        if (!c.take(',')) return std::nullopt;
    }
}

}  // namespace tn
