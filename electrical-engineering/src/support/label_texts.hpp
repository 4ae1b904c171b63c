// The number form that figure labels and captions are built from, shared by
// the schematics and the charts: 4 significant digits. Texts are joined with
// tn::text_join; quantities with units are the figure kit's.
#pragma once
#include <string>

namespace ee {

std::string sig4(double x);

}  // namespace ee
