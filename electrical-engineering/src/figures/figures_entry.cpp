#include "figures/schematics.hpp"

namespace ee {

void draw_figures(std::vector<tn::Figure>&, tn::FigureContext&) {}

}  // namespace ee
