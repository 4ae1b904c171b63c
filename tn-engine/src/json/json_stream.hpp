// The streaming JSON writer: objects, arrays, keys and values appended to a
// std::string in the order they are given, for the engine's texts that are
// written as they are produced rather than built as a tree first. The stream
// writes the commas; using it out of order (a value where a key is due, closing
// a container that is not the open one) is a bug and panics.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tn {

class JsonValue;

class JsonStream {
  public:
    explicit JsonStream(std::string& out) : out_(out) {}

    // Containers, at most 32 open at once
    JsonStream& begin_object() { return open(Slot::FirstKey, '{'); }
    JsonStream& end_object() { return close(Slot::FirstKey, Slot::NextKey, '}'); }
    JsonStream& begin_array() { return open(Slot::FirstItem, '['); }
    JsonStream& end_array() { return close(Slot::FirstItem, Slot::NextItem, ']'); }
    JsonStream& key(std::string_view name);  // only where an object's key is due

    // Values
    JsonStream& string(std::string_view text);  // quoted and escaped
    JsonStream& string_or_null(const std::optional<std::string>& text) {
        return text ? string(*text) : null();
    }
    // The answer-number rule (json_number_from_double); null for NaN and infinities.
    JsonStream& number(double x);
    JsonStream& boolean(bool b) { return raw(b ? "true" : "false"); }
    JsonStream& null() { return raw("null"); }
    JsonStream& value(const JsonValue& value);     // as json_write writes it
    JsonStream& raw(std::string_view json_text) {  // one value already written as JSON, copied as it stands
        before_value();
        out_ += json_text;
        return *this;
    }

    // One whole value written, with every container closed.
    bool is_complete() const { return depth_ == 0 && wrote_top_; }

  private:
    enum class Slot : std::uint8_t { FirstItem, NextItem, FirstKey, NextKey, MemberValue };
    static constexpr std::size_t max_depth = 32;

    // Inline, as the hand-written texts they replace were: the stream's own
    // bookkeeping is a byte per open container. Misuse goes out of line.
    void before_value() {
        if (depth_ == 0) return before_document();
        Slot& slot = open_[depth_ - 1];
        if (slot == Slot::NextItem) {
            out_ += ',';
        } else if (slot == Slot::FirstItem) {
            slot = Slot::NextItem;
        } else if (slot == Slot::MemberValue) {
            slot = Slot::NextKey;
        } else {
            misuse("a value where a key is due");
        }
    }
    JsonStream& open(Slot slot, char bracket) {
        before_value();
        if (depth_ == max_depth) misuse("nested deeper than 32");
        open_[depth_++] = slot;
        out_ += bracket;
        return *this;
    }
    JsonStream& close(Slot first, Slot next, char bracket) {
        if (depth_ == 0 || (open_[depth_ - 1] != first && open_[depth_ - 1] != next))
            misuse("closing what is not open, or a key without its value");
        --depth_;
        out_ += bracket;
        return *this;
    }
    void before_document();
    [[noreturn]] static void misuse(const char* what);

    std::string& out_;
    std::array<Slot, max_depth> open_{};
    std::size_t depth_ = 0;
    bool wrote_top_ = false;
};

}  // namespace tn
