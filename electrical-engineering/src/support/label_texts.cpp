// The label number form, a name for the figure kit's 4-digit text.
#include "support/label_texts.hpp"

#include "tn/figure_kit.hpp"

namespace ee {

std::string sig4(double x) {
    return tn::figure_number_text(x, 4);
}

}  // namespace ee
