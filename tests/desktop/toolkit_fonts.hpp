// One toolkit context with the program's fonts for the layout tests: built once,
// made current for each use.
#pragma once
#include "tn/json_text.hpp"
#include "tn/panic.hpp"
#include "ui/fonts.hpp"
#include "ui/toolkit_session.hpp"

namespace torven_test {

inline torven::ToolkitSession& font_session() {
    static torven::ToolkitSession session(800, 600);
    return session;
}

// The real fonts' metrics; the shared session's context is made current first.
inline const torven::FontSet& real_fonts() {
    static const torven::ToolkitFontSet fonts;
    font_session().run_frame([] {});
    return fonts;
}

inline tn::JsonValue json(std::string_view text) {
    auto value = tn::json_parse(text);
    if (!value) throw tn::Panic("test JSON does not read");
    return *value;
}

}  // namespace torven_test
