#include "json/json_stream.hpp"

#include "json/json.hpp"
#include "tn/json_value.hpp"
#include "tn/panic.hpp"

namespace tn {
namespace {

std::string misuse(const char* entry, const char* what) {
    return std::string("JsonStream::") + entry + ": " + what;
}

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

// The comma goes before every item and member but the first, so each container
// remembers only whether it has one yet; an object also whether its key is written.
void JsonStream::before_value(const char* entry) {
    if (depth_ == 0) {
        if (wrote_top_) throw Panic(misuse(entry, "the document is already complete"));
        wrote_top_ = true;
        return;
    }
    Slot& slot = open_[depth_ - 1];
    switch (slot) {
        case Slot::FirstItem: slot = Slot::NextItem; return;
        case Slot::NextItem: out_ += ','; return;
        case Slot::MemberValue: slot = Slot::NextKey; return;
        case Slot::FirstKey:
        case Slot::NextKey: throw Panic(misuse(entry, "a value where a key is due"));
    }
    throw Panic("JsonStream: invalid Slot");  // only a corrupted tag gets here
}

void JsonStream::open(Slot slot, char bracket, const char* entry) {
    before_value(entry);
    if (depth_ == max_depth) throw Panic(misuse(entry, "nested too deeply"));
    open_[depth_++] = slot;
    out_ += bracket;
}

void JsonStream::close(Slot first, Slot next, char bracket, const char* entry) {
    if (depth_ == 0 || (open_[depth_ - 1] != first && open_[depth_ - 1] != next))
        throw Panic(misuse(entry, "not the open container, or a member without its value"));
    --depth_;
    out_ += bracket;
}

JsonStream& JsonStream::begin_object() {
    open(Slot::FirstKey, '{', "begin_object");
    return *this;
}

JsonStream& JsonStream::end_object() {
    close(Slot::FirstKey, Slot::NextKey, '}', "end_object");
    return *this;
}

JsonStream& JsonStream::begin_array() {
    open(Slot::FirstItem, '[', "begin_array");
    return *this;
}

JsonStream& JsonStream::end_array() {
    close(Slot::FirstItem, Slot::NextItem, ']', "end_array");
    return *this;
}

JsonStream& JsonStream::key(std::string_view name) {
    Slot* slot = depth_ == 0 ? nullptr : &open_[depth_ - 1];
    if (slot == nullptr || (*slot != Slot::FirstKey && *slot != Slot::NextKey))
        throw Panic("JsonStream::key: no object's key is due");
    const bool comma = *slot == Slot::NextKey;
    *slot = Slot::MemberValue;
    if (append_plain_key(out_, name, comma)) return *this;
    if (comma) out_ += ',';
    json_append_string(out_, name);
    out_ += ':';
    return *this;
}

JsonStream& JsonStream::string(std::string_view text) {
    before_value("string");
    json_append_string(out_, text);
    return *this;
}

JsonStream& JsonStream::string_or_null(const std::optional<std::string>& text) {
    return text ? string(*text) : null();
}

JsonStream& JsonStream::number(double x) {
    before_value("number");
    if (!json_append_number(out_, x)) out_ += "null";
    return *this;
}

JsonStream& JsonStream::boolean(bool b) {
    before_value("boolean");
    out_ += b ? "true" : "false";
    return *this;
}

JsonStream& JsonStream::null() {
    before_value("null");
    out_ += "null";
    return *this;
}

JsonStream& JsonStream::value(const JsonValue& value) {
    before_value("value");
    json_append(out_, value);
    return *this;
}

JsonStream& JsonStream::raw(std::string_view json_text) {
    before_value("raw");
    out_ += json_text;
    return *this;
}

}  // namespace tn
