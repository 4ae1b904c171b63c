// A named vertical scroll area of a card: a pending scroll request addressed to
// it is applied first, and its offset is recorded under its name afterwards.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "app/app.hpp"
#include "app/page_arrangement.hpp"

namespace torven {

// The offset a scroll request asks of the named area, taking the request; none
// when there is no request for it (another area's is left for that area).
std::optional<float> apply_scroll_request(App& app, std::string_view area);
void record_scroll_offset(ScreenRegions& regions, std::string_view area, float offset);

// id: the toolkit's identity; name: the area's name for requests and offsets.
void scroll_area(App& app, std::string_view id, std::string_view name, const Box& box,
                 const std::function<void()>& content);

}  // namespace torven
