// A named vertical scroll area of a card: a pending scroll request addressed to
// it is applied first, and its offset is recorded under its name afterwards.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "app/app.hpp"
#include "app/page_arrangement.hpp"
#include "ui/text_record.hpp"

namespace torven {

// The offset a scroll request asks of the named area, taking the request; none
// when there is no request for it (another area's is left for that area).
std::optional<float> apply_scroll_request(App& app, std::string_view area);
void record_scroll_offset(ScreenRegions& regions, std::string_view area, float offset);

// The part of an area's height that shows its content, top to bottom in points.
struct Band {
    float top = 0, bottom = 0;
};

// id: the toolkit's identity; name: the area's name for requests and offsets.
// With whole lines, a line of text that an edge of the area would cut is hidden
// with whatever lies beside it, and so is an item noted whole (note_whole_item),
// so that the area begins and ends on whole lines. Gives the band it shows.
enum class Edges : bool { AsDrawn, WholeLines };
Band scroll_area(App& app, std::string_view id, std::string_view name, const Box& box,
                 const std::function<void()>& content, Edges edges = Edges::AsDrawn);

// The band trimmed so that no line crosses its edges: each text is `size` high
// per line, each item one line. Where no whole item fits, the texts alone are
// trimmed; where no whole line fits, the band is kept as it is.
Band whole_line_band(Band band, const std::vector<DrawnText>& texts, const LineCollection& lines);

}  // namespace torven
