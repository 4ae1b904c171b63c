// The catalogue's own reader, apart from the JSON reader so that each error can
// name its line and column; a record reads as an object of named fields or as
// an array of its values in order.
#include <fmt/format.h>
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <optional>

#include "data/catalogue.hpp"
#include "tn/unicode_text.hpp"

namespace torven {

namespace {

// A reader over the document's text that builds the records directly, so that
// each error can name the line and column where the text went wrong.
class CatalogueParser {
  public:
    // The text is viewed, not copied, so it must stay alive and unchanged until document()
    // returns; the records own their strings and can outlast it.
    explicit CatalogueParser(std::string_view text) : text_(text) {}

    // Reads the one top-level array, then allows nothing but blanks up to the end of the text. The
    // first failure at any depth ends the read, and the models gathered so far are dropped with
    // it.
    tn::Result<std::vector<IndexModel>, CatalogueError> document() {
        std::vector<IndexModel> models;
        TN_TRY(read_list(models, "a sequence", [&](IndexModel& m) { return read_model(m); }));
        skip_blanks();
        if (pos_ < text_.size()) return fail("trailing characters", 1);
        return models;
    }

  private:
    using Status = tn::Result<void, CatalogueError>;

    std::string_view text_;
    // The next byte to read, at most text_.size(). Methods that step over a byte without a check
    // of their own rely on a peek() or a comparison just before having found it there.
    std::size_t pos_ = 0;

    // Where an error is reported: after `ahead` more bytes than were consumed.
    tn::Unexpected<CatalogueError> fail(std::string text, std::size_t ahead = 0) const {
        const std::size_t end = std::min(pos_ + ahead, text_.size());
        CatalogueError error{std::move(text), 1, 0};
        for (std::size_t i = 0; i < end; ++i) {
            if (text_[i] == '\n') {
                ++error.line;
                error.column = 0;
            } else {
                ++error.column;
            }
        }
        return tn::unexpected(std::move(error));
    }

    void skip_blanks() {
        while (pos_ < text_.size() &&
               (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r'))
            ++pos_;
    }
    // Moves past blanks but leaves the character itself unread, so pos_ is exactly on what was
    // returned and a caller can take it with one ++pos_. Empty at the end of the text.
    std::optional<char> peek() {
        skip_blanks();
        if (pos_ >= text_.size()) return std::nullopt;
        return text_[pos_];
    }

    // What a value of the wrong type was, as the type error names it.
    tn::Result<std::string, CatalogueError> describe_unexpected() {
        // The callers have peeked, so pos_ is on the value's first character and skip_value()
        // finds no blanks to pass: the slice from start is exactly the value. Reading it whole
        // also puts the type error at the value's end.
        const std::size_t start = pos_;
        switch (text_[pos_]) {
            case '"': {
                TN_TRY(auto s, read_string_raw());
                return fmt::format("string \"{}\"", s);
            }
            case '[': TN_TRY(skip_value()); return std::string("sequence");
            case '{': TN_TRY(skip_value()); return std::string("map");
            case 't':
            case 'f':
            case 'n': {
                TN_TRY(skip_value());
                // A misspelt word does not get this far: "nul" matches no word in skip_value(), is
                // tried as a number and fails there with "expected value".
                const std::string_view word = text_.substr(start, pos_ - start);
                if (word == "null") return std::string("null");
                return fmt::format("boolean `{}`", word);
            }
            default: {
                TN_TRY(skip_value());
                const std::string_view number = text_.substr(start, pos_ - start);
                // The spelling decides, not the value: 1.0 and 1e3 are floating point, -7 is an
                // integer.
                const bool is_integer = number.find_first_of(".eE") == std::string_view::npos;
                return fmt::format("{} `{}`", is_integer ? "integer" : "floating point", number);
            }
        }
    }
    // A value that is itself malformed gives its own syntax error in place of the type error,
    // because it has to be read before it can be named.
    tn::Unexpected<CatalogueError> type_error(std::string_view expected) {
        auto found = describe_unexpected();
        if (!found) return tn::unexpected(found.error());
        return fail(fmt::format("invalid type: {}, expected {}", *found, expected));
    }

    // Values read over
    Status skip_value() {
        // Unknown fields and values of the wrong type pass through here. Nothing is kept of them,
        // but their syntax is checked, so an error inside an ignored field still fails the whole
        // read.
        const auto c = peek();
        if (!c) return fail("EOF while parsing a value");
        if (*c == '"') {
            TN_TRY(read_string_raw());
            return {};
        }
        if (*c == '[') {
            ++pos_;
            return each_element(']', [&] { return skip_value(); });
        }
        if (*c == '{') {
            ++pos_;
            return each_element('}', [&]() -> Status {
                TN_TRY(object_key());
                return skip_value();
            });
        }
        for (std::string_view word : {"true", "false", "null"}) {
            // Only the word's own letters are compared: in [truex] the word is taken and the x is
            // left for each_element(), which then expects a comma or the bracket.
            if (text_.substr(pos_, word.size()) == word) {
                pos_ += word.size();
                return {};
            }
        }
        return skip_number();
    }
    Status skip_number() {
        const std::size_t start = pos_;
        auto digits = [&] {
            const std::size_t from = pos_;
            while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
            return pos_ > from;
        };
        if (pos_ < text_.size() && text_[pos_] == '-') ++pos_;
        if (!digits()) {
            // Takes back a minus sign, so that the error names the value's first character: for
            // "-x" that is column 1, not 2.
            pos_ = start;
            return fail("expected value", 1);
        }
        if (pos_ < text_.size() && text_[pos_] == '.') {
            ++pos_;
            if (!digits()) return fail("invalid number", 1);
        }
        if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            ++pos_;
            if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
            if (!digits()) return fail("invalid number", 1);
        }
        return {};
    }

    // The elements of an array or an object whose opening bracket was read,
    // up to and including its closing one.
    template <class Element>
    Status each_element(char close, Element element) {
        const bool is_list = close == ']';
        for (bool first = true;; first = false) {
            const auto d = peek();
            if (!d) return fail(is_list ? "EOF while parsing a list" : "EOF while parsing an object");
            if (*d == close) {
                ++pos_;
                return {};
            }
            // Every element but the first needs a comma before it, and a comma needs an element
            // after it: [1,] fails at the bracket, while [] has already returned above.
            if (!first) {
                if (*d != ',') return fail(is_list ? "expected `,` or `]`" : "expected `,` or `}`", 1);
                ++pos_;
                // At the end of the text peek() is empty and so differs from close; the element is
                // then still called and reports the EOF in its own words.
                if (peek() == close) return fail("trailing comma", 1);
            }
            TN_TRY(element());
        }
    }

    // Strings
    tn::Result<std::uint32_t, CatalogueError> hex4() {
        // With fewer than four bytes left the error is placed at the end of the text, where the
        // missing digits would have been.
        if (pos_ + 4 > text_.size()) return fail("EOF while parsing a string", text_.size() - pos_);
        std::uint32_t v = 0;
        const auto [end, ec] = std::from_chars(text_.data() + pos_, text_.data() + pos_ + 4, v, 16);
        // from_chars stops quietly at the first character that is no hex digit: "12G4" gives 0x12
        // with end after two digits, and only the comparison with the fourth position rejects it.
        if (ec != std::errc{} || end != text_.data() + pos_ + 4) return fail("invalid escape", 1);
        pos_ += 4;
        return v;
    }
    tn::Result<std::string, CatalogueError> read_string_raw() {
        ++pos_;  // the opening quotation mark
        std::string out;
        for (;;) {
            // The plain run up to the next quotation mark, escape or control character, at once.
            const std::size_t run = pos_;
            while (pos_ < text_.size()) {
                // Compared as unsigned, because where char is signed the bytes of a non-ASCII
                // character are negative and would pass for control characters below 0x20.
                const auto u = static_cast<unsigned char>(text_[pos_]);
                if (u == '"' || u == '\\' || u < 0x20) break;
                ++pos_;
            }
            out.append(text_.substr(run, pos_ - run));
            if (pos_ >= text_.size()) return fail("EOF while parsing a string");
            const char c = text_[pos_++];
            if (c == '"') return out;
            // A raw line break or tab inside a string ends up here; it has to be written as an
            // escape. The byte is already consumed, so the error needs no look ahead.
            if (static_cast<unsigned char>(c) < 0x20)
                return fail("control character (\\u0000-\\u001F) found while parsing a string");
            if (pos_ >= text_.size()) return fail("EOF while parsing a string");
            const char e = text_[pos_++];
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    TN_TRY(std::uint32_t cp, hex4());
                    if (cp >= 0xD800 && cp < 0xDC00 && text_.substr(pos_, 2) == "\\u") {
                        pos_ += 2;
                        TN_TRY(std::uint32_t low, hex4());
                        if (low < 0xDC00 || low >= 0xE000)
                            return fail("lone leading surrogate in hex escape");
                        // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) +
                        // 0x200 = 0x1F600, one character of four UTF-8 bytes.
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    } else if (cp >= 0xD800 && cp < 0xE000) {
                        return fail("lone leading surrogate in hex escape");
                    }
                    tn::utf8_append(out, static_cast<char32_t>(cp));
                    break;
                }
                default: return fail("invalid escape");
            }
        }
    }
    tn::Result<std::string, CatalogueError> read_text() {
        const auto c = peek();
        if (!c) return fail("EOF while parsing a value");
        if (*c != '"') return type_error("a string");
        return read_string_raw();
    }
    // Reads the key and its colon and stops before the value, which the caller must read or skip
    // next. Escapes in the key are already resolved, so an escaped spelling matches the same field
    // name.
    tn::Result<std::string, CatalogueError> object_key() {
        const auto c = peek();
        if (!c) return fail("EOF while parsing an object");
        if (*c != '"') return fail("key must be a string", 1);
        TN_TRY(auto key, read_string_raw());
        const auto colon = peek();
        if (!colon) return fail("EOF while parsing an object");
        if (*colon != ':') return fail("expected `:`", 1);
        ++pos_;
        return key;
    }

    // Lists: `item` reads one element into a new back() of the list.
    template <class T, class Item>
    Status read_list(std::vector<T>& out, std::string_view expected, Item item) {
        const auto c = peek();
        if (!c) return fail("EOF while parsing a value");
        if (*c != '[') return type_error(expected);
        ++pos_;
        return each_element(']', [&] {
            // The element is added first and filled in place. The reference stays valid because
            // reading it adds nothing to this same list; a failed element stays behind half read,
            // but the error discards the whole result.
            out.emplace_back();
            return item(out.back());
        });
    }

    // A record's fields in declaration order: each reads its value into the record.
    template <class Record>
    struct Field {
        std::string_view name;
        // A pointer to a member function, so that the tables below can be constants while each
        // reader still works on this parser's position.
        Status (CatalogueParser::*read)(Record&);
    };

    // A record as an object of named fields or as an array of the values in order.
    template <class Record, std::size_t N>
    Status read_record(Record& record, std::string_view name, const std::array<Field<Record>, N>& fields) {
        const auto c = peek();
        if (!c) return fail("EOF while parsing a value");
        if (*c == '[') return read_record_array(record, name, fields);
        if (*c != '{') return type_error(fmt::format("struct {}", name));
        ++pos_;
        std::array<bool, N> seen{};
        TN_TRY(each_element('}', [&]() -> Status {
            TN_TRY(auto key, object_key());
            const auto* field = std::ranges::find(fields, key, &Field<Record>::name);
            if (field == fields.end()) return skip_value();
            const auto index = static_cast<std::size_t>(field - fields.begin());
            // Tested before the value is read, so a repeated field is refused whatever its second
            // value holds. A repeated unknown field is not noticed, since it was skipped above.
            if (seen[index]) return fail(fmt::format("duplicate field `{}`", key));
            seen[index] = true;
            return (this->*field->read)(record);
        }));
        // Every field is required, and the first one absent in declaration order is named: {} as a
        // model reports `id`, at the closing brace.
        for (std::size_t i = 0; i < N; ++i)
            if (!seen[i]) return fail(fmt::format("missing field `{}`", fields[i].name));
        return {};
    }
    template <class Record, std::size_t N>
    Status read_record_array(Record& record, std::string_view name,
                             const std::array<Field<Record>, N>& fields) {
        ++pos_;
        for (std::size_t i = 0; i < N; ++i) {
            TN_TRY(const bool ended, next_of_fixed_array(i));
            // The array form must have exactly N values. The topic ["a"] closes before element 1
            // and gives "invalid length 1, expected struct IndexTopic with 2 elements"; a value
            // too many is refused by close_array().
            if (ended)
                return fail(
                    fmt::format("invalid length {}, expected struct {} with {} elements", i, name, N));
            TN_TRY((this->*fields[i].read)(record));
        }
        return close_array();
    }
    // Before element i of an array of fixed length: a comma between elements, always.
    // True when the array closes there instead.
    tn::Result<bool, CatalogueError> next_of_fixed_array(std::size_t i) {
        auto d = peek();
        if (!d) return fail("EOF while parsing a list");
        if (*d == ']') {
            ++pos_;
            return true;
        }
        // The first element has no comma before it; a comma there is left unread for the element's
        // own reader to refuse.
        if (i == 0) return false;
        if (*d != ',') return fail("expected `,` or `]`", 1);
        ++pos_;
        d = peek();
        if (!d) return fail("EOF while parsing a list");
        if (*d == ']') return fail("trailing comma", 1);
        return false;
    }
    Status close_array() {
        const auto d = peek();
        if (!d) return fail("EOF while parsing a list");
        if (*d != ']') return fail("trailing characters", 1);
        ++pos_;
        return {};
    }

    // The catalogue's records
    Status read_model(IndexModel& m) {
        // The order of this table is the order of the values in the array form, so moving an entry
        // changes which documents read correctly; the object form depends on the names alone.
        static constexpr std::array<Field<IndexModel>, 6> fields{{
            {"id", &CatalogueParser::model_id},
            {"display", &CatalogueParser::model_display},
            {"field", &CatalogueParser::model_field},
            {"summary", &CatalogueParser::model_summary},
            {"version", &CatalogueParser::model_version},
            {"topics", &CatalogueParser::model_topics},
        }};
        return read_record(m, "IndexModel", fields);
    }
    // Gives read_text() the Status result that the field tables call for.
    Status into(std::string& out) {
        TN_TRY(out, read_text());
        return {};
    }
    Status model_id(IndexModel& m) { return into(m.id); }
    Status model_display(IndexModel& m) { return into(m.display); }
    Status model_field(IndexModel& m) { return into(m.field); }
    Status model_summary(IndexModel& m) { return into(m.summary); }
    Status model_version(IndexModel& m) { return into(m.version); }
    Status model_topics(IndexModel& m) {
        // read_list() appends, so the list is emptied first to hold just what this field gives.
        m.topics.clear();
        return read_list(m.topics, "a sequence", [&](IndexTopic& t) {
            static constexpr std::array<Field<IndexTopic>, 2> fields{{
                {"name", &CatalogueParser::topic_name},
                {"caps", &CatalogueParser::topic_caps},
            }};
            return read_record(t, "IndexTopic", fields);
        });
    }
    Status topic_name(IndexTopic& t) { return into(t.name); }
    Status topic_caps(IndexTopic& t) {
        t.caps.clear();
        return read_list(t.caps, "a sequence", [&](CatalogueCap& cap) { return read_cap(cap); });
    }
    // [key, name, kind]
    Status read_cap(CatalogueCap& cap) {
        // Only the array form is taken here, unlike the records above. The kind is accepted as any
        // string; it is not compared with the known kinds.
        const auto c = peek();
        if (!c) return fail("EOF while parsing a value");
        if (*c != '[') return type_error("a tuple of size 3");
        ++pos_;
        std::string* parts[] = {&cap.key, &cap.name, &cap.kind};
        for (std::size_t i = 0; i < 3; ++i) {
            TN_TRY(const bool ended, next_of_fixed_array(i));
            if (ended) return fail(fmt::format("invalid length {}, expected a tuple of size 3", i));
            TN_TRY(into(*parts[i]));
        }
        return close_array();
    }
};

}  // namespace

// A backslash goes before quotation marks and backslashes, and other characters stay as they are.
// The document "x" in its quotation marks gives Error("invalid type: string \"x\", expected a
// sequence", line: 1, column: 3).
std::string CatalogueError::debug_form() const {
    std::string quoted;
    for (const char c : text) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return fmt::format("Error(\"{}\", line: {}, column: {})", quoted, line, column);
}

// One parser serves one text: its position starts at zero and is not reset, so each call makes a
// new one.
tn::Result<std::vector<IndexModel>, CatalogueError> catalogue_read(std::string_view text) {
    return CatalogueParser(text).document();
}

}  // namespace torven
