// Which opening fills a renderer may clear in place of drawing them: only an
// opaque rectangle of one colour on whole pixels that nothing drawn before it
// touches, cut to its command's scissor box as the OpenGL backend truncates it;
// and the draw lists given back as they were.
#include <gtest/gtest.h>
#include <imgui.h>

#include <functional>
#include <memory>
#include <vector>

#include "ui/fill_clears.hpp"
#include "ui/toolkit_session.hpp"

namespace {

using namespace torven;

// Builds draw lists by hand, lets FillsAsClears take their opening fills, and compares the result
// with a table of cases. Each case draws through Lists, whose finish wraps the lists as ImDrawData
// with a chosen origin and scale. While the FillsAsClears object lives, the test expects the taken
// triangles to be gone from the front of each list's first command; once it is destroyed, the
// commands must equal the copy made before. A toolkit session has to exist first, because the
// lists use its shared data and font atlas.
constexpr ImU32 panel = IM_COL32(0xef, 0xf4, 0xf6, 0xff);
constexpr ImU32 card = IM_COL32(0xff, 0xff, 0xff, 0xff);

// Lists drawn as a window's are: clipped to the display, on the font atlas, edges smoothed.
struct Lists {
    // Held by pointer so that a reference returned by add stays valid when a later add grows the
    // vector.
    std::vector<std::unique_ptr<ImDrawList>> lists;
    ImDrawData data;

    // The clip is given as left, top, right and bottom, not as a size; by default it is the whole
    // 400 by 300 display.
    ImDrawList& add(const ImVec4& clip = {0, 0, 400, 300}) {
        auto list = std::make_unique<ImDrawList>(ImGui::GetDrawListSharedData());
        // Must come first: it empties the buffers and the clip and texture stacks and resets the
        // flags, so anything set earlier would be lost.
        list->_ResetForNewFrame();
        list->Flags = ImDrawListFlags_AntiAliasedLines | ImDrawListFlags_AntiAliasedFill |
                      ImDrawListFlags_AntiAliasedLinesUseTex | ImDrawListFlags_AllowVtxOffset;
        list->PushClipRect({clip.x, clip.y}, {clip.z, clip.w});
        // Plain fills sample the atlas's white pixel, so the atlas must be the current texture
        // before anything is drawn.
        list->PushTextureID(ImGui::GetIO().Fonts->TexID);
        lists.push_back(std::move(list));
        return *lists.back();
    }
    // To be called after the last add: lists added later are not in the data until it is called
    // again.
    ImDrawData& finish(ImVec2 origin = {0, 0}, ImVec2 scale = {1, 1}) {
        pointers.clear();
        for (auto& list : lists) pointers.push_back(list.get());
        data.Valid = true;
        // Points into this object's own vector, so the data is good only while this object lives
        // and its pointers are unchanged.
        data.CmdLists = pointers.data();
        data.CmdListsCount = static_cast<int>(pointers.size());
        data.DisplayPos = origin;
        data.DisplaySize = {400, 300};
        data.FramebufferScale = scale;
        return data;
    }

  private:
    std::vector<ImDrawList*> pointers;
};

// Each list's commands as (index offset, element count), to see what was taken and given back.
std::vector<std::pair<unsigned, unsigned>> commands_of(const ImDrawData& data) {
    std::vector<std::pair<unsigned, unsigned>> out;
    for (int n = 0; n < data.CmdListsCount; ++n)
        for (const ImDrawCmd& cmd : data.CmdLists[n]->CmdBuffer)
            out.emplace_back(cmd.IdxOffset, cmd.ElemCount);
    return out;
}

// Two triangles over a rectangle's corners, given as corner numbers (0 top left, then clockwise).
void corner_triangles(ImDrawList& list, ImVec2 a, ImVec2 b, const int (&corners)[6], ImU32 colour) {
    // At the white pixel the texture leaves the vertex colour as it is, so the triangles come out
    // as a plain fill.
    const ImVec2 uv = ImGui::GetIO().Fonts->TexUvWhitePixel;
    const ImVec2 at[4] = {a, {b.x, a.y}, b, {a.x, b.y}};
    // Six vertices for six indices: shared corners are written twice, where the toolkit's own
    // rectangle has four vertices.
    list.PrimReserve(6, 6);
    for (int k = 0; k < 6; ++k) {
        // The index goes first because PrimWriteVtx moves the current index on; written after it,
        // each index would name the following vertex.
        list.PrimWriteIdx(static_cast<ImDrawIdx>(list._VtxCurrentIdx));
        list.PrimWriteVtx(at[corners[k]], uv, colour);
    }
}

// Drawn with a texture id of its own in place of the atlas's, so its six indices sit in a command
// that carries that id.
void blank_texture(ImDrawList& list, ImVec2 a, ImVec2 b) {
    list.AddImage(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(0x77)), a, b);
}

TEST(FillsAsClears, OnlyFillsThatClearingFirstPaintsAlike) {
    ToolkitSession session(400, 300);
    session.run_frame([] {});  // the lists' shared data for this display
    struct Case {
        const char* what;
        std::function<void(Lists&)> draw;
        std::vector<FillClear> fills;
        // Says for each list whether its first six indices are expected to go. It is apart from
        // fills because a fill can be taken and still leave nothing to clear.
        std::vector<bool> taken;  // per list
        ImVec2 origin{0, 0}, scale{1, 1};
    };
    const Case cases[] = {
        {"a panel's background and a card on it",
         [](Lists& l) {
             // Both rectangles share one command of 12 indices. With the panel taken, the command
             // starts at index 6 and holds the card's 6.
             ImDrawList& d = l.add();
             d.AddRectFilled({0, 40}, {400, 300}, panel);
             d.AddRectFilled({20, 60}, {200, 200}, card);
         },
         {{{0, 40, 400, 260}, panel}},
         {true}},
        {"panels that tile the display, each its own list",
         [](Lists& l) {
             l.add().AddRectFilled({0, 0}, {400, 40}, card);
             l.add().AddRectFilled({0, 40}, {100, 300}, panel);
             l.add().AddRectFilled({100, 40}, {400, 300}, card);
         },
         {{{0, 0, 400, 40}, card}, {{0, 40, 100, 260}, panel}, {{100, 40, 300, 260}, card}},
         {true, true, true}},
        {"a later panel over what an earlier list drew stays drawn",
         [](Lists& l) {
             ImDrawList& first = l.add();
             first.AddRectFilled({0, 0}, {400, 300}, panel);
             first.AddRectFilled({150, 100}, {170, 120}, card);
             // Overlaps the small card from (160, 110) to (170, 120). Cleared first, it would end
             // up under that card instead of over it.
             l.add().AddRectFilled({160, 110}, {300, 200}, card);
         },
         {{{0, 0, 400, 300}, panel}},
         {true, false}},
        {"one that only touches an earlier drawing's last pixel column stays drawn",
         [](Lists& l) {
             ImDrawList& first = l.add();
             first.AddRectFilled({0, 0}, {100, 100}, panel);
             first.AddLine({50.5f, 50}, {99.25f, 50}, card);  // to 99.75, past column 99's centre
             l.add().AddRectFilled({99, 0}, {200, 100}, card);
         },
         {{{0, 0, 100, 100}, panel}},
         {true, false}},
        {"next to an earlier drawing, not on it",
         [](Lists& l) {
             ImDrawList& first = l.add();
             first.AddRectFilled({0, 0}, {100, 100}, panel);
             // Ends at x = 100, where the next list's rectangle begins: they share an edge but no
             // pixel, so the order doesn't matter.
             blank_texture(first, {10, 10}, {100, 100});
             l.add().AddRectFilled({100, 0}, {200, 100}, card);
         },
         {{{0, 0, 100, 100}, panel}, {{100, 0, 100, 100}, card}},
         {true, true}},
        {"as the toolkit writes a rectangle, from corners of our own",
         [](Lists& l) {
             // Triangles 0-1-2 and 0-2-3 share the diagonal from top left to bottom right.
             corner_triangles(l.add(), {0, 0}, {400, 300}, {0, 1, 2, 0, 2, 3}, panel);
         },
         {{{0, 0, 400, 300}, panel}},
         {true}},
        {"on the other diagonal",
         [](Lists& l) {
             // Triangles 3-0-1 and 1-2-3 share the diagonal from top right to bottom left and
             // cover the rectangle just as well.
             corner_triangles(l.add(), {0, 0}, {400, 300}, {3, 0, 1, 1, 2, 3}, panel);
         },
         {{{0, 0, 400, 300}, panel}},
         {true}},
        {"one half twice",
         [](Lists& l) {
             // Both triangles are the upper right half; corner 3 is missing and the lower left
             // stays unpainted.
             corner_triangles(l.add(), {0, 0}, {400, 300}, {0, 1, 2, 2, 1, 0}, panel);
         },
         {},
         {false}},
        {"halves of the two diagonals",
         [](Lists& l) {
             // All four corners occur, yet the halves overlap at the right and leave the quarter
             // along the left edge bare.
             corner_triangles(l.add(), {0, 0}, {400, 300}, {0, 1, 2, 1, 2, 3}, panel);
         },
         {},
         {false}},
        {"a corner twice in one triangle",
         [](Lists& l) {
             // The second triangle has no area, so the upper right half is unpainted although all
             // four corners are named.
             corner_triangles(l.add(), {0, 0}, {400, 300}, {0, 2, 3, 0, 1, 1}, panel);
         },
         {},
         {false}},
        {"see-through",
         [](Lists& l) {
             // One step below opaque is enough: drawing blends with what lies beneath, while a
             // clear replaces it.
             l.add().AddRectFilled({0, 0}, {400, 300}, IM_COL32(0xef, 0xf4, 0xf6, 0xfe));
         },
         {},
         {false}},
        {"on half pixels",
         [](Lists& l) {
             l.add().AddRectFilled({0.5f, 0}, {400, 300}, panel);
         },
         {},
         {false}},
        {"rounded",
         [](Lists& l) {
             // Rounding leaves the corners open and smooths the edge, which a clear of a plain
             // rectangle can't reproduce.
             l.add().AddRectFilled({0, 0}, {400, 300}, panel, 16);
         },
         {},
         {false}},
        {"two colours",
         [](Lists& l) {
             l.add().AddRectFilledMultiColor({0, 0}, {400, 300}, panel, panel, card, card);
         },
         {},
         {false}},
        {"a picture, not a fill",
         [](Lists& l) {
             blank_texture(l.add(), {0, 0}, {400, 300});
         },
         {},
         {false}},
        {"an outline first",
         [](Lists& l) {
             // The outline comes before the fill that covers it. If the fill were cleared first,
             // the outline would show on top.
             ImDrawList& d = l.add();
             d.AddRect({0, 0}, {400, 300}, panel);
             d.AddRectFilled({0, 0}, {400, 300}, panel);
         },
         {},
         {false}},
        {"cut to a clip on fractions, as the backend truncates it",
         [](Lists& l) {
             // Width is 50.75 - 10.25 = 40.5, cut to 40. The bottom edge is 300 - 40.5 = 259.5,
             // cut to 259, so the top row is 300 - 259 - 20 = 21.
             l.add({10.25f, 20.5f, 50.75f, 40.5f}).AddRectFilled({0, 0}, {400, 300}, panel);
         },
         // 40 columns from 10; 20 rows up from row 259 of the bottom, which is row 40 from the top.
         {{{10, 21, 40, 20}, panel}},
         {true}},
        {"outside its clip: taken, and nothing to clear",
         [](Lists& l) {
             // Clip and rectangle share no pixel, so its triangles go without an entry in fills.
             // The next list's card on the same spot can still be taken, since nothing was painted
             // there.
             l.add({300, 200, 400, 300}).AddRectFilled({0, 0}, {100, 100}, panel);
             l.add().AddRectFilled({0, 0}, {100, 100}, card);
         },
         {{{0, 0, 100, 100}, card}},
         {true, true}},
        {"at twice the pixels, from an origin of its own",
         [](Lists& l) {
             // Origin off, then doubled: x runs from (10 - 5) * 2 = 10 to (30.5 - 5) * 2 = 51, and
             // y from 30 to 71, hence 41 by 41. The half points land on whole pixels.
             l.add({5, 5, 405, 305}).AddRectFilled({10, 20}, {30.5f, 40.5f}, panel);
         },
         {{{10, 30, 41, 41}, panel}},
         {true},
         {5, 5},
         {2, 2}},
        {"at a scale that leaves it between pixels",
         [](Lists& l) {
             // The right edge falls at 30.5 * 1.5 = 45.75 and the bottom at 40.25 * 1.5 = 60.375,
             // both inside a pixel.
             l.add().AddRectFilled({10, 20}, {30.5f, 40.25f}, panel);
         },
         {},
         {false},
         {0, 0},
         {1.5f, 1.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Lists lists;
        c.draw(lists);
        ImDrawData& data = lists.finish(c.origin, c.scale);
        // Copied before anything is taken, to compare with after the inner block.
        const auto before = commands_of(data);
        std::vector<std::pair<unsigned, unsigned>> firsts;
        for (int n = 0; n < data.CmdListsCount; ++n)
            firsts.emplace_back(data.CmdLists[n]->CmdBuffer[0].IdxOffset,
                                data.CmdLists[n]->CmdBuffer[0].ElemCount);
        {
            const ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
            // Changes the lists in place, so its block must close before the last comparison: its
            // end of life is what gives the commands back.
            FillsAsClears taken(data, atlas.TexID, atlas.TexUvWhitePixel.x, atlas.TexUvWhitePixel.y);
            EXPECT_EQ(taken.fills(), c.fills);
            ASSERT_EQ(firsts.size(), c.taken.size());
            for (std::size_t n = 0; n < firsts.size(); ++n) {
                const ImDrawCmd& first = data.CmdLists[n]->CmdBuffer[0];
                // Two triangles make six indices. Offset and count move by the same amount, so the
                // command's end stays put: (0, 12) becomes (6, 6), and a list with nothing but its
                // fill becomes (6, 0).
                const unsigned taken_elements = c.taken[n] ? 6 : 0;
                EXPECT_EQ(first.IdxOffset, firsts[n].first + taken_elements) << "list " << n;
                EXPECT_EQ(first.ElemCount, firsts[n].second - taken_elements) << "list " << n;
            }
        }
        EXPECT_EQ(commands_of(data), before) << "given back";
    }
}

}  // namespace
