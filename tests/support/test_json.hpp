// A test case's JSON text as a value. Text that does not read is a broken
// test, not a case: it stops the test with the reader's message.
#pragma once
#include <string>
#include <string_view>

#include "json/json.hpp"
#include "tn/panic.hpp"

namespace tn::test {

inline JsonValue json_of(std::string_view text) {
    auto doc = json_read(text);
    if (!doc) throw Panic("test JSON does not read: " + doc.error().text());
    return std::move(*doc);
}

}  // namespace tn::test
