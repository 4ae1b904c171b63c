// The recorder as the automation sees it: the frames it has written and its
// frame rate. This build writes no video, so starting a recording fails with
// a sentence that says so, and a script that asks for one ends at its first step.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

#include "figures/figure_raster.hpp"
#include "tn/json_value.hpp"
#include "tn/result.hpp"

namespace torven {

struct Recorder {
    std::uint64_t frames_written = 0;
    std::uint32_t fps = 30;
    std::uint32_t width = 0, height = 0;  // of the video's frames
    bool dark = false;
};

struct RecordingRequest {
    std::filesystem::path path;
    bool dark = false;
    std::uint32_t fps = 30;
    float hold = 1.2f;
    bool pointer = true, frames = false;
};

tn::Result<Recorder, std::string> start_recording(const RecordingRequest& request, const FigureRaster& first);
tn::Result<tn::JsonValue, std::string> finish_recording(Recorder recorder);

}  // namespace torven
