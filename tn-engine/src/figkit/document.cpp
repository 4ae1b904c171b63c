// The SVG document around every figure body, its style sheet and the escaping
// of every drawn text. The desktop rasterises these documents and the tests
// compare them as text, so the markup is fixed to the character.
#include <cmath>
#include <string>
#include <string_view>

#include "tn/figure_kit.hpp"

namespace tn {

namespace {

// One line, 32 rules, no separators: the classes every renderer and symbol uses.
constexpr std::string_view style_sheet =
    ".tnp-g{stroke:#8a879455;stroke-width:1}"
    ".tnp-f{fill:none;stroke:#8a8794}"
    ".tnp-t{fill:#85828f;font-family:ui-monospace,Menlo,Consolas,monospace;font-size:14px}"
    ".tnp-l{fill:#7f7c8a;font-size:15px;font-weight:600}"
    ".tnp-c{fill:none;stroke:#e0306f;stroke-width:2.6;stroke-linejoin:round;stroke-linecap:round}"
    ".tnp-c2,.tnp-c3,.tnp-c4{fill:none;stroke-width:2.4;stroke-linejoin:round;stroke-linecap:round}"
    ".tnp-c2{stroke:#18a874}"
    ".tnp-c3{stroke:#7a5cf0}"
    ".tnp-c4{stroke:#8a8794;stroke-width:1.8}"
    ".tnp-m{fill:#18a874;stroke:#8a8794;stroke-width:1}"
    ".tnp-mt{fill:#18a874;font-family:ui-monospace,Menlo,Consolas,monospace;font-size:15px;font-weight:600}"
    ".tnp-d{fill:#e0306f}"
    ".tnp-d2{fill:#18a874}"
    ".tnp-d3{fill:#7a5cf0}"
    ".tnp-d4{fill:#8a8794}"
    ".tnp-b{fill:#e0306f99}"
    ".tnp-b2{fill:#18a87499}"
    ".tnp-b3{fill:#7a5cf099}"
    ".tnp-b4{fill:#8a879473}"
    ".tnp-s{fill:#e0306f40}"
    ".tnp-s2{fill:#18a87440}"
    ".tnp-s3{fill:#7a5cf040}"
    ".tnp-s4{fill:#8a879440}"
    ".tnp-bt{fill:#7f7c8a;font-size:13px;font-weight:600}"
    ".tnp-lt{fill:#7f7c8a;font-size:13px}"
    ".tnp-k{fill:none;stroke:#8a8794;stroke-width:2;stroke-linejoin:round;stroke-linecap:round}"
    ".tnp-kd{fill:#8a8794}"
    ".tnp-ka{fill:#8a879424}"
    ".tnp-vt{fill:#18a874;font-family:ui-monospace,Menlo,Consolas,monospace;font-size:13px}"
    ".tnp-hp{fill:#e0306f}"
    ".tnp-hn{fill:#7a5cf0}"
    ".tnp-ht{fill:#7f7c8a;font-family:ui-monospace,Menlo,Consolas,monospace}";

constexpr std::string_view clip_placeholder = "CLIPID";

void append_body_with_clip_id(std::string& out, std::string_view body, std::string_view id) {
    std::size_t from = 0;
    for (std::size_t at = body.find(clip_placeholder); at != std::string_view::npos;
         at = body.find(clip_placeholder, from)) {
        out.append(body.substr(from, at - from));
        out.append(id);
        out.append("-k");
        from = at + clip_placeholder.size();
    }
    out.append(body.substr(from));
}

}  // namespace

std::string_view figure_style_sheet() {
    return style_sheet;
}

std::string svg_escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // Most drawn texts need no escape and are copied in stretches between the ones that do.
    std::size_t from = 0;
    for (std::size_t at = text.find_first_of("&<>\""); at != std::string_view::npos;
         at = text.find_first_of("&<>\"", from)) {
        out.append(text.substr(from, at - from));
        switch (text[at]) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += "&quot;"; break;
        }
        from = at + 1;
    }
    out.append(text.substr(from));
    return out;
}

std::string svg_document(std::string_view id, std::string_view title, std::string_view caption,
                         std::string_view body, double height) {
    // std::round takes halves away from zero: 279.5 gives 280.
    const std::string h = svg_num(std::round(height));
    std::string out;
    out.reserve(style_sheet.size() + body.size() + title.size() + caption.size() + 400);
    out += "<svg class=\"tnp\" viewBox=\"0 0 520 ";
    out += h;
    out += "\" role=\"img\" aria-labelledby=\"";
    out += id;
    out += "-t\" aria-describedby=\"";
    out += id;
    // Blanks inside a text are kept as written: separators of four blanks part the
    // quantities of one line, and a renderer would fold them into one.
    out +=
        "-d\" xmlns=\"http://www.w3.org/2000/svg\" font-family=\"system-ui, sans-serif\" font-size=\"12\" xml:space=\"preserve\" "
        "width=\"520\" height=\"";
    out += h;
    out += "\"><style>";
    out += style_sheet;
    out += "</style><title id=\"";
    out += id;
    out += "-t\">";
    out += svg_escape(title);
    out += "</title><desc id=\"";
    out += id;
    out += "-d\">";
    out += svg_escape(caption);
    out += "</desc>";
    append_body_with_clip_id(out, body, id);
    out += "</svg>";
    return out;
}

}  // namespace tn
