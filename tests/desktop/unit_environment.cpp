// The unit tests write logs and crash reports into a data folder of their own,
// never into the user's: LOCALAPPDATA is set before any test asks for the folder.
#include <cstdlib>

#include "child_process.hpp"

namespace {

struct UnitDataFolder {
    std::filesystem::path folder = torven_test::fresh_folder("unit");
    UnitDataFolder() { setenv("LOCALAPPDATA", folder.c_str(), 1); }
    ~UnitDataFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};
const UnitDataFolder unit_data_folder;

}  // namespace
