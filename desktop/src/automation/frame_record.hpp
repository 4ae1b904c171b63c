// The drawing record of the frame in a screenshot, as JSON beside the picture:
// its regions, navigation rows, layout name and every text with its rectangle,
// family, size and colour. A testing aid, asked for with TORVEN_FRAME_RECORD.
#pragma once
#include <filesystem>
#include <string>

#include "tn/json_value.hpp"
#include "tn/result.hpp"

namespace torven {

struct App;

// The record of the frame that was last drawn (the one the picture shows).
tn::JsonValue frame_record_json(const App& app, float pixels_per_point);
tn::Result<void, std::string> write_frame_record(const std::filesystem::path& file, const App& app,
                                                 float pixels_per_point);

}  // namespace torven
