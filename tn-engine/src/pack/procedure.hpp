// One capability record of the model pack. The pack loader fills the rest of
// the record; the runtime's lookup reads only the key.
#pragma once
#include <string>

namespace tn {

struct Procedure {
    std::string key;  // the capability key, such as "voltage_divider"
};

}  // namespace tn
