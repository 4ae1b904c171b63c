// A point's label place, checked against a plain search that counts every
// obstacle of every candidate and scans the whole fallback grid in its order:
// the search may stop early, but never at another place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "figkit/label_place.hpp"

namespace {

using tn::chart::Box;
using tn::chart::Obstacles;
using tn::chart::PlacedLabel;
using tn::chart::Segment;

constexpr double ascent = 0.76;
constexpr double descent = 0.24;

int all_meetings(const Box& b, const Obstacles& o) {
    int n = 0;
    for (const Box& other : o.boxes) n += tn::chart::boxes_meet(b, other) ? 1 : 0;
    for (const Segment& s : o.segments) n += tn::chart::segment_meets_box(s, b) ? 1 : 0;
    return n;
}

// A label keeps 6 px from the frame's sides, wherever it is placed.
bool inside(const Box& b, const Box& area) {
    return b.left >= area.left + 6.0 && b.right <= area.right - 6.0 && b.top >= area.top &&
           b.bottom <= area.bottom;
}

// The same candidates in the same order; the grid scanned whole.
// `stage` tells which part found it: 0 a candidate, 1 the grid, 2 neither.
PlacedLabel plain_search(double px, double py, double width, double size, const Obstacles& o, int& stage) {
    stage = 0;
    std::optional<PlacedLabel> best;
    int best_meetings = 0;
    for (const tn::chart::LabelCandidate& c : tn::chart::label_candidates()) {
        const double x = px + c.dx, y = py + c.dy;
        PlacedLabel p{x, y, c.anchor, tn::chart::text_box(x, y, width, size, c.anchor)};
        if (!inside(p.box, o.inside)) continue;
        const int n = all_meetings(p.box, o);
        if (n == 0) return p;
        if (!best || n < best_meetings) {
            best = p;
            best_meetings = n;
        }
    }
    std::optional<PlacedLabel> nearest;
    double nearest_distance = 0.0;
    const Box& area = o.inside;
    for (double y = area.top + ascent * size; y + descent * size <= area.bottom; y += 8.0)
        for (double x = area.left + 6.0; x + width <= area.right - 6.0; x += 8.0) {
            const Box box = tn::chart::text_box(x, y, width, size, "start");
            const double d = std::hypot(std::clamp(px, box.left, box.right) - px,
                                        std::clamp(py, box.top, box.bottom) - py);
            if (nearest && d >= nearest_distance) continue;
            if (all_meetings(box, o) != 0) continue;
            nearest = PlacedLabel{x, y, "start", box};
            nearest_distance = d;
        }
    stage = 1;
    if (nearest) return *nearest;
    stage = 2;
    if (best) {
        best->free = false;
        return *best;
    }
    return tn::chart::place_point_label(px, py, width, size, o);  // the last resort has no search
}

struct Lcg {
    std::uint64_t state;
    double next(double lo, double hi) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return lo + (hi - lo) * static_cast<double>(state >> 11) / 9007199254740992.0;
    }
};

// A plot area of 400 x 240 px with this many random lines and boxes.
Obstacles random_obstacles(Lcg& r, int segments, int boxes) {
    Obstacles o;
    o.inside = {60.0, 30.0, 460.0, 270.0};
    for (int i = 0; i < segments; ++i)
        o.segments.push_back({r.next(60, 460), r.next(30, 270), r.next(60, 460), r.next(30, 270)});
    for (int i = 0; i < boxes; ++i) {
        const double x = r.next(60, 440), y = r.next(30, 250);
        o.boxes.push_back({x, y, x + r.next(5, 60), y + r.next(5, 30)});
    }
    return o;
}

void expect_same_place(const PlacedLabel& got, const PlacedLabel& want, const std::string& where) {
    EXPECT_EQ(got.x, want.x) << where;
    EXPECT_EQ(got.y, want.y) << where;
    EXPECT_EQ(got.anchor, want.anchor) << where;
    EXPECT_EQ(got.free, want.free) << where;
}

TEST(LabelPlace, SamePlaceAsThePlainSearch) {
    struct Density {
        int segments, boxes;
        double width;
    };
    // Sparse charts keep a candidate free; dense ones send the label to the
    // grid, and the densest leave no free place at all.
    const Density densities[] = {{4, 2, 60}, {40, 10, 80}, {150, 30, 90}, {400, 60, 120}, {900, 120, 300}};
    int stages[3] = {0, 0, 0};
    Lcg r{12345};
    for (const Density& d : densities)
        for (int k = 0; k < 25; ++k) {
            const Obstacles o = random_obstacles(r, d.segments, d.boxes);
            const double px = r.next(60, 460), py = r.next(30, 270);
            int stage = 0;
            const PlacedLabel want = plain_search(px, py, d.width, 13.0, o, stage);
            const PlacedLabel got = tn::chart::place_point_label(px, py, d.width, 13.0, o);
            expect_same_place(got, want, std::to_string(d.segments) + " segments, case " + std::to_string(k));
            ++stages[stage];
        }
    // The fixture reaches every part of the search.
    EXPECT_GT(stages[0], 0);
    EXPECT_GT(stages[1], 0);
    EXPECT_GT(stages[2], 0);
}

// Grid places at the same distance from the point: the first of the grid's
// order is kept. A wall of boxes closes every candidate round the point, which
// sits on the middle line between two free grid places.
TEST(LabelPlace, GridTieKeepsTheFirstInGridOrder) {
    Obstacles o;
    o.inside = {0.0, 0.0, 200.0, 120.0};
    const double px = 100.0, py = 60.0;
    o.boxes.push_back({px - 70.0, py - 70.0, px + 70.0, py + 70.0});
    int stage = 0;
    const PlacedLabel want = plain_search(px, py, 20.0, 10.0, o, stage);
    EXPECT_EQ(stage, 1);
    const PlacedLabel got = tn::chart::place_point_label(px, py, 20.0, 10.0, o);
    expect_same_place(got, want, "tie");
    EXPECT_TRUE(got.free);
}

}  // namespace
