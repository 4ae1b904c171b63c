// The figures card's tab labels: each says what its figure shows apart from
// the others, within the 34 characters a tab holds. First on titles made for
// the case, then over every capability's worked figures, as labels and as the
// window draws its tabs.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/figure_tab_labels.hpp"
#include "automation/perform_action.hpp"
#include "bridge/capability_record.hpp"
#include "bridge/compute.hpp"
#include "data/model_id.hpp"
#include "data/model_index.hpp"
#include "ee/subject.hpp"
#include "frame_harness.hpp"
#include "on_worker.hpp"
#include "pack_keys.hpp"
#include "tn/engine.hpp"
#include "tn/json_text.hpp"
#include "tn/unicode_text.hpp"

namespace {

using namespace torven;

// Checks figure_tab_labels three ways: against written-out labels, on the figures that the
// capabilities' worked examples yield, and on the texts drawn in the window's tabs. Figures from
// each source are reduced to pairs of title and caption, which names_of turns into the function's
// input. The first test compares labels word for word. The other two can't know the wording, so
// both go through expect_labels_tell_apart, which checks length, repeats and overlap with the
// other titles. Both also end on a count, so they fail when too few pages gave anything to
// compare.
struct Titled {
    std::string title, caption;
};

// Keeps the figures' order, which the checks rely on: they pair label i with figure i.
std::vector<FigureNames> names_of(const std::vector<Titled>& figures) {
    std::vector<FigureNames> names;
    for (const Titled& f : figures) names.push_back({f.title, f.caption});
    return names;
}

struct LabelCase {
    const char* name;
    std::vector<Titled> figures;
    std::vector<std::string> labels;
};

// Captions decide where titles are the same to the last word. The R[3] caption has a later "as" in
// "as you entered it", so the search must stop at "runs from"; the den[2] caption has an earlier
// one in "as a ratio", so the last "as" before that point counts. Case matters too: "RMS value"
// does not begin like "Rms value", so that figure keeps its plain cut.
TEST(FigureTabLabels, EachLabelKeepsTheWordsThatTellItApart) {
    // The limit of 34 includes the ellipses. "Stored energy as inductance varies" is exactly 34
    // and stays whole. "…as input voltage varies" takes 24 with its "as", but "as " before "zener
    // (breakdown) voltage varies" would make 36, so there it is dropped. An added number counts as
    // well: "The same long title of two fi… (1)" is 34.
    const LabelCase cases[] = {
        {"short titles stay whole",
         {{"Stored energy as current varies", ""}, {"Stored energy as inductance varies", ""}},
         {"Stored energy as current varies", "Stored energy as inductance varies"}},
        {"long titles that differ early keep the plain cut",
         {{"Output code as resolution in bits varies", ""},
          {"Output code as input voltage (0 to Vref) varies", ""}},
         {"Output code as resolution in bit…", "Output code as input voltage (0 …"}},
        {"two curves of one output begin alike: each starts where they differ",
         {{"Voltage divider with its solved output and current", ""},
          {"Output voltage across R2 (unloaded) as input voltage varies", ""},
          {"Output voltage across R2 (unloaded) as bottom resistor (from the output to ground) varies", ""}},
         {"Voltage divider with its solved …", "…as input voltage varies",
          "…bottom resistor (from the outpu…"}},
        {"the word before is left out where it would not fit",
         {{"Zener current in milliamperes as input voltage varies", ""},
          {"Zener current in milliamperes as zener (breakdown) voltage varies", ""}},
         {"…as input voltage varies", "…zener (breakdown) voltage varies"}},
        {"only the figures that begin alike change",
         {{"Rms value including the offset as DC offset (average value); 0 when not given varies", ""},
          {"Rms value including the offset for each choice of waveform shape", ""},
          {"Rms value including the offset as peak amplitude about the average varies", ""},
          {"RMS value over amplitude and offset", ""}},
         {"…DC offset (average value); 0 wh…", "…for each choice of waveform shape",
          "…peak amplitude about the averag…", "RMS value over amplitude and off…"}},
        {"titles alike to the end: the captions name the entry swept",
         {{"Equivalent resistance as the resistance values in ohms (a list, e.g. '10... varies",
           "Equivalent resistance as R[3] runs from 7.5 to 52.5, every other input as you entered it."},
          {"Equivalent resistance as the resistance values in ohms (a list, e.g. '10... varies",
           "Equivalent resistance as R[2] runs from 5 to 35, every other input as you entered it."}},
         {"…as R[3] varies", "…as R[2] varies"}},
        {"an output named with \"as\": the input is the last \"as\" before \"runs from\"",
         {{"Gain margin as a ratio as denominator coefficients of G(s), highest power... varies",
           "Gain margin as a ratio as den[2] runs from 1.5 to 10.5."},
          {"Gain margin as a ratio as denominator coefficients of G(s), highest power... varies",
           "Gain margin as a ratio as den[3] runs from 1.25 to 8.75."}},
         {"…as den[2] varies", "…as den[3] varies"}},
        {"nothing tells them apart: their numbers do",
         {{"The same long title of two figures, word for word", "no sweep"},
          {"The same long title of two figures, word for word", "no sweep"}},
         {"The same long title of two fi… (1)", "The same long title of two fi… (2)"}},
    };
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(figure_tab_labels(names_of(c.figures)), c.labels);
    }
}

// The label without its ellipses: what the tab shows of the title.
std::string shown_words(std::string label) {
    // The ellipsis is one character but three bytes in UTF-8, so the erasing below goes by the
    // mark's size in bytes.
    constexpr std::string_view mark = "…";
    if (label.starts_with(mark)) label.erase(0, mark.size());
    // A numbered label such as "The same long title of two fi… (1)" ends in its number, so its
    // inner ellipsis stays.
    if (label.ends_with(mark)) label.erase(label.size() - mark.size());
    return label;
}

// A label tells its figure apart when what it shows is not also part of another
// figure's title; labels are at most 34 characters and never repeat.
void expect_labels_tell_apart(const std::vector<Titled>& figures, const std::vector<std::string>& labels,
                              const std::string& where) {
    // Stops here on a mismatch, since the loops index both vectors by the same i. This leaves only
    // the helper; the calling test goes on with its next key.
    ASSERT_EQ(labels.size(), figures.size()) << where;
    // A set drops duplicates, so it comes out smaller than the vector when two labels are equal.
    EXPECT_EQ(std::set<std::string>(labels.begin(), labels.end()).size(), labels.size()) << where;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // Counted in characters, not bytes: an ellipsis or an accented letter counts once.
        EXPECT_LE(tn::utf8_length(labels[i]), 34u) << where << ": " << labels[i];
        const std::string shown = shown_words(labels[i]);
        for (std::size_t j = 0; j < labels.size(); ++j) {
            // Figures with equal titles would fail the search below whatever words were picked
            // from the title; the check for repeats above is what keeps their labels apart.
            if (j == i || figures[j].title == figures[i].title) continue;
            // The plain cut "Output voltage across R2 (unload…" would fail here, as its words also
            // begin the title of the other curve of that output. A label with no words left fails
            // too, because an empty string is found at position 0 of any title.
            EXPECT_EQ(figures[j].title.find(shown), std::string::npos)
                << where << ": the tab '" << labels[i] << "' reads as figure " << j + 1 << ", '"
                << figures[j].title << "'";
        }
    }
}

TEST(FigureTabLabels, EveryCapabilitysFiguresGetLabelsThatTellThemApart) {
    const auto walked = torven_test::on_worker([] {
        std::vector<std::pair<std::string, std::vector<Titled>>> out;
        for (const std::string& key : torven_test::procedure_keys()) {
            const auto record = load_capability(key);
            // A key without a record adds no entry, and the size check after the walk then fails
            // the test.
            if (!record) continue;
            const ComputeResult result = compute_capability(model_rows()[0], *record);
            std::vector<Titled> figures;
            if (result.solved) {
                const auto reply =
                    tn::json_parse(tn::figures_for_request(ee::subject_model(), result.request_text));
                if (reply && reply->is_array())
                    for (const tn::JsonValue& item : reply->items())
                        figures.push_back(
                            {tn::json_string_member(item, "title"), tn::json_string_member(item, "caption")});
            }
            // Reached for unsolved capabilities and unreadable replies too. They add an empty
            // list, which passes the label checks, so the count of capabilities with several
            // figures is what notices if too many come out empty.
            out.emplace_back(key, std::move(figures));
        }
        return out;
    });
    ASSERT_EQ(walked.size(), torven_test::procedure_keys().size());
    std::size_t several = 0;
    for (const auto& [key, figures] : walked) {
        // With no figure or one there is no other title to be confused with, so only lists of two
        // or more count.
        several += figures.size() > 1 ? 1 : 0;
        expect_labels_tell_apart(figures, figure_tab_labels(names_of(figures)), key);
    }
    // Integer division: of 101 capabilities at least 51 must have several figures.
    EXPECT_GT(several, walked.size() / 2);
}

// Overlap is tested vertically only, and touching edges don't count: a text from 80 to 100 is
// unseen under a clip that starts at 100.
bool seen(const DrawnText& t) {
    return t.rect.y < t.clip.y + t.clip.height && t.rect.y + t.rect.height > t.clip.y;
}

// Every text seen inside a rectangle, in drawing order: a text that another card
// scrolled out of its view may lie there unseen.
std::vector<const DrawnText*> texts_inside(const App& app, const DrawnRect& r) {
    // These point into the app's own list of drawn texts, so they must be used before another
    // frame changes it.
    std::vector<const DrawnText*> out;
    // The whole text must lie inside, with half a point of slack at the right and bottom for
    // rounding. One that runs past its tab is left out, and the caller then finds no text there.
    for (const DrawnText& t : app.drawn.texts)
        if (seen(t) && t.rect.x >= r.x && t.rect.y >= r.y &&
            t.rect.x + t.rect.width <= r.x + r.width + 0.5f &&
            t.rect.y + t.rect.height <= r.y + r.height + 0.5f)
            out.push_back(&t);
    return out;
}

TEST(FigureTabLabels, TheWindowsTabsShowTheirWholeLabelsAndNoTwoAlike) {
    struct Size {
        float width, height;
    };
    std::size_t tabbed = 0;
    for (const Size size : {Size{1280, 720}, Size{800, 600}}) {
        // One window serves all keys at this size, each page opened over the last.
        torven_test::FrameHarness h(size.width, size.height);
        for (const std::string& key : torven_test::procedure_keys()) {
            const std::string where = key + " at " + std::to_string(static_cast<int>(size.width));
            ASSERT_TRUE(perform_action(*h.app, act::Open{std::string(model_id), key})) << where;
            CapabilityPage* page = capability_page(*h.app);
            ASSERT_NE(page, nullptr);
            page->narrow_tab = 1;  // the figures tab, where the page has one
            // The regions and texts read below come from drawn frames, so the page must settle
            // after the tab is chosen.
            ASSERT_TRUE(h.settle()) << where;
            // Pages that don't show their figures as tabs have nothing to check here; the total at
            // the end keeps this from skipping nearly all of them.
            if (!h.app->regions.figures_as_tabs) continue;
            ++tabbed;
            const DrawnRect card = h.app->regions.regions.at("figures");
            std::vector<Titled> figures;
            for (const ShownFigure& f : page->figures) figures.push_back({f.title, f.caption});
            std::vector<std::string> shown;
            for (std::size_t i = 1; i <= page->figures.size(); ++i) {
                // Tab regions are numbered from 1, in the order of the page's figures.
                const auto region = h.app->regions.regions.find("figure_tab:" + std::to_string(i));
                ASSERT_NE(region, h.app->regions.regions.end()) << where << " tab " << i;
                const DrawnRect& tab = region->second;
                EXPECT_GE(tab.x, card.x) << where << " tab " << i;
                EXPECT_LE(tab.x + tab.width, card.x + card.width + 0.5f) << where << " tab " << i;
                const std::vector<const DrawnText*> inside = texts_inside(*h.app, tab);
                std::string all;
                for (const DrawnText* t : inside) all += "[" + t->text + "]";
                // Exactly one text per tab: none means the label overran its tab, several that it
                // was split or something else was drawn there. The message lists what was found.
                ASSERT_EQ(inside.size(), 1u) << where << " tab " << i << ": " << all;
                shown.push_back(inside.front()->text);
            }
            // Judges the words as drawn, so a label shortened again while drawing is caught if it
            // then reads like another figure.
            expect_labels_tell_apart(figures, shown, where);
        }
    }
    EXPECT_GT(tabbed, 20u);
}

}  // namespace
