// The recorder's stand-ins until video is written: each says plainly what is missing.
#include "automation/recorder.hpp"

namespace torven {

namespace {

constexpr const char* no_recording = "recording comes with a later part of this program";

}  // namespace

tn::Result<Recorder, std::string> start_recording(const RecordingRequest&, const FigureRaster&) {
    return tn::unexpected(std::string(no_recording));
}

tn::Result<tn::JsonValue, std::string> finish_recording(Recorder) {
    return tn::unexpected(std::string(no_recording));
}

}  // namespace torven
