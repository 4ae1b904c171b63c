// The labels of the figures card's tabs. A title of more than 34 characters is
// cut to its first 32 and "…"; where that cut would hide the words that tell a
// figure from another (two curves of one output over different inputs begin
// alike), the label starts at those words instead, so that each tab says what
// it shows apart from the others.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace torven {

// What a figure is called: its title, and the caption that names its swept input.
struct FigureNames {
    std::string_view title;
    std::string_view caption;
};

// One label per figure, in order, each at most 34 characters.
std::vector<std::string> figure_tab_labels(const std::vector<FigureNames>& figures);
// The plain cut: the title itself up to 34 characters, else its first 32 and "…".
std::string figure_tab_title(std::string_view title);

}  // namespace torven
