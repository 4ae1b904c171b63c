// The rewrite works on the text attribute by attribute, without parsing the
// document: only geometry attributes change, and a path is redrawn only when it
// is all M and L and reaches past ±3000.
#include "figures/figure_rewrite.hpp"

#include <fmt/format.h>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

#include "tn/decimal_text.hpp"

namespace torven {

namespace {

// Inclusive limit on the size of a single number. It is symmetric, so clamping a magnitude and
// then putting the sign back gives the same result as clamping the signed number.
constexpr double number_limit = 100000.0;
// Decides whether a straight path is redrawn at all. It lies inside the clip window below, so a
// point at 3500 triggers a redraw but is itself kept.
constexpr double path_limit = 3000.0;
// The clip window: the 520-wide drawing with a wide margin on every side.
constexpr double clip_x_min = -4000.0, clip_x_max = 4520.0, clip_y_min = -4000.0, clip_y_max = 4340.0;

// Reads the token only if all of it is one number: "12px" or "1e" gives none, because from_chars
// stops before the end.
std::optional<double> read_double(std::string_view token) {
    if (token.empty()) return std::nullopt;
    double x = 0.0;
    const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), x);
    if (end != token.data() + token.size()) return std::nullopt;
    // from_chars leaves x untouched when the number is out of range, so the 0.0 above must not be
    // returned; the value is settled from the token's text instead.
    if (ec == std::errc::result_out_of_range) return tn::decimal_beyond_range(token);
    if (ec != std::errc{}) return std::nullopt;
    return x;
}

// from_chars reads no leading "+"; the renderer does.
std::optional<double> read_number(std::string_view token) {
    if (!token.empty() && token[0] == '+') token.remove_prefix(1);
    if (!token.empty() && (token[0] == '+' || token[0] == '-') && token.size() > 1 && token[1] == '-')
        return std::nullopt;
    return read_double(token);
}

// Ends the number collected so far, appends it to out and empties the token for the next one. Text
// that can't be read, or is within the limit, is copied exactly as spelled, so "1e5" stays "1e5",
// while "250000" becomes "100000" and a value that is not finite becomes "0".
void flush_clamped_number(std::string& token, std::string& out) {
    if (token.empty()) return;
    const auto x = read_number(token);
    if (!x || (std::isfinite(*x) && std::fabs(*x) <= number_limit))
        out += token;
    else if (!std::isfinite(*x))
        out += "0";
    else
        out += format_short_decimal(std::clamp(*x, -number_limit, number_limit));
    token.clear();
}

struct PathCommand {
    char letter;
    std::vector<double> numbers;
};

// The path as M/L commands with their numbers, or none when it is anything else.
std::optional<std::vector<PathCommand>> straight_path(std::string_view d) {
    std::vector<PathCommand> commands;
    std::string number;
    // Set to false by end_number, which cannot return from the outer function itself; the scan
    // runs on and the flag is checked after the last number.
    bool ok = true;
    auto end_number = [&] {
        if (number.empty()) return;
        const std::optional<double> x = read_number(number);
        number.clear();
        // An unreadable number becomes infinite here, so the one finiteness test below rejects it
        // together with overflowing ones.
        const double value = x.value_or(HUGE_VAL);
        // A number before the first command letter has no command to belong to, so the whole path
        // is refused.
        if (commands.empty() || !std::isfinite(value)) {
            ok = false;
            return;
        }
        commands.back().numbers.emplace_back(value);
    };
    for (const char c : d) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        // "e" and "E" are left to the number being collected, as they may start an exponent.
        if (letter && c != 'e' && c != 'E') {
            end_number();
            commands.push_back({c, {}});
        } else if (c == ' ' || c == ',') {
            end_number();
        } else if (c == '-') {
            // A minus also separates numbers: "10-5" is 10 and -5, but in "1e-5" it belongs to the
            // exponent.
            if (!number.empty() && (number.back() == 'e' || number.back() == 'E')) {
                number += c;
            } else {
                end_number();
                number = "-";
            }
        } else {
            // Takes every other character, including a plus sign or a line break. One that does
            // not fit makes the number unreadable, and the path then counts as not straight.
            number += c;
        }
    }
    end_number();
    if (!ok) return std::nullopt;
    // Lower-case letters are relative commands and would need a running position, so they are
    // refused like curves and Z. An odd count, as in "M10,20 30", leaves a coordinate without its
    // partner.
    for (const PathCommand& c : commands)
        if ((c.letter != 'M' && c.letter != 'L') || c.numbers.size() % 2 != 0) return std::nullopt;
    return commands;
}

struct Point {
    double x, y;
    bool operator==(const Point&) const = default;
};

bool in_window(Point p) {
    return p.x >= clip_x_min && p.x <= clip_x_max && p.y >= clip_y_min && p.y <= clip_y_max;
}

// Liang-Barsky: the part of the segment inside the window, or none.
std::optional<std::pair<Point, Point>> clip_segment(Point a, Point b) {
    // The kept part runs from t0 to t1 along a to b, and each edge can only narrow it. From (0,0)
    // to (10000,0) the right edge gives 4520 / 10000, so t1 drops to 0.452 and the line ends at x
    // = 4520.
    double t0 = 0.0, t1 = 1.0;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const std::array<std::pair<double, double>, 4> edges{{
        {-dx, a.x - clip_x_min},
        {dx, clip_x_max - a.x},
        {-dy, a.y - clip_y_min},
        {dy, clip_y_max - a.y},
    }};
    for (const auto& [p, q] : edges) {
        // The segment runs parallel to this edge, so there is nothing to divide by: it is wholly
        // outside when q is negative, and otherwise the edge sets no bound.
        if (p == 0.0) {
            if (q < 0.0) return std::nullopt;
            continue;
        }
        const double t = q / p;
        // With p negative the segment is entering across this edge, which can only raise the
        // start; otherwise it is leaving, which can only lower the end.
        if (p < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return std::nullopt;
    }
    return std::pair{Point{a.x + t0 * dx, a.y + t0 * dy}, Point{a.x + t1 * dx, a.y + t1 * dy}};
}

std::string redraw_clipped(const std::vector<PathCommand>& commands) {
    std::string out;
    // previous is the last point of the original path, while pen is the last point written; they
    // differ once a segment has been cut.
    Point previous{0.0, 0.0}, pen{0.0, 0.0};
    bool has_previous = false, has_pen = false;
    auto write = [&](char letter, Point p) {
        out += fmt::format("{}{},{} ", letter, format_short_decimal(p.x), format_short_decimal(p.y));
    };
    for (const PathCommand& command : commands) {
        for (std::size_t i = 0; i + 1 < command.numbers.size(); i += 2) {
            const Point p{command.numbers[i], command.numbers[i + 1]};
            // Further pairs after an M are lines, as SVG defines it. The very first point is a
            // move whatever its letter.
            const bool is_line = has_previous && (command.letter == 'L' || i > 0);
            if (!is_line) {
                // A move to a point outside writes nothing and lifts the pen, so the next visible
                // segment begins with its own M.
                has_pen = in_window(p);
                if (has_pen) {
                    write('M', p);
                    pen = p;
                }
            } else if (const auto kept = clip_segment(previous, p)) {
                // A new M is needed only where the visible part does not continue from the pen, as
                // when the path comes back into the window elsewhere.
                if (!has_pen || !(pen == kept->first)) write('M', kept->first);
                write('L', kept->second);
                pen = kept->second;
                has_pen = true;
            }
            // Keeps the uncut point, so that the next segment is clipped along its true direction.
            previous = p;
            has_previous = true;
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    // With nothing visible the attribute still gets a valid path, one that draws nothing.
    return out.empty() ? std::string("M0,0") : out;
}

bool is_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

bool is_geometry_attribute(std::string_view name) {
    static constexpr std::string_view names[] = {"d",  "x",  "y",  "r",  "cx",    "cy",     "x1",    "y1",
                                                 "x2", "y2", "rx", "ry", "width", "height", "points"};
    return std::ranges::find(names, name) != std::end(names);
}

void replace_all(std::string& text, std::string_view from, std::string_view to) {
    // The search resumes after the inserted text, so a replacement is not scanned again. from must
    // not be empty, or the loop would not end.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

std::string format_short_decimal(double x) {
    std::string s = fmt::format("{:.2f}", x);
    while (!s.empty() && s.back() == '0') s.pop_back();
    // The point stops the stripping of zeros, so 100.00 becomes "100" and not "1"; 12.50 becomes
    // "12.5".
    if (!s.empty() && s.back() == '.') s.pop_back();
    if (s.empty() || s == "-") return "0";
    return s;
}

// Copies the text and passes each number through flush_clamped_number; separators and units stay
// as they are. "250000,-3" becomes "100000,-3".
std::string clamp_number_text(std::string_view value) {
    std::string out, token;
    for (const char c : value) {
        if ((c >= '0' && c <= '9') || c == '.') {
            token += c;
        } else if (c == '+' || c == '-') {
            if (token.empty() || token.back() == 'e' || token.back() == 'E') {
                token += c;
            } else {
                // A sign straight after a number ends it and is copied on its own, so the next
                // number is clamped without its sign: "10-250000" gives "10-100000".
                flush_clamped_number(token, out);
                out += c;
            }
        } else if ((c == 'e' || c == 'E') && !token.empty()) {
            token += c;
        } else {
            flush_clamped_number(token, out);
            out += c;
        }
    }
    flush_clamped_number(token, out);
    return out;
}

std::string clip_path_data(std::string_view d) {
    const auto commands = straight_path(d);
    // Curves, relative commands and anything unreadable can't be clipped here, so only their
    // numbers are limited.
    if (!commands) return clamp_number_text(d);
    const bool all_near = std::ranges::all_of(*commands, [](const PathCommand& c) {
        return std::ranges::all_of(c.numbers, [](double x) { return std::fabs(x) <= path_limit; });
    });
    if (all_near) return std::string(d);
    return redraw_clipped(*commands);
}

std::string rewrite_figure_svg(std::string_view svg, bool dark) {
    std::string out;
    out.reserve(svg.size());
    std::size_t copied = 0;
    // Each search starts after the last closing quote, so an equals sign inside a value is not
    // taken for an attribute.
    for (std::size_t eq = svg.find("=\""); eq != std::string_view::npos; eq = svg.find("=\"", copied)) {
        const std::size_t open = eq + 1;
        const std::size_t close = svg.find('"', open + 1);
        // A value without a closing quote ends the loop, and the rest is copied unchanged below.
        if (close == std::string_view::npos) break;
        std::size_t name_start = eq;
        while (name_start > 0 && is_name_char(svg[name_start - 1])) --name_start;
        const std::string_view name = svg.substr(name_start, eq - name_start);
        const std::string_view value = svg.substr(open + 1, close - open - 1);
        out.append(svg.substr(copied, open + 1 - copied));
        // The space before the name excludes prefixed names: in "a:x" the name is read as "x", but
        // a colon precedes it.
        const bool rewrite =
            is_geometry_attribute(name) && !value.empty() && name_start > 0 && svg[name_start - 1] == ' ';
        if (!rewrite)
            out.append(value);
        else if (name == "d")
            out += clip_path_data(value);
        else
            out += clamp_number_text(value);
        out += '"';
        copied = close + 1;
    }
    out.append(svg.substr(copied));
    // Runs over the whole text, not just attributes. None of the lighter greys is itself searched
    // for, so the order of the three does not matter.
    if (dark) {
        replace_all(out, "#85828f", "#b4b1bf");
        replace_all(out, "#7f7c8a", "#b9b6c4");
        replace_all(out, "#8a8794", "#a19eac");
    }
    return out;
}

}  // namespace torven
