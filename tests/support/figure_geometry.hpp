// What a person sees of a figure document, checked on its geometry: every text
// measured with the kit's font table lies inside the view box, no two texts
// overlap, no text crosses a plotted line or a marker, and every series that a
// legend names shows somewhere; a text lies wholly inside a chart's frame or
// wholly outside it. The strokes of schematic symbols and wires
// (and of the power triangle, drawn with them) count like plotted lines: a
// label that touches a resistor reads as badly as one on a curve. The
// document is read as the kit writes it.
#pragma once
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "tn/text_measure.hpp"

namespace tn_test {

struct GeoBox {
    double left = 0, top = 0, right = 0, bottom = 0;
};

struct GeoText {
    std::string text;
    std::string css_class;
    GeoBox box;
};

struct GeoPath {
    std::string css_class;
    std::vector<std::pair<double, double>> points;  // of one path, pen lifts ignored
    std::vector<std::array<double, 4>> segments;
    bool legend_swatch = false;
    bool dashed = false;                // leaves gaps: hides nothing under it
    GeoBox clip{-1e9, -1e9, 1e9, 1e9};  // where it is seen
};

struct FigureGeometry {
    double width = 0, height = 0;
    std::vector<GeoText> texts;
    std::vector<GeoPath> paths;                  // plotted series (tnp-c classes)
    std::vector<std::array<double, 4>> strokes;  // wires and symbol bodies (tnp-k classes)
    std::vector<GeoBox> markers;                 // marked points and dots
    std::vector<GeoBox> swatches;                // legend swatches (rect tnp-b*) at the legend row
    std::vector<GeoBox> frames;                  // chart frames (rect tnp-f)
    GeoBox clip{-1e9, -1e9, 1e9, 1e9};           // where plotted lines are seen
};

namespace geometry_detail {

inline std::optional<std::string> attribute(std::string_view tag, std::string_view name) {
    const std::string key = " " + std::string(name) + "=\"";
    const auto at = tag.find(key);
    if (at == std::string_view::npos) return std::nullopt;
    const auto from = at + key.size();
    const auto to = tag.find('"', from);
    return std::string(tag.substr(from, to - from));
}

inline double number(const std::optional<std::string>& s, double otherwise = 0.0) {
    if (!s) return otherwise;
    double v = otherwise;
    std::from_chars(s->data(), s->data() + s->size(), v);
    return v;
}

inline std::string unescaped(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '&') {
            out += s[i];
            continue;
        }
        for (const auto& [entity, c] :
             {std::pair{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}}) {
            const std::string_view e(entity);
            if (s.substr(i, e.size()) == e) {
                out += c;
                i += e.size() - 1;
                break;
            }
        }
    }
    return out;
}

inline std::vector<std::array<double, 4>> path_segments(std::string_view d,
                                                        std::vector<std::pair<double, double>>& points) {
    std::vector<std::array<double, 4>> out;
    std::size_t i = 0;
    bool have = false;
    double x = 0, y = 0, start_x = 0, start_y = 0;
    const auto read = [&](double& w) {
        while (i < d.size() && (d[i] == ' ' || d[i] == ',')) ++i;
        const auto r = std::from_chars(d.data() + i, d.data() + d.size(), w);
        i = static_cast<std::size_t>(r.ptr - d.data());
    };
    while (i < d.size()) {
        const char c = d[i];
        if (c == 'Z' && have) {
            out.push_back({x, y, start_x, start_y});
            x = start_x, y = start_y;
        }
        if (c != 'M' && c != 'L' && c != 'A') {
            ++i;
            continue;
        }
        ++i;
        if (c == 'A') {
            // An arc (an inductor's turn) is taken by its chord: it bulges a few px at most.
            double skipped[5];
            for (double& w : skipped) read(w);
        }
        double v[2];
        for (double& w : v) read(w);
        if (c == 'M') start_x = v[0], start_y = v[1];
        if (c != 'M' && have) out.push_back({x, y, v[0], v[1]});
        x = v[0];
        y = v[1];
        have = true;
        points.emplace_back(x, y);
    }
    return out;
}

}  // namespace geometry_detail

inline FigureGeometry read_geometry(std::string_view svg) {
    using namespace geometry_detail;
    FigureGeometry g;
    const auto root_end = svg.find('>');
    const std::string_view root = svg.substr(0, root_end);
    g.width = number(attribute(root, "width"), 520);
    g.height = number(attribute(root, "height"), 340);
    if (svg.find(R"(<clipPath id=)") != std::string_view::npos) g.clip = {96, 44, 504, 278};
    // Stacked panels are groups moved by translate(x,y).
    std::vector<std::pair<double, double>> moves{{0.0, 0.0}};
    std::size_t at = 0;
    while ((at = svg.find('<', at)) != std::string_view::npos) {
        const auto end = svg.find('>', at);
        if (end == std::string_view::npos) break;
        const std::string_view tag = svg.substr(at, end - at + 1);
        const std::string css = attribute(tag, "class").value_or("");
        const auto [mx, my] = moves.back();
        if (tag.rfind("<g", 0) == 0 && (tag.size() == 3 || tag[2] == ' ')) {
            double tx = 0, ty = 0;
            if (const auto transform = attribute(tag, "transform"))
                std::sscanf(transform->c_str(), "translate(%lf,%lf)", &tx, &ty);
            if (tag.find("/>") == std::string_view::npos) moves.emplace_back(mx + tx, my + ty);
            at = end;
            continue;
        }
        if (tag.rfind("</g", 0) == 0) {
            if (moves.size() > 1) moves.pop_back();
            at = end;
            continue;
        }
        if (tag.rfind("<text", 0) == 0) {
            const auto close = svg.find("</text>", end);
            GeoText t;
            t.text = unescaped(svg.substr(end + 1, close - end - 1));
            t.css_class = css;
            tn::TextStyle style = tn::text_style_of_class(css);
            if (!style.sized_by_class) style.size = number(attribute(tag, "font-size"), style.size);
            const double w = tn::text_width(t.text, style);
            const std::string anchor = attribute(tag, "text-anchor").value_or("start");
            const double x = number(attribute(tag, "x")) + mx;
            const double y = number(attribute(tag, "y")) + my;
            const double left = anchor == "end" ? x - w : anchor == "middle" ? x - w / 2 : x;
            t.box = {left, y - 0.76 * style.size, left + w, y + 0.24 * style.size};
            if (const auto transform = attribute(tag, "transform")) {
                // translate(tx,ty) rotate(-90): the text runs upward from (tx, ty).
                double tx = 0, ty = 0;
                std::sscanf(transform->c_str(), "translate(%lf,%lf)", &tx, &ty);
                tx += mx;
                ty += my;
                const GeoBox b = {t.box.left - mx, t.box.top - my, t.box.right - mx, t.box.bottom - my};
                t.box = {tx + b.top, ty - b.right, tx + b.bottom, ty - b.left};
            }
            g.texts.push_back(std::move(t));
            at = close;
            continue;
        }
        if ((tag.rfind("<path", 0) == 0 || tag.rfind("<line", 0) == 0) && css.rfind("tnp-c", 0) == 0) {
            GeoPath p;
            p.css_class = css;
            p.dashed = tag.find("dasharray") != std::string_view::npos;
            if (tag.rfind("<line", 0) == 0) {
                // A vector's shaft.
                const double x1 = number(attribute(tag, "x1")), y1 = number(attribute(tag, "y1"));
                const double x2 = number(attribute(tag, "x2")), y2 = number(attribute(tag, "y2"));
                p.points = {{x1, y1}, {x2, y2}};
                p.segments = {{x1, y1, x2, y2}};
            } else {
                p.segments = path_segments(attribute(tag, "d").value_or(""), p.points);
            }
            for (auto& [x, y] : p.points) x += mx, y += my;
            for (auto& sg : p.segments) sg = {sg[0] + mx, sg[1] + my, sg[2] + mx, sg[3] + my};
            p.clip = my == 0.0 && mx == 0.0 ? g.clip : GeoBox{96 + mx, 44 + my, 504 + mx, 278 + my};
            g.paths.push_back(std::move(p));
        } else if (tag.rfind("<path", 0) == 0 && css.rfind("tnp-d", 0) == 0) {
            // An arrowhead: a marker as large as its corners.
            std::vector<std::pair<double, double>> corners;
            path_segments(attribute(tag, "d").value_or(""), corners);
            if (!corners.empty()) {
                GeoBox b{1e9, 1e9, -1e9, -1e9};
                for (const auto& [x, y] : corners)
                    b = {std::min(b.left, x + mx), std::min(b.top, y + my), std::max(b.right, x + mx),
                         std::max(b.bottom, y + my)};
                g.markers.push_back(b);
            }
        } else if ((tag.rfind("<path", 0) == 0 || tag.rfind("<line", 0) == 0) && css.rfind("tnp-k", 0) == 0) {
            std::vector<std::pair<double, double>> corners;
            std::vector<std::array<double, 4>> segments;
            if (tag.rfind("<line", 0) == 0)
                segments.push_back({number(attribute(tag, "x1")), number(attribute(tag, "y1")),
                                    number(attribute(tag, "x2")), number(attribute(tag, "y2"))});
            else
                segments = path_segments(attribute(tag, "d").value_or(""), corners);
            for (auto& sg : segments) g.strokes.push_back({sg[0] + mx, sg[1] + my, sg[2] + mx, sg[3] + my});
        } else if (tag.rfind("<circle", 0) == 0 && css == "tnp-k") {
            // A source's or meter's ring: its outline in 24 chords, so text inside it is fine.
            const double cx = number(attribute(tag, "cx")) + mx, cy = number(attribute(tag, "cy")) + my;
            const double r = number(attribute(tag, "r"));
            for (int k = 0; k < 24; ++k) {
                const double a0 = k * 3.141592653589793 / 12, a1 = (k + 1) * 3.141592653589793 / 12;
                g.strokes.push_back({cx + r * std::cos(a0), cy + r * std::sin(a0), cx + r * std::cos(a1),
                                     cy + r * std::sin(a1)});
            }
        } else if (tag.rfind("<circle", 0) == 0 &&
                   (css == "tnp-m" || css == "tnp-kd" || css.rfind("tnp-d", 0) == 0)) {
            const double cx = number(attribute(tag, "cx")) + mx, cy = number(attribute(tag, "cy")) + my;
            const double r = number(attribute(tag, "r"));
            g.markers.push_back({cx - r, cy - r, cx + r, cy + r});
        } else if (tag.rfind("<rect", 0) == 0 && css == "tnp-f") {
            const double x = number(attribute(tag, "x")) + mx, y = number(attribute(tag, "y")) + my;
            g.frames.push_back(
                {x, y, x + number(attribute(tag, "width")), y + number(attribute(tag, "height"))});
        } else if (tag.rfind("<rect", 0) == 0 && css.rfind("tnp-b", 0) == 0 &&
                   attribute(tag, "width") == std::optional<std::string>("12") &&
                   attribute(tag, "height") == std::optional<std::string>("10")) {
            const double x = number(attribute(tag, "x")) + mx, y = number(attribute(tag, "y")) + my;
            g.swatches.push_back({x, y, x + 12, y + 10});
        }
        at = end;
    }
    return g;
}

inline bool geo_meet(const GeoBox& a, const GeoBox& b, double slack = 0.0) {
    return a.left + slack < b.right && b.left + slack < a.right && a.top + slack < b.bottom &&
           b.top + slack < a.bottom;
}

inline bool geo_segment_meets(const std::array<double, 4>& s, const GeoBox& b,
                              const GeoBox& clip = {-1e9, -1e9, 1e9, 1e9}) {
    // Sampled along the segment: a second way to the kit's clipping.
    const int n = 1 + static_cast<int>(std::hypot(s[2] - s[0], s[3] - s[1]));
    for (int i = 0; i <= n; ++i) {
        const double t = static_cast<double>(i) / n;
        const double x = s[0] + t * (s[2] - s[0]), y = s[1] + t * (s[3] - s[1]);
        if (x < clip.left || x > clip.right || y < clip.top || y > clip.bottom) continue;
        if (x > b.left && x < b.right && y > b.top && y < b.bottom) return true;
    }
    return false;
}

// The faults of one figure, each a sentence; empty when it reads cleanly.
inline std::vector<std::string> geometry_faults(std::string_view svg) {
    const FigureGeometry g = read_geometry(svg);
    std::vector<std::string> faults;
    constexpr double slack = 0.5;  // boxes that only touch do not overlap
    for (const GeoText& t : g.texts) {
        if (t.text.empty()) continue;
        if (t.box.left < 0 || t.box.top < 0 || t.box.right > g.width || t.box.bottom > g.height)
            faults.push_back(fmt::format("\"{}\" leaves the view box", t.text));
        for (const GeoPath& p : g.paths)
            for (const auto& s : p.segments)
                if (geo_segment_meets(s, t.box, p.clip)) {
                    faults.push_back(fmt::format("\"{}\" crosses a plotted line", t.text));
                    goto next_marker;
                }
    next_marker:
        // A stroke is 2 px wide: a text closer than 1.5 px to its middle touches it.
        for (const auto& s : g.strokes)
            if (geo_segment_meets(
                    s, {t.box.left - 1.5, t.box.top - 1.5, t.box.right + 1.5, t.box.bottom + 1.5})) {
                faults.push_back(fmt::format("\"{}\" touches a wire or symbol", t.text));
                break;
            }
        for (const GeoBox& m : g.markers)
            if (geo_meet(t.box, m, slack)) {
                faults.push_back(fmt::format("\"{}\" covers a marker", t.text));
                break;
            }
        // A text inside a chart's frame or outside it reads; one across its line does not.
        for (const GeoBox& f : g.frames) {
            const bool inside = t.box.left >= f.left && t.box.right <= f.right && t.box.top >= f.top &&
                                t.box.bottom <= f.bottom;
            if (geo_meet(t.box, f, slack) && !inside) {
                faults.push_back(fmt::format("\"{}\" crosses the chart's frame", t.text));
                break;
            }
        }
    }
    for (std::size_t i = 0; i < g.texts.size(); ++i)
        for (std::size_t j = i + 1; j < g.texts.size(); ++j)
            if (!g.texts[i].text.empty() && !g.texts[j].text.empty() &&
                geo_meet(g.texts[i].box, g.texts[j].box, slack))
                faults.push_back(fmt::format("\"{}\" and \"{}\" overlap", g.texts[i].text, g.texts[j].text));
    for (std::size_t i = 0; i < g.swatches.size(); ++i) {
        for (std::size_t j = i + 1; j < g.swatches.size(); ++j)
            if (geo_meet(g.swatches[i], g.swatches[j], slack))
                faults.push_back("two legend swatches overlap");
        for (const GeoText& t : g.texts)
            if (geo_meet(g.swatches[i], t.box, slack))
                faults.push_back(fmt::format("\"{}\" covers a legend swatch", t.text));
    }
    // Every plotted series shows: some point of it is not under a later series.
    for (std::size_t i = 0; i < g.paths.size(); ++i) {
        if (g.paths[i].points.size() < 2) continue;
        bool seen = false;
        // Points along the path every 4 px, not only its corners.
        std::vector<std::pair<double, double>> along;
        for (const auto& s : g.paths[i].segments) {
            const int n = 1 + static_cast<int>(std::hypot(s[2] - s[0], s[3] - s[1]) / 4.0);
            for (int k = 0; k <= n; ++k)
                along.emplace_back(s[0] + (s[2] - s[0]) * k / n, s[1] + (s[3] - s[1]) * k / n);
        }
        if (along.empty()) continue;
        for (const auto& [x, y] : along) {
            bool covered = false;
            for (std::size_t j = i + 1; j < g.paths.size() && !covered; ++j)
                if (!g.paths[j].dashed)
                    for (const auto& s : g.paths[j].segments)
                        if (geo_segment_meets(s, {x - 1.5, y - 1.5, x + 1.5, y + 1.5})) {
                            covered = true;
                            break;
                        }
            if (!covered) {
                seen = true;
                break;
            }
        }
        if (!seen)
            faults.push_back(fmt::format("the series {} is hidden under another", g.paths[i].css_class));
    }
    return faults;
}

}  // namespace tn_test
