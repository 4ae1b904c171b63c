// The stream's out-of-line half: keys without escapes go in with one append,
// and misuse panics from here.
#include "json/json_stream.hpp"

#include "json/json.hpp"
#include "tn/json_value.hpp"
#include "tn/panic.hpp"

namespace tn {
namespace {

// Keys are mostly short words that need no escape: such a key, with its comma,
// quotes and colon, is checked as it is copied and goes in with one append, as a
// hand-written ",\"key\":" would. False, with nothing written, for any other.
constexpr std::size_t short_key_max = 60;

bool append_plain_key(std::string& out, std::string_view name, bool comma) {
    if (name.size() > short_key_max) return false;
    char text[short_key_max + 4];
    std::size_t len = 0;
    if (comma) text[len++] = ',';
    text[len++] = '"';
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == '"' || c == '\\') return false;
        text[len++] = ch;
    }
    text[len++] = '"';
    text[len++] = ':';
    out.append(text, len);
    return true;
}

}  // namespace

void JsonStream::misuse(const char* what) {
    throw Panic(std::string("JsonStream: ") + what);
}

void JsonStream::before_document() {
    if (wrote_top_) misuse("a second value after the whole document");
    wrote_top_ = true;
}

JsonStream& JsonStream::key(std::string_view name) {
    Slot* slot = depth_ == 0 ? nullptr : &open_[depth_ - 1];
    if (slot == nullptr || (*slot != Slot::FirstKey && *slot != Slot::NextKey))
        misuse("a key where none is due");
    const bool comma = *slot == Slot::NextKey;
    *slot = Slot::MemberValue;
    if (append_plain_key(out_, name, comma)) return *this;
    if (comma) out_ += ',';
    json_append_string(out_, name);
    out_ += ':';
    return *this;
}

JsonStream& JsonStream::string(std::string_view text) {
    before_value();
    json_append_string(out_, text);
    return *this;
}

JsonStream& JsonStream::number(double x) {
    before_value();
    if (!json_append_number(out_, x)) out_ += "null";
    return *this;
}

JsonStream& JsonStream::value(const JsonValue& value) {
    before_value();
    json_append(out_, value);
    return *this;
}

}  // namespace tn
