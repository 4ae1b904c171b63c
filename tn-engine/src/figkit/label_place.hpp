// Where a label goes so that it covers no other text, marker or drawn line: the
// first of a few candidate places around its point that is free.
#pragma once
#include <span>
#include <string_view>
#include <vector>

namespace tn::chart {

struct Box {
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
};

struct Segment {
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;
};

// What a label must stay clear of, and the area it must stay inside.
struct Obstacles {
    Box inside;
    std::vector<Box> boxes;         // texts, markers and dots
    std::vector<Segment> segments;  // drawn lines
};

struct PlacedLabel {
    double x = 0.0, y = 0.0;  // the text's anchor point and baseline
    std::string_view anchor;  // "start", "end" or "middle"
    Box box;
    bool free = true;  // false: every place met something, this one the least
};

// The places tried round a point, in order: beside it first, then further off,
// above before below; the label's anchor point is the point moved by (dx, dy).
struct LabelCandidate {
    double dx, dy;
    std::string_view anchor;
};
std::span<const LabelCandidate> label_candidates();

// The box of a text of that width and font size whose anchor point is (x, y).
Box text_box(double x, double y, double width, double size, std::string_view anchor);
bool boxes_meet(const Box& a, const Box& b);
bool segment_meets_box(const Segment& s, const Box& b);
// The label of a point at (px, py) clear of everything, or else the candidate
// that meets the fewest obstacles, the first of them on a tie.
PlacedLabel place_point_label(double px, double py, double width, double size, const Obstacles& obstacles);
// The line segments of a path's "M x,y L x,y ..." data, in pixels.
void add_path_segments(std::string_view d, std::vector<Segment>& out);

}  // namespace tn::chart
