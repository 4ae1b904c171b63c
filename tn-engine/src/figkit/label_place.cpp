// Candidate places for a point's label, tried in order, the first free one kept.
#include "figkit/label_place.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace tn::chart {

namespace {

// Text boxes: the DejaVu faces rise 0.76 em above the baseline and fall 0.24 em below.
constexpr double ascent = 0.76;
constexpr double descent = 0.24;

// A label keeps this far from the frame's sides, so that it does not run on from an axis's tick
// numbers or end against the frame line.
constexpr double frame_gap = 6.0;

bool inside(const Box& b, const Box& area) {
    return b.left >= area.left + frame_gap && b.right <= area.right - frame_gap && b.top >= area.top &&
           b.bottom <= area.bottom;
}

// How many obstacles the box meets, counted no further than `enough`: a place
// is only ever compared with the best so far, and a chart's lines are hundreds
// of segments.
int meetings(const Box& b, const Obstacles& o, int enough) {
    int n = 0;
    for (const Box& other : o.boxes)
        if (boxes_meet(b, other) && ++n >= enough) return n;
    for (const Segment& s : o.segments)
        if (segment_meets_box(s, b) && ++n >= enough) return n;
    return n;
}

struct GridPlace {
    double x, y, distance;
};

// A label's box on the grid, written as text_box writes a "start" one.
Box grid_box(const GridPlace& p, double width, double size) {
    return {p.x, p.y - ascent * size, p.x + width, p.y + descent * size};
}

// A grid place by its distance and its position in the grid's order.
struct HeapEntry {
    double distance;
    std::uint32_t position;
};

// Nearest first, the grid's order on a tie: as a stable sort by distance would
// order them. An object rather than a function, so that the heap's steps inline it.
struct FartherOnGrid {
    bool operator()(const HeapEntry& a, const HeapEntry& b) const {
        return a.distance > b.distance || (a.distance == b.distance && a.position > b.position);
    }
};

// The free place of the grid nearest the point, the first of the grid's order on
// a tie. The places come off a heap nearest first, so that the first free one ends
// the search without ordering the whole grid, which holds hundreds of places; with
// a NaN among the distances that order is not defined, and they are tried in the
// grid's order.
std::optional<PlacedLabel> nearest_free_place(const std::vector<GridPlace>& places, double width, double size,
                                              const Obstacles& o) {
    const bool ordered =
        std::ranges::none_of(places, [](const GridPlace& p) { return std::isnan(p.distance); });
    if (ordered) {
        std::vector<HeapEntry> heap;
        heap.reserve(places.size());
        for (std::uint32_t i = 0; i < places.size(); ++i) heap.push_back({places[i].distance, i});
        std::ranges::make_heap(heap, FartherOnGrid{});
        while (!heap.empty()) {
            std::ranges::pop_heap(heap, FartherOnGrid{});
            const GridPlace& p = places[heap.back().position];
            heap.pop_back();
            const Box box = grid_box(p, width, size);
            if (meetings(box, o, 1) == 0) return PlacedLabel{p.x, p.y, "start", box};
        }
        return std::nullopt;
    }
    std::optional<PlacedLabel> nearest;
    double nearest_distance = 0.0;
    for (const GridPlace& p : places) {
        if (nearest && p.distance >= nearest_distance) continue;
        const Box box = grid_box(p, width, size);
        if (meetings(box, o, 1) != 0) continue;
        nearest = PlacedLabel{p.x, p.y, "start", box};
        nearest_distance = p.distance;
    }
    return nearest;
}

constexpr LabelCandidate candidates[] = {
    {10, -10, "start"}, {-10, -10, "end"},  {10, 22, "start"},  {-10, 22, "end"},   {12, 5, "start"},
    {-12, 5, "end"},    {0, -14, "middle"}, {0, 26, "middle"},  {10, -30, "start"}, {-10, -30, "end"},
    {10, 42, "start"},  {-10, 42, "end"},   {0, -34, "middle"}, {0, 46, "middle"},  {30, -50, "start"},
    {-30, -50, "end"},  {30, 62, "start"},  {-30, 62, "end"},
};

}  // namespace

std::span<const LabelCandidate> label_candidates() {
    return candidates;
}

Box text_box(double x, double y, double width, double size, std::string_view anchor) {
    const double left = anchor == "end" ? x - width : anchor == "middle" ? x - width / 2.0 : x;
    return {left, y - ascent * size, left + width, y + descent * size};
}

bool boxes_meet(const Box& a, const Box& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool segment_meets_box(const Segment& s, const Box& b) {
    // Liang-Barsky clipping of the segment against the box.
    double t0 = 0.0;
    double t1 = 1.0;
    const double dx = s.x1 - s.x0;
    const double dy = s.y1 - s.y0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {s.x0 - b.left, b.right - s.x0, s.y0 - b.top, b.bottom - s.y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    return true;
}

PlacedLabel place_point_label(double px, double py, double width, double size, const Obstacles& obstacles) {
    std::optional<PlacedLabel> best;
    int best_meetings = 0;
    for (const LabelCandidate& c : candidates) {
        PlacedLabel p{px + c.dx, py + c.dy, c.anchor, text_box(px + c.dx, py + c.dy, width, size, c.anchor)};
        if (!inside(p.box, obstacles.inside)) continue;
        const int n = meetings(p.box, obstacles, best ? best_meetings : std::numeric_limits<int>::max());
        if (n == 0) return p;
        if (!best || n < best_meetings) {
            best = p;
            best_meetings = n;
        }
    }
    // None of them free: the free place nearest the point, on an 8 px grid that keeps the same gap.
    const Box& area = obstacles.inside;
    std::vector<GridPlace> places;
    // Room for a chart's grid, a few hundred places; a larger area's grow as they are filled.
    const double area_width = area.right - area.left;
    const double area_height = area.bottom - area.top;
    if (area_width >= 0.0 && area_width < 8.0 * 256 && area_height >= 0.0 && area_height < 8.0 * 256)
        places.reserve(static_cast<std::size_t>(area_width / 8.0 + 1.0) *
                       static_cast<std::size_t>(area_height / 8.0 + 1.0));
    for (double y = area.top + ascent * size; y + descent * size <= area.bottom; y += 8.0)
        for (double x = area.left + frame_gap; x + width <= area.right - frame_gap; x += 8.0) {
            const GridPlace place{x, y, 0.0};
            const Box box = grid_box(place, width, size);
            const double cx = std::clamp(px, box.left, box.right);
            const double cy = std::clamp(py, box.top, box.bottom);
            places.push_back({x, y, std::hypot(cx - px, cy - py)});
        }
    if (const std::optional<PlacedLabel> nearest = nearest_free_place(places, width, size, obstacles))
        return *nearest;
    if (best) {
        best->free = false;
        return *best;
    }
    // Nowhere inside: centred on the area's middle line at the point's height.
    const double x =
        std::clamp(px, obstacles.inside.left + width / 2.0,
                   std::max(obstacles.inside.left + width / 2.0, obstacles.inside.right - width / 2.0));
    const double y = py < obstacles.inside.top + 30.0 ? py + 22.0 : py - 10.0;
    return {x, y, "middle", text_box(x, y, width, size, "middle"), false};
}

void add_path_segments(std::string_view d, std::vector<Segment>& out) {
    bool have = false;
    double x = 0.0;
    double y = 0.0;
    std::size_t i = 0;
    auto number = [&](double& v) {
        while (i < d.size() && (d[i] == ' ' || d[i] == ',')) ++i;
        const auto [end, ec] = std::from_chars(d.data() + i, d.data() + d.size(), v);
        if (ec != std::errc()) return false;
        i = static_cast<std::size_t>(end - d.data());
        return true;
    };
    while (i < d.size()) {
        const char command = d[i];
        if (command != 'M' && command != 'L') {
            ++i;
            continue;
        }
        ++i;
        double nx = 0.0;
        double ny = 0.0;
        if (!number(nx) || !number(ny)) return;
        if (command == 'L' && have) out.push_back({x, y, nx, ny});
        x = nx;
        y = ny;
        have = true;
    }
}

}  // namespace tn::chart
