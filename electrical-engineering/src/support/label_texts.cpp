#include "support/label_texts.hpp"

#include "tn/figure_kit.hpp"

namespace ee {

std::string sig4(double x) {
    return tn::significant_text(x, 4);
}

std::string joined(const std::vector<std::string>& texts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) out += separator;
        out += texts[i];
    }
    return out;
}

}  // namespace ee
