// Regions to pixel rectangles: names scaled by the pixels per point and rounded
// half away from zero, rectangles written as numbers taken as pixels, and the
// clamp that keeps every rectangle inside the picture.
#include <gtest/gtest.h>

#include "action/region_rect.hpp"

namespace {

using namespace torven;

const std::map<std::string, DrawnRect> regions = {
    {"compute_button", {1.25f, 0.25f, 10, 20}},
    {"input:R1", {600, 400, 100, 100}},
    {"far", {5000, 10, 10, 10}},
    {"flat", {10, 10, 0, 0}},
};

TEST(RegionRect, NamesAndNumbers) {
    struct Case {
        std::string_view name;
        float scale;
        PixelRect rect;
    };
    const Case cases[] = {
        {"compute_button", 2, {3, 1, 20, 40}},  // 2.5 and 0.5 round away from zero
        {"compute_button", 1, {1, 0, 10, 20}},
        {"input:R1", 1, {600, 400, 40, 80}},          // cut at the picture's edge
        {"flat", 1, {10, 10, 1, 1}},                  // a width or height of 0 is taken as 1
        {"10, 20, 300, 200", 2, {10, 20, 300, 200}},  // numbers are pixels, not scaled
        {"10,20,abc,300,200", 1, {10, 20, 300, 200}},
        {"-5,-5,10,10", 1, {0, 0, 10, 10}},
        {"0.9,1.9,2.5,3.5", 1, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rect = region_rect_in(regions, c.name, c.scale, 640, 480);
        ASSERT_TRUE(rect) << rect.error();
        EXPECT_EQ(*rect, c.rect);
    }
}

TEST(RegionRect, Refusals) {
    const std::string names = "compute_button, far, flat, input:R1";
    struct Case {
        std::string_view name, error;
    };
    const std::string unknown_prefix = "no region \"";
    const Case cases[] = {
        {"compute", "no region \"compute\" on screen: give x,y,w,h in pixels or one of "},
        {"10,20,300", "no region \"10,20,300\" on screen: give x,y,w,h in pixels or one of "},
        // NaN is no number, so four pieces with one NaN name no rectangle; nothing is cast from it.
        {"nan,0,10,10", "no region \"nan,0,10,10\" on screen: give x,y,w,h in pixels or one of "},
        {"1e30,0,10,10", "the region \"1e30,0,10,10\" is outside the window"},
        {"0,1e30,10,10", "the region \"0,1e30,10,10\" is outside the window"},
        {"640,0,10,10", "the region \"640,0,10,10\" is outside the window"},
        {"far", "the region \"far\" is outside the window"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rect = region_rect_in(regions, c.name, 1, 640, 480);
        ASSERT_FALSE(rect);
        const std::string expected = std::string(c.error).starts_with(unknown_prefix)
                                         ? std::string(c.error) + names
                                         : std::string(c.error);
        EXPECT_EQ(rect.error(), expected);
    }
    // With no regions recorded the list is empty.
    EXPECT_EQ(region_rect_in({}, "x", 1, 10, 10).error(),
              "no region \"x\" on screen: give x,y,w,h in pixels or one of ");
    // Huge widths clamp instead of overflowing.
    EXPECT_EQ(*region_rect_in({}, "5,5,1e30,inf", 1, 10, 10), (PixelRect{5, 5, 5, 5}));
}

}  // namespace
