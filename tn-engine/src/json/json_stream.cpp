#include "json/json_stream.hpp"

#include "json/json.hpp"
#include "tn/json_value.hpp"
#include "tn/panic.hpp"

namespace tn {
namespace {

std::string misuse(const char* entry, const char* what) {
    return std::string("JsonStream::") + entry + ": " + what;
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
    if (*slot == Slot::NextKey) out_ += ',';
    *slot = Slot::MemberValue;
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
