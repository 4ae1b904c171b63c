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
    JsonStream& begin_object();
    JsonStream& end_object();
    JsonStream& begin_array();
    JsonStream& end_array();
    JsonStream& key(std::string_view name);  // only where an object's key is due

    // Values
    JsonStream& string(std::string_view text);  // quoted and escaped
    JsonStream& string_or_null(const std::optional<std::string>& text);
    JsonStream& number(
        double x);  // the answer-number rule (json_number_from_double); null for NaN and infinities
    JsonStream& boolean(bool b);
    JsonStream& null();
    JsonStream& value(const JsonValue& value);    // as json_write writes it
    JsonStream& raw(std::string_view json_text);  // one value already written as JSON, copied as it stands

    // One whole value written, with every container closed.
    bool is_complete() const { return depth_ == 0 && wrote_top_; }

  private:
    enum class Slot : std::uint8_t { FirstItem, NextItem, FirstKey, NextKey, MemberValue };
    static constexpr std::size_t max_depth = 32;

    void before_value(const char* entry);
    void open(Slot slot, char bracket, const char* entry);
    void close(Slot first, Slot next, char bracket, const char* entry);

    std::string& out_;
    std::array<Slot, max_depth> open_{};
    std::size_t depth_ = 0;
    bool wrote_top_ = false;
};

}  // namespace tn
